// The browser's contact, residue-limit host and screen settings dialogs: which web and mail
// addresses open, the hosts of an active for one country, and the colour scheme chosen and stored.

#include "ChemDB/ChemDBDialogs.h"
#include "ChemDB/ChemDBRoutines.h"
#include "Shared/Common/ChemDBLink.h"
#include "Shared/Common/dbChemDB.h"
#include "src/Controls/DBStaticText.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "tests/ChemDB/Reports/ChemDBReportsFixture.h"

#include <QRadioButton>
#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace ChemDB;

namespace {

class ChemDBSmallDialogs : public ChemDBReportsFixture {
protected:
    // Opens the contact details of the brand's company and clicks its web site and e-mail.
    QList<QUrl> ClickLinks(const QString& brand)
    {
        QList<QUrl> opened;
        // The opener only records the address and reports success, so no browser or mail program
        // starts during the test.
        SetUrlOpener([&](const QUrl& url) {
            opened << url;
            return true;
        });
        // The opener refers to the local list, so it must not outlive this call. The guard removes
        // it on every way out, including an exception.
        const auto restore = qScopeGuard([] { SetUrlOpener(nullptr); });
        TkxQuery query;
        query.SetDatabaseName(gDatabaseName);
        query.SetSQLText(QStringLiteral("SELECT * FROM ChemDB_RegisteredProducts WHERE BRAND = :Brand"));
        query.ParamByName(QStringLiteral("Brand"))->SetAsString(brand);
        // A fatal ASSERT returns without a value, so it cannot be used in a function that returns
        // a list.
        EXPECT_TRUE(OpenTb(&query));
        TDataSource source;
        source.SetDataSet(&query);
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmContact")).Do([&](TForm& f) {
            auto& c = dynamic_cast<TfmContactDetails&>(f);
            // Shows that the dialog has found the company's record; without this, a blank dialog
            // would also open nothing and pass the refused cases.
            EXPECT_EQ(c.Field(QStringLiteral("COMP_NAME"))->GetFieldText().isEmpty(), false);
            // Both labels are clicked in every case, even when blank, so an empty result means
            // that the click was ignored and not that it was never made.
            QTest::mouseClick(c.dbtWebSite, Qt::LeftButton);
            QTest::mouseClick(c.dbtEmail, Qt::LeftButton);
        }).Click(QStringLiteral("btnClose"));
        ShowContactDetails(&source);
        script.Verify();
        return opened;
    }
};

} // namespace

// Only http, https and mailto addresses open; a company without a web site opens nothing.
TEST_F(ChemDBSmallDialogs, ContactOpensOnlyWebAndMailAddresses)
{
    struct Case {
        const char* webSite;
        const char* email;
        QStringList opened;
    };
    // The e-mail is stored as a bare address and must come out with "mailto:" in front, while a
    // web address is expected exactly as stored.
    const Case cases[] = {
        {"", "", {}},
        {"file:///etc/passwd", "", {}},
        {"javascript:alert(1)", "", {}},
        {"https://example.invalid", "", {"https://example.invalid"}},
        {"", "sales@example.invalid", {"mailto:sales@example.invalid"}},
    };
    for (const Case& c : cases) {
        // An empty text is written as NULL, not as ''. Passing both values to one arg call fills
        // the two places in a single pass, so a percent sign in the first value is not taken for a
        // place to fill.
        ChemDB(QStringLiteral("UPDATE ChemDB_COMPANY SET WebSite = %1, Email = %2 WHERE BRAND = 'FarmChem'")
                   .arg(*c.webSite ? QStringLiteral("'%1'").arg(QLatin1String(c.webSite)) : QStringLiteral("NULL"),
                        *c.email ? QStringLiteral("'%1'").arg(QLatin1String(c.email)) : QStringLiteral("NULL")));
        QStringList opened;
        for (const QUrl& u : ClickLinks(QStringLiteral("FarmChem")))
            opened << u.toString();
        EXPECT_EQ(opened, c.opened) << c.webSite << " " << c.email;
    }
}

// The hosts of the active for the country, bound as values; "(NRA)" only for "Australia" exactly.
TEST_F(ChemDBSmallDialogs, HostsOfAnActiveForOneCountry)
{
    // Each string holds four SQL values, so the doubled apostrophe is SQL's way of writing one.
    // The lookup below passes the same name with a single apostrophe.
    for (const char* row : {"'Grapes', 0.2, 'Glyphosate', 'australia'", "'Wheat', 5, 'Glyphosate', 'australia'", "'Grapes', 0.1, 'Glyphosate', 'O''Neill Land'"})
        ChemDB(QStringLiteral("INSERT INTO ChemDB_ConstituentHostMRL (Host, MRL, CONSTITUEN, COUNTRY, CompanyCode) VALUES (%1, 'InfoPest')").arg(QLatin1String(row)));
    EXPECT_EQ(MRLHostsTitle(QStringLiteral("Australia"), QStringLiteral("Glyphosate")), QStringLiteral("Glyphosate  (NRA)"));
    struct Case {
        const char* country;
        const char* title;
        int rows;
    };
    // The lower-case country finds its two rows but keeps its own name in the title, unlike
    // "Australia" above.
    for (const Case c : {Case{"australia", "Glyphosate  (australia)", 2}, Case{"O'Neill Land", "Glyphosate  (O'Neill Land)", 1}}) {
        TTestScript script;
        script.ExpectForm(QStringLiteral("MRLHostsDlg")).Do([&](TForm& f) {
            auto& d = dynamic_cast<TMRLHostsDlg&>(f);
            EXPECT_EQ(d.pnlTitle->Caption(), QLatin1String(c.title));
            // Counted while the dialog is open, because the query is expected to be closed again
            // once it returns.
            EXPECT_EQ(dmChemDB()->qryMRLHosts->RecordCount(), c.rows) << c.country;
        }).Click(QStringLiteral("btnClose"));
        ShowMRLHostsDlg(QString::fromUtf8(c.country), QStringLiteral("Glyphosate"));
        script.Verify();
        EXPECT_FALSE(dmChemDB()->qryMRLHosts->Active()) << "closed with the dialog";
    }
}

// A stored name not among the schemes selects "Default"; a click applies the scheme; it is stored
// only when the browser runs on its own.
TEST_F(ChemDBSmallDialogs, ScreenSchemeChosenAndStoredWhenStandAlone)
{
    // Fatal on purpose, since the lines that follow use the pointer.
    ASSERT_NE(kxGlobal(), nullptr);
    const QString before = kxGlobal()->GetScheme();
    const bool standAlone = gStandAlone;
    // The scheme and the stand-alone flag are shared by the whole program, so they are put back
    // however the test ends.
    const auto restore = qScopeGuard([&] {
        gStandAlone = standAlone;
        kxGlobal()->SetScheme(before);
    });
    for (bool alone : {false, true}) {
        gStandAlone = alone;
        // Written anew in each pass, so the value read at the end shows what that pass stored and
        // not something left by the one before.
        SetConfigString(QStringLiteral("ColourScheme"), QStringLiteral("Purple Haze"));
        TTestScript script;
        script.ExpectForm(QStringLiteral("ChemDBScreenSettings")).Do([&](TForm& f) {
            auto& s = dynamic_cast<TChemDBScreenSettingsForm&>(f);
            EXPECT_EQ(s.rgScheme->ItemIndex(), 0) << "Default";
            // The button is found through the scheme's place in the list, so the test does not
            // depend on the order of the schemes.
            s.rgScheme->Buttons(int(ChemDBColourSchemes().indexOf(QStringLiteral("Winter"))))->click();
            // Checked before OK is clicked: the scheme must take effect at once, while storing it
            // is judged after the dialog has closed.
            EXPECT_EQ(kxGlobal()->GetScheme(), QStringLiteral("Winter"));
        }).Click(QStringLiteral("btnOK"));
        ShowChemDBScreenSettings();
        script.Verify();
        EXPECT_EQ(GetConfigString(QStringLiteral("ColourScheme"), QString()), alone ? QStringLiteral("Winter") : QStringLiteral("Purple Haze"))
            << "stand-alone " << alone;
    }
}
