// The browser over a small chemical database: the page it opens on, the registration code to look up,
// brands, the chemical type filter, titles, the version panel, a name with an apostrophe searched and
// picked, what each way of leaving answers, and the configuration store given back afterwards.

#include "ChemDB/ChemDBMain.h"
#include "ChemDB/ChemDBMessage.h"
#include "ChemDB/ChemDBRoutines.h"
#include "Shared/Common/dbChemDB.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/ChemDB/ChemDBFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QFile>
#include <QScopeGuard>
#include <QUrl>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ChemDBBrowser : public ChemDBFixture {
protected:
    // Opens the browser on InfoPest's data with the modes and what to open on; the action runs while
    // it is open and leaves it.
    int Open(int modes, int target, const QString& active, const QString& code, const std::function<void(TChemDBMainForm&)>& action)
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("ChemDBMainForm")).Do([&](TForm& f) { action(Browser(f)); });
        const int result = ShowChemDBDlg(modes, QStringLiteral("Chemical Database"), ChemDB::ccInfoPest, ChemDB::itAny, ChemDB::ctAny, target,
                                         QString(), active, code);
        script.Verify();
        return result;
    }
    static QString Selected(TListBox* list) { return list->ItemIndex() >= 0 ? list->Items()[list->ItemIndex()] : QString(); }
    // Types into a search box as a person does, key by key.
    static void Search(TEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
};

} // namespace

// A target type opens the Targets page on its pest, an active the Actives page on it; the browser
// is left from its title bar, which answers 0 in every mode.
TEST_F(ChemDBBrowser, OpensOnTheTargetOrTheActive)
{
    struct Case {
        int target;
        const char* active;
        int page;
        const char* selected;
    };
    for (const Case c : {Case{cdttBlackSpot, "Diquat", TChemDBMainForm::pgTargets, "Black Spot"},
                         Case{cdttAny, "Diquat", TChemDBMainForm::pgActives, "Diquat"},
                         Case{cdttAny, "", TChemDBMainForm::pgProducts, "A & B Spray"}})
        for (int modes : {0, ChemDB::omSelectItem}) {
            const int result = Open(modes, c.target, QString::fromLatin1(c.active), QString(), [&](TChemDBMainForm& f) {
                EXPECT_EQ(f.pc->ActivePageIndex(), c.page) << c.selected;
                EXPECT_EQ(Selected(f.Pages[size_t(c.page)].List), QString::fromLatin1(c.selected));
                f.close();
            });
            EXPECT_EQ(result, cdrtCanceled) << c.selected << " modes " << modes;
        }
}

// A registration code opens the Products page on its product; an unknown one keeps the first and
// stays pending.
TEST_F(ChemDBBrowser, RegistrationCodeChoosesTheProduct)
{
    Open(0, cdttAny, QString(), QStringLiteral("70001"), [&](TChemDBMainForm& f) {
        EXPECT_EQ(Selected(f.Pages[0].List), QStringLiteral("O'Brien's Oil"));
        EXPECT_TRUE(gNRACodeLookup.isEmpty());
        ClickFormButton(f, QStringLiteral("btnClose"));
    });
    const int result = Open(0, cdttAny, QString(), QStringLiteral("99999"), [&](TChemDBMainForm& f) {
        EXPECT_EQ(ListItems(f.Pages[0].List), (QStringList{"A & B Spray", "Glyphosate Diquat 450", "O'Brien's Oil"}));
        EXPECT_EQ(f.Pages[0].List->ItemIndex(), 0);
        EXPECT_EQ(gNRACodeLookup, QStringLiteral("99999"));
        ClickFormButton(f, QStringLiteral("btnClose"));
    });
    EXPECT_EQ(result, cdrtOkay);
}

// The registry button: when the desktop reports the machine offline the person is told so first, and
// the product's registry page is opened all the same; online it opens without a word.
TEST_F(ChemDBBrowser, TheRegistryPageIsTriedAfterTheOfflineNotice)
{
    QStringList opened; // each address opened
    ChemDB::SetUrlOpener([&](const QUrl& url) {
        opened << url.toString();
        return true;
    });
    const auto restore = qScopeGuard([] {
        ChemDB::SetUrlOpener(nullptr);
        ChemDB::SetOfflineTest(nullptr);
    });
    for (const bool offline : {true, false}) {
        SCOPED_TRACE(offline ? "offline" : "online");
        opened.clear();
        ChemDB::SetOfflineTest([offline] { return offline; });
        TTestScript script;
        QStringList notices; // the text of each message box, with the number of pages opened by then
        if (offline)
            script.ExpectForm(QStringLiteral("fmChemDBMessage")).Do([&](TForm& f) {
                notices << QString::number(opened.size()) + QLatin1Char(' ') + dynamic_cast<ChemDB::TfmChemDBMessage&>(f).lblMessage->Caption();
            }).Click(QStringLiteral("btnOK"));
        script.ExpectForm(QStringLiteral("ChemDBMainForm")).Do([&](TForm& f) {
            TChemDBMainForm& browser = Browser(f);
            EXPECT_EQ(Selected(browser.Pages[0].List), QStringLiteral("O'Brien's Oil"));
            QTest::mouseClick(browser.btnRegistry, Qt::LeftButton);
            ClickFormButton(f, QStringLiteral("btnClose"));
        });
        ShowChemDBDlg(0, QStringLiteral("Chemical Database"), ChemDB::ccInfoPest, ChemDB::itAny, ChemDB::ctAny, cdttAny, QString(), QString(),
                      QStringLiteral("70001"));
        script.Verify();
        ASSERT_EQ(opened.size(), 1);
        EXPECT_TRUE(opened.first().endsWith(QStringLiteral("pcode=70001"))) << opened.first().toStdString();
        EXPECT_EQ(notices, offline ? QStringList{QStringLiteral("0 You are not connected to the internet.\r\nPlease connect to use this feature.")} : QStringList{})
            << "told before the page opens";
    }
}

// Three brands: the brand buttons show, "Previous Brand" off on the first, "Next Brand" on the third;
// an "&" in a name shows once in the title.
TEST_F(ChemDBBrowser, BrandsAndTitles)
{
    Open(0, cdttAny, QString(), QString(), [&](TChemDBMainForm& f) {
        TListBox* list = f.Pages[0].List;
        EXPECT_EQ(f.Pages[0].Title->Caption(), QStringLiteral("A && B Spray"));
        EXPECT_FALSE(f.pnlBrands->isVisible()) << "one brand, no brand buttons";
        list->setFocus();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->ItemRect(1).center());
        EXPECT_EQ(f.Pages[0].Title->Caption(), QStringLiteral("Glyphosate Diquat 450"));
        ASSERT_TRUE(f.pnlBrands->isVisible());
        EXPECT_FALSE(f.btnProductsPrior->isEnabled());
        EXPECT_TRUE(f.btnProductsNext->isEnabled());
        QStringList brands{dmChemDB()->qryProducts->FieldByName("BRAND")->AsString()};
        for (int i = 0; i < 2; ++i) {
            QTest::mouseClick(f.btnProductsNext, Qt::LeftButton);
            brands << dmChemDB()->qryProducts->FieldByName("BRAND")->AsString();
        }
        EXPECT_EQ(brands, (QStringList{"AgriCo", "FarmChem", "Paddock Supplies"}));
        EXPECT_TRUE(f.btnProductsPrior->isEnabled());
        EXPECT_FALSE(f.btnProductsNext->isEnabled());
        // The product's actives, both of them.
        EXPECT_EQ(dmChemDB()->qryProductActives->RecordCount(), 2);
        f.close();
    });
}

// Checking every chemical type in turn brings the filter back to Any; one type narrows the products.
TEST_F(ChemDBBrowser, EveryChemicalTypeCheckedIsAny)
{
    Open(0, cdttAny, QString(), QString(), [&](TChemDBMainForm& f) {
        TMenuItem* menu = f.miFilterChemType;
        ASSERT_TRUE(menu->Items(0)->isChecked());
        menu->Find(QStringLiteral("Herbicides"))->Click();
        EXPECT_EQ(int(gChemTypes), 8);
        EXPECT_EQ(ListItems(f.Pages[0].List), QStringList{"Glyphosate Diquat 450"});
        for (int i = 1; i < menu->Count(); ++i)
            if (!menu->Items(i)->isChecked())
                menu->Items(i)->Click();
        EXPECT_EQ(int(gChemTypes), 1);
        EXPECT_TRUE(menu->Items(0)->isChecked());
        for (int i = 1; i < menu->Count(); ++i)
            EXPECT_FALSE(menu->Items(i)->isChecked()) << menu->Items(i)->Caption().toStdString();
        EXPECT_EQ(f.Pages[0].List->Count(), 3);
        f.close();
    });
}

// The version panel: five months old is out of date, three months up to date, no row no panel.
TEST_F(ChemDBBrowser, VersionPanelSaysHowOldTheDataIs)
{
    struct Case {
        int months;
        const char* hint;
    };
    for (const Case c : {Case{5, "Data may be out of date. Please contact InfoPest for the latest version."}, Case{3, "This version is up to date."}}) {
        AddVersion(IncMonth(Date(), -c.months));
        Open(0, cdttAny, QString(), QString(), [&](TChemDBMainForm& f) {
            EXPECT_TRUE(f.pnlVersion->isVisible());
            EXPECT_TRUE(f.pnlVersion->Hint().endsWith(QLatin1String(c.hint))) << f.pnlVersion->Hint().toStdString();
            f.close();
        });
    }
    ChemDB(QStringLiteral("UPDATE VERSION SET VersionDate = Null"));
    Open(0, cdttAny, QString(), QString(), [&](TChemDBMainForm& f) {
        EXPECT_EQ(f.pnlVersion->Caption(), QStringLiteral("InfoPest Version : <Not Available>"));
        f.close();
    });
}

// A name holding an apostrophe is searched and picked; the pick is what the program reads back, and
// the configuration store serves the program's dataset again once the browser has closed.
TEST_F(ChemDBBrowser, ApostropheNameFoundAndPicked)
{
    const int result = Open(ChemDB::omSelectItem, cdttAny, QString(), QString(), [&](TChemDBMainForm& f) {
        EXPECT_EQ(f.btnClose->Caption(), QStringLiteral("&Cancel"));
        Search(f.Pages[0].Search, QStringLiteral("o'b"));
        EXPECT_EQ(Selected(f.Pages[0].List), QStringLiteral("O'Brien's Oil"));
        EXPECT_EQ(f.Pages[0].Search->Text(), QStringLiteral("o'b")) << "the search box keeps what was typed";
        ClickFormButton(f, QStringLiteral("btnSelect"));
    });
    EXPECT_EQ(result, cdrtItemSelected);
    EXPECT_EQ(ChemDB_GetLastSelectedProductName(), QStringLiteral("O'Brien's Oil"));
    EXPECT_EQ(ChemDB_GetLastSelectedNRACode(), QStringLiteral("70001"));
    EXPECT_EQ(ChemDB_GetLastSelectedChemTypeCode(), QStringLiteral("O"));
    EXPECT_EQ(ChemDB_GetLastSelectedCompanyCode(), cdccInfoPest);
    ASSERT_TRUE(SetConfigString(clPrivate, QStringLiteral("AfterTheBrowser"), QStringLiteral("kept")));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Value1 FROM Config WHERE Domain = 'AfterTheBrowser'")).toString(), QStringLiteral("kept"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM Config WHERE Domain = 'AfterTheBrowser'"), QStringLiteral("KWDChemDB")).toInt(), 0);
}

// A browser that cannot start (no chemical database) answers 0 and gives the store back all the same.
// A database without a product says so above its pages, and where its products come from; one with
// products shows no such word. Nothing else of it stands in the way: its pages are still there.
TEST_F(ChemDBBrowser, AnEmptyDatabaseSaysItHoldsNoProductsAndWhereTheyComeFrom)
{
    for (const bool empty : {false, true}) {
        if (empty)
            Exec(QStringLiteral("DELETE FROM ChemDB_Product"), QStringLiteral("KWDChemDB"));
        Open(0, cdttAny, QString(), QString(), [&](TChemDBMainForm& f) {
            EXPECT_EQ(f.pnlNoProducts->isVisible(), empty) << (empty ? "no product" : "products");
            if (empty) {
                const QString said = f.lblNoProducts->Caption();
                for (const char* part : {"holds no products", "update package", "Check for Tendro Chemical database Updates via Brindell's website...",
                                         "Import InfoPest Chemical database from CD...", "Ctrl+Shift+0"})
                    EXPECT_TRUE(said.contains(QLatin1String(part))) << part << " in: " << said.toStdString();
                EXPECT_EQ(f.Pages[TChemDBMainForm::pgProducts].List->Items().Count(), 0);
                EXPECT_TRUE(f.lblNoProducts->isVisible());
            }
            f.close();
        });
    }
}

TEST_F(ChemDBBrowser, MissingDatabaseCancels)
{
    ASSERT_TRUE(QFile::remove(ChemDBFile));
    EXPECT_EQ(ShowChemDBDlg(0, QStringLiteral("Chemical Database"), ChemDB::ccInfoPest, ChemDB::itAny, ChemDB::ctAny, 0, QString(), QString(),
                            QString()),
              cdrtCanceled);
    ASSERT_TRUE(SetConfigString(clPrivate, QStringLiteral("AfterAFailure"), QStringLiteral("kept")));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Value1 FROM Config WHERE Domain = 'AfterAFailure'")).toString(), QStringLiteral("kept"));
}

// What ships: the units, states and hazards; every other table of the chemical database is empty.
class ShippedChemDB : public DatasetFixture {};

TEST_F(ShippedChemDB, UnitsStatesAndHazardsOnly)
{
    struct Case {
        const char* table;
        int rows;
    };
    const Case cases[] = {{"ChemDB_Units", 10},
                          {"ChemDB_STATE", 8},
                          {"ChemDB_HAZARD", 3},
                          {"VERSION", 0},
                          {"ChemDB_PRODUCT", 0},
                          {"ChemDB_COMPANY", 0},
                          {"ChemDB_CONSTIT", 0},
                          {"ChemDB_ACTIVE", 0},
                          {"ChemDB_WINEWHP", 0},
                          {"ChemDB_REGISTRY", 0},
                          {"ChemDB_PEST", 0},
                          {"ChemDB_Groups", 0},
                          {"ChemDB_MODEDESC", 0},
                          {"ChemDB_Countries", 0},
                          {"ChemDB_Country", 0},
                          {"ChemDB_CountryActiveResidues", 0},
                          {"ChemDB_ConstituentHostMRL", 0},
                          {"ChemDB_EFFECT", 0},
                          {"ChemDB_RESLEVEL", 0},
                          {"TableImportMap", 16}, // the imports' tables, 7 registration and 9 viticulture
                          {"KWDMasterProducts", 0},
                          {"Actives", 0},
                          {"KWDUnresolvedActives", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Count(*) FROM %1").arg(QLatin1String(c.table)), QStringLiteral("KWDChemDB")).toInt(), c.rows) << c.table;
    EXPECT_EQ(Rows(QStringLiteral("SELECT SCHEDULE, LEVEL FROM ChemDB_HAZARD ORDER BY SCHEDULE"), QStringLiteral("KWDChemDB")),
              (QStringList{"5|Caution", "6|Poison", "7|Dangerous Poison"}));
}

// The browser of what ships, as a new installation first opens it: it says it holds no products.
TEST_F(ShippedChemDB, TheBrowserOfWhatShipsSaysItHoldsNoProducts)
{
    bool said = false;
    TTestScript script;
    script.ExpectForm(QStringLiteral("ChemDBMainForm")).Do([&](TForm& f) {
        TChemDBMainForm& browser = Browser(f);
        said = browser.pnlNoProducts->isVisible() && browser.lblNoProducts->Caption() == ChemDBEmptyNotice();
        f.close();
    });
    ShowChemDBDlg(0, QStringLiteral("Chemical Database"), ChemDB::ccInfoPest | ChemDB::ccTendro, ChemDB::itAny, ChemDB::ctAny, 0, QString(), QString(),
                  QString());
    script.Verify();
    EXPECT_TRUE(said);
}
