// "Export Data..." for a consultant's recommendation file: the recommendation rows of a season, a
// paddock and a date range, chosen in the grid, written with the consultant's lists into one XML file
// and zipped into the archive the user named.

#include "Exchange/Backup/fmGlobalFileIO.h"
#include "Exchange/Export/fmExportDataset.h"
#include "Exchange/RecommendationFile.h"
#include "Exchange/TableObject.h"
#include "Exchange/XMLListExport.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QScopeGuard>

#include <cmath>

using namespace Exchange;

namespace {

// Choosing works as a cascade: the season fills the paddock list, the paddock sets the date range,
// and the dates load qryRecmd. Each step closes the query and empties FRecmdRecNums before it runs
// the next, so a change at the top refreshes everything below it. FRecmdRecNums holds the
// recommendation number of each loaded row, and painting, toggling and selecting all rely on its
// index matching the grid row. The selection lives in the grid's selection model and is turned
// into record numbers at export. DoXMLZIPExport supplies the archive around a writer callback such
// as DoExportRecommendations, which only fills the XML.
struct TShownColumn {
    const char* Field;
    const char* Title;
    int Width;
};

// The grid's columns; the farm and paddock titles take the user's terms.
const TShownColumn RecmdColumns[] = {
    {"RecNum", "Recmd. #", 60}, {"TheDate", "Date", 75},     {"Farm", "Farm", 80},          {"Pdk", "Paddock", 80},
    {"Crop", "Crop", 70},       {"Variety", "Variety", 70},  {"JobArea", "Area", 55},       {"Label1", "Activity", 110},
    {"Item", "Item", 110},      {"Rate", "Rate", 80},        {"StartOrRecheckedDate", "Re-Checked", 75},
};

// The text carries a :Season placeholder, so whoever appends it must also bind a Season value. The
// blanks at both ends let it stand directly between AND and ORDER BY.
QString SeasonWhere(const QString&)
{
    return QStringLiteral(" ([Year] = :Season) ");
}

} // namespace

// Returns a reference to one function-local value, so what a caller assigns is seen by later
// calls, from other instances of the form too, until the program ends. It starts at 0.
TDateTime& TfmExportDataset::DefaultNameTime()
{
    static TDateTime time = 0;
    return time;
}

// Creates the controls and wires their handlers but loads no data; ShowRecommendationsPage does
// that. The query and its data source belong to the form, while the visible controls are created
// on the page.
void TfmExportDataset::BuildRecommendationsPage(QWidget* page)
{
    lblRecommendations = new TLabel(page, QStringLiteral("lblRecommendations"), QStringLiteral("Step &1 : Select Recommendations to export..."));
    lblRecommendations->SetBounds(10, 6, 420, 16);
    lblRecmdSeason = new TLabel(page, QStringLiteral("lblRecmdSeason"), QStringLiteral("Season :"));
    lblRecmdSeason->SetBounds(10, 30, 60, 16);
    cbRecmdSeasons = new TComboBox(page, QStringLiteral("cbRecmdSeasons"));
    cbRecmdSeasons->SetBounds(75, 27, 90, 22);
    cbRecmdSeasons->SetStyle(csDropDownList);
    lblRecmdSeason->SetFocusControl(cbRecmdSeasons);
    lblRecmdPdk = new TLabel(page, QStringLiteral("lblRecmdPdk"), QStringLiteral("Farm / Paddock :"));
    lblRecmdPdk->SetBounds(180, 30, 100, 16);
    cbRecmdPdks = new TComboBox(page, QStringLiteral("cbRecmdPdks"));
    cbRecmdPdks->SetBounds(285, 27, 250, 22);
    cbRecmdPdks->SetStyle(csDropDownList);
    lblRecmdPdk->SetFocusControl(cbRecmdPdks);
    lblRecmdDateRange = new TLabel(page, QStringLiteral("lblRecmdDateRange"), QStringLiteral("Date Range :"));
    lblRecmdDateRange->SetBounds(10, 60, 80, 16);
    lblRecmdFrom = new TLabel(page, QStringLiteral("lblRecmdFrom"), QStringLiteral("From :"));
    lblRecmdFrom->SetBounds(95, 60, 40, 16);
    edRecmdDateFrom = new TDateTimePicker(page, QStringLiteral("edRecmdDateFrom"));
    edRecmdDateFrom->SetBounds(140, 57, 110, 22);
    lblRecmdFrom->SetFocusControl(edRecmdDateFrom);
    lblRecmdTo = new TLabel(page, QStringLiteral("lblRecmdTo"), QStringLiteral("To :"));
    lblRecmdTo->SetBounds(265, 60, 30, 16);
    edRecmdDateTo = new TDateTimePicker(page, QStringLiteral("edRecmdDateTo"));
    edRecmdDateTo->SetBounds(300, 57, 110, 22);
    lblRecmdTo->SetFocusControl(edRecmdDateTo);

    // The query gets its SQL only in edRecmdDateFromChange, so it stays closed until a season and
    // a paddock are chosen.
    qryRecmd = new TkxQuery(this);
    qryRecmd->SetName(QStringLiteral("qryRecmd"));
    qryRecmd->SetDatabaseName(QStringLiteral("TavLocal"));
    dsRecmd = new TDataSource(this);
    dsRecmd->SetDataSet(qryRecmd);
    grdRecmd = new TDBGrid(page, QStringLiteral("grdRecmd"));
    grdRecmd->SetBounds(10, 86, 730, 290);
    grdRecmd->SetOptions(dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgRowSelect | dgMultiSelect);
    grdRecmd->SetReadOnly(true);
    // Rows are chosen by the form's own toggling (a click, the space bar), never by the view itself.
    grdRecmd->setSelectionMode(QAbstractItemView::NoSelection);
    grdRecmd->SetDataSource(dsRecmd);
    // The toggle acts on the query's current record, not on the mouse position, so it takes no
    // coordinates from here.
    grdRecmd->OnMouseUp = [this](TObject*, TMouseButton button, TShiftState, int, int) {
        if (button == mbLeft)
            ToggleRecommendationSelection();
    };
    grdRecmd->OnKeyUp = [this](TObject*, Word& key, TShiftState) {
        if (key == VK_SPACE)
            ToggleRecommendationSelection();
    };
    // Colours alternate recommendations so that rows sharing a number read as one block.
    // Highlighted and selected rows keep their own colour, otherwise the band would hide the
    // selection.
    grdRecmd->OnCalcCellColors = [this](TObject*, TField*, bool highlight, TColor& color, TFont&) {
        const int row = grdRecmd->PaintingRow();
        // The list is emptied before the query is reloaded, so a row painted in between may have
        // no number yet; the range test keeps at() within bounds.
        if (highlight || row < 0 || row >= FRecmdRecNums.size())
            return;
        if (grdRecmd->selectionModel() && grdRecmd->selectionModel()->isRowSelected(row, QModelIndex()))
            return;
        if (RecmdBand(FRecmdRecNums.at(row)) == 1)
            color = TColor(RGB(230, 230, 255));
    };
    cbxRecmdSelectByRecNum = new TCheckBox(page, QStringLiteral("cbxRecmdSelectByRecNum"), QStringLiteral("Select Items by Recommendation"));
    cbxRecmdSelectByRecNum->SetBounds(10, 384, 250, 18);
    cbxRecmdSelectByRecNum->OnClick = [this](TObject*) {
        // The setting is stored only while the form is visible, so filling the box from the
        // configuration before the form appears does not write it back.
        if (isVisible())
            SetConfigBoolean(clUser, QStringLiteral("RecmdSelByRecNum"), cbxRecmdSelectByRecNum->Checked());
    };
    btnRecmdSelectNone = new TButton(page, QStringLiteral("btnRecmdSelectNone"), QStringLiteral("Select &None"));
    btnRecmdSelectNone->SetBounds(500, 380, 115, 25);
    btnRecmdSelectNone->OnClick = [this](TObject*) { SelectAllRecommendations(false); };
    btnRecmdSelectAll = new TButton(page, QStringLiteral("btnRecmdSelectAll"), QStringLiteral("Select &All"));
    btnRecmdSelectAll->SetBounds(625, 380, 115, 25);
    btnRecmdSelectAll->OnClick = [this](TObject*) { SelectAllRecommendations(true); };

    cbRecmdSeasons->OnChange = [this](TObject*) { cbRecmdSeasonsChange(); };
    cbRecmdPdks->OnChange = [this](TObject*) { cbRecmdPdksChange(); };
    // Both pickers share one handler because either end of the range needs the same reload. The
    // flag silences it while cbRecmdPdksChange sets the two dates itself.
    for (TDateTimePicker* edit : {edRecmdDateFrom, edRecmdDateTo})
        edit->OnChange = [this](TObject*) {
            if (!FRecmdDatesSetting)
                edRecmdDateFromChange();
        };
}

// Starts the page afresh: new colour bands, the stored selection mode, and the seasons of the
// current client with the latest first. The rest is filled by the cascade it starts at the end.
void TfmExportDataset::ShowRecommendationsPage()
{
    cbxRecmdSelectByRecNum->SetChecked(GetConfigBoolean(clUser, QStringLiteral("RecmdSelByRecNum"), true));
    FRecmdBands = std::make_unique<TRecommendationBands>();
    cbRecmdSeasons->Items().Clear();
    auto seasons = OpenQuery(QStringLiteral("SELECT DISTINCT [Year] FROM ExportRecommendations WHERE (ClientID = :ClientID) ORDER BY [Year] DESC"),
                             {{"ClientID", CurrentClientID()}}, ooReRaise);
    // Rows with a blank year are left out of the list, since a blank season would be offered as a
    // choice.
    for (; !seasons->Eof(); seasons->Next())
        if (!seasons->Fields().Fields(0)->AsString().trimmed().isEmpty())
            cbRecmdSeasons->Items().Add(seasons->Fields().Fields(0)->AsString());
    if (cbRecmdSeasons->Items().Count() > 0)
        cbRecmdSeasons->SetItemIndex(0);
    // Called directly, and also when no season was found, so that the paddock list, dates, grid
    // and buttons are brought to a matching empty state.
    cbRecmdSeasonsChange();
}

// Tests Active first, so IsEmpty is asked only of an open query. Selecting, toggling and exporting
// all depend on this answer.
bool TfmExportDataset::RecommendationRowsOpen() const
{
    return qryRecmd->Active() && !qryRecmd->IsEmpty();
}

// Rebuilds the paddock list for the chosen season. Without a season the list stays empty, its
// index stays below zero, and the later steps load no rows.
void TfmExportDataset::cbRecmdSeasonsChange()
{
    qryRecmd->Close();
    FRecmdRecNums.clear();
    cbRecmdPdks->Items().Clear();
    if (cbRecmdSeasons->ItemIndex() >= 0) {
        // This entry must stay at index 0: the queries add a paddock condition only for an index
        // above 0, so choosing it means no condition.
        cbRecmdPdks->Items().AddObject(QStringLiteral("All Areas"), nullptr);
        auto pdks = OpenQuery(QStringLiteral("SELECT DISTINCT Farm, Pdk, PdkID FROM ExportRecommendations WHERE (ClientID = :ClientID) AND")
                                  + SeasonWhere(cbRecmdSeasons->Text()) + QStringLiteral("ORDER BY Farm, Pdk"),
                              {{"ClientID", CurrentClientID()}, {"Season", cbRecmdSeasons->Text()}}, ooReRaise);
        // The paddock's ID is stored in the item's object slot as a plain number cast to a
        // pointer. It points to no object and must never be dereferenced or deleted, only cast
        // back.
        for (; !pdks->Eof(); pdks->Next())
            cbRecmdPdks->Items().AddObject(pdks->FieldByName(QStringLiteral("Farm"))->AsString() + QStringLiteral(" : ")
                                               + pdks->FieldByName(QStringLiteral("Pdk"))->AsString(),
                                           reinterpret_cast<TObject*>(qintptr(pdks->FieldByName(QStringLiteral("PdkID"))->AsInteger())));
        cbRecmdPdks->SetItemIndex(0);
    }
    cbRecmdPdksChange();
}

// Resets the date range to the earliest and latest recommendation of the chosen season and
// paddock, then loads the rows. Dates the user had picked before are replaced.
void TfmExportDataset::cbRecmdPdksChange()
{
    qryRecmd->Close();
    FRecmdRecNums.clear();
    // The condition text and the parameter list grow side by side; a placeholder added to one
    // needs its value in the other.
    QString where = QStringLiteral(" WHERE (ClientID = :ClientID)");
    TSQLParams params{{"ClientID", CurrentClientID()}};
    if (cbRecmdPdks->ItemIndex() > 0) {
        where += QStringLiteral(" AND (PdkID = :PdkID)");
        params.push_back({"PdkID", int(reinterpret_cast<qintptr>(cbRecmdPdks->Items().Objects(cbRecmdPdks->ItemIndex())))});
    }
    if (cbRecmdSeasons->ItemIndex() >= 0) {
        where += QStringLiteral(" AND") + SeasonWhere(cbRecmdSeasons->Text());
        params.push_back({"Season", cbRecmdSeasons->Text()});
    }
    // Today stands in when nothing matches: MIN and MAX without grouping still return one row, but
    // with nulls, and the null tests below then leave these values alone.
    TDateTime from = Date(), to = Date();
    auto range = OpenQuery(QStringLiteral("SELECT MIN(TheDate) AS FromDate, MAX(TheDate) AS ToDate FROM ExportRecommendations") + where, params, ooReRaise);
    if (!range->Eof()) {
        if (!range->FieldByName(QStringLiteral("FromDate"))->IsNull())
            from = range->FieldByName(QStringLiteral("FromDate"))->AsDateTime();
        if (!range->FieldByName(QStringLiteral("ToDate"))->IsNull())
            to = range->FieldByName(QStringLiteral("ToDate"))->AsDateTime();
    }
    if (double(from) > double(to))
        std::swap(from, to);
    // Setting two dates would otherwise fire the handler twice, the first time with a new start
    // and an old end. The flag holds it back and one explicit call afterwards loads the rows.
    FRecmdDatesSetting = true;
    // The whole part of a TDateTime is the day and the fraction the time, so 45000.75 becomes
    // 45000, the start of that day.
    edRecmdDateFrom->SetDate(std::floor(double(from)));
    edRecmdDateTo->SetDate(std::floor(double(to)));
    FRecmdDatesSetting = false;
    edRecmdDateFromChange();
}

// Loads the grid from the current season, paddock and dates; both pickers use it. It rebuilds the
// SQL, the row numbers, the columns and the display handlers on each run.
void TfmExportDataset::edRecmdDateFromChange()
{
    PushBusyCursor();
    // Runs on every way out, including the early return and an exception from Open, so the busy
    // cursor never stays and the buttons always reflect the rows now loaded.
    const auto done = qScopeGuard([this] {
        PopBusyCursor();
        UpdateButtons();
    });
    qryRecmd->Close();
    FRecmdRecNums.clear();
    // Leaving here keeps the query closed and the number list empty, which RecommendationRowsOpen
    // reports as nothing to export.
    if (cbRecmdSeasons->ItemIndex() < 0 || cbRecmdPdks->ItemIndex() < 0)
        return;
    QString sql = QStringLiteral("SELECT ExportRecommendations.* FROM ExportRecommendations WHERE (ClientID = :ClientID) AND")
                  + SeasonWhere(cbRecmdSeasons->Text());
    qryRecmd->Params().Clear();
    // The same index test decides below whether PdkID is bound; the two must agree, or the SQL and
    // its parameters no longer match.
    if (cbRecmdPdks->ItemIndex() > 0)
        sql += QStringLiteral(" AND (PdkID = :PdkID)");
    sql += QStringLiteral(" AND (TheDate >= :FromDate) AND (TheDate < :ToDate)");
    // RecNum comes first so that the rows of one recommendation are neighbours, which the colour
    // bands need to show them as a block. This order is also the order of the exported records.
    sql += QStringLiteral(" ORDER BY RecNum, TheDate, JobNo, Farm, Pdk, Crop, Variety, Label1");
    qryRecmd->SetSQLText(sql);
    qryRecmd->ParamByName(QStringLiteral("ClientID"))->SetAsInteger(CurrentClientID());
    qryRecmd->ParamByName(QStringLiteral("Season"))->SetAsString(cbRecmdSeasons->Text());
    if (cbRecmdPdks->ItemIndex() > 0)
        qryRecmd->ParamByName(QStringLiteral("PdkID"))->SetAsInteger(int(reinterpret_cast<qintptr>(cbRecmdPdks->Items().Objects(cbRecmdPdks->ItemIndex()))));
    // Whole days: the range's last day counts to its end.
    qryRecmd->ParamByName(QStringLiteral("FromDate"))->SetAsDateTime(std::floor(double(edRecmdDateFrom->Date())));
    // The upper bound is the next midnight and is itself excluded. With 45000 in the picker the
    // limit is 45001, so a row at 45000.99 is included and one at 45001 is not.
    qryRecmd->ParamByName(QStringLiteral("ToDate"))->SetAsDateTime(std::floor(double(edRecmdDateTo->Date())) + 1);
    qryRecmd->Open();
    // Reads the whole result once to record each row's number, so entry 0 belongs to record 1.
    // Painting and toggling can then look numbers up without moving the query.
    for (qryRecmd->First(); !qryRecmd->Eof(); qryRecmd->Next())
        FRecmdRecNums << qryRecmd->FieldByName(QStringLiteral("RecNum"))->AsInteger();
    qryRecmd->First();
    // The columns shown: the visible fields, the farm and paddock under the user's terms.
    grdRecmd->Columns().Clear();
    // The columns are cleared and added again on every load, so widths the user dragged last only
    // until the next change of season, paddock or date.
    for (const TShownColumn& c : RecmdColumns) {
        TColumn* column = grdRecmd->Columns().Add();
        column->SetFieldName(QString::fromLatin1(c.Field));
        QString title = QString::fromLatin1(c.Title);
        // The comparison is with the literal titles in RecmdColumns; renaming either one there
        // would stop the user's term from being applied.
        if (title == QLatin1String("Farm") || title == QLatin1String("Paddock"))
            title = TerminologyText(title);
        column->SetTitle(title);
        column->SetWidth(ScaleX(this, c.Width));
    }
    // These handlers change only the text shown; the field values the export reads stay as stored.
    // They are attached after Open, and a result without the field is passed over.
    if (TField* rate = qryRecmd->FindField(QStringLiteral("Rate")))
        rate->OnGetText = [](TField* sender, QString& text, bool) {
            if (sender->IsNull() || sender->AsString().trimmed().isEmpty()) {
                text.clear();
                return;
            }
            // The unit depends on the table the row came from: MachRecs and ManuRecs rows are
            // given in hours whatever their Unit field holds, while other rows show Unit.
            TDataSet* ds = sender->DataSet();
            const QString table = ds->FieldByName(QStringLiteral("TableName"))->AsString();
            const QString unit = table.compare(QLatin1String("MachRecs"), Qt::CaseInsensitive) == 0
                                         || table.compare(QLatin1String("ManuRecs"), Qt::CaseInsensitive) == 0
                                     ? QStringLiteral("Hrs")
                                     : ds->FieldByName(QStringLiteral("Unit"))->AsString();
            // At most three decimals are shown: 2.5 on a MachRecs row reads "2.5 Hrs". Trimming
            // removes the blank left behind when the unit is empty.
            text = (FormatFloat(QStringLiteral("#########0.###"), sender->AsFloat()) + QLatin1Char(' ') + unit).trimmed();
        };
    if (TField* rechecked = qryRecmd->FindField(QStringLiteral("StartOrRecheckedDate")))
        rechecked->OnGetText = [](TField* sender, QString& text, bool) {
            // A date of zero counts as not set, like null, and shows as blank rather than as the
            // calendar's base day.
            text = !sender->IsNull() && double(sender->AsDateTime()) > 0 ? DateToStr(sender->AsDateTime()) : QString();
        };
    if (TField* area = qryRecmd->FindField(QStringLiteral("JobArea")))
        area->OnGetText = [](TField* sender, QString& text, bool) {
            text = sender->IsNull() ? QString() : FormatFloat(QStringLiteral("#########.####"), sender->AsFloat());
        };
}

// Creates the bands on first need, because a cell may be painted before ShowRecommendationsPage
// has set them up.
int TfmExportDataset::RecmdBand(int recNum)
{
    if (!FRecmdBands)
        FRecmdBands = std::make_unique<TRecommendationBands>();
    return FRecmdBands->Band(recNum);
}

// Returns zero-based grid rows in ascending order. The selection model promises no order, so
// sorting is what makes the export follow the grid. With no rows loaded the list is empty.
QList<int> TfmExportDataset::SelectedRecommendationRows() const
{
    QList<int> rows;
    if (!grdRecmd->selectionModel() || !RecommendationRowsOpen())
        return rows;
    for (const QModelIndex& index : grdRecmd->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Flips the current record's row, or its whole recommendation when the check box is set. Mouse and
// space bar both end here, and the buttons are refreshed on each path.
void TfmExportDataset::ToggleRecommendationSelection()
{
    QItemSelectionModel* selection = grdRecmd->selectionModel();
    if (!selection || !RecommendationRowsOpen()) {
        UpdateButtons();
        return;
    }
    // RecNo counts from 1 and grid rows from 0, so record 1 is row 0. A number outside the loaded
    // rows changes nothing.
    const int row = qryRecmd->RecNo() - 1;
    if (row < 0 || row >= FRecmdRecNums.size()) {
        UpdateButtons();
        return;
    }
    // The new state is taken once, from the current row, and then given to every row marked. If
    // rows 3 to 5 share a number and only 4 is selected, a click on 3 selects all three.
    const bool select = !selection->isRowSelected(row, QModelIndex());
    const auto mark = [&](int r) {
        const QModelIndex index = grdRecmd->model()->index(r, 0);
        selection->select(index, (select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
    };
    if (cbxRecmdSelectByRecNum->Checked()) {
        const int recNum = FRecmdRecNums.at(row);
        // The whole list is searched, so rows with the same number are found wherever they stand.
        for (int r = 0; r < FRecmdRecNums.size(); ++r)
            if (FRecmdRecNums.at(r) == recNum)
                mark(r);
    } else {
        mark(row);
    }
    UpdateButtons();
}

// Also clears the selection when all rows are asked for but none are loaded.
void TfmExportDataset::SelectAllRecommendations(bool all)
{
    if (QItemSelectionModel* selection = grdRecmd->selectionModel()) {
        if (all && RecommendationRowsOpen())
            grdRecmd->selectAll();
        else
            selection->clearSelection();
        // A view in NoSelection mode may ignore selectAll. If nothing was selected, each row is
        // selected through the model, which that mode does not restrict.
        if (all && RecommendationRowsOpen() && selection->selectedRows().isEmpty())
            for (int r = 0; r < FRecmdRecNums.size(); ++r)
                selection->select(grdRecmd->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    UpdateButtons();
}

// Writes the lists first and the chosen recommendation rows after them. It throws if no rows are
// loaded, returns false once an error has been shown, and lets EAbort pass to the caller.
bool TfmExportDataset::DoExportRecommendations(TDataExportXML& writer)
{
    const QString context = QStringLiteral("DoExportRecommendations - Export Config Lists");
    if (!RecommendationRowsOpen())
        throw Exception(QStringLiteral("No Records To Export!"));
    // The selection is read once before any messages are processed, so the set of rows to write is
    // fixed from here on.
    const QList<int> rows = SelectedRecommendationRows();
    pg->SetMax(100);
    pg->SetPosition(0);
    if (Application)
        Application->ProcessMessages();
    PushBusyCursor();
    EnableControls(false);
    // Restores the progress bar, the controls and the cursor on success, failure and abort alike;
    // it is declared outside the try block so that it also covers the handlers.
    const auto restore = qScopeGuard([this] {
        pg->SetPosition(0);
        EnableControls(true);
        PopBusyCursor();
    });
    try {
        // The consultant's lists, each with rows; a list without rows has no element.
        auto catalogue = NewTableCatalogue();
        AddRecommendationListTables(*catalogue);
        // Every list row carries its identity across datasets: rows without one get one first.
        QStringList tables;
        for (int i = 0; i < catalogue->Count(); ++i)
            tables << catalogue->Strings(i);
        UpdateFieldsOnExport(tables, {QStringLiteral("URI")}, pg);
        TkxQuery query;
        query.SetDatabaseName(QStringLiteral("TavLocal"));
        for (int i = 0; i < catalogue->Count(); ++i) {
            const QString table = catalogue->Strings(i);
            query.Close();
            query.SetSQLText(ListExportSQL(table));
            OpenDataset(&query, 0);
            if (query.Active() && !query.IsEmpty()) {
                query.First();
                // Lists are written as complete tables with their own tags. The recommendation
                // rows further down use the opposite settings, because their enclosing element is
                // written by hand.
                writer.WriteTableTags = true;
                writer.SingleRecord = false;
                writer.WriteTable(table, &query);
            }
            // The position is the share of lists started: the fourth of twelve gives 3 / 12 * 100
            // = 25. Converting to double first avoids an integer division that would give 0.
            pg->SetPosition(int(double(i) / catalogue->Count() * 100));
            if (Application)
                Application->ProcessMessages();
        }
        query.Close();
        pg->SetPosition(0);

        // The chosen rows, one record each, in the grid's order.
        const TBookmark here = qryRecmd->GetBookmark();
        // The loop moves the query that the grid displays. Disabling its controls stops the grid
        // from following each step, and the guard returns to the user's record before enabling
        // them again.
        qryRecmd->DisableControls();
        const auto back = qScopeGuard([&] {
            if (qryRecmd->BookmarkValid(here))
                qryRecmd->GotoBookmark(here);
            else
                qryRecmd->First();
            qryRecmd->EnableControls();
        });
        writer.WriteTableTags = false;
        writer.SingleRecord = true;
        writer.WriteLine(QStringLiteral("    <") + RecommendationTableName + QLatin1Char('>'));
        // Declared after the guard that restores the query, so it runs before it. The element is
        // closed even when writing a record throws.
        const auto closing = qScopeGuard([&] { writer.WriteLine(QStringLiteral("    </") + RecommendationTableName + QLatin1Char('>')); });
        for (int i = 0; i < rows.size(); ++i) {
            // Rows are zero-based while record numbers start at 1, hence the + 1. A row beyond the
            // present record count is skipped rather than sought.
            if (rows.at(i) + 1 > qryRecmd->RecordCount())
                continue;
            qryRecmd->SetRecNo(rows.at(i) + 1);
            writer.WriteRecommendationRecord(qryRecmd);
            pg->SetPosition(int(double(i) / rows.size() * 100));
        }
    } catch (const EAbort&) {
        // An abort goes on to the caller without a message. This handler has to come before the
        // general one, which could otherwise take it and show an error.
        throw;
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, context);
        return false;
    }
    return true;
}

// Runs the writer into a temporary XML file, then checks the target drive, replaces the old
// archive and zips. The result is true only for a finished archive; cancelling and reported errors
// give false.
bool TfmExportDataset::DoXMLZIPExport(const QString& caption, const std::function<bool(TDataExportXML&)>& writer, const QString& fileName)
{
    if (!writer)
        throw Exception(QStringLiteral("DoXMLZipExport - Processing Func not defined!"));
    const QString archive = RecommendationArchiveName(fileName);
    bool result = false;
    try {
        CreateGlobalFileIO();
        TfmGlobalFileIO* io = GlobalFileIO();
        // Set up right after the file service is created, so every later return or exception frees
        // it. The XML file lies in its temporary folder, so zipping must be done before this runs.
        const auto freeIO = qScopeGuard([this] {
            pg->SetPosition(0);
            if (Application)
                Application->ProcessMessages();
            ResetBusyCursor();
            // The operation's own temporary folder goes with the file service; no file of the
            // user's folders is touched.
            FreeGlobalFileIO();
        });
        // The options are set afresh for this run: no catalogue, no password and no deleting of
        // old archives.
        io->CatalogFileName.clear();
        io->Password.clear();
        io->DeleteOldArchives = false;
        io->OldArchivesDeleted = false;
        io->MessageCaption = caption;
        io->TargetFolder = QFileInfo(archive).absolutePath() + QLatin1Char('/');
        io->DriveLetter = QFileInfo(archive).absolutePath();
        io->ProgressBar = pg;
        io->Cancelled = false;
        pg->SetMax(100);
        pg->SetPosition(0);
        PushBusyCursor();

        const QString xmlFile = io->TempFolder() + QLatin1Char('/') + RecommendationEntryName(archive);
        if (QFileInfo::exists(xmlFile))
            QFile::remove(xmlFile);
        {
            // The block ends the XML writer's life before zipping begins, so the archive receives
            // a closed, complete file.
            TDataExportXML xml;
            xml.CreateXMLTextFile(xmlFile);
            xml.WriteHeader();
            const bool written = writer(xml);
            // The writer has already told the user why it failed. The file is closed without
            // closing tags, and the existing archive has not been touched yet.
            if (!written) {
                xml.CloseXMLTextFile();
                PopBusyCursor();
                return false;
            }
            xml.WriteClosingTags();
            xml.CloseXMLTextFile();
        }
        bool cancelled = false;
        WaitForDrive(io->TargetFolder, caption, cancelled);
        // Asks again until the drive is ready or the user cancels; the loop needs no body because
        // the check does the waiting and sets the flag.
        while (!cancelled && !CheckDriveReady(io->TargetFolder, caption, cancelled)) {
        }
        if (cancelled || io->Cancelled) {
            PopBusyCursor();
            return false;
        }
        // The old archive is removed only after the XML has been written and the drive is ready,
        // so an earlier failure or cancel leaves it in place. Write permission is added first
        // because a read-only file may refuse deletion.
        if (QFileInfo::exists(archive)) {
            QFile(archive).setPermissions(QFile(archive).permissions() | QFileDevice::WriteOwner);
            if (!QFile::remove(archive))
                ShowInfoMessage(caption, QStringLiteral("Please Note"), QStringLiteral("Cant remove existing compressed file ") + archive);
        }
        if (!PrepareDestination(io->TargetFolder, caption, true, io->Cancelled, io->FirstMedia, io->DeleteOldArchives, io->OldArchivesDeleted)) {
            io->Cancelled = true;
            PopBusyCursor();
            return false;
        }
        // A cancel during zipping counts as failure even when ZipFiles itself reports success.
        result = io->ZipFiles(archive, {xmlFile}) && !io->Cancelled;
        PopBusyCursor();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, QStringLiteral("DoXMLZIPExport - ") + caption);
        return false;
    }
    return result;
}
