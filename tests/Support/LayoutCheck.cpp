#include "tests/Support/LayoutCheck.h"
#include "src/Platform/Vcl/Graphics.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/Layout.h"

#include <QDir>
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

    QHash<QString, TSeen> FSeen;
    int FGrids = 0, FClippedTitles = 0, FClippedCells = 0, FOffLiveScreen = 0;
    int FOffScreen[std::size(CheckedScreens)] = {};
};

} // namespace

void InstallLayoutCheck()
{
    auto* log = new TLayoutLog;
    ::testing::AddGlobalTestEnvironment(log);
    SetWindowShownHook([log](QWidget* window) { log->Seen(window); });
    SetWindowClosingHook([log](QWidget* window) { log->Closing(window); });
}
