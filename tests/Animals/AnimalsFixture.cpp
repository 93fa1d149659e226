/*
 * Seeds the test database for the animal register and opens its records screen for the tests.
 * Set-up puts a farm, paddocks, a livestock category and mobs on top of what the base fixture
 * prepares. Animals are written by direct SQL with mob and paddock 0, so Whereabouts reads "0/0"
 * until something updates the row. The screen is reached through the main window's menu entry, so
 * the window has to be opened and shown first.
 */
#include "tests/Animals/AnimalsFixture.h"

#include "Animals/fmIARMain.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Vcl/Vcl.h"

#include <QTest>
#include <gtest/gtest.h>

void AnimalsFixture::SetUp()
{
    MaintenanceFixture::SetUp();
    // A fatal assertion in the base set-up leaves only that function, so without this test the
    // inserts would run against a dataset that failed to open.
    if (HasFatalFailure())
        return;
    Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1, 1, 'Home')"));
    for (const auto& [id, name] : {std::pair{Creek, "Creek"}, std::pair{Flat, "Flat"}, std::pair{Hill, "Hill"}})
        Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], AArea, DseArea, IsCurrent) VALUES (1, %1, 1, '%2', 10, 10, 10, True)")
                 .arg(id)
                 .arg(QString::fromLatin1(name)));
    Exec(QStringLiteral("INSERT INTO LS_Categories (ClientID, CatID, Category, LivestockType, DefaultLSUnitRating, IncludeInPickLists) VALUES (1, 5, 'Sheep', 1, "
                        "2, True)"));
    for (const auto& [id, code, sex] : {std::tuple{Ewes, "EWE05A", "F"}, std::tuple{Wethers, "WET05B", "N"}, std::tuple{Rams, "RAM05C", "M"}})
        Exec(QStringLiteral("INSERT INTO LS_MobsList (ClientID, MobID, MobCode, NickName, Sex, YearBorn, CatID, SubCatID, Current, OnAgistment, TransferedIN, "
                            "InternalAgistment) VALUES (1, %1, '%2', 'Mob %2', '%3', '2019', 5, 'E', True, False, False, False)")
                 .arg(id)
                 .arg(QString::fromLatin1(code), QString::fromLatin1(sex)));
    // Forgets dialogs recorded during set-up, so a test that looks at the list finds only its own.
    Dialogs.Shown.clear();
}

void AnimalsFixture::AddAnimal(int animalID, const QString& visualID, const QString& sex, TDateTime birthDate, int sireAID, int damAID, int status)
{
    // A birth date of 0 or less is stored as Null; ftDateTime gives the empty parameter a type.
    ExecuteSQL(QStringLiteral("INSERT INTO SA_AllAnimals (ClientID, AnimalID, VisualID, Sex, BirthDate, SireAID, DamAID, Status, MobID, PdkID) VALUES "
                              "(1, :AnimalID, :VisualID, :Sex, :BirthDate, :SireAID, :DamAID, :Status, 0, 0)"),
               {{"AnimalID", animalID},
                {"VisualID", visualID},
                {"Sex", sex},
                {"BirthDate", birthDate > 0 ? Variant(birthDate) : Variant(), ftDateTime},
                {"SireAID", sireAID},
                {"DamAID", damAID},
                {"Status", status}});
}

QString AnimalsFixture::Whereabouts(int animalID)
{
    // An unknown animal gives an empty string, since value(0) of an empty list does not fail.
    return Rows(QStringLiteral("SELECT MobID, PdkID FROM SA_AllAnimals WHERE AnimalID = %1").arg(animalID)).value(0).replace(QLatin1Char('|'), QLatin1Char('/'));
}

TfmIARMain* AnimalsFixture::OpenRecordsScreen(int showList)
{
    OpenMain();
    Main->resize(1000, 700);
    Main->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Main));
    auto* entry = dynamic_cast<TMenuItem*>(Main->FindComponent(QStringLiteral("SARecord")));
    EXPECT_NE(entry, nullptr);
    if (!entry)
        return nullptr;
    // The entry is forced visible and enabled, so triggering it does not depend on the menu's
    // state.
    entry->SetVisible(true);
    entry->SetEnabled(true);
    entry->trigger();
    TfmIARMain* form = IARMainForm();
    if (form)
        form->ShowListItem(showList)->Click();
    return form;
}
