// The files a station sends to the pastoral firm's central system: the header without and with a
// current station, dates without times, the stock-number columns left out, live weights averaged by
// stock class, the blocks on negative closing tallies and missing weights, and the file e-mailed
// through a mail server on this computer byte for byte.

#include "Exchange/Backup/frmSendEmail.h"
#include "Exchange/QNBExchange.h"
#include "Exchange/XMLProgressForm.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/SendEmail.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Secrets/Secrets.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/Support/GridDriving.h"
#include "tests/Support/MailServer.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace Exchange;

namespace {

// Runs each partner export against a test dataset and checks the XML that would be mailed, the
// mail's subject, the dialogs shown and the state left behind. The fixture puts its own routine in
// place of the mail sender, and that routine reads the file into the record below, because the
// exports delete their file before they return. Tests fill in-memory tables, hand them to an
// export through a source structure and compare the recorded bytes. One test puts the real mail
// form back and compares what a local mail server received with the bytes recorded earlier.
struct TSent {
    QString Subject;
    QByteArray File;
    // Stays 0 as long as no export reaches the sender, which is how the blocked cases prove that
    // nothing was sent.
    int Count = 0;
};

class QNBExports : public DatasetFixture {
protected:
    void SetUp() override
    {
        // Must be set before the base SetUp, which prepares the dataset.
        ShippedDataset = true;
        DatasetFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // insert below would run on a dataset that was not set up.
        if (HasFatalFailure())
            return;
        // The client's row goes into a different database depending on whether the tests run on
        // the server.
        Exec(QStringLiteral("INSERT INTO ClientBudget (ID, ParentMDB, ChildMDB, ChildType, ChildName) VALUES (%1, 'TAV.MDB', 'TAV.MDB', 'CLIENT', 'Station Co')")
                 .arg(CurrentClientID()),
             OnServer() ? TavLocalDBName : TavCBDBName);
        FileName = folder.File(QStringLiteral("qnb.xml"));
        // What reaches the sender, read before the export deletes its file.
        SetSendEmailRoutine([this](const QStringList& files, const QString& subject, bool, bool, QString&) {
            ++Sent.Count;
            // Subject and file are overwritten at each call, so after several exports in one test
            // they describe the last one.
            Sent.Subject = subject;
            // With an empty list, value(0) gives an empty name, the open fails and the recorded
            // file is empty instead of keeping the bytes of an earlier export.
            QFile f(files.value(0));
            Sent.File = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            // Reports the mail as sent, so the export goes on with what follows a successful send,
            // such as moving the last date on.
            return true;
        });
    }
    void TearDown() override
    {
        // The routine set in SetUp captures this fixture, which is destroyed after the test, so it
        // must not stay installed.
        SetSendEmailRoutine(&TfrmSendEmail::Execute);
        DatasetFixture::TearDown();
    }
    // Adds the notice with key 5, the one the tests pass to RunSANExport. Its date has a time
    // fraction (0.6041666667 of 24 hours is 14.5 hours), so a time left in the exported date would
    // show.
    void AddNotice()
    {
        // 25 December 2005 14:30.
        Exec(QStringLiteral("INSERT INTO QV_SAN (ClientID, SANID, DisplaySANID, SANType, JobNo, TheDate, TheTime, Status) "
                            "VALUES (%1, 5, 5, 0, 77, 38711.6041666667, '14:30', 'O')")
                 .arg(CurrentClientID()));
    }
    // Builds a table from field definitions and rows given in the same column order. The caller
    // owns the result and must keep it alive while a source structure points to it.
    static std::unique_ptr<TMemTable> Table(const QList<QPair<QString, TFieldType>>& fields, const QList<QVariantList>& rows)
    {
        auto t = std::make_unique<TMemTable>();
        // Only string fields are given a size, 20 characters, so test values must fit in that.
        for (const auto& [name, type] : fields)
            t->FieldDefs().Add(name, type, type == ftString ? 20 : 0);
        t->CreateTable();
        for (const QVariantList& r : rows) {
            t->Append();
            // Values go in as text by position, and the field converts them to its type. A row
            // shorter than the field list leaves its last fields unset.
            for (int i = 0; i < r.size(); ++i)
                t->Fields().Fields(i)->SetAsString(r.at(i).toString());
            t->Post();
        }
        return t;
    }
    QString FileName;
    TSent Sent;
};

// Splits at LF and drops one CR from the end of a line, so "a\r\nb" gives "a" and "b". A text that
// ends with a line break gives an empty last entry.
QStringList Lines(const QByteArray& text)
{
    QStringList lines;
    for (const QByteArray& l : text.split('\n'))
        lines << QString::fromUtf8(l).chopped(l.endsWith('\r') ? 1 : 0);
    return lines;
}

} // namespace

// Without a current station the header carries 99 and the subject ends with "- "; with one, its key
// and name. Dates go without their times; the file is gone once sent.
TEST_F(QNBExports, NoticeHeaderAndDates)
{
    AddNotice();
    ASSERT_TRUE(RunSANExport(FileName, 5));
    EXPECT_EQ(Sent.Subject, QStringLiteral("Stock Advice Notice 5 - "));
    const QStringList lines = Lines(Sent.File);
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines.mid(0, 6), (QStringList{"<?xml version=\"1.0\"?>", "<root>", "  <StationID>99</StationID>", "  <SourceVersion>7.2.9</SourceVersion>",
                                            "  <BudgetName> </BudgetName>", "  <tables>"}));
    EXPECT_TRUE(lines.contains(QStringLiteral("        <TheDate>25/12/2005</TheDate>"))) << Sent.File.toStdString();
    // Checked on the raw bytes, because Lines has already removed the CR.
    EXPECT_TRUE(Sent.File.contains("\r\n"));
    EXPECT_FALSE(QFileInfo::exists(FileName));

    Exec(QStringLiteral("INSERT INTO QV_Stations (ClientID, StationID, Station, IsCurrent, CurrentStation) VALUES (%1, 4410, 'Mount View', -1, -1)")
             .arg(CurrentClientID()));
    // The same notice is exported a second time: having been sent once does not block it, and the
    // header picks up the station added in between.
    ASSERT_TRUE(RunSANExport(FileName, 5));
    EXPECT_EQ(Sent.Subject, QStringLiteral("Stock Advice Notice 5 - Mount View"));
    EXPECT_TRUE(Sent.File.contains("  <StationID>4410</StationID>\r\n"));
}

// The stock numbers go without mob, paddock and sub-category columns, each record marked as opening
// stock on the to-date.
TEST_F(QNBExports, OpeningStockNumbersLeaveOutTheMobColumns)
{
    auto classes = Table({{"CatID", ftInteger}, {"Category", ftString}, {"SubCategory", ftString}, {"SubCatID", ftString}, {"Sex", ftString},
                          {"shortname", ftString}, {"YearBrn", ftString}, {"tally", ftInteger}, {"theDate", ftFloat}},
                         {{1, "Cattle", "Cows", "C", "F", "CW", "2020", 40, 45000}, {1, "Cattle", "Bulls", "B", "M", "", "2019", 3, 45000}});
    // The mob, paddock and sub-category columns hold values here, so their absence from the file
    // comes from the export and not from empty fields.
    auto numbers = Table({{"MobID", ftInteger}, {"PdkID", ftInteger}, {"Category", ftString}, {"SubCatID", ftString}, {"subcategory", ftString},
                          {"StockClass", ftString}, {"Opening", ftInteger}},
                         {{12, 7, "Cattle", "C", "Cows", "CW", 40}});
    TQNBStockSource source;
    source.FromDate = EncodeDate(2025, 7, 1);
    source.ToDate = EncodeDate(2025, 7, 31);
    source.StockClasses = classes.get();
    // The source calls this to get its table and receives a plain pointer; the test keeps
    // ownership.
    source.StockNumbers = [&] { return numbers.get(); };
    ASSERT_TRUE(RunOpeningStockExport(FileName, source));
    EXPECT_EQ(Sent.Subject, QStringLiteral("Opening Stock Numbers - "));
    for (const char* left : {"<MobID>", "<PdkID>", "<SubCatID>", "<subcategory>"})
        EXPECT_FALSE(Sent.File.contains(left)) << left;
    // One unbroken piece of text checks the order of the elements and their indentation, and that
    // nothing stands between the stock class and the tally.
    EXPECT_TRUE(Sent.File.contains("        <StockClass>CW</StockClass>\r\n        <Opening>40</Opening>\r\n        <TallyChangeType>Opening Stock</TallyChangeType>\r\n"
                                   "        <TheDate>" + DateToStr(source.ToDate).toUtf8() + "</TheDate>"))
        << Sent.File.toStdString();
    EXPECT_TRUE(Sent.File.contains("  <fromdate>" + DateToStr(source.FromDate).toUtf8() + "</fromdate>\r\n  <todate>"));
    EXPECT_FALSE(Sent.File.contains("SourceVersion"));
    // The stock classes went into the work table, a blank for a class without a short name, the day
    // before the from-date.
    EXPECT_EQ(Rows(QStringLiteral("SELECT category, sex, stockclass, yearborn, Opening FROM stockreturn ORDER BY yearborn"), TavWorkDBName),
              (QStringList{"Cattle|M| |2019|3", "Cattle|F|CW|2020|40"}));
}

// A negative closing tally blocks the changes export: the lines are listed, nothing is sent and the
// file is gone. A later to-date sent moves the last date on; an earlier one leaves it.
TEST_F(QNBExports, StockNumberChanges)
{
    auto numbers = Table({{"Category", ftString}, {"Opening", ftInteger}}, {{"Cattle", 40}});
    // One good line and one negative line, so the list written to the text file can be checked to
    // name only the negative one.
    auto closing = Table({{"Category", ftString}, {"StockClass", ftString}, {"YearBorn", ftString}, {"Closing", ftInteger}},
                         {{"Cattle", "CW", "2020", 12}, {"Cattle", "HF", "2021", -3}});
    TQNBStockSource source;
    source.FromDate = EncodeDate(2025, 7, 1);
    source.ToDate = EncodeDate(2025, 7, 31);
    source.StockNumbers = [&] { return numbers.get(); };
    source.ClosingNumbers = [&] { return closing.get(); };
    EXPECT_FALSE(RunStockNumberChangesExport(FileName, source));
    EXPECT_EQ(Sent.Count, 0);
    EXPECT_FALSE(QFileInfo::exists(FileName));
    EXPECT_TRUE(Dialogs.Shown.join('\n').contains(QStringLiteral("cannot be sent to QNB"))) << Dialogs.Shown.join('\n').toStdString();
    QFile zero(GetUserPath() + QStringLiteral("ZeroStockReturn.Txt"));
    ASSERT_TRUE(zero.open(QIODevice::ReadOnly));
    EXPECT_EQ(zero.readAll(), QByteArray("Herd : Cattle, Stock Class : HF, Year : 2021, Tally : -3\r\n"));

    // Moves to the second row, the one with -3, and sets it to 0. The source returns this same
    // table, so the next export sees the change; zero no longer blocks it.
    closing->First();
    closing->Next();
    closing->Edit();
    closing->FieldByName(QStringLiteral("Closing"))->SetAsInteger(0);
    closing->Post();
    // The day in July 2025 stored as the last date before the export, and the day expected after
    // it. With a to-date of the 31st, a stored 20 moves to 31 and a stored 31 stays.
    struct TCase {
        int lastDay;
        int expected;
    } cases[] = {{20, 31}, {31, 31}};
    for (const TCase& c : cases) {
        SetConfigInteger(clDataset, QStringLiteral("LastSNCDate"), int(EncodeDate(2025, 7, c.lastDay)));
        ASSERT_TRUE(RunStockNumberChangesExport(FileName, source));
        EXPECT_EQ(Sent.Subject, QStringLiteral("Stock Number Changes - "));
        EXPECT_EQ(GetConfigInteger(clDataset, QStringLiteral("LastSNCDate"), 0), int(EncodeDate(2025, 7, c.expected))) << c.lastDay;
        EXPECT_EQ(Sent.File.count("<TallyChangeType>Opening Stock"), 1);
        // Two closing rows go in, with tallies 12 and 0, but only one closing record is expected.
        EXPECT_EQ(Sent.File.count("<TallyChangeType>Closing Stock"), 1);
    }
    // The 15th is before the stored 31st. The file is still sent, but the stored date must not go
    // back.
    source.ToDate = EncodeDate(2025, 7, 15);
    ASSERT_TRUE(RunStockNumberChangesExport(FileName, source));
    EXPECT_EQ(GetConfigInteger(clDataset, QStringLiteral("LastSNCDate"), 0), int(EncodeDate(2025, 7, 31))) << "an earlier to-date leaves it";
}

// Tallies 10 and 30 at 400 and 500 kg in one stock class average 475.00; a mob without its weight
// blocks the export, nothing sent.
TEST_F(QNBExports, LiveWeights)
{
    auto mobs = Table({{"MobID", ftInteger}, {"PdkID", ftInteger}, {"Tally", ftInteger}}, {{1, 10, 10}, {2, 11, 30}, {3, 12, 5}});
    // Keyed by mob, each entry starting with the tally weighed and the weight. The average is
    // weighted by tally: (10 x 400 + 30 x 500) / 40 = 475, where a plain mean of the two weights
    // would give 450.
    QHash<int, TQNBWeightRow> weights{{1, {10, 400, "Cattle", 1, "CW", "2020"}}, {2, {30, 500, "Cattle", 1, "CW", "2020"}},
                                      {3, {5, 300, "Cattle", 1, "HF", "2021"}}};
    TQNBLiveWeightSource source;
    source.ExportDate = EncodeDate(2025, 8, 1);
    source.Mobs = mobs.get();
    // Looks the weights up at each call through a reference, so the changes made further down
    // reach the next export. No value stands for a mob without a recorded weight.
    source.Weight = [&](int mob, int, TDateTime) -> std::optional<TQNBWeightRow> {
        if (!weights.contains(mob))
            return std::nullopt;
        return weights.value(mob);
    };
    ASSERT_TRUE(RunLiveWeightExport(FileName, source));
    EXPECT_EQ(Sent.Subject, QStringLiteral("Livestock Weights - "));
    EXPECT_TRUE(Sent.File.contains("        <StockClass>CW</StockClass>\r\n        <YearNumber>2020</YearNumber>\r\n        <TheDate>"
                                   + DateToStr(source.ExportDate).toUtf8() + "</TheDate>\r\n        <Weight>475.00</Weight>"))
        << Sent.File.toStdString();
    EXPECT_TRUE(Sent.File.contains("<Weight>300.00</Weight>"));
    // Three mobs give two records, because the first two share a stock class and year.
    EXPECT_EQ(Sent.File.count("<record>"), 2);

    // The changes build on each other: the first removes the weight of mob 3, the second puts it
    // back for 4 head while the mob table says 5. A weight recorded for another tally counts as
    // missing.
    for (const auto& [name, change] : std::initializer_list<std::pair<const char*, std::function<void()>>>{
             {"no weight", [&] { weights.remove(3); }}, {"a tally that differs", [&] { weights[3] = {4, 300, "Cattle", 1, "HF", "2021"}; }}}) {
        SCOPED_TRACE(name);
        change();
        // The successful export above left a count of 1, so the record and the dialogs are cleared
        // for each case to be judged on its own run.
        Sent = TSent();
        Dialogs.Shown.clear();
        EXPECT_FALSE(RunLiveWeightExport(FileName, source));
        EXPECT_EQ(Sent.Count, 0);
        EXPECT_FALSE(QFileInfo::exists(FileName));
        EXPECT_TRUE(Dialogs.Shown.join('\n').contains(QStringLiteral("There are mobs which do not have weights recorded against them"))) << Dialogs.Shown.join('\n').toStdString();
    }
}

// The notice's file reaches the mail server whole.
TEST_F(QNBExports, TheFileReachesTheMailServerWhole)
{
    AddNotice();
    // This first run goes to the recording routine and supplies the reference bytes; the real mail
    // form is installed only afterwards.
    ASSERT_TRUE(RunSANExport(FileName, 5));
    const QByteArray expected = Sent.File;
    SetSendEmailRoutine(&TfrmSendEmail::Execute);
    UseSecretFile(folder.File(QStringLiteral("config/Secrets.json")));
    SetUserIsAdmin(true);
    SetConfigString(clUser, QStringLiteral("Email"), QStringLiteral("station@example.com"));
    SetConfigBoolean(clUser, QStringLiteral("MigratedEmail"), true);
    SetConfigString(clSystem, QStringLiteral("SMTPHost"), QStringLiteral("127.0.0.1"));
    // The server has to be running before the port is configured, because the port is read from
    // it.
    TestMail::TMailServer server(folder.Path(), QStringLiteral("Mailbox"));
    SetConfigInteger(clSystem, QStringLiteral("SMTPPort"), server.Port);
    TTestScript script;
    // The steps are laid down before the export starts, since the form opens modally inside
    // RunSANExport and the test cannot act until that call returns.
    script.ExpectForm(QStringLiteral("frmSendEmail")).Do([](TForm& f) {
        auto* to = FindControl<TEdit>(&f, QStringLiteral("edtEmailTo"));
        // A failure here leaves only this function, not the test, so the send button is not
        // clicked.
        ASSERT_NE(to, nullptr);
        GridDriving::TypeOver(to, QStringLiteral("central@example.com"));
        ClickFormButton(f, QStringLiteral("btnSend"));
    });
    script.ExpectMessage(QStringLiteral("Message sent successfully.")).Answer(mrOk);
    EXPECT_TRUE(RunSANExport(FileName, 5));
    script.Verify();
    UseSecretFile(QString());
    const QJsonArray messages = server.Messages();
    ASSERT_EQ(messages.size(), 1);
    const QJsonArray files = messages[0].toObject()["files"].toArray();
    ASSERT_EQ(files.size(), 1);
    // The second element of a file's entry is its content in Base64. Decoding it compares every
    // byte, line endings included.
    EXPECT_EQ(QByteArray::fromBase64(files[0].toArray()[1].toString().toLatin1()), expected);
    EXPECT_FALSE(QFileInfo::exists(FileName));
}

// The exchange dialog runs each export as its job: 11 the live weights, 5 the notice; its result says
// whether the file went.
TEST_F(QNBExports, TheExchangeDialogRunsTheJobs)
{
    AddNotice();
    auto mobs = Table({{"MobID", ftInteger}, {"PdkID", ftInteger}, {"Tally", ftInteger}}, {{1, 10, 10}});
    TQNBLiveWeightSource weights;
    weights.ExportDate = EncodeDate(2025, 8, 1);
    weights.Mobs = mobs.get();
    // Answers the same for every mob. Its tally of 10 must match the mob table, or the export
    // would be blocked.
    weights.Weight = [](int, int, TDateTime) -> std::optional<TQNBWeightRow> { return TQNBWeightRow{10, 410, "Cattle", 1, "CW", "2020"}; };
    // Job number 5 and notice key 5 are separate values that happen to be equal.
    struct TCase {
        int job;
        const char* subject;
    } cases[] = {{11, "Livestock Weights - "}, {5, "Stock Advice Notice 5 - "}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.job);
        TTestScript script;
        script.ExpectForm(QStringLiteral("XMLProgressForm"));
        TXMLProgressForm dialog;
        dialog.JobType = c.job;
        dialog.SANID = 5;
        // Both the notice key and the weight source are set in each round, whichever job runs. The
        // dialog holds a pointer, so the source must outlive it.
        dialog.WeightSource = &weights;
        dialog.FileName = FileName;
        dialog.DisplayName = QStringLiteral("QNB");
        EXPECT_EQ(dialog.ShowModal(), mrOk);
        script.Verify();
        EXPECT_TRUE(dialog.Sent);
        // The two subjects differ, so one left over from the previous round could not pass.
        EXPECT_EQ(Sent.Subject, QString::fromLatin1(c.subject));
        EXPECT_FALSE(QFileInfo::exists(FileName));
    }
}
