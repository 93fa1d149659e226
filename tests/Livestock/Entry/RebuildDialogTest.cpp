// Rebuild Stock Numbers: the dialog with its pending markers and the rebuild lock, a failure in the
// middle of a rebuild, the report dialogs' offer to rebuild first, and every business unit from the
// main window in the server editions.

#include "Cropping/Reports/REP_PdkIncExp.h"
#include "Livestock/Entry/fmRebuildStockNumbers.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/Formulae.h"
#include "src/Controls/kxDBDate.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Report/Prepared.h"
#include "src/Platform/Report/Report.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Shared/FileUtils.h"
#include "src/Shared/SystemInfo.h"
#include "tests/Livestock/Entry/LivestockFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QFile>
#include <QTest>

namespace {

class RebuildDialog : public LivestockFixture {
protected:
    void SetUp() override
    {
        LivestockFixture::SetUp();
        if (HasFatalFailure())
            return;
        Purchase(Hoggets, Flat, 5, Day(2024, 2, 1));
        Purchase(Ewes, Creek, 100, Day(2024, 3, 1));
        Move(Ewes, Creek, Flat, 30, Day(2024, 3, 10));
        Sale(Ewes, Creek, 10, Day(2024, 4, 2));
        Deaths(Ewes, Flat, 3, Day(2024, 5, 20));
        Move(Hoggets, Flat, Hill, 5, Day(2024, 6, 3));
        Move(Ewes, Flat, Hill, 10, Day(2024, 6, 10));
        Move(Ewes, Hill, Creek, 5, Day(2024, 6, 20));
        RebuildStockedPaddocks(0, nullptr, nullptr, 0, nullptr, true, false);
        Posted = Chain();
        Dialogs.Shown.clear();
    }
    // Every row's livestock units spoilt, so that a rebuild shows which rows it derived again.
    void Spoil() { Exec(QStringLiteral("UPDATE LS_StkdPdks SET DSE = 7")); }
    int Spoilt(const QString& condition)
    {
        return Count(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks WHERE DSE = 7 AND ") + condition);
    }
    QString Before(TDateTime d) { return QStringLiteral("TheDate < ") + DateToSQLStr(false, d); }
    QString From(TDateTime d) { return QStringLiteral("TheDate >= ") + DateToSQLStr(false, d); }
    // Types the date into the dialog's date box as a person does.
    static void TypeDate(TForm& f, TDateTime date)
    {
        auto* box = FindControl<TkxDBDateEdit>(&f, QStringLiteral("TheDate"));
        box->setFocus();
        box->selectAll();
        SimulateTyping(box, DateToStr(date));
    }
    QStringList Posted;
};

QString LogFileOf(TDateTime started)
{
    return GetMyDocumentsPath() + FormatDateTime(QStringLiteral("yyyymmdd"), started) + QStringLiteral("LSRebuild.txt");
}

} // namespace

// A pending marker (1 March) beats the date the user chose (1 May) and the rebuild lock (1 April): the
// events from the marker on are replayed, February's are not, and the markers go from both databases.
TEST_F(RebuildDialog, APendingMarkerBeatsTheChosenDateAndTheLock)
{
    SetConfigBoolean(clAllClients, QStringLiteral("TAV6DB"), true);
    SetConfigDateTime(clAllClients, QStringLiteral("MinLSRebuildDate"), Day(2024, 4, 1));
    AddMarker(Day(2024, 3, 1));
    Spoil();
    TTestScript script;
    script.ExpectForm(QStringLiteral("fmRebuildStockNumbers")).Do([](TForm& f) {
        auto& dialog = static_cast<TfmRebuildStockNumbers&>(f);
        EXPECT_TRUE(dialog.rbDate->Checked());
        EXPECT_EQ(dialog.lblInfo->Caption(), QStringLiteral("First Pending Transaction: ") + DateToStr(Day(2024, 3, 1)));
        EXPECT_EQ(dialog.TheDate->Value(), Day(2024, 4, 1)) << "the lock date lies after the marker";
        dialog.rbDate->click();
        TypeDate(f, Day(2024, 5, 1));
        ClickFormButton(f, QStringLiteral("btnImport"));
    });
    EXPECT_TRUE(ShowRebuildStockNumbersDialog(0, 0));
    script.Verify();
    EXPECT_EQ(Spoilt(Before(Day(2024, 3, 1))), Count(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks WHERE ") + Before(Day(2024, 3, 1))));
    EXPECT_EQ(Spoilt(From(Day(2024, 3, 1))), 0);
    EXPECT_TRUE(Markers().isEmpty()) << Markers().join(' ').toStdString();
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join('\n').toStdString();
}

// Without a marker the chosen date holds, never before the lock date, and only an administrator's
// override moves the lock.
TEST_F(RebuildDialog, TheChosenDateUnderTheLockAndItsOverride)
{
    SetConfigBoolean(clAllClients, QStringLiteral("TAV6DB"), true);
    SetConfigDateTime(clAllClients, QStringLiteral("MinLSRebuildDate"), Day(2024, 4, 1));
    Spoil();
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmRebuildStockNumbers")).Do([](TForm& f) {
            auto& dialog = static_cast<TfmRebuildStockNumbers&>(f);
            EXPECT_TRUE(dialog.rbAll->Checked());
            EXPECT_FALSE(dialog.TheDate->isEnabled());
            ClickFormButton(f, QStringLiteral("btnImport"));
        });
        EXPECT_TRUE(ShowRebuildStockNumbersDialog(0, 0));
    }
    // All transactions under the lock: from the lock date.
    EXPECT_EQ(Spoilt(From(Day(2024, 4, 1))), 0);
    EXPECT_EQ(Spoilt(Before(Day(2024, 4, 1))), Count(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks WHERE ") + Before(Day(2024, 4, 1))));

    // A user who is no administrator presses the chord in vain; an administrator moves the lock.
    for (const bool admin : {false, true}) {
        SetUserIsAdmin(admin);
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmRebuildStockNumbers")).Do([&](TForm& f) {
            auto& dialog = static_cast<TfmRebuildStockNumbers&>(f);
            QTest::keyClick(&f, Qt::Key_O, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
            EXPECT_EQ(dialog.LockOverridden(), admin);
            EXPECT_EQ(dialog.lblOverride->isVisible(), admin);
            dialog.rbDate->click();
            TypeDate(f, Day(2024, 2, 1));
        }).Click(QStringLiteral("Cancel"));
        EXPECT_FALSE(ShowRebuildStockNumbersDialog(0, 0));
        EXPECT_EQ(GetConfigDateTime(clAllClients, QStringLiteral("MinLSRebuildDate"), 0), admin ? Day(2024, 2, 1) : Day(2024, 4, 1)) << admin;
    }
}

// A failure at the tenth row the replay writes, answered Abort or Ignore: the chain, the attribute
// records, the diary index and the markers stay as they were, and the failure is shown.
TEST_F(RebuildDialog, AFailureInTheReplayChangesNothing)
{
    AddMarker(Day(2024, 2, 1));
    const QStringList chain = Chain(true), attributes = Attributes(), index = DiaryIndex(), markers = Markers();
    RefuseNthChainRow(10);
    for (const TModalResult answer : {mrAbort, mrIgnore}) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmRebuildStockNumbers")).Do([](TForm& f) { ClickFormButton(f, QStringLiteral("btnImport")); }).Click(
            QStringLiteral("Cancel"));
        script.ExpectMessage(QStringLiteral("injected failure")).WithCaption(QStringLiteral("Error Trap...")).Answer(answer);
        EXPECT_FALSE(ShowRebuildStockNumbersDialog(0, 0)) << ModalResultName(answer).toStdString();
        script.Verify();
        EXPECT_EQ(Chain(true), chain);
        EXPECT_EQ(Attributes(), attributes);
        EXPECT_EQ(DiaryIndex(), index);
        EXPECT_EQ(Markers(), markers);
    }
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join('\n').toStdString();
}

// From the main window: a report over paddocks finds the marker of 1 March; Yes rebuilds from it, the
// markers go from both databases, no log is written and the report runs.
TEST_F(RebuildDialog, TheReportOffersTheRebuildFirst)
{
    Exec(QStringLiteral("INSERT INTO rptFarmFilter (ClientID, UserID, Filter) VALUES (1, %1, 1)").arg(GetCurrentUserID()), TavCBDBName);
    Exec(QStringLiteral("INSERT INTO FPYStats (ClientID, PdkID, [Year], Total, Net) VALUES (1, %1, '2024', 100, -100)").arg(Creek));
    UpdateFormulaeYearRange(2024);
    AddMarker(Day(2024, 3, 1));
    Spoil();
    int previews = 0;
    const TQRPreviewer old = RegisterPreviewClass([&](const TQRPreviewRequest&) { ++previews; });
    const auto restore = qScopeGuard([&] { RegisterPreviewClass(old); });
    TScafoldForm* main = OpenMain();
    TTestScript script;
    script.ExpectForm(QStringLiteral("REP_PdkIncExp")).Do([](TForm& f) {
        auto* s = static_cast<TREP_PdkIncExp*>(&f);
        for (int i = 0; i < s->YearList->Count(); ++i)
            s->YearList->SetSelected(i, s->YearList->Items()[i] == QLatin1String("2024"));
        s->btDoIt->click();
    }).Click(QStringLiteral("btCancel"));
    script.ExpectMessage(QStringLiteral("Stock numbers need rebuilding in the following business unit(s)")).Answer(mrYes);
    main->RunCommand(QStringLiteral("Paddockgrossmarginreports1Click"), nullptr);
    script.Verify();
    EXPECT_EQ(Spoilt(Before(Day(2024, 3, 1))), Count(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks WHERE ") + Before(Day(2024, 3, 1))));
    EXPECT_EQ(Spoilt(From(Day(2024, 3, 1))), 0);
    EXPECT_TRUE(Markers().isEmpty()) << Markers().join(' ').toStdString();
    EXPECT_FALSE(QFile::exists(LogFileOf(Now())));
    EXPECT_EQ(previews, 1);
}

// "Rebuild Stock Numbers for All Business Units..." in the server editions: both business units are
// rebuilt from their markers and the log ends with the completion; a user who is no Enterprise
// administrator rebuilds nothing; No writes no log. Outside the server editions it does nothing.
TEST_F(RebuildDialog, EveryBusinessUnitFromTheMainWindow)
{
    TScafoldForm* main = OpenMain();
    if (!OnServer()) {
        Spoil();
        main->RunCommand(QStringLiteral("RebuildStockNumbersforAllBusinessUnits1Click"), nullptr);
        EXPECT_EQ(Spoilt(QStringLiteral("Tally IS NOT NULL")), Count(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks")));
        EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join('\n').toStdString();
        return;
    }
    // A second business unit with a mob of its own; both units have a marker.
    const QString user = GetWindowsUserName();
    for (const QString& db : {TavCBDBName, QStringLiteral("TavLocal")}) {
        Exec(QStringLiteral("UPDATE ClientBudget SET UserName = '%1' WHERE ID = 1").arg(user), db);
        Exec(QStringLiteral("INSERT INTO ClientBudget (ID, ParentMDB, ChildMDB, ChildType, ChildName, UserName) VALUES (1001, 'TAV.MDB', 'TAV.mdb', 'CLIENT', "
                            "'North', '%1')")
                 .arg(user),
             db);
    }
    SetCurrentClientID(1001);
    Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (1001, 2, 'North')"));
    Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, [Size], IsCurrent) VALUES (1001, 21, 2, 'Ridge', 10, True)"));
    Exec(QStringLiteral("INSERT INTO LS_MobsList (ClientID, MobID, MobCode, Sex, CatID, SubCatID, Current) VALUES (1001, 201, 'NTH1', 'F', 1, 'E', True)"));
    Purchase(201, 21, 40, Day(2024, 3, 4));
    SetCurrentClientID(1);
    AddMarker(Day(2024, 3, 1), 1);
    AddMarker(Day(2024, 3, 2), 1001);
    const QStringList markers = Markers();

    auto run = [&](TModalResult answer, bool admin) {
        SetUserIsAdmin(admin);
        Spoil();
        Dialogs.Shown.clear();
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmRebuildStockNumbers")).Click(QStringLiteral("btnImport"));
        script.ExpectMessage(QStringLiteral("Rebuild Stock Numbers for ALL Business Units?")).Answer(answer);
        if (answer == mrYes && !admin)
            script.ExpectMessage(QStringLiteral("is not a member of the TAV Enterprise Administrators Group")).Answer(mrOk);
        if (answer == mrYes && admin)
            script.ExpectMessage(QStringLiteral("Rebuild Process Completed Successfully")).Answer(mrOk);
        if (answer == mrYes)
            script.ExpectForm(QStringLiteral("frmImportLog")).Click(QStringLiteral("btnClose"));
        main->RunCommand(QStringLiteral("RebuildStockNumbersforAllBusinessUnits1Click"), nullptr);
        script.Verify();
    };
    const QString log = LogFileOf(Now());

    run(mrNo, true);
    EXPECT_FALSE(QFile::exists(log)) << "No writes no log";
    EXPECT_EQ(Spoilt(QStringLiteral("Tally IS NOT NULL")), Count(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks")));

    run(mrYes, false);
    EXPECT_EQ(Spoilt(QStringLiteral("Tally IS NOT NULL")), Count(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks")));
    EXPECT_EQ(Markers(), markers);
    ASSERT_TRUE(QFile::exists(log));
    EXPECT_TRUE(FileToString(log).contains(QStringLiteral("is not a member of the TAV Enterprise Administrators Group")));

    run(mrYes, true);
    EXPECT_EQ(CurrentClientID(), 1) << "back on the business unit the run started on";
    EXPECT_EQ(Spoilt(QStringLiteral("ClientID = 1 AND ") + From(Day(2024, 3, 1))), 0);
    EXPECT_EQ(Spoilt(QStringLiteral("ClientID = 1001")), 0);
    EXPECT_EQ(Spoilt(QStringLiteral("ClientID = 1 AND ") + Before(Day(2024, 3, 1))),
              Count(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks WHERE ClientID = 1 AND ") + Before(Day(2024, 3, 1))));
    EXPECT_TRUE(Markers().isEmpty()) << Markers().join(' ').toStdString();
    const QStringList lines = FileToString(log).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[lines.size() - 2].startsWith(QStringLiteral("Rebuild Process Completed Successfully : "))) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.last(), QString(80, QLatin1Char('*')));
    EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("Processing Business Unit : \"North\" (1001)")));
}
