// The crop activity wizard's area page at a large farm's scale: the wizard opened on the dataset's last
// season as a user opens it, "Fertiliser Applications" chosen on its first page with only its own page
// ticked, and Next pressed: the area page builds its lists of the season's crop areas (by crop) and of
// the current paddocks (by farm), every area with its names. The peer reads the same crop areas with
// their crop, variety, paddock and farm names in one joined statement, and the same paddocks with their
// farms in another, into two plain Qt trees of the same headings and entries.
//
// A second row picks a large management group on that page: a group of 2,000 crop areas a scale (the
// dataset's first of the season), its heading clicked so that all its areas are chosen, and the page
// left as Next leaves it (the chosen areas handed to the wizard with their names, the size checks).
// The peer reads the group's areas with their names and sizes in one joined statement into a plain Qt
// table of the chosen grid's columns, and sums the worked area.
//
// The processor time of the program's side is that of the timed step alone (measured around the button's
// click inside the running wizard); its clock column holds the whole opening and closing of the
// wizard too. Before anything is timed, the areas the page lists (crop heading, paddock, crop code,
// variety, paddock and farm names) are compared with the peer's.

#include "bench/Scale/ScaleRows.h"

#include "Cropping/Entry/AreaPanel.h"
#include "Cropping/Entry/PadWizard.h"
#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Shared/db/dbListsPaddocks.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxWizard.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QTableWidget>
#include <QTreeWidget>

#include <chrono>
#include <memory>

using namespace BenchSupport;
using namespace ScaleRows;

namespace {

const QString OperationName = QStringLiteral("Fertiliser Applications");
const QString GroupName = QStringLiteral("Scale block");
constexpr int GroupAreasPerScale = 2000;

// What the page lists: each crop area as "crop|variety|paddock|farm|PdkID|code" and each paddock as
// "farm|paddock|PdkID", in the order shown.
struct TShown {
    QStringList Crops, Paddocks;
    bool operator==(const TShown& other) const { return Crops == other.Crops && Paddocks == other.Paddocks; }
};

QString CropLine(const QString& crop, const QString& variety, const QString& pdk, const QString& farm, int pdkID, const QString& code)
{
    return QStringList{crop, variety, pdk, farm, QString::number(pdkID), code}.join(QLatin1Char('|'));
}

// The entries of the page's two source outlines, with the names each entry's text shows.
TShown PageShown(TAreaPanelForm& page)
{
    TShown shown;
    TMultiOutline* crops = page.moCroppedAreas;
    for (int i = 1; i <= crops->ItemCount(); ++i) {
        TOutlineNode* node = crops->Items(i);
        auto* area = dynamic_cast<TAreaInfo*>(node->Data);
        if (node->GetLevel() != 2 || !area)
            continue;
        // The entry reads "variety paddock : farm (code - area unit)"; the variety carries its harvest
        // type after a space (none here).
        const QString text = node->Text();
        const QString lead = area->VarietyName + QLatin1Char(' ') + area->GetPaddockFarmText();
        shown.Crops << CropLine(node->Parent()->Text(), text.startsWith(lead) ? area->VarietyName.trimmed() : QStringLiteral("<%1>").arg(text),
                                area->Pdk, area->Farm, area->PdkID, area->CropCode);
    }
    TMultiOutline* paddocks = page.moUnCroppedAreas;
    for (int i = 1; i <= paddocks->ItemCount(); ++i) {
        TOutlineNode* node = paddocks->Items(i);
        auto* area = dynamic_cast<TAreaInfo*>(node->Data);
        if (node->GetLevel() != 2 || !area)
            continue;
        shown.Paddocks << QStringList{node->Parent()->Text(), node->Text(), QString::number(area->PdkID)}.join(QLatin1Char('|'));
    }
    return shown;
}

// The peer: the season's crop areas of the current paddocks with their names in one joined statement,
// a heading per crop; the current paddocks with their farms, a heading per farm.
void PeerAreaPage(TPeerDb& db, const QString& season, QTreeWidget& crops, QTreeWidget& paddocks, TShown* shown)
{
    crops.clear();
    paddocks.clear();
    sqlite3_stmt* st = db("SELECT CropNames.CropName, CropVarieties.Variety, PdkStats.Pdk, Farms.Farm, CropStats.PdkID, CropStats.CropCode, "
                          "CropStats.Area, CropStats.CropID FROM (((CropStats INNER JOIN PdkStats ON CropStats.PdkID = PdkStats.PdkID) INNER JOIN "
                          "Farms ON PdkStats.FarmID = Farms.FarmID) LEFT JOIN CropNames ON CropStats.CropID = CropNames.CropID) LEFT JOIN "
                          "CropVarieties ON CropStats.VarietyID = CropVarieties.VarietyID WHERE CropStats.[Year] = ?1 AND PdkStats.IsCurrent <> 0 "
                          "AND PdkStats.ClientID = 1 ORDER BY CropNames.CropName, CropVarieties.Variety, CropStats.CropCode, Farms.Farm, "
                          "PdkStats.Pdk");
    const QByteArray year = season.toUtf8();
    sqlite3_bind_text(st, 1, year.constData(), int(year.size()), SQLITE_TRANSIENT);
    QTreeWidgetItem* heading = nullptr;
    int headingCrop = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const int crop = sqlite3_column_int(st, 7);
        if (!heading || crop != headingCrop) {
            heading = new QTreeWidgetItem(&crops, {Text(st, 0)});
            headingCrop = crop;
        }
        const QString variety = Text(st, 1), pdk = Text(st, 2), farm = Text(st, 3), code = Text(st, 5);
        auto* item = new QTreeWidgetItem(heading, {variety + QLatin1Char(' ') + pdk + QStringLiteral(" : ") + farm + QStringLiteral(" (") + code
                                                   + QStringLiteral(" - ") + QString::number(sqlite3_column_double(st, 6), 'f', 2)
                                                   + QStringLiteral(" ha)")});
        item->setData(0, Qt::UserRole, sqlite3_column_int(st, 4));
        if (shown)
            shown->Crops << CropLine(heading->text(0), variety, pdk, farm, sqlite3_column_int(st, 4), code);
    }
    st = db("SELECT Farms.Farm, PdkStats.Pdk, PdkStats.PdkID, PdkStats.AArea FROM PdkStats INNER JOIN Farms ON PdkStats.FarmID = Farms.FarmID "
            "WHERE PdkStats.ClientID = 1 AND PdkStats.FarmID NOT IN (-20, -10) AND PdkStats.IsCurrent <> 0 ORDER BY Farms.Farm, PdkStats.Pdk");
    heading = nullptr;
    QString headingFarm;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QString farm = Text(st, 0), pdk = Text(st, 1);
        if (!heading || farm != headingFarm) {
            heading = new QTreeWidgetItem(&paddocks, {farm});
            headingFarm = farm;
        }
        auto* item = new QTreeWidgetItem(heading, {pdk});
        item->setData(0, Qt::UserRole, sqlite3_column_int(st, 2));
        if (shown)
            shown->Paddocks << QStringList{farm, pdk, QString::number(sqlite3_column_int(st, 2))}.join(QLatin1Char('|'));
    }
    crops.expandAll();
    paddocks.expandAll();
}

// The wizard driven inside its window: the operation chosen, only its own page ticked, Next pressed
// (timed), what the area page lists taken when asked, the window closed.
struct TWizardDrive {
    bool Active = false;
    bool Take = false;
    // On the area page the group is chosen and the page left (timed in place of the Next).
    bool ChooseGroup = false;
    double Cpu = 0;
    TShown Shown;
    QStringList Handed; // the areas handed to the wizard, "crop|variety|paddock|farm|PdkID|code|worked"
    QString Failure;
};

QString HandedLine(TAreaInfo* area)
{
    return CropLine(GetAreaCropName(area), GetAreaVarietyName(area).trimmed(), area->Pdk, area->Farm, area->PdkID, area->CropCode) + QLatin1Char('|')
           + QString::number(area->WorkedArea, 'f', 3);
}

// The group's heading clicked (every area of it chosen), then the page's leaving as Next runs it.
void ChooseGroupAndLeave(TWizardForm& wizard, TAreaPanelForm& page)
{
    TMultiOutline* groups = page.moMgmntGroups;
    const int heading = groups->GetTextItem(GroupName);
    if (heading <= 0)
        throw Exception(QStringLiteral("no group \"%1\" on the area page").arg(GroupName));
    groups->SetSelectedItem(heading);
    groups->ToggleNodeSelect();
    groups->Click();
    wizard.MovingForward = true;
    page.kxWizardPanel1Exit();
}

std::optional<TModalResult> DriveWizard(TWizardDrive& drive, TModalRequest& request)
{
    auto* wizard = request.Kind == mkForm ? dynamic_cast<TWizardForm*>(request.Form) : nullptr;
    if (!drive.Active || !wizard)
        return std::nullopt;
    auto* first = dynamic_cast<TPadWizardForm*>(wizard->FirstPage);
    if (!first) {
        drive.Failure = QStringLiteral("the wizard's first page is not the activity wizard's");
        return mrCancel;
    }
    TListBox* operations = first->lbOperations;
    for (int i = 0; i < operations->Items().Count(); ++i)
        if (operations->Items()[i] == OperationName) {
            operations->SetItemIndex(i);
            operations->Click();
            break;
        }
    TCheckListBox* pages = first->ActivitiesList;
    for (int i = 0; i < pages->Items().Count(); ++i)
        if (pages->Checked(i) != (pages->Items()[i] == OperationName))
            pages->ToggleCheck(i);
    first->rbActual->click();
    double cpu = ThreadCpuSeconds();
    wizard->Next->Click();
    drive.Cpu = ThreadCpuSeconds() - cpu;
    auto* page = dynamic_cast<TAreaPanelForm*>(wizard->CurrentForm.data());
    if (!page) {
        drive.Failure = QStringLiteral("Next did not show the area page");
        return mrCancel;
    }
    if (drive.Take && !drive.ChooseGroup)
        drive.Shown = PageShown(*page);
    if (drive.ChooseGroup) {
        try {
            cpu = ThreadCpuSeconds();
            ChooseGroupAndLeave(*wizard, *page);
            drive.Cpu = ThreadCpuSeconds() - cpu;
        } catch (const std::exception& e) {
            drive.Failure = QString::fromUtf8(e.what());
        }
        if (drive.Take) {
            drive.Handed.clear();
            for (int i = 0; WizardData.AreaList && i < WizardData.AreaList->Count(); ++i)
                drive.Handed << HandedLine(WizardData.AreaList->GetItem(i));
        }
    }
    return mrCancel;
}

// The peer of the group: its areas with their names and sizes in one joined statement, into a table of
// the chosen grid's columns, and the total worked area.
double PeerGroupChosen(TPeerDb& db, const QString& season, QTableWidget& table, QStringList* handed)
{
    sqlite3_stmt* st = db("SELECT PdkStats.Pdk, Farms.Farm, CropNames.CropName, CropVarieties.Variety, PdkStats.[Size], PdkStats.AArea, "
                          "CropStats.Area, PdkGroups.PdkID, PdkGroups.CropCode FROM ((((PdkGroups INNER JOIN CropStats ON PdkGroups.PdkID = "
                          "CropStats.PdkID AND PdkGroups.[Year] = CropStats.[Year] AND PdkGroups.CropCode = CropStats.CropCode) INNER JOIN PdkStats ON "
                          "PdkGroups.PdkID = PdkStats.PdkID) INNER JOIN Farms ON PdkStats.FarmID = Farms.FarmID) LEFT JOIN CropNames ON "
                          "CropStats.CropID = CropNames.CropID) LEFT JOIN CropVarieties ON CropStats.VarietyID = CropVarieties.VarietyID WHERE "
                          "PdkGroups.GroupName = ?1 AND PdkGroups.[Year] = ?2 AND PdkGroups.ClientID = 1 ORDER BY Farms.Farm, PdkStats.Pdk");
    const QByteArray name = GroupName.toUtf8(), year = season.toUtf8();
    sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, year.constData(), int(year.size()), SQLITE_TRANSIENT);
    struct TRow {
        QString Cells[6];
    };
    std::vector<TRow> rows;
    double total = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QString pdk = Text(st, 0), farm = Text(st, 1), crop = Text(st, 2), variety = Text(st, 3);
        const double worked = sqlite3_column_double(st, 6);
        rows.push_back({{pdk + QStringLiteral(" (") + farm + QLatin1Char(')'), crop + QLatin1Char(' ') + variety,
                         QString::number(sqlite3_column_double(st, 4)), QString::number(sqlite3_column_double(st, 5)), QString::number(worked),
                         QString::number(worked, 'f', 3)}});
        total += worked;
        if (handed)
            *handed << CropLine(crop, variety, pdk, farm, sqlite3_column_int(st, 7), Text(st, 8)) + QLatin1Char('|') + QString::number(worked, 'f', 3);
    }
    table.clear();
    table.setColumnCount(6);
    table.setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < 6; ++c)
            table.setItem(r, c, new QTableWidgetItem(rows[size_t(r)].Cells[c]));
    return total;
}

// The group of the season's first crop areas, made again when it is not whole: besides its rows, each
// of its areas must still be a crop area of the season. A rebuild of the totals run before (its own row,
// in the run of every row) takes away the generated crop rows that no sowing backs, which left most of a
// group made before it pointing at crop areas gone: the page then chose and checked a group unlike the
// one checked against the peer, and the peer's joined statement read a third of it.
void EnsureGroup(sqlite3* db, const QString& season, int areas)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT COUNT(*), COUNT(CropStats.PdkID) FROM PdkGroups LEFT JOIN CropStats ON PdkGroups.PdkID = CropStats.PdkID AND "
                       "PdkGroups.[Year] = CropStats.[Year] AND PdkGroups.CropCode = CropStats.CropCode WHERE PdkGroups.GroupName = ?1 AND "
                       "PdkGroups.[Year] = ?2",
                       -1, &st, nullptr);
    const QByteArray name = GroupName.toUtf8(), year = season.toUtf8();
    sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, year.constData(), int(year.size()), SQLITE_TRANSIENT);
    const bool read = sqlite3_step(st) == SQLITE_ROW;
    const int present = read ? sqlite3_column_int(st, 0) : -1;
    const int cropped = read ? sqlite3_column_int(st, 1) : -1;
    sqlite3_finalize(st);
    if (present == areas && cropped == areas)
        return;
    PeerExec(db, QStringLiteral("DELETE FROM PdkGroups WHERE GroupName = '%1'").arg(GroupName));
    PeerExec(db, QStringLiteral("INSERT INTO PdkGroups (ClientID, GroupName, [Year], PdkID, CropCode) SELECT 1, '%1', '%2', CropStats.PdkID, "
                                "CropStats.CropCode FROM CropStats INNER JOIN PdkStats ON CropStats.PdkID = PdkStats.PdkID WHERE CropStats.[Year] = "
                                "'%2' AND PdkStats.IsCurrent <> 0 ORDER BY CropStats.PdkID, CropStats.CropCode LIMIT %3")
                     .arg(GroupName, season)
                     .arg(areas));
}

// Ends the read of every statement of the peer's connection left part way (a statement stepped to
// its first row only keeps its snapshot), so that the peer reads what was written since.
void EndPeerReads(TPeerDb& db)
{
    for (sqlite3_stmt* st = sqlite3_next_stmt(db.Handle(), nullptr); st; st = sqlite3_next_stmt(db.Handle(), st))
        sqlite3_reset(st);
}

void AddAreaPageRows(TRun& run)
{
    const QString season = run.Season;
    auto drive = std::make_shared<TWizardDrive>();
    run.Handler.Answers.push_back([drive](TModalRequest& request) { return DriveWizard(*drive, request); });
    const int year = season.toInt();
    auto openWizard = [drive, year] {
        drive->Active = true;
        drive->Failure.clear();
        TDateTime date = EncodeDate(year, 6, 1);
        ShowPadWizard(date, QString::number(year), -999);
        drive->Active = false;
    };
    auto crops = std::make_shared<QTreeWidget>();
    auto paddocks = std::make_shared<QTreeWidget>();
    // The peer's trees emptied, as the page's window is closed.
    const auto closePage = [crops, paddocks] {
        crops->clear();
        paddocks->clear();
    };
    TPeerDb& peerDb = run.PeerDb;
    run.Checks.push_back({"wizard area page", [drive, openWizard, crops, paddocks, closePage, &peerDb, season] {
                              drive->Take = true;
                              openWizard();
                              drive->Take = false;
                              TShown peer;
                              PeerAreaPage(peerDb, season, *crops, *paddocks, &peer);
                              const TShown& shown = drive->Shown;
                              std::printf("wizard area page: %lld crop areas and %lld paddocks listed (peer %lld and %lld): %s%s\n",
                                          qlonglong(shown.Crops.size()), qlonglong(shown.Paddocks.size()), qlonglong(peer.Crops.size()),
                                          qlonglong(peer.Paddocks.size()),
                                          shown == peer ? "the same areas and names as the peer's" : "areas or names differ from the peer's",
                                          drive->Failure.isEmpty() ? "" : qPrintable(QStringLiteral(" (") + drive->Failure + QLatin1Char(')')));
                              if (!(shown == peer)) {
                                  for (int i = 0; i < std::max(shown.Crops.size(), peer.Crops.size()); ++i)
                                      if (shown.Crops.value(i) != peer.Crops.value(i)) {
                                          std::printf("  first crop area differing at %d: project %s, peer %s\n", i, qPrintable(shown.Crops.value(i)),
                                                      qPrintable(peer.Crops.value(i)));
                                          break;
                                      }
                                  for (int i = 0; i < std::max(shown.Paddocks.size(), peer.Paddocks.size()); ++i)
                                      if (shown.Paddocks.value(i) != peer.Paddocks.value(i)) {
                                          std::printf("  first paddock differing at %d: project %s, peer %s\n", i,
                                                      qPrintable(shown.Paddocks.value(i)), qPrintable(peer.Paddocks.value(i)));
                                          break;
                                      }
                              }
                              // What was compared is let go, as the windows are closed.
                              drive->Shown = {};
                              closePage();
                          }});
    run.Bench.Add({"wizard area page (Next from the first page)",
                   {[drive] { drive->ChooseGroup = false; }, openWizard, [drive] { return drive->Cpu; }},
                   {{}, [crops, paddocks, &peerDb, season] { PeerAreaPage(peerDb, season, *crops, *paddocks, nullptr); }},
                   5,
                   "3x; 10x data within 11x the time (processor time of the Next)",
                   0,
                   closePage});

    // The management group chosen and the page left.
    const int groupAreas = GroupAreasPerScale * run.Scale;
    auto table = std::make_shared<QTableWidget>();
    const auto closeGroup = [table] {
        table->clear();
        table->setRowCount(0);
    };
    sqlite3* write = run.PeerWrite;
    run.Checks.push_back({"management group", [drive, openWizard, table, closeGroup, &peerDb, write, season, groupAreas] {
                              EnsureGroup(write, season, groupAreas);
                              EndPeerReads(peerDb);
                              drive->ChooseGroup = drive->Take = true;
                              openWizard();
                              drive->ChooseGroup = drive->Take = false;
                              QStringList peer;
                              const double total = PeerGroupChosen(peerDb, season, *table, &peer);
                              QStringList handed = drive->Handed;
                              handed.sort();
                              peer.sort();
                              std::printf("management group chosen: %lld areas handed on (peer %lld, %.1f ha): %s%s\n", qlonglong(handed.size()),
                                          qlonglong(peer.size()), total,
                                          handed == peer ? "the same areas, names and worked areas as the peer's" : "areas differ from the peer's",
                                          drive->Failure.isEmpty() ? "" : qPrintable(QStringLiteral(" (") + drive->Failure + QLatin1Char(')')));
                              for (int i = 0; handed != peer && i < std::max(handed.size(), peer.size()); ++i)
                                  if (handed.value(i) != peer.value(i)) {
                                      std::printf("  first differing at %d: project %s, peer %s\n", i, qPrintable(handed.value(i)), qPrintable(peer.value(i)));
                                      break;
                                  }
                              drive->Handed.clear();
                              closeGroup();
                          }});
    run.Bench.Add({"management group (2,000 areas a scale) chosen, area page left",
                   {[drive, write, season, groupAreas] {
                        EnsureGroup(write, season, groupAreas);
                        drive->ChooseGroup = true;
                    },
                    openWizard, [drive] { return drive->Cpu; }},
                   {[write, &peerDb, season, groupAreas] {
                        EnsureGroup(write, season, groupAreas);
                        EndPeerReads(peerDb);
                    },
                    [table, &peerDb, season] { PeerGroupChosen(peerDb, season, *table, nullptr); }},
                   5,
                   "3x; 10x data within 11x the time (processor time of the choice and the leaving)",
                   0,
                   closeGroup});
    run.Done.push_back([write] {
        PeerExec(write, QStringLiteral("DELETE FROM PdkGroups WHERE GroupName = '%1'").arg(GroupName));
    });
}

const int areaPageRowsRegistered = ScaleRows::Register(&AddAreaPageRows);

} // namespace
