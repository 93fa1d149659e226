// The paddock income and expenditure report of the last season, every paddock, written to a PDF:
// the report selector's "Income and expenditure : Values in $/Ha" printed and the previewer's "Save
// as PDF" answered with a file, against a peer that reads the same rows and the farms' and the
// report's sums with grouped statements of the sqlite3 C API and draws the same lines onto the pages
// of a QPdfWriter as it reads them. The lines of every page (the page headers and footers left out:
// the date, the page numbers) are checked equal to the peer's before anything is timed; the peak
// memory of each side is measured in a child of its own.

#include "bench/Scale/ScaleRows.h"

#include "Cropping/Reports/REP_PdkIncExp.h"
#include "Reports/kxPreviewForm.h"
#include "src/Platform/Report/Prepared.h"
#include "src/Platform/Report/Report.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <sqlite3.h>

using namespace ScaleRows;

namespace {

// The figures of a line, in the order of the report's columns: seed, chemicals, fertiliser,
// machinery, contract, fuel, labour, sundries, insurance, irrigation, other costs, carried costs,
// total costs, income, other income, net.
constexpr int IncExpFigures = 16;
const char* const IncExpHeadings[IncExpFigures] = {"Seed",   "Chem",  "Fert",    "Mach",    "Contr",   "Fuel",   "Labour", "Sundr.",
                                                   "Insur.", "Irrig'n", "Other", "Carried", "Tot.Cst", "Income", "Other",  "Net"};
#define INCEXP_SUMS                                                                                                                           \
    "SUM(COALESCE(s.Seed, 0)), SUM(COALESCE(s.Chem, 0)), SUM(COALESCE(s.Fert, 0)), SUM(COALESCE(s.Machinery, 0)), SUM(COALESCE(s.Contract, " \
    "0)), SUM(COALESCE(s.Fuel, 0)), SUM(COALESCE(s.Labour, 0)), SUM(COALESCE(s.Sundries, 0)), SUM(COALESCE(s.InsCst, 0)), "                \
    "SUM(COALESCE(s.Irrigation, 0)), SUM(COALESCE(s.Other1, 0)), SUM(COALESCE(s.CarriedCosts, 0)), SUM(COALESCE(s.Total, 0)), "            \
    "SUM(COALESCE(s.Income, 0)), SUM(COALESCE(s.OtherIncome, 0)), SUM(COALESCE(s.Net, 0)), SUM(COALESCE(p.AArea, 0))"
#define INCEXP_FROM                                                                                                                            \
    " FROM (FPYStats s INNER JOIN PdkStats p ON s.PdkID = p.PdkID) INNER JOIN Farms f ON p.FarmID = f.FarmID WHERE s.[Year] = ?1"

// A figure as the report's pictures print it: one decimal, halves away from zero, nothing for what
// rounds to nought.
QString Figure(double v)
{
    const double r = std::round(v * 10) / 10;
    if (r == 0)
        return QStringLiteral(" ");
    QString s = QString::number(std::fabs(r), 'f', 1);
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    return r < 0 ? QLatin1Char('-') + s : s;
}

// The peer: the rows of the season in the report's order, each farm's sums and the season's by
// grouped statements, drawn line by line onto the pages of the PDF in the report's geometry
// (landscape A4, 10 mm margins, the same band heights). With lines, each page's lines are kept
// (words parted by single spaces; the page header and footer left out).
int PeerIncomeExpenditure(TPeerDb& db, const QString& season, const QString& pdf, std::vector<QStringList>* lines)
{
    const QByteArray year = season.toUtf8();
    sqlite3_stmt* rows = db("SELECT f.Farm, p.Pdk, s.[Year], COALESCE(p.AArea, 0), COALESCE(s.Seed, 0), COALESCE(s.Chem, 0), COALESCE(s.Fert, 0), "
                            "COALESCE(s.Machinery, 0), COALESCE(s.Contract, 0), COALESCE(s.Fuel, 0), COALESCE(s.Labour, 0), COALESCE(s.Sundries, 0), "
                            "COALESCE(s.InsCst, 0), COALESCE(s.Irrigation, 0), COALESCE(s.Other1, 0), COALESCE(s.CarriedCosts, 0), "
                            "COALESCE(s.Total, 0), COALESCE(s.Income, 0), COALESCE(s.OtherIncome, 0), COALESCE(s.Net, 0)" INCEXP_FROM
                            " ORDER BY f.Farm COLLATE NOCASE, p.Pdk COLLATE NOCASE, s.[Year] COLLATE NOCASE");
    sqlite3_bind_text(rows, 1, year.constData(), int(year.size()), SQLITE_TRANSIENT);
    sqlite3_stmt* farms = db("SELECT f.Farm, " INCEXP_SUMS INCEXP_FROM " GROUP BY f.Farm COLLATE NOCASE ORDER BY f.Farm COLLATE NOCASE");
    sqlite3_bind_text(farms, 1, year.constData(), int(year.size()), SQLITE_TRANSIENT);
    sqlite3_stmt* all = db("SELECT " INCEXP_SUMS INCEXP_FROM);
    sqlite3_bind_text(all, 1, year.constData(), int(year.size()), SQLITE_TRANSIENT);

    QPdfWriter writer(pdf);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(96);
    writer.setTitle(QStringLiteral("Paddock Income and Expenditure"));
    QPainter p(&writer);
    QFont plain(QStringLiteral("Liberation Sans"));
    plain.setPixelSize(11);
    QFont bold = plain, boldItalic = plain, title = plain;
    bold.setBold(true);
    boldItalic.setBold(true);
    boldItalic.setItalic(true);
    title.setBold(true);
    title.setPixelSize(16);
    const double mm = 96 / 25.4;
    const double top = 10 * mm, left = 10 * mm, width = (297 - 20) * mm, bottom = (210 - 10) * mm - 34;
    double y = top;
    int page = 0;
    QStringList pageLines;
    bool body = false;
    const auto text = [&](double x, double w, double at, const QString& s, bool right) {
        if (right)
            p.drawText(QRectF(left + x, at, w, 17), Qt::AlignRight | Qt::AlignTop, s);
        else
            p.drawText(QPointF(left + x, at + 13), s);
    };
    const auto figures = [&](double at, const double* v, double area, QStringList& words) {
        for (int k = 0; k < IncExpFigures; ++k) {
            const QString f = Figure(area > 0 ? v[k] / area : 0);
            text(160 + k * 52, 50, at, f, true);
            words << f;
        }
    };
    const auto endPage = [&] {
        p.setFont(plain);
        p.drawLine(QPointF(left, bottom), QPointF(left + width, bottom));
        text(0, 200, bottom + 2, QStringLiteral("Page %1").arg(page), false);
        if (lines) {
            lines->push_back(pageLines);
            pageLines.clear();
        }
    };
    const auto keep = [&](const QStringList& words) {
        if (lines)
            pageLines << words.join(QLatin1Char(' ')).simplified();
    };
    const auto newPage = [&] {
        if (page > 0) {
            endPage();
            writer.newPage();
        }
        ++page;
        y = top + 26;
        body = false;
        if (page == 1) {
            p.setFont(title);
            const QString t = QStringLiteral("Paddock Income and Expenditure : Displayed as $/ha : Grouped by Farm ") + season;
            text(0, width, y + 10, t, false);
            keep({t});
            y += 27;
        }
        p.setFont(plain);
        QStringList heads{QStringLiteral("Paddock"), QStringLiteral("Season")};
        text(0, 110, y + 2, heads[0], false);
        text(112, 50, y + 2, heads[1], false);
        for (int k = 0; k < IncExpFigures; ++k) {
            text(160 + k * 52, 50, y + 2, QString::fromLatin1(IncExpHeadings[k]), true);
            heads << QString::fromLatin1(IncExpHeadings[k]);
        }
        keep(heads);
        y += 20;
        p.drawLine(QPointF(left, y), QPointF(left + width, y));
    };
    const auto room = [&](double h) {
        if (page == 0 || (body && y + h > bottom + 0.01))
            newPage();
        body = true;
    };
    QString farm;
    double v[IncExpFigures];
    const auto footer = [&](const char* caption, sqlite3_stmt* sums, double h) {
        room(h);
        QStringList words{QString::fromLatin1(caption)};
        for (int k = 0; k < IncExpFigures; ++k)
            v[k] = sqlite3_column_double(sums, k + (sums == farms ? 1 : 0));
        const double area = sqlite3_column_double(sums, IncExpFigures + (sums == farms ? 1 : 0));
        p.setFont(sums == farms ? plain : bold);
        p.setPen(sums == farms ? Qt::blue : QColor(0, 0, 128));
        text(0, 150, y + 2, words[0], false);
        figures(y + 2, v, area, words);
        p.setPen(Qt::black);
        keep(words);
        y += h;
    };
    int count = 0;
    while (sqlite3_step(rows) == SQLITE_ROW) {
        const QString rowFarm = Text(rows, 0);
        if (count == 0 || rowFarm != farm) {
            if (count > 0 && sqlite3_step(farms) == SQLITE_ROW)
                footer("Farm Averages :", farms, 18);
            farm = rowFarm;
            room(18);
            p.setFont(boldItalic);
            text(0, 60, y + 2, QStringLiteral("Farm :"), false);
            text(60, 400, y + 2, farm, false);
            keep({QStringLiteral("Farm :"), farm});
            y += 18;
        }
        room(17);
        p.setFont(plain);
        const QString pdk = Text(rows, 1), season = Text(rows, 2);
        text(0, 110, y + 2, pdk, false);
        text(112, 50, y + 2, season, false);
        QStringList words{pdk, season};
        for (int k = 0; k < IncExpFigures; ++k)
            v[k] = sqlite3_column_double(rows, 4 + k);
        figures(y + 2, v, sqlite3_column_double(rows, 3), words);
        keep(words);
        y += 17;
        ++count;
    }
    if (count > 0) {
        if (sqlite3_step(farms) == SQLITE_ROW)
            footer("Farm Averages :", farms, 18);
        if (sqlite3_step(all) == SQLITE_ROW)
            footer("Averages :", all, 20);
        endPage();
    }
    // No read stays open on the connection between rounds (it would keep an older state of the data).
    for (sqlite3_stmt* st : {rows, farms, all})
        sqlite3_reset(st);
    return page;
}

// The lines of a prepared page without its page header and footer, each as single-spaced words.
QStringList BodyLines(const TQRPreparedPage& page)
{
    TQRPreparedPage body;
    body.Size = page.Size;
    for (const TQRItem& item : page.Items)
        if (item.Band >= 0 && item.Band < int(page.Bands.size()) && page.Bands[size_t(item.Band)].Type != rbPageHeader
            && page.Bands[size_t(item.Band)].Type != rbPageFooter)
            body.Items.push_back(item);
    QStringList lines;
    for (const QString& line : body.Text().split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line.simplified();
    return lines;
}

// The peer as the user meets the report in a previewer of plain Qt: a dialog with the previewer's
// tool bar (the page buttons, the zoom, Print, Save as PDF, Close), its page number, progress bar and
// status line, and a scrolling page, laid out for showing; Save as PDF writes the pages with
// PeerIncomeExpenditure and the page number then shows their count.
void PeerPreviewDialog(TPeerDb& db, const QString& season, const QString& pdf)
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Print Preview"));
    auto* tools = new QHBoxLayout;
    QToolButton* save = nullptr;
    for (const char* caption : {"First", "Prior", "Next", "Last", "Whole page", "100%", "Page width", "Print", "Save as PDF", "Open"}) {
        auto* button = new QToolButton(&dialog);
        button->setText(QString::fromLatin1(caption));
        tools->addWidget(button);
        if (QLatin1String(caption) == QLatin1String("Save as PDF"))
            save = button;
    }
    auto* pageNo = new QLabel(QStringLiteral("Page 1 of 1"), &dialog);
    tools->addWidget(pageNo);
    tools->addStretch();
    auto* close = new QPushButton(QStringLiteral("&Close"), &dialog);
    tools->addWidget(close);
    auto* page = new QLabel(&dialog);
    page->setMinimumSize(842, 595);
    auto* scroll = new QScrollArea(&dialog);
    scroll->setWidget(page);
    auto* gauge = new QProgressBar(&dialog);
    auto* status = new QLabel(&dialog);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(gauge);
    bottom->addWidget(status, 1);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(tools);
    layout->addWidget(scroll, 1);
    layout->addLayout(bottom);
    dialog.adjustSize();
    QObject::connect(save, &QToolButton::clicked, &dialog, [&] {
        const int pages = PeerIncomeExpenditure(db, season, pdf, nullptr);
        pageNo->setText(QStringLiteral("Page 1 of %1").arg(pages));
        status->setText(QStringLiteral("Saved %1").arg(pdf));
    });
    save->click();
}

void AddReportRows(TRun& run)
{
    struct TState {
        QString Pdf, PeerPdf;
        bool Active = false;
        std::vector<QStringList>* Lines = nullptr; // the check's: each page's lines
        int Pages = 0;
        std::unique_ptr<TREP_PdkIncExp> Selector;
    };
    auto state = std::make_shared<TState>();
    state->Pdf = QDir(run.OutFolder).filePath(QStringLiteral("incexp.pdf"));
    state->PeerPdf = QDir(run.OutFolder).filePath(QStringLiteral("incexp-peer.pdf"));
    const QString season = run.Season;

    // The previewer's "Save as PDF" with the file chosen in its save dialog; its "Process Complete"
    // takes its default.
    run.Handler.Answers.push_back([state](TModalRequest& request) -> std::optional<TModalResult> {
        if (!state->Active)
            return std::nullopt;
        if (request.Kind == mkForm && request.Name == QLatin1String("kxPreviewForm")) {
            auto* previewer = static_cast<TkxPreviewForm*>(request.Form);
            const TQRPreparedReport* pages = previewer->Pages();
            state->Pages = pages ? pages->PageCount() : 0;
            if (state->Lines && pages)
                for (int i = 0; i < pages->PageCount(); ++i)
                    state->Lines->push_back(BodyLines(pages->Page(i)));
            previewer->SaveAsPdf();
            return mrCancel;
        }
        if (request.Kind == mkSaveFile) {
            request.Value = state->Pdf;
            request.FilterIndex = 1;
            return mrOk;
        }
        return std::nullopt;
    });
    // The selector as the user leaves it: the first report, the season alone, every farm and paddock,
    // the full style.
    const auto openSelector = [state, season] {
        state->Selector = std::make_unique<TREP_PdkIncExp>();
        TREP_PdkIncExp& s = *state->Selector;
        s.cbReportList->SetItemIndex(0);
        s.ReportChange();
        for (int i = 0; i < s.YearList->Count(); ++i)
            s.YearList->SetSelected(i, s.YearList->Items()[i] == season);
        s.FullorSummary->SetItemIndex(0);
    };
    // Print Report, and Save as PDF in the previewer.
    const auto print = [state] {
        const TQRPreviewer old = RegisterPreviewClass(nullptr);
        RegisterReportPreviewer();
        state->Active = true;
        state->Selector->btDoIt->click();
        state->Active = false;
        RegisterPreviewClass(old);
    };
    // A connection of the peer's own: its statements are kept from round to round.
    static TPeerDb peerDb(run.Home.Dataset());
    const auto peer = [state, season] { PeerIncomeExpenditure(peerDb, season, state->PeerPdf, nullptr); };

    sqlite3* write = run.PeerWrite;
    run.Checks.push_back({"income and expenditure", [state, openSelector, print, season, write] {
                              // Where the season's paddock-season rows hold no totals yet (the dataset holds the
                              // records; fewer than one row in ten has a total), their record costs are summed into
                              // them once, as posting the records leaves them; no row is added or removed.
                              sqlite3_stmt* built = peerDb("SELECT COUNT(*), SUM(COALESCE(Total, 0) <> 0) FROM FPYStats WHERE [Year] = ?1");
                              const QByteArray year = season.toUtf8();
                              sqlite3_bind_text(built, 1, year.constData(), int(year.size()), SQLITE_TRANSIENT);
                              const bool none = sqlite3_step(built) == SQLITE_ROW && sqlite3_column_int(built, 1) * 10 < sqlite3_column_int(built, 0);
                              sqlite3_reset(built);
                              if (none) {
                                  std::printf("income and expenditure: the season's paddock totals summed from its records first\n");
                                  const QByteArray sql = QStringLiteral(
                                      "UPDATE FPYStats SET Seed = %1, Chem = %2, Fert = %3, Irrigation = %4, Sundries = %5, Total = %1 + %2 + %3 + %4 + "
                                      "%5, Net = COALESCE(Income, 0) + COALESCE(OtherIncome, 0) - (%1 + %2 + %3 + %4 + %5) WHERE [Year] = '%6'")
                                                             .arg(QStringLiteral("(SELECT COALESCE(SUM(TotCst), 0) FROM CropRecs r WHERE r.PdkID = FPYStats.PdkID AND r.[Year] = FPYStats.[Year] AND r.PABRID = 0)"),
                                                                  QStringLiteral("(SELECT COALESCE(SUM(TotCst), 0) FROM ChemRecs r WHERE r.PdkID = FPYStats.PdkID AND r.[Year] = FPYStats.[Year] AND r.PABRID = 0)"),
                                                                  QStringLiteral("(SELECT COALESCE(SUM(TotCst), 0) FROM FertRecs r WHERE r.PdkID = FPYStats.PdkID AND r.[Year] = FPYStats.[Year] AND r.PABRID = 0)"),
                                                                  QStringLiteral("(SELECT COALESCE(SUM(TotCst), 0) FROM IrriRecs r WHERE r.PdkID = FPYStats.PdkID AND r.[Year] = FPYStats.[Year] AND r.PABRID = 0)"),
                                                                  QStringLiteral("(SELECT COALESCE(SUM(TotCst), 0) FROM SundRecs r WHERE r.PdkID = FPYStats.PdkID AND r.[Year] = FPYStats.[Year] AND r.PABRID = 0)"),
                                                                  QString::number(season.toInt()))
                                                             .toUtf8();
                                  char* error = nullptr;
                                  if (sqlite3_exec(write, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
                                      std::printf("income and expenditure: the totals could not be summed: %s\n", error ? error : "");
                                      sqlite3_free(error);
                                  }
                              }
                              std::vector<QStringList> project, other;
                              openSelector();
                              state->Lines = &project;
                              print();
                              state->Lines = nullptr;
                              const int peerPages = PeerIncomeExpenditure(peerDb, season, state->PeerPdf, &other);
                              int differ = 0;
                              QString first;
                              for (size_t i = 0; i < std::max(project.size(), other.size()); ++i) {
                                  const QStringList a = i < project.size() ? project[i] : QStringList();
                                  const QStringList b = i < other.size() ? other[i] : QStringList();
                                  if (a != b) {
                                      ++differ;
                                      if (first.isEmpty())
                                          for (int k = 0; k < std::max(a.size(), b.size()); ++k)
                                              if (a.value(k) != b.value(k)) {
                                                  first = QStringLiteral("page %1 line %2:\n  project \"%3\"\n  peer    \"%4\"")
                                                              .arg(i + 1)
                                                              .arg(k + 1)
                                                              .arg(a.value(k), b.value(k));
                                                  break;
                                              }
                                  }
                              }
                              qlonglong lines = 0;
                              for (const QStringList& l : project)
                                  lines += l.size();
                              std::printf("income and expenditure to PDF: %d pages (peer %d), %lld lines, %s (PDF %lld / %lld bytes)\n", state->Pages,
                                          peerPages, lines, differ == 0 ? "every page's lines equal the peer's" : "pages differ from the peer's",
                                          qlonglong(QFile(state->Pdf).size()), qlonglong(QFile(state->PeerPdf).size()));
                              if (differ)
                                  std::printf("  %d pages differ; the first: %s\n", differ, qPrintable(first));
                          }});
    run.Bench.Add({"income and expenditure to PDF, every paddock", {openSelector, print}, {{}, peer}, 3, "peak memory flat in the pages (2x the peer's at 10x)", 0,
                   [state] { state->Selector.reset(); }});
    // The report's memory, each side in a child of its own with the selector made. The program shows
    // its previewer and this peer opens no window, so it is not like for like: the figure is kept as a
    // note, and the goal stands against the peer's previewer of plain Qt (the row after).
    run.Memory.push_back({"income and expenditure", "income and expenditure to PDF", "none: the peer opens no window; flat in the pages",
                          print, peer, openSelector});
    run.Memory.push_back({"income and expenditure", "income and expenditure to PDF against a previewer of plain Qt", "2x at 10x; flat in the pages",
                          print, [state, season] { PeerPreviewDialog(peerDb, season, state->PeerPdf); }, openSelector});
    run.Done.push_back([state] { state->Selector.reset(); });
}

const int reportRowsRegistered = Register(&AddReportRows);

} // namespace
