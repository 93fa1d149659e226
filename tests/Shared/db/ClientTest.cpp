// The current client's details from the clients-and-budgets database, the main window's caption and
// the edition stamp written into the current dataset.

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/DBAlias.h"
#include "Shared/db/GlobalModules.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Shared/SystemInfo.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <gtest/gtest.h>

namespace {

class ClientTest : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        // The client registry where the edition keeps it (the dataset itself in the server editions),
        // and in the clients-and-budgets database, where the main dataset's name is read in any edition.
        QStringList databases{TavCBDBName};
        if (ClientBudgetDatabaseName() != TavCBDBName)
            databases << ClientBudgetDatabaseName();
        for (const QString& db : databases) {
            Exec(QStringLiteral("INSERT INTO ClientBudget (ID, ChildName, ChildType) VALUES (1, 'Riverside & Sons Pty. Ltd.', 'CLIENT')"), db);
            // The other rows are the user's own business units in the server editions.
            Exec(QStringLiteral("INSERT INTO ClientBudget (ID, ChildName, ChildType, Email, Address1, Address2, State, PostCode, Phone, FAX, "
                                "Mobile, ContactFirstName, ContactLastName, CustomerNum, UserName) VALUES (3, 'Hill & Dale', 'client', 'a@b.c', "
                                "'1 Road', 'Town', 'SA', '5000', '08 1', '08 2', '04 3', 'Ann', 'Lee', 'C-7', %1)")
                     .arg(Quote(GetWindowsUserName())),
                 db);
            Exec(QStringLiteral("INSERT INTO ClientBudget (ID, ChildName, ChildType, UserName) VALUES (4, 'Map set', 'MAP', %1)")
                     .arg(Quote(GetWindowsUserName())),
                 db);
        }
    }
    void TearDown() override
    {
        EditionFlags = TEditionFlags();
        ProgramFlags = TProgramFlags();
        SetMultiClientMultiUser(false);
        DatasetFixture::TearDown();
    }
};

} // namespace

TEST_F(ClientTest, DetailsOfTheCurrentClient)
{
    SetCurrentClientID(3);
    const char* expected[] = {"3", "Hill & Dale", "CLIENT", "a@b.c", "1 Road", "Town", "SA", "5000", "08 1", "08 2", "04 3",
                              "Ann", "Lee", "C-7", ""};
    for (int detail = 0; detail <= 14; ++detail)
        EXPECT_EQ(GetClientBudgetField(detail).toStdString(), expected[detail]) << detail;
    EXPECT_EQ(GetClientDetail(0, 12), QStringLiteral("Lee"));
    EXPECT_EQ(GetClientDetail(6), QStringLiteral("SA"));
    EXPECT_EQ(GetClientBudgetField(-1), QString());

    SetCurrentClientID(4);
    EXPECT_EQ(GetClientBudgetField(2), QString()) << "a kind other than CLIENT or BUDGET";
    SetCurrentClientID(9);
    try {
        GetClientBudgetField(1);
        ADD_FAILURE() << "no error for a client without a row";
    } catch (const EClientNotFound& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("I was unable to locate the details for Client ID #9"));
    }
    EXPECT_EQ(GetCurrentClientName(), QStringLiteral("(Unknown)"));
}

TEST_F(ClientTest, TheMainDatasetsNameAndItsFileName)
{
    EXPECT_EQ(GetClientName(), QStringLiteral("Riverside & Sons Pty. Ltd."));
    EXPECT_EQ(GetClientFileName(), QStringLiteral("Riverside & Sons Pty Ltd"));
    Exec(QStringLiteral("UPDATE ClientBudget SET ChildName = ' A/B: \"x\" <y>*? [z]|\\; ' WHERE ID = 1"), TavCBDBName);
    EXPECT_EQ(GetClientFileName(), QStringLiteral("AB x y z"));
    Exec(QStringLiteral("DELETE FROM ClientBudget WHERE ID = 1"), TavCBDBName);
    EXPECT_EQ(GetClientName(), QString());
    // A failure gives an empty name rather than an error.
    CBModule.reset();
    SetGlobalDataModule(QStringLiteral("TdbMultiClient"), nullptr);
    SetDatabaseAlias(false, QStringLiteral("TAVClientsAndBudgets"), folder.File(QStringLiteral("missing.mdb")));
    EXPECT_EQ(GetClientName(), QString());
}

TEST_F(ClientTest, TheMainWindowsCaption)
{
    // First the file editions' captions, on either engine.
    EditionFlags.SqlServerEdition = false;
    EditionFlags.UseEnterprise = false;
    SetCurrentClientID(1);
    EXPECT_EQ(GetMainFormCaption(false, false), QStringLiteral("Riverside & Sons Pty. Ltd."));
    EXPECT_EQ(GetMainFormCaption(false, true), QStringLiteral("Riverside && Sons Pty. Ltd."));
    EXPECT_EQ(GetMainFormCaption(true, false), QStringLiteral("7.2.9  ~  Riverside & Sons Pty. Ltd."));
    SetCurrentClientID(3);
    EXPECT_EQ(GetMainFormCaption(true, true), QStringLiteral("7.2.9  ~  Client : Hill && Dale"));
    SetMultiClientMultiUser(true);
    EXPECT_EQ(GetMainFormCaption(true, false), QStringLiteral("7.2.9  ~  Hill & Dale"));
    SetMultiClientMultiUser(false);

    // In the server editions the registry lives in the current dataset and the caption names the user.
    EditionFlags.SqlServerEdition = true;
    EditionFlags.UseEnterprise = true;
    Exec(QStringLiteral("DELETE FROM ClientBudget WHERE ID = 3"));
    Exec(QStringLiteral("INSERT INTO ClientBudget (ID, ChildName, UserName) VALUES (3, 'Unit Three', %1)").arg(Quote(GetWindowsUserName())));
    const QString today = FormatDateTime(QStringLiteral("mmm d, yyyy"), Date());
    const QString user = GetWindowsUserName();
    EXPECT_EQ(GetMainFormCaption(true, false), QStringLiteral("7.2.9  ~  BU : Unit Three  ~   User: %1  ~  %2").arg(user, today));
    SetUserIsAdmin(true);
    ProgramFlags.FAModeFlag = true;
    ProgramFlags.CAModeFlag = true;
    const QString server = GetServerName();
    EXPECT_EQ(GetMainFormCaption(true, false),
              QStringLiteral("7.2.9  ~  BU : Unit Three  ~   TAV Administrator ~ %1  ~  %2  ~  %3  ~  FA Mode  ~  CA Mode")
                  .arg(user, server.isEmpty() ? QString() : QStringLiteral(" on ") + server, today));
    // Another user's row is not this user's business unit.
    Exec(QStringLiteral("UPDATE ClientBudget SET UserName = 'someone else'"));
    EXPECT_THROW(GetMainFormCaption(true, false), EClientNotFound);
}

TEST_F(ClientTest, TheEditionStampOfADataset)
{
    EditionFlags.UseLivestock = true;
    EditionFlags.UseViticulture = true;
    EditionFlags.Network2 = true;
    ProgramFlags.ViticultureOnlyFlag = true;
    Exec(QStringLiteral("INSERT INTO Config (ClientID, Domain, Value1) VALUES (-2, 'VerVersionIndex', '3')"));
    Exec(QStringLiteral("INSERT INTO Config (ClientID, Domain, Value1) VALUES (1, 'OtherSetting', 'kept')"));
    WriteProgramFeaturesToPrivateConfig();
    WriteProgramFeaturesToPrivateConfig();
    const QStringList rows = Rows(QStringLiteral("SELECT Domain, Value1 FROM Config ORDER BY Domain"));
    const QStringList expected{
        QStringLiteral("OtherSetting|kept"),      QStringLiteral("VerBureauClient|0"), QStringLiteral("VerCropOnly|0"),
        QStringLiteral("VerCropping|1"),         QStringLiteral("VerDataMerging|0"), QStringLiteral("VerEnterprise|0"),
        // The server runs' datasets are a server edition's.
        EditionFlags.SqlServerEdition ? QStringLiteral("VerEntVersion|1") : QStringLiteral("VerEntVersion|0"),
        QStringLiteral("VerHorticulture|1"),     QStringLiteral("VerIAR|0"),
        QStringLiteral("VerLiteEdition|0"),      QStringLiteral("VerLivestock|1"),   QStringLiteral("VerMapping|0"),
        QStringLiteral("VerMTE|0"),              QStringLiteral("VerMultiClient|0"), QStringLiteral("VerNetwork|1"),
        QStringLiteral("VerPrecMapping|0"),      QStringLiteral("VerStandard|0"),    QStringLiteral("VerVersion|729"),
        QStringLiteral("VerVersionDate|9/07/2012"), QStringLiteral("VerVitiSpecific|1"),
    };
    EXPECT_EQ(rows, expected);
}

// The stamp is written only where the stored rows differ from what writing it anew would leave; a
// start that finds it as written leaves the rows (and so the file) alone.
TEST_F(ClientTest, TheEditionStampIsWrittenOnlyWhenItDiffers)
{
    SetCurrentClientID(1);
    EditionFlags.UseLivestock = true;
    // The engine's identity of each row (a row written anew, or on the server written at all, gets another).
    const QString rowsSql = QStringLiteral("SELECT %1, ClientID, UserName, Domain, Value1, Value2, Value5, GUID FROM Config WHERE Domain LIKE 'Ver%' "
                                           "ORDER BY Domain, %1")
                                .arg(TavDatabase->Connection()->RowIdentity());
    // (The server gives every row a GUID of its own; the file leaves it empty.)
    const QString contentSql =
        QStringLiteral("SELECT ClientID, UserName, Domain, Value1, Value2, Value5, %1 FROM Config WHERE Domain LIKE 'Ver%' ORDER BY Domain")
            .arg(OnServer() ? QStringLiteral("Null") : QStringLiteral("GUID"));
    WriteProgramFeaturesToPrivateConfig();
    // A later row, so that rows written anew would get other row numbers.
    Exec(QStringLiteral("INSERT INTO Config (ClientID, Domain, Value1) VALUES (1, 'OtherSetting', 'kept')"));
    const QStringList written = Rows(rowsSql);
    const QStringList content = Rows(contentSql);
    ASSERT_EQ(written.size(), 19);
    EXPECT_TRUE(content.filter(QStringLiteral("|NULL|VerLivestock|1|NULL|NULL|NULL")).size() == 1) << content.join(QLatin1Char('\n')).toStdString();

    WriteProgramFeaturesToPrivateConfig();
    EXPECT_EQ(Rows(rowsSql).join(QLatin1Char('\n')), written.join(QLatin1Char('\n'))) << "the same stamp is not written again";

    // A changed feature is written, and the rows end as a fresh write leaves them.
    EditionFlags.UseLivestock = false;
    WriteProgramFeaturesToPrivateConfig();
    QStringList changed = content;
    changed.replaceInStrings(QStringLiteral("|VerLivestock|1|"), QStringLiteral("|VerLivestock|0|"));
    EXPECT_EQ(Rows(contentSql), changed);
    EditionFlags.UseLivestock = true;
    WriteProgramFeaturesToPrivateConfig();
    ASSERT_EQ(Rows(contentSql), content);

    // Rows that a fresh write would not leave are written anew.
    const char* spoilt[] = {
        "INSERT INTO Config (ClientID, Domain, Value1) VALUES (-2, 'VerVersionIndex', '3')",
        "INSERT INTO Config (ClientID, UserName, Domain, Value1) VALUES (1, 'someone', 'VerMTE', '0')",
        "INSERT INTO Config (ClientID, Domain, Value1) VALUES (1, 'VerMTE', '0')",
        "UPDATE Config SET Domain = 'vermte' WHERE Domain = 'VerMTE'",
        "UPDATE Config SET ClientID = 3 WHERE Domain = 'VerMTE'",
        "UPDATE Config SET UserName = '' WHERE Domain = 'VerMTE'",
        "UPDATE Config SET Value2 = 'x' WHERE Domain = 'VerMTE'",
        "UPDATE Config SET GUID = '{1}' WHERE Domain = 'VerMTE'",
        "UPDATE Config SET Value1 = '00' WHERE Domain = 'VerMTE'",
        "UPDATE Config SET Value1 = NULL WHERE Domain = 'VerMTE'",
        "DELETE FROM Config WHERE Domain = 'VerMTE'",
    };
    for (const char* sql : spoilt) {
        Exec(QString::fromLatin1(sql));
        WriteProgramFeaturesToPrivateConfig();
        EXPECT_EQ(Rows(contentSql), content) << sql;
    }
}
