// The Paddock Activities Diary at a large farm's scale: the main window's command (F7) opening the
// diary docked (the years, the last season's date tree and the grids of its last date), and another
// date clicked in its tree (both grids filled for that date). The peer reads the same rows with the
// sqlite3 C API and fills plain Qt widgets: a combo box of the years, a tree of the season's months
// and dates with the kinds recorded on each, and two tables (actuals and plans; recommendations) with
// the date's records of every kind flagged on it, each kind read by one prepared statement.
// The dates listed and the rows shown are compared with the peer's before anything is timed.

#include "bench/Scale/ScaleRows.h"

#include "Cropping/Entry/PadView.h"
#include "Shared/CropAreas/PadGlobals.h"
#include "Shared/CropAreas/PadGlobalsGrids.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/CellGrid.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QComboBox>
#include <QScopeGuard>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

using namespace BenchSupport;
using namespace ScaleRows;

namespace {

// A day count from 30 December 1899 as a calendar date.
QDate DayDate(double day)
{
    return QDate(1899, 12, 30).addDays(qint64(std::floor(day)));
}

double DayOf(const QDate& date)
{
    return double(QDate(1899, 12, 30).daysTo(date));
}

// One record kind the peer reads: its table, the flag columns' stem, how the item and the crop are
// found.
struct TPeerKind {
    const char* Table;
    const char* Flag;
    const char* ItemJoin;  // joins of the item's table
    const char* Item;      // the item's column
    const char* Rate;      // the rate's column
    bool CropOfRecord;     // crop and variety by the record's own keys (else the crop row's)
};

const TPeerKind PeerKinds[] = {
    {"ChemRecs", "chem", "LEFT JOIN Consumables c ON c.ConID = r.ConID", "c.Consumable", "r.Rate", false},
    {"FertRecs", "fert", "LEFT JOIN Consumables c ON c.ConID = r.ConID LEFT JOIN FertiliserMixes m ON m.MixID = r.MixID",
     "CASE WHEN m.MixName IS NULL OR m.MixName = '' THEN c.Consumable ELSE c.Consumable || ' (' || m.MixName || ')' END", "r.Rate", false},
    {"CropRecs", "crop", "LEFT JOIN SeedRecs s ON s.JobNo = r.JobNo AND s.PdkID = r.PdkID", "s.LineNo", "r.SowRate", true},
    {"SundRecs", "sund", "LEFT JOIN Consumables c ON c.ConID = r.ConID", "c.Consumable", "r.Quantity", false},
};

// A row of either table: the sort keys and the cells the diary shows.
struct TPeerRow {
    int Grid = 0; // 0 actuals and plans, 1 recommendations
    double Date = 0;
    int JobNo = 0, AutoRecID = 0;
    QString Place, Crop, Item, Area, Rate, CostPerArea, Total;
};

// The peer's diary window: the years, the season's tree, the two tables and the title.
class TPeerDiary {
public:
    explicit TPeerDiary(TPeerDb& db) : FDb(db)
    {
        Window = std::make_unique<QWidget>();
        Window->resize(1200, 800);
        auto* top = new QVBoxLayout(Window.get());
        Years = new QComboBox(Window.get());
        Title = new QLabel(Window.get());
        top->addWidget(Years);
        top->addWidget(Title);
        auto* body = new QHBoxLayout();
        top->addLayout(body);
        Dates = new QTreeWidget(Window.get());
        Dates->setHeaderHidden(true);
        body->addWidget(Dates);
        auto* grids = new QVBoxLayout();
        body->addLayout(grids, 1);
        for (QTableWidget*& t : Tables) {
            t = new QTableWidget(Window.get());
            t->setColumnCount(8);
            t->setHorizontalHeaderLabels({QString(), QStringLiteral("Paddock"), QStringLiteral("Crop"), QStringLiteral("Item"), QStringLiteral("Area"),
                                          QStringLiteral("Rate"), QStringLiteral("$/ha"), QStringLiteral("Total")});
            grids->addWidget(t);
        }
    }

    // The years, the season's tree (the newest season) and the last date on or before the day.
    void Open(double day)
    {
        Years->clear();
        sqlite3_stmt* st = FDb("SELECT DISTINCT CAST(strftime('%Y', TheDate + 2415018.5) AS INTEGER) FROM PA_Diary ORDER BY 1 DESC");
        while (sqlite3_step(st) == SQLITE_ROW)
            Years->addItem(QString::number(sqlite3_column_int(st, 0)));
        int index = Years->findText(QString::number(DayDate(day).year()));
        Years->setCurrentIndex(index < 0 ? 0 : index);
        FillTree(Years->currentText().toInt());
        for (QTreeWidgetItemIterator it(Dates); *it; ++it)
            if ((*it)->parent() && (*it)->data(0, Qt::UserRole).toDouble() <= std::floor(day)) {
                Dates->setCurrentItem(*it);
                Show((*it)->data(0, Qt::UserRole).toDouble());
                return;
            }
        Show(0);
    }

    // The season's months and dates, newest first, each date with the kinds recorded on it.
    void FillTree(int year)
    {
        Dates->clear();
        sqlite3_stmt* st = FDb("SELECT * FROM PA_Diary WHERE TheDate >= ?1 AND TheDate < ?2 ORDER BY TheDate DESC");
        sqlite3_bind_double(st, 1, DayOf(QDate(year, 1, 1)));
        sqlite3_bind_double(st, 2, DayOf(QDate(year + 1, 1, 1)));
        const QLocale english(QLocale::English);
        QTreeWidgetItem* month = nullptr;
        int lastMonth = -1;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const double day = sqlite3_column_double(st, 1);
            QStringList kinds;
            for (int c = 2; c < sqlite3_column_count(st); ++c) {
                if (sqlite3_column_int(st, c) == 0)
                    continue;
                const char* name = sqlite3_column_name(st, c);
                const char* recs = strcasestr(name, "recs");
                if (!recs || recs == name)
                    continue;
                QString kind = QString::fromLatin1(name, int(recs - name)).toLower();
                kind[0] = kind[0].toUpper();
                if (kind == QLatin1String("Crop"))
                    kind = QStringLiteral("Seed");
                else if (kind == QLatin1String("Cobs"))
                    kind = QStringLiteral("Obs");
                else if (kind == QLatin1String("Diseaseassessment"))
                    kind = QStringLiteral("PDA");
                if (!kinds.contains(kind))
                    kinds << kind;
            }
            if (kinds.isEmpty())
                continue;
            const QDate date = DayDate(day);
            if (date.month() != lastMonth) {
                month = new QTreeWidgetItem(Dates, QStringList{english.monthName(date.month())});
                lastMonth = date.month();
            }
            auto* node = new QTreeWidgetItem(month, QStringList{english.toString(date, QStringLiteral("d-ddd")) + QStringLiteral("   (")
                                                                + kinds.join(QLatin1Char(',')) + QLatin1Char(')')});
            node->setData(0, Qt::UserRole, std::floor(day));
        }
        Dates->expandAll();
    }

    // The date's records of each kind flagged on it, actuals and plans in the upper table and
    // recommendations in the lower, by date, job and record.
    void Show(double day)
    {
        Rows.clear();
        const QLocale english(QLocale::English);
        Title->setText(QStringLiteral("Paddock Activities Diary") +
                       (day > 0 ? QStringLiteral(" - ") + english.toString(DayDate(day), QStringLiteral("ddd. d MMM yyyy")) : QString()));
        if (day > 0) {
            sqlite3_stmt* flags = FDb("SELECT * FROM PA_Diary WHERE TheDate = ?1");
            sqlite3_bind_double(flags, 1, day);
            if (sqlite3_step(flags) == SQLITE_ROW)
                for (const TPeerKind& kind : PeerKinds) {
                    bool flagged = false;
                    for (int c = 2; c < sqlite3_column_count(flags) && !flagged; ++c)
                        flagged = sqlite3_column_int(flags, c) != 0 && sqlite3_strnicmp(sqlite3_column_name(flags, c), kind.Flag, int(std::strlen(kind.Flag))) == 0;
                    if (flagged)
                        ReadKind(kind, day);
                }
            sqlite3_reset(flags);
        }
        std::sort(Rows.begin(), Rows.end(), [](const TPeerRow& a, const TPeerRow& b) {
            return std::tie(a.Grid, a.Date, a.JobNo, a.AutoRecID) < std::tie(b.Grid, b.Date, b.JobNo, b.AutoRecID);
        });
        for (int g = 0; g < 2; ++g) {
            QTableWidget* t = Tables[g];
            t->clearContents();
            int count = 0;
            for (const TPeerRow& r : Rows)
                count += r.Grid == g;
            t->setRowCount(count);
            int at = 0;
            for (const TPeerRow& r : Rows) {
                if (r.Grid != g)
                    continue;
                int c = 1;
                for (const QString* text : {&r.Place, &r.Crop, &r.Item, &r.Area, &r.Rate, &r.CostPerArea, &r.Total})
                    t->setItem(at, c++, new QTableWidgetItem(*text));
                ++at;
            }
        }
    }

    // The dates of the tree and the rows of both tables, as lines to compare with the diary's.
    QStringList DateLines() const
    {
        QStringList lines;
        for (QTreeWidgetItemIterator it(Dates); *it; ++it)
            lines << ((*it)->parent() ? QStringLiteral("  ") : QString()) + (*it)->text(0);
        return lines;
    }
    QStringList RowLines() const
    {
        QStringList lines;
        for (int g = 0; g < 2; ++g)
            for (int r = 0; r < Tables[g]->rowCount(); ++r)
                lines << QStringLiteral("%1|%2|%3|%4").arg(g).arg(Tables[g]->item(r, 1)->text(), Tables[g]->item(r, 2)->text(), Tables[g]->item(r, 3)->text());
        return lines;
    }
    // The dates of the tree, newest first.
    std::vector<double> Days() const
    {
        std::vector<double> days;
        for (QTreeWidgetItemIterator it(Dates); *it; ++it)
            if ((*it)->parent())
                days.push_back((*it)->data(0, Qt::UserRole).toDouble());
        return days;
    }

    std::unique_ptr<QWidget> Window;
    QComboBox* Years = nullptr;
    QLabel* Title = nullptr;
    QTreeWidget* Dates = nullptr;
    QTableWidget* Tables[2] = {nullptr, nullptr};
    std::vector<TPeerRow> Rows;

private:
    void ReadKind(const TPeerKind& kind, double day)
    {
        const QByteArray sql =
            QStringLiteral("SELECT CASE WHEN r.PABRID IN (0, -1) THEN 0 ELSE 1 END, r.TheDate, r.JobNo, r.AutoRecID, p.Pdk, f.Farm, n.CropName, v.Variety, "
                           "%1, r.Area, %5, r.TotCst FROM %2 r LEFT JOIN PdkStats p ON p.PdkID = r.PdkID LEFT JOIN Farms f ON f.FarmID = p.FarmID %3 "
                           "LEFT JOIN PABR b ON b.PABRID = r.PABRID %4 WHERE r.TheDate = ?1 AND (r.PABRID IN (0, -1) OR b.PABRType = 1)")
                .arg(QString::fromLatin1(kind.Item), QString::fromLatin1(kind.Table),
                     kind.CropOfRecord ? QStringLiteral("LEFT JOIN CropNames n ON n.CropID = r.CropID LEFT JOIN CropVarieties v ON v.VarietyID = r.VarietyID")
                                       : QStringLiteral("LEFT JOIN CropStats s2 ON s2.PdkID = r.PdkID AND s2.[Year] = r.[Year] AND s2.CropCode = r.CropCode "
                                                        "LEFT JOIN CropNames n ON n.CropID = s2.CropID LEFT JOIN CropVarieties v ON v.VarietyID = s2.VarietyID"),
                     QString::fromLatin1(kind.ItemJoin), QString::fromLatin1(kind.Rate))
                .toUtf8();
        sqlite3_stmt* st = FDb(sql.constData());
        sqlite3_bind_double(st, 1, day);
        const QLocale english(QLocale::English);
        while (sqlite3_step(st) == SQLITE_ROW) {
            TPeerRow r;
            r.Grid = sqlite3_column_int(st, 0);
            r.Date = sqlite3_column_double(st, 1);
            r.JobNo = sqlite3_column_int(st, 2);
            r.AutoRecID = sqlite3_column_int(st, 3);
            r.Place = QString(Text(st, 4) + QStringLiteral(" : ") + Text(st, 5)).replace(QLatin1Char('&'), QStringLiteral("&&"));
            r.Crop = QString(Text(st, 6) + QLatin1Char(' ') + Text(st, 7)).trimmed().replace(QLatin1Char('&'), QStringLiteral("&&"));
            r.Item = Text(st, 8);
            r.Item.replace(QLatin1Char('&'), QStringLiteral("&&"));
            const double area = sqlite3_column_double(st, 9), total = sqlite3_column_double(st, 11);
            r.Area = english.toString(area, 'f', 3);
            r.Rate = english.toString(sqlite3_column_double(st, 10), 'f', 2) + QStringLiteral("/ha");
            r.CostPerArea = area != 0 ? QLatin1Char('$') + english.toString(total / area, 'f', 2) : QString();
            r.Total = QLatin1Char('$') + english.toString(total, 'f', 2);
            Rows.push_back(std::move(r));
        }
    }

    TPeerDb& FDb;
};

// The program's side: a main window whose F7 docks the diary.
struct TProjectDiary {
    TScafoldForm* Main = nullptr;

    void EnsureMain()
    {
        if (Main)
            return;
        Main = new TScafoldForm;
        Main->SetProgramOptions(true);
        Main->resize(1200, 800);
    }
    // F7, as the main window's menu gives it.
    void Open()
    {
        auto* f7 = dynamic_cast<TMenuItem*>(Main->FindComponent(QStringLiteral("PaddockActivitiesDiary1")));
        f7->SetEnabled(true);
        f7->trigger();
    }
    // The diary closed and gone, so that the next F7 makes it again.
    void CloseDiary()
    {
        if (TPadViewForm* form = PadViewForm()) {
            if (Main && Main->DockedPanel() == form->ParentPanel)
                form->CloseUp->Click();
            delete form;
        }
    }
    // Nothing of the diary or its main window left for the other rows.
    void Remove()
    {
        CloseDiary();
        delete Main;
        Main = nullptr;
    }
    static TPadViewForm* Form() { return PadViewForm(); }
    static QStringList DateLines()
    {
        QStringList lines;
        if (TPadViewForm* f = Form())
            for (int i = 1; i <= f->DateList->ItemCount(); ++i)
                lines << (f->DateList->Items(i)->GetLevel() == 2 ? QStringLiteral("  ") : QString()) + f->DateList->Items(i)->Text();
        return lines;
    }
    static QStringList RowLines()
    {
        QStringList lines;
        if (TPadViewForm* f = Form()) {
            int g = 0;
            for (TkxCellGrid* grid : {f->RecList, f->RecommendationsGrid}) {
                for (int r = 1; r < grid->RowCount(); ++r)
                    if (grid->Objects(3, r))
                        lines << QStringLiteral("%1|%2|%3|%4").arg(g).arg(grid->Cells(1, r), grid->Cells(2, r), grid->Cells(3, r));
                ++g;
            }
        }
        return lines;
    }
    // The date nodes of the tree, newest first.
    static std::vector<int> DateNodes()
    {
        std::vector<int> nodes;
        if (TPadViewForm* f = Form())
            for (int i = 1; i <= f->DateList->ItemCount(); ++i)
                if (f->DateList->Items(i)->GetLevel() == 2)
                    nodes.push_back(i);
        return nodes;
    }
    static void Click(int node)
    {
        TPadViewForm* f = Form();
        f->DateList->SetSelectedItem(node);
        f->DateList->Click();
    }
};

void AddDiaryRows(TRun& run)
{
    auto project = std::make_shared<TProjectDiary>();
    // The peer's own connection, opened once the flags are there (a connection that read before
    // may hold its older snapshot), and its window.
    auto peerDb = std::make_shared<std::unique_ptr<TPeerDb>>();
    auto peerWindow = std::make_shared<std::unique_ptr<TPeerDiary>>();
    const QString dataset = run.Home.Dataset();
    // The day the diary opens on: today, as F7 opens it the first time in a session.
    const double today = std::floor(double(Date()));
    // The diary opens on the tree's first date: the rounds click the dates after it.
    auto clickNext = std::make_shared<size_t>(1);
    auto peerNext = std::make_shared<size_t>(1);
    auto clickDays = std::make_shared<std::vector<double>>();
    auto ready = std::make_shared<bool>(false);

    // The diary's flags as the program keeps them: the generated records carry none, so they are
    // rebuilt once from the records, as the diary's Validate command does.
    auto prepare = [ready, peerDb, peerWindow, dataset] {
        if (*ready)
            return;
        *ready = true;
        const auto open = qScopeGuard([&] {
            *peerDb = std::make_unique<TPeerDb>(dataset);
            *peerWindow = std::make_unique<TPeerDiary>(**peerDb);
        });
        const int days = GetIntegerFromSQLDef(QStringLiteral("SELECT COUNT(*) FROM PA_Diary"), 0);
        const int recordDays = GetIntegerFromSQLDef(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT TheDate FROM FertRecs WHERE PABRID = 0)"), 0);
        if (days < recordDays) {
            std::printf("diary: rebuilding the diary's flags (%d days flagged, %d days of fertiliser records)\n", days, recordDays);
            std::fflush(stdout);
            ValidatePAD(-1, 0, 0);
        }
    };

    // Opened and compared with the peer, then a walk over the first dates of the tree.
    auto check = [=] {
        static bool done = false;
        if (done)
            return;
        done = true;
        prepare();
        TPeerDiary* peer = peerWindow->get();
        project->EnsureMain();
        project->Open();
        peer->Open(today);
        QStringList ours = TProjectDiary::DateLines(), theirs = peer->DateLines();
        const bool datesSame = ours == theirs;
        std::printf("diary opened: %lld tree lines, %lld rows shown (peer %lld, %lld); %s, %s\n", qlonglong(ours.size()),
                    qlonglong(TProjectDiary::RowLines().size()), qlonglong(theirs.size()), qlonglong(peer->RowLines().size()),
                    datesSame ? "the same dates as the peer's" : "dates differ from the peer's",
                    TProjectDiary::RowLines() == peer->RowLines() ? "the same rows" : "rows differ");
        if (!datesSame)
            for (int i = 0; i < std::max(ours.size(), theirs.size()); ++i)
                if (ours.value(i) != theirs.value(i)) {
                    std::printf("  first difference at line %d: project '%s', peer '%s'\n", i, qPrintable(ours.value(i)), qPrintable(theirs.value(i)));
                    break;
                }
        const std::vector<int> nodes = TProjectDiary::DateNodes();
        *clickDays = peer->Days();
        int differ = 0, rows = 0;
        const size_t walk = std::min<size_t>(30, nodes.size());
        for (size_t k = 0; k < walk && k < clickDays->size(); ++k) {
            TProjectDiary::Click(nodes[k]);
            peer->Show((*clickDays)[k]);
            const QStringList a = TProjectDiary::RowLines(), b = peer->RowLines();
            rows += int(a.size());
            if (a != b) {
                if (differ == 0)
                    for (int i = 0; i < std::max(a.size(), b.size()); ++i)
                        if (a.value(i) != b.value(i)) {
                            std::printf("  date %lld, row %d: project '%s', peer '%s' (%lld / %lld rows)\n", qlonglong(k), i, qPrintable(a.value(i)),
                                        qPrintable(b.value(i)), qlonglong(a.size()), qlonglong(b.size()));
                            break;
                        }
                ++differ;
            }
        }
        std::printf("diary: %lld dates clicked, %d rows shown, %s\n", qlonglong(walk), rows,
                    differ == 0 ? "each date's rows equal the peer's" : "some dates' rows differ from the peer's");
        project->Remove();
    };
    run.Checks.push_back({"diary opened", check});
    run.Checks.push_back({"diary, another date clicked", check});

    // F7 from the main window, the diary made anew (its first opening in a session); against the
    // peer's window made and filled. Each side's Prepare takes the other's window away, so that no
    // docked diary is left for the rows after these.
    auto freshPeer = std::make_shared<std::unique_ptr<TPeerDiary>>();
    run.Bench.Add({"diary opened",
                   {[=] {
                        prepare();
                        project->CloseDiary();
                        project->EnsureMain();
                    },
                    [=] { project->Open(); }},
                   {[=] {
                        prepare();
                        project->Remove();
                        freshPeer->reset();
                    },
                    [=] {
                        *freshPeer = std::make_unique<TPeerDiary>(**peerDb);
                        (*freshPeer)->Open(today);
                    }},
                   7,
                   "3x at 10x",
                   0,
                   [=] {
                       project->Remove();
                       freshPeer->reset();
                   }});
    // Another date of the open diary's tree clicked: the next of its dates each round.
    run.Bench.Add({"diary, another date clicked",
                   {[=] {
                        prepare();
                        if (!TProjectDiary::Form() || !project->Main) {
                            project->EnsureMain();
                            project->Open();
                        }
                    },
                    [=] {
                        const std::vector<int> nodes = TProjectDiary::DateNodes();
                        if (!nodes.empty())
                            TProjectDiary::Click(nodes[(*clickNext)++ % nodes.size()]);
                    }},
                   {[=] {
                        prepare();
                        project->Remove();
                        if (clickDays->empty()) {
                            (*peerWindow)->Open(today);
                            *clickDays = (*peerWindow)->Days();
                        }
                    },
                    [=] {
                        if (!clickDays->empty())
                            (*peerWindow)->Show((*clickDays)[(*peerNext)++ % clickDays->size()]);
                    }},
                   9,
                   "3x at 10x",
                   0,
                   [=] { project->Remove(); }});
    run.Done.push_back([project, freshPeer, peerWindow] {
        project->Remove();
        freshPeer->reset();
        peerWindow->reset();
    });
}

const int diaryRowsRegistered = ScaleRows::Register(&AddDiaryRows);

} // namespace
