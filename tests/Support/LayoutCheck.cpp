#include "tests/Support/LayoutCheck.h"
#include "tests/Support/LayoutCover.h"
#include "tests/Support/Shards.h"
#include "src/Platform/Vcl/Graphics.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/Layout.h"
#include "src/Platform/Vcl/LayoutPrint.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QFile>
#include <QPixmap>
#include <QHash>
#include <QSet>
#include <QTextStream>
#include <QWidget>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>

namespace {

// The buttons that Enter and Escape click, as the forms' descriptions give them ("-" none, nullptr
// where the description does not say), for the windows whose description names them; other windows
// are held to one of each at most.
struct TKeyButtons {
    const char* Default;
    const char* Cancel;
};
const std::map<QString, TKeyButtons>& KeyButtonsOfForms()
{
    static const std::map<QString, TKeyButtons> table = [] {
        std::map<QString, TKeyButtons> t = {
            {QStringLiteral("PagesDlg1"), {"OKBtn", "-"}},                 // screen settings: no Cancel
            {QStringLiteral("kxPreviewForm"), {"-", "CloseBtn"}},           // report previewer
            {QStringLiteral("DCF_Form"), {"-", "btnClose"}},                // data-collection sheets
            {QStringLiteral("AboutBox"), {"OKButton", "-"}},
            {QStringLiteral("ShowTipForm"), {"OKBtn", "-"}},
            {QStringLiteral("MoreGeneralSettingsForm"), {"OKBtn", "CancelBtn"}}, // program settings
            {QStringLiteral("PickDateForm2"), {"OK", "Cancel"}},            // date picker
            {QStringLiteral("InputForm"), {"OK", nullptr}},                 // input dialog
            {QStringLiteral("frmFarmFilt"), {"btnClose", nullptr}},         // farm filter
            {QStringLiteral("PickBrowseForm"), {"btnBrowse", "btnClose"}},  // data table picker
            {QStringLiteral("BrowseViewForm"), {"-", "CloseButton"}},       // data browser
            {QStringLiteral("PdkMoveForm"), {"btOK", nullptr}},             // moving a paddock to another farm
            {QStringLiteral("fmRebuildStockNumbers"), {"btnImport", "Cancel"}}, // Rebuild Stock Numbers
            {QStringLiteral("fmIARMainColumns"), {"btnOK", "btnCancel"}},   // Select Columns of the animal list
        };
        // The graph base: Close answers Escape, no button answers Enter.
        for (const char* graph : {"GraphForm", "CmonGraph", "CropCostsGraphs", "CummPGRGraph", "FoodOnOfferGraph", "GrossMarginGraphForm",
                                  "HarvestGraph", "IrriGraphsForm", "LSGraph1Form", "lsGraphForm2", "PdkYearGraphForm", "PestGraphForm",
                                  "WUEGraphForm", "WoolGraphs"})
            t[QString::fromLatin1(graph)] = {"-", "CloseButton"};
        return t;
    }();
    return table;
}

// Windows whose grids show the dataset's own column names: the data browser (any table of any
// dataset) and the bare pick form over its work table (each picker built on it names its columns).
const QSet<QString>& FieldNameGrids()
{
    static const QSet<QString> windows = {QStringLiteral("BrowseViewForm"), QStringLiteral("_PickRecsForm")};
    return windows;
}

struct TSeen {
    TLayoutReport Report;
    int Times = 0;
    QSet<QString> Problems;
};

// The screens every window is held to, at both fonts, each with the frame a desktop puts around a
// window.
struct TScreenSize {
    int Width, Height;
};
constexpr TScreenSize CheckedScreens[] = {{1600, 1000}, {1024, 768}};
const QMargins DesktopFrame(4, 30, 4, 4);

// The window opened on each of the screens (its own place kept to the screen as the layer keeps it):
// a window larger than a screen, whose border cannot be dragged, does not fit it.
void CheckPlacement(QWidget* window, TLayoutReport& report, int offScreen[])
{
    auto* form = dynamic_cast<TForm*>(window);
    if (!form || (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    TWindowPlace place = form->PlaceRequest();
    place.Frame = DesktopFrame;
    place.Owner = QRect();
    place.Given = false;
    for (size_t i = 0; i < std::size(CheckedScreens); ++i) {
        const QRect area(0, 0, CheckedScreens[i].Width, CheckedScreens[i].Height);
        const QRect frame = PlaceWindow(place, area);
        if (FitsWorkArea(frame, area))
            continue;
        ++offScreen[i];
        report.Problems.append({report.Window, QStringLiteral("does not fit a %1x%2 screen: its frame is %3x%4")
                                                   .arg(area.width()).arg(area.height()).arg(frame.width()).arg(frame.height())});
    }
}

// The window states each test had checked, by their prints' digests (LayoutPrintOf), with each
// test's time and whether it asks which font it runs at: the design-font run writes them as the
// record its larger-font run chooses its tests by (LayoutCover.h), and the larger-font run compares
// what its tests showed with it. A window checked while no test runs (a suite's set-up or tear-down)
// counts for the test that starts next, or when none does, the last one that ran: the same at both
// runs, whichever tests run.
class TWindowStates : public ::testing::EmptyTestEventListener {
public:
    // The larger run's font scale, at which the design-font run measures the grids' texts.
    double MeasureScale = 1.0;

    void Checked(QWidget* window, TLayoutRules rules, const QString& windowKey)
    {
        const TLayoutPrint print = LayoutPrintOf(window, rules, MeasureScale);
        const QString key = Digest(print.Key);
        const QString identity = Digest(print.Key + QLatin1Char('\n') + print.Bounds);
        const QString label = windowKey + (rules == TLayoutRules::All ? QStringLiteral(" shown") : QStringLiteral(" as it closes"));
        const auto found = FStateIndex.constFind(identity);
        int index = 0;
        if (found != FStateIndex.constEnd()) {
            index = found.value();
        } else {
            index = int(FRecord.States.size());
            FRecord.States.append({identity, key, label});
            FStateIndex.insert(identity, index);
        }
        if (FCurrent >= 0)
            AddState(FRecord.Tests[FCurrent], index);
        else
            FPending.append(index);
        WritePrint(label, key, print);
    }

    void OnTestStart(const ::testing::TestInfo& info) override
    {
        FRecord.Tests.append({Name(info), 0, false, {}});
        FCurrent = int(FRecord.Tests.size()) - 1;
        for (int index : FPending)
            AddState(FRecord.Tests[FCurrent], index);
        FPending.clear();
    }

    void OnTestEnd(const ::testing::TestInfo& info) override
    {
        if (FCurrent < 0)
            return;
        TCoverTest& t = FRecord.Tests[FCurrent];
        t.Ms = info.result()->elapsed_time();
        t.AsksFont = AsksFont(info);
        FLast = FCurrent;
        FCurrent = -1;
    }

    // The states checked outside the tests after the last one.
    void Finish()
    {
        if (FLast >= 0)
            for (int index : FPending)
                AddState(FRecord.Tests[FLast], index);
        FPending.clear();
    }

    TCoverRecord& Record() { return FRecord; }

    // The keys of the states each test showed.
    QHash<QString, QSet<QString>> ShownKeys() const
    {
        QHash<QString, QSet<QString>> shown;
        for (const TCoverTest& t : FRecord.Tests) {
            QSet<QString>& keys = shown[t.Name];
            for (int index : t.States)
                keys.insert(FRecord.States[index].Key);
        }
        return shown;
    }

    static QString Name(const ::testing::TestInfo& info)
    {
        return QString::fromStdString(std::string(info.test_suite_name()) + "." + info.name());
    }

private:
    // A test whose source file asks which font it runs at (AtDesignFont of
    // tests/src/Platform/Vcl/VclTestSupport.h: its pixel measures hold at the design font, and the
    // larger font has checks of its own): every test of such a file counts as asking.
    bool AsksFont(const ::testing::TestInfo& info)
    {
        const QString file = QString::fromLocal8Bit(info.file() ? info.file() : "");
        const auto known = FAsksFont.constFind(file);
        if (known != FAsksFont.constEnd())
            return known.value();
        QFile f(file);
        const bool asks = f.open(QIODevice::ReadOnly) && f.readAll().contains("AtDesignFont()");
        FAsksFont.insert(file, asks);
        return asks;
    }

    // With TAV_LAYOUT_PRINTS naming a folder, every print goes to <folder>/<run>.prints, in the order
    // the windows were checked, under the test that was running: two runs' files side by side show
    // what a state the larger run did not show again differs in.
    void WritePrint(const QString& label, const QString& key, const TLayoutPrint& print)
    {
        const QString folder = qEnvironmentVariable("TAV_LAYOUT_PRINTS");
        if (folder.isEmpty())
            return;
        if (!FPrints.isOpen()) {
            QDir().mkpath(folder);
            const QString run = QFileInfo(qEnvironmentVariable("TAV_LAYOUT_REPORT")).completeBaseName();
            FPrints.setFileName(QStringLiteral("%1/%2.prints").arg(folder, run.isEmpty() ? QStringLiteral("layout") : run));
            if (!FPrints.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
                return;
        }
        const QString test = FCurrent >= 0 ? FRecord.Tests[FCurrent].Name : QStringLiteral("(between tests)");
        FPrints.write(QStringLiteral("=== %1: %2 key %3\n%4--- bounds\n%5\n").arg(test, label, key, print.Key, print.Bounds).toUtf8());
        FPrints.flush();
    }

    static QString Digest(const QString& text)
    {
        return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(20));
    }

    static void AddState(TCoverTest& t, int index)
    {
        if (!t.States.contains(index))
            t.States.append(index);
    }

    TCoverRecord FRecord;
    QHash<QString, int> FStateIndex;
    QHash<QString, bool> FAsksFont;
    QFile FPrints;
    QList<int> FPending;
    int FCurrent = -1;
    int FLast = -1;
};

class TLayoutLog : public ::testing::Environment {
public:
    void Seen(QWidget* window)
    {
        TLayoutReport report = CheckWindowLayout(window);
        CheckPlacement(window, report, FOffScreen);
        FClippedTitles += report.ClippedTitles;
        FClippedCells += report.ClippedCells;
        FGrids += report.Grids;
        FOffLiveScreen += report.OffWorkArea ? 1 : 0;
        if (FieldNameGrids().contains(report.Window))
            report.Problems.removeIf([](const TLayoutProblem& p) { return p.Problem.endsWith(QLatin1String("is titled with its field name")); });
        ExpectKeyButtons(window, report);
        const QString key = report.Window.isEmpty() ? QStringLiteral("<%1>").arg(report.ClassName) : report.Window;
        States->Checked(window, TLayoutRules::All, key);
        TSeen& seen = FSeen[key];
        if (seen.Times == 0)
            seen.Report = report;
        ++seen.Times;
        Fail(key, report, seen, "");
        Picture(window, key, report, "");
    }

    // A window as it closes, after what the test did on it: what it draws.
    void Closing(QWidget* window)
    {
        if (!window->isWindow())
            return;
        const TLayoutReport report = CheckWindowLayout(window, TLayoutRules::Drawn);
        const QString key = report.Window.isEmpty() ? QStringLiteral("<%1>").arg(report.ClassName) : report.Window;
        States->Checked(window, TLayoutRules::Drawn, key);
        TSeen& seen = FSeen[key];
        if (seen.Times == 0) {
            seen.Report = report;
            seen.Times = 1;
        }
        Fail(key, report, seen, " as it closes");
        Picture(window, key, report, "-closing");
    }

    void TearDown() override
    {
        QString out;
        QTextStream s(&out);
        s << "Windows checked for layout (font scale " << FontScale() << "): " << FSeen.size() << "\n";
        s << "Grids measured: " << FGrids << "; clipped titles: " << FClippedTitles << "; clipped cells: " << FClippedCells
          << "; windows off the work area: " << FOffLiveScreen << " on the test screen";
        for (size_t i = 0; i < std::size(CheckedScreens); ++i)
            s << ", " << FOffScreen[i] << " on " << CheckedScreens[i].Width << "x" << CheckedScreens[i].Height;
        s << "\n";
        s << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8\n")
                 .arg(QStringLiteral("window"), -28).arg(QStringLiteral("class"), -26).arg(QStringLiteral("size"), -10)
                 .arg(QStringLiteral("font"), -24).arg(QStringLiteral("default"), -14).arg(QStringLiteral("cancel"), -14)
                 .arg(QStringLiteral("focus"), -18).arg(QStringLiteral("result"));
        for (auto it = FSeen.cbegin(); it != FSeen.cend(); ++it) {
            const TLayoutReport& r = it.value().Report;
            s << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8\n")
                     .arg(it.key(), -28).arg(r.ClassName, -26)
                     .arg(QStringLiteral("%1x%2").arg(r.Size.width()).arg(r.Size.height()), -10).arg(r.Font, -24)
                     .arg(r.DefaultButton, -14).arg(r.CancelButton, -14).arg(r.Focus, -18)
                     .arg(it.value().Problems.isEmpty() ? QStringLiteral("ok") : QStringLiteral("%1 problems").arg(it.value().Problems.size()));
        }
        std::fputs(out.toLocal8Bit().constData(), stdout);
        const QString file = qEnvironmentVariable("TAV_LAYOUT_REPORT");
        if (!file.isEmpty()) {
            QFile f(file);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
                f.write(out.toUtf8());
        }
    }

private:
    // With TAV_LAYOUT_PICTURES naming a folder, a window with a problem is drawn into it, to be looked at.
    static void Picture(QWidget* window, const QString& key, const TLayoutReport& report, const char* when)
    {
        const QString folder = qEnvironmentVariable("TAV_LAYOUT_PICTURES");
        if (folder.isEmpty() || report.Problems.isEmpty())
            return;
        QDir().mkpath(folder);
        window->grab().save(QStringLiteral("%1/%2%3-%4.png").arg(folder, key, QLatin1String(when)).arg(FontScale() > 1 ? QStringLiteral("larger") : QStringLiteral("design")));
    }

    static void Fail(const QString& key, const TLayoutReport& report, TSeen& seen, const char* when)
    {
        QStringList lines;
        for (const TLayoutProblem& p : report.Problems) {
            const QString line = p.Control + QStringLiteral(": ") + p.Problem;
            seen.Problems.insert(line);
            lines << QStringLiteral("  ") + line;
        }
        if (!lines.isEmpty())
            ADD_FAILURE() << "layout of " << key.toStdString() << when << " (" << report.ClassName.toStdString() << ", \""
                          << report.Caption.toStdString() << "\", font scale " << FontScale() << "):\n"
                          << lines.join(QLatin1Char('\n')).toStdString();
    }

    static void ExpectKeyButtons(QWidget* window, TLayoutReport& report)
    {
        const auto& table = KeyButtonsOfForms();
        const auto it = table.find(report.Window);
        if (it != table.end()) {
            if (it->second.Default && report.DefaultButton != QLatin1String(it->second.Default))
                report.Problems.append({report.Window, QStringLiteral("default button is %1, not %2")
                                                           .arg(report.DefaultButton, QLatin1String(it->second.Default))});
            if (it->second.Cancel && report.CancelButton != QLatin1String(it->second.Cancel))
                report.Problems.append({report.Window, QStringLiteral("cancel button is %1, not %2")
                                                           .arg(report.CancelButton, QLatin1String(it->second.Cancel))});
            if (it->second.Cancel)
                return;
        }
        // The button row of the dialog base form: Cancel answers Escape.
        QWidget* row = window->findChild<QWidget*>(QStringLiteral("paKeyButtons"));
        QWidget* cancel = row ? row->findChild<QWidget*>(QStringLiteral("btCancel")) : nullptr;
        if (cancel && cancel->isVisibleTo(window) && !report.CancelButton.split(QLatin1Char(',')).contains(QStringLiteral("btCancel")))
            report.Problems.append({QStringLiteral("btCancel"), QStringLiteral("does not answer Escape")});
    }

public:
    TWindowStates* States = nullptr;

private:
    QHash<QString, TSeen> FSeen;
    int FGrids = 0, FClippedTitles = 0, FClippedCells = 0, FOffLiveScreen = 0;
    int FOffScreen[std::size(CheckedScreens)] = {};
};

} // namespace

namespace {

TLayoutLog* Log = nullptr;

// The build a record was made by: the executable, the libraries of the build folder it loaded, and
// the checkout's files it reads (their count, sizes and last change), so that a record left by an
// earlier build or checkout is not taken for this one's.
QString ComputeBuildIdentity()
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    auto addFile = [&hash](const QString& path) {
        const QFileInfo f(path);
        hash.addData(QStringLiteral("%1 %2 %3\n").arg(f.absoluteFilePath()).arg(f.size())
                         .arg(f.lastModified().toMSecsSinceEpoch()).toUtf8());
    };
    addFile(QCoreApplication::applicationFilePath());
    const QString buildDir = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).canonicalPath() + QLatin1Char('/');
    QFile maps(QStringLiteral("/proc/self/maps"));
    QStringList libraries;
    if (maps.open(QIODevice::ReadOnly | QIODevice::Text))
        for (const QByteArray& line : maps.readAll().split('\n')) {
            const int slash = line.indexOf('/');
            if (slash < 0)
                continue;
            const QString path = QString::fromLocal8Bit(line.mid(slash));
            if (path.startsWith(buildDir) && !libraries.contains(path))
                libraries << path;
        }
    libraries.sort();
    for (const QString& path : libraries)
        addFile(path);
    qint64 files = 0, bytes = 0, latest = 0;
    std::function<void(const QString&, bool)> walk = [&](const QString& dir, bool top) {
        const QFileInfoList entries = QDir(dir).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
        for (const QFileInfo& e : entries) {
            if (e.isSymLink())
                continue;
            if (e.isDir()) {
                if (e.fileName().startsWith(QLatin1Char('.')) || (top && e.fileName().startsWith(QLatin1String("build"))))
                    continue;
                walk(e.filePath(), false);
            } else {
                ++files;
                bytes += e.size();
                latest = std::max(latest, e.lastModified().toMSecsSinceEpoch());
            }
        }
    };
    const QString source = qEnvironmentVariable("TAV_SOURCE_DIR");
    if (!source.isEmpty())
        walk(source, true);
    hash.addData(QStringLiteral("%1 %2 %3 %4\n").arg(source).arg(files).arg(bytes).arg(latest).toUtf8());
    return QString::fromLatin1(hash.result().toHex());
}

// Taken once, as the run starts: both runs of a suite then see the libraries the program links, not
// those a test loaded later (a base run that took it at its end named another build).
const QString& BuildIdentity()
{
    static const QString identity = ComputeBuildIdentity();
    return identity;
}

QStringList TestsOfExecutable()
{
    QStringList tests;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j) {
            const ::testing::TestInfo& info = *suite.GetTestInfo(j);
            if (QString::fromLatin1(info.test_suite_name()).startsWith(QLatin1String("DISABLED_"))
                || QString::fromLatin1(info.name()).startsWith(QLatin1String("DISABLED_")))
                continue;
            tests << TWindowStates::Name(info);
        }
    }
    return tests;
}

bool Unfiltered()
{
    return GTEST_FLAG_GET(filter) == "*" && !ShardOfASuite() && GTEST_FLAG_GET(repeat) == 1;
}

std::optional<TCoverRecord> ReadRecordFile(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    return ReadCoverRecord(QString::fromUtf8(f.readAll()));
}

// The larger run's choice, once made.
std::optional<TCoverChoice> Choice;
std::optional<TCoverRecord> ChosenFrom;

} // namespace

void InstallLayoutCheck()
{
    auto* log = new TLayoutLog;
    Log = log;
    ::testing::AddGlobalTestEnvironment(log);
    // The listener is the framework's to delete; the log keeps the states it gathers.
    auto* states = new TWindowStates;
    ::testing::UnitTest::GetInstance()->listeners().Append(states);
    log->States = states;
    const QString record = qEnvironmentVariable("TAV_LAYOUT_RECORD");
    bool ok = false;
    const double larger = qEnvironmentVariable("TAV_LARGER_FONT_SCALE").toDouble(&ok);
    states->MeasureScale = FontScale() == 1.0 && ok && larger > 0 ? larger : 1.0;
    // A design-font run's record is made anew, and left only when the run passes whole.
    if (FontScale() == 1.0 && !record.isEmpty()) {
        QFile::remove(record);
        BuildIdentity();
    }
    SetWindowShownHook([log](QWidget* window) { log->Seen(window); });
    SetWindowClosingHook([log](QWidget* window) { log->Closing(window); });
}

// The suites whose larger-font run runs every test, and why: what their windows show follows the font
// itself, so no test of the design-font run can stand for one at the larger font.
const std::map<QString, const char*>& WholeLargerFontSuites()
{
    static const std::map<QString, const char*> suites = {
        {QStringLiteral("test_Map_Dialogs"), "the map's measure window shows distances of points clicked on a map whose size follows the "
                                              "font, and the sketch window opens maximized or not by the room the font leaves"},
        {QStringLiteral("test_Exchange_Export"), "the data browser shows the paddocks' rows with the moments they were written, "
                                                  "whose digits follow the clock in more shapes than a print can tell apart"},
    };
    return suites;
}

void ChooseLargerFontTests()
{
    const QString record = qEnvironmentVariable("TAV_LAYOUT_RECORD");
    if (!Log || FontScale() == 1.0 || record.isEmpty())
        return;
    ChosenFrom = ReadRecordFile(record);
    TCoverRun run;
    run.Build = BuildIdentity();
    run.Scale = FontScale();
    run.Tests = TestsOfExecutable();
    run.WholeAsked = qEnvironmentVariable("TAV_LARGER_FONT_WHOLE") == QLatin1String("1") || !Unfiltered();
    const auto whole = WholeLargerFontSuites().find(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    if (whole != WholeLargerFontSuites().end()) {
        std::printf("Larger-font run: every test (%s)\n", whole->second);
        return;
    }
    Choice = ChooseTests(ChosenFrom, run);
    if (Choice->Whole) {
        std::printf("Larger-font run: every test (%s)\n", Choice->Reason.toLocal8Bit().constData());
        return;
    }
    std::printf("Larger-font run: %lld of %lld tests show the %lld window states the design-font run checked\n",
                qlonglong(Choice->Tests.size()), qlonglong(run.Tests.size()), qlonglong(ChosenFrom->States.size()));
    GTEST_FLAG_SET(filter, TestFilter(Choice->Tests).toStdString());
}

// This suite run again in a child process at the larger font without choosing its tests: the tests
// named, or all of them; on an empty home when asked. Answers the child's result.
static int RunAgainAtTheLargerFont(const QStringList& tests, bool freshHome)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAV_LARGER_FONT_WHOLE"), QStringLiteral("1"));
    env.remove(QStringLiteral("TAV_LAYOUT_REPORT"));
    if (freshHome)
        env.insert(QStringLiteral("TAV_FRESH_HOME"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                tests.isEmpty() ? QStringList() : QStringList{QStringLiteral("--gtest_filter=") + TestFilter(tests)});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit)
        return 1;
    return child.exitCode();
}

int FinishLayoutCheck(int result)
{
    if (!Log)
        return result;
    TWindowStates& states = *Log->States;
    states.Finish();
    const QString record = qEnvironmentVariable("TAV_LAYOUT_RECORD");
    if (FontScale() == 1.0) {
        if (!record.isEmpty() && result == 0 && Unfiltered() && ::testing::UnitTest::GetInstance()->Passed()) {
            states.Record().Build = BuildIdentity();
            states.Record().Scale = states.MeasureScale;
            QFile f(record + QStringLiteral(".part"));
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
                f.write(WriteCoverRecord(states.Record()).toUtf8());
                f.close();
                QFile::remove(record);
                f.rename(record);
            }
        }
        return result;
    }
    if (!Choice || Choice->Whole)
        return result;
    if (result != 0) {
        // A chosen test failed. The choice only saves time: the suite run whole at the larger font,
        // on an empty home, decides, as it would without the choice. A test that passes there but
        // failed chosen leans on what an earlier test left behind, and is named for its mend.
        QStringList failed;
        const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
        for (int i = 0; i < unit.total_test_suite_count(); ++i) {
            const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
            for (int j = 0; j < suite.total_test_count(); ++j)
                if (suite.GetTestInfo(j)->result()->Failed())
                    failed << QStringLiteral("%1.%2").arg(QLatin1String(suite.name()), QLatin1String(suite.GetTestInfo(j)->name()));
        }
        std::printf("Larger-font run: %s failed among the chosen tests; running the suite whole at the larger font\n",
                    failed.join(QLatin1Char(' ')).toLocal8Bit().constData());
        std::fflush(stdout);
        const int whole = RunAgainAtTheLargerFont({}, true);
        if (whole == 0)
            std::printf("Larger-font run: the whole suite passed at the larger font; %s failed only without the tests before it\n",
                        failed.join(QLatin1Char(' ')).toLocal8Bit().constData());
        else
            std::printf("Larger-font run: the whole suite failed at the larger font\n");
        return whole;
    }
    const QList<TCoverMiss> misses = MissedStates(*ChosenFrom, *Choice, states.ShownKeys());
    if (misses.isEmpty())
        return result;
    // The tests that showed a missed state are run at the larger font, whole, as the whole run would
    // have run them: the run passes when they pass, so a state is never left unchecked, and the
    // states named say where the record no longer tells what the tests show.
    QStringList again;
    for (const TCoverMiss& m : misses) {
        std::printf("Larger-font run: %s did not show again the window state %s that the design-font run checked\n",
                    m.Test.toLocal8Bit().constData(), m.Label.toLocal8Bit().constData());
        for (const QString& t : m.ShownBy)
            if (!again.contains(t))
                again << t;
    }
    std::printf("Larger-font run: running the tests that showed them: %s\n", again.join(QLatin1Char(' ')).toLocal8Bit().constData());
    std::fflush(stdout);
    if (RunAgainAtTheLargerFont(again, false) != 0) {
        std::printf("Larger-font run: the tests that showed them failed at the larger font\n");
        return 1;
    }
    std::printf("Larger-font run: the tests that showed them passed at the larger font\n");
    return result;
}
