// The error trap: what it tells, what Abort and Ignore do, the key-violation test and the error report.

#include "Shared/Shell/ErrorTrap.h"
#include "src/Platform/Data/DataErrors.h"
#include "src/Platform/Report/Preview.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

EDBEngineError EngineError(std::vector<std::pair<int, int>> codes)
{
    std::vector<TDBError> errors;
    for (const auto& [code, native] : codes) {
        TDBError e;
        e.ErrorCode = code;
        e.NativeError = native;
        e.Message = QStringLiteral("error %1").arg(native);
        errors.push_back(e);
    }
    return EDBEngineError(QStringLiteral("Key violation"), errors);
}

} // namespace

TEST(ErrorTrap, TellsTheRoutineTheClassAndTheDatabaseDetails)
{
    struct Case {
        const char* name;
        std::function<void()> raise;
        QStringList present;
        QStringList absent;
    };
    const Case cases[] = {
        {"plain", [] { ShowError(EInternal(QStringLiteral("Insert new record failed!")), QStringLiteral("dbUtil.FetchSQL()")); },
         {"Function : dbUtil.FetchSQL()", "Class : EInternal\n", "Message : Insert new record failed!"},
         {"(No active dataset)", "Code "}},
        {"engine", [] { ShowError(EngineError({{13059, 3022}, {13059, 3000}}), QStringLiteral("TfrmMachTypes.ButtonClick()")); },
         {"Class : EDBEngineError\n", "Code 13059/3022: error 3022\r", "Code 13059/3000: error 3000\r", "(No active dataset)"},
         {"(Database)"}},
    };
    for (const Case& c : cases) {
        QString shown;
        struct TKeep : TModalHandler {
            QString* Out = nullptr;
            TModalResult Execute(TModalRequest& r) override
            {
                *Out = r.Caption == QLatin1String("Error Trap...") ? r.Text : QStringLiteral("wrong caption ") + r.Caption;
                return mrIgnore;
            }
        } keep;
        keep.Out = &shown;
        TModalHandler* old = SetModalHandler(&keep);
        EXPECT_NO_THROW(c.raise()) << c.name << ": Ignore goes on";
        SetModalHandler(old);
        for (const QString& p : c.present)
            EXPECT_TRUE(shown.contains(p)) << c.name << ": " << p.toStdString() << "\n" << shown.toStdString();
        for (const QString& a : c.absent)
            EXPECT_FALSE(shown.contains(a)) << c.name << ": " << a.toStdString();
    }
}

TEST(ErrorTrap, AbortAbandonsTheOperationAndTheSilentAbortShowsNothing)
{
    TTestScript script;
    script.ExpectMessage(QStringLiteral("Function : Scafold.FormShow()")).Answer(mrAbort);
    EXPECT_THROW(ShowError(Exception(QStringLiteral("boom")), QStringLiteral("Scafold.FormShow()")), EAbort);
    script.ExpectMessage(QStringLiteral("Function : Scafold.FormShow()")).Answer(mrCancel);
    EXPECT_NO_THROW(ShowError(Exception(QStringLiteral("boom")), QStringLiteral("Scafold.FormShow()"))) << "the close box goes on";
    EXPECT_NO_THROW(ShowError(EAbort(QString()), QStringLiteral("nowhere")));
    script.ExpectMessage(QStringLiteral("Function : Scafold.FormShow()")); // Enter: the default button
    EXPECT_THROW(ShowError(Exception(QStringLiteral("boom")), QStringLiteral("Scafold.FormShow()")), EAbort)
        << "Enter must not carry on past an unexpected failure";
    script.Verify();
}

TEST(ErrorTrap, KeyViolationIsTheDuplicateKeyErrorOnly)
{
    EXPECT_TRUE(IsKeyViolation(EngineError({{13059, 3022}})));
    EXPECT_TRUE(IsKeyViolation(EngineError({{13059, 3000}, {13059, 3022}})));
    EXPECT_FALSE(IsKeyViolation(EngineError({{13059, 3021}})));
    EXPECT_FALSE(IsKeyViolation(EngineError({{13000, 3022}})));
    EXPECT_FALSE(IsKeyViolation(Exception(QStringLiteral("Key violation"))));
}

TEST(ErrorTrap, TheErrorReportListsTheErrorAndIsPreviewed)
{
    const QStringList lines = ErrorReportLines(EBadParam(QStringLiteral("Fill Varieties")), QStringLiteral("Lists.Fill()"), nullptr);
    EXPECT_EQ(lines.first(), QStringLiteral("PLEASE FAX THIS ERROR LOG TO :"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Function Being Executed: Lists.Fill()")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Class of Error: EBadParam")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Error Message: Fill Varieties")));
    EXPECT_TRUE(lines.contains(QStringLiteral("*** No Dataset Involved ***")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Release: 7.2.9")));
    // Without a registry row of the main dataset there are no user details between the first two rules.
    const int first = int(lines.indexOf(QString(64, QLatin1Char('-'))));
    EXPECT_EQ(lines.at(first + 1), QString(64, QLatin1Char('-')));

    TTestScript script;
    int pages = 0;
    script.ExpectForm(QStringLiteral("TavErrorLog")).Do([&](TForm& f) {
        if (auto* preview = f.findChild<TQRPreview*>(QStringLiteral("Preview")))
            pages = preview->PageCount();
    }).Answer(mrOk);
    ShowErrorReport(lines);
    EXPECT_GE(pages, 1);
    script.Verify();
}
