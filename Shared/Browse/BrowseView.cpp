/*
 * Shows a dataset in a modal grid where the user sorts, filters, freezes, prints and exports
 * columns, then puts the query back as it was. BrowseDataset is the way in: it saves the query's
 * state, swaps a crosstab for a scratch copy, and calls Attach before showing the form. Attach
 * records the base filter and the opening captions, then applies the stored layout. Later clicks
 * change SortOrder, SelectedColumns and FFrozen, and RefreshCaptions rebuilds the titles from the
 * opening captions. Closing offers to save that layout under a key made from the dataset's name.
 */
#include "Shared/Browse/BrowseView.h"
#include "Shared/Common/ExportHooks.h"
#include "Shared/Shell/UserCaps.h"

#include "Shared/Shell/BaseForms.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/NotImplemented.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilCopy.h"
#include "Shared/db/dbUtilDatabases.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QRegularExpression>
#include <QScopeGuard>

namespace {

// The scratch table that holds a crosstab's rows while it is browsed; made at run time in the user's
// own work database, with the crosstab's columns.
const QString CrosstabCopy = QStringLiteral("ZTempTable");

// Blob fields and calculated fields are refused for sorting. The title-click handler asks this
// before it calls TitleClick, so a refused column does not enter SortOrder by that route.
bool IsUnsortable(TField* field)
{
    return IsBlobType(field->DataType()) || field->FieldKind() == fkCalculated;
}

} // namespace

// Turns a menu or button caption into a window title. The doubled ampersand, an escaped literal
// one, has to be replaced first; otherwise the removal of accelerator marks would swallow it.
// "Crops && &Fields" becomes "Crops and Fields".
QString BrowseCaption(const QString& caption)
{
    QString text = caption;
    text.replace(QStringLiteral("&&"), QStringLiteral("and"));
    text.remove(QLatin1Char('&'));
    return text;
}

// Gives the config domain under which a layout is stored. The cut at 20 characters leaves room for
// 18 of the name after "BV", so names alike in their first 18 characters share one layout. An
// empty name gives an empty key, which LoadLayout, SaveLayout and AskToSaveLayout take as "no
// layout is kept".
QString BrowseLayoutKey(const QString& componentName)
{
    if (componentName.isEmpty())
        return QString();
    return (QStringLiteral("BV") + componentName).left(20);
}

// Builds the controls and wires the handlers; no dataset is known yet, which is why FDataSet is
// tested for null in the handlers' code. The data source has no owner and is deleted by the
// destructor.
TBrowseViewForm::TBrowseViewForm(TComponent* owner) : TForm(owner, QStringLiteral("BrowseViewForm"))
{
    SetCaption(QStringLiteral("Browser"));
    resize(750, 525);
    setMinimumWidth(700);
    Freeze = new TButton(this, QStringLiteral("Freeze"), QStringLiteral("&Freeze Columns"));
    Freeze->SetBounds(5, 5, 100, 25);
    UnFreeze = new TButton(this, QStringLiteral("UnFreeze"), QStringLiteral("&UnFreeze Columns"));
    UnFreeze->SetBounds(110, 5, 110, 25);
    ChooseFilter = new TButton(this, QStringLiteral("ChooseFilter"), QStringLiteral("&Filter..."));
    ChooseFilter->SetBounds(225, 5, 75, 25);
    PrintPreview = new TButton(this, QStringLiteral("PrintPreview"), QStringLiteral("Print Preview..."));
    PrintPreview->SetBounds(305, 5, 95, 25);
    btnExport = new TButton(this, QStringLiteral("btnExport"), QStringLiteral("Export..."));
    btnExport->SetBounds(405, 5, 75, 25);
    btnProcessInventory = new TButton(this, QStringLiteral("btnProcessInventory"), QStringLiteral("Process Inventory"));
    btnProcessInventory->SetBounds(485, 5, 110, 25);
    btnProcessInventory->SetVisible(false);
    HelpButton = new TButton(this, QStringLiteral("HelpButton"), QStringLiteral("&Help"));
    HelpButton->SetBounds(600, 5, 65, 25);
    CloseButton = new TButton(this, QStringLiteral("CloseButton"), QStringLiteral("&Close"));
    CloseButton->SetBounds(670, 5, 70, 25);
    HelpButton->SetAnchors(akRight | akTop);
    CloseButton->SetAnchors(akRight | akTop);
    CloseButton->SetCancel(true);
    CloseButton->SetModalResult(mrOk);
    PrintMode = new TSpeedButton(this, QStringLiteral("PrintMode"), QStringLiteral("Select Print/Export Columns"));
    PrintMode->SetBounds(5, 35, 180, 22);
    SortMode = new TSpeedButton(this, QStringLiteral("SortMode"), QStringLiteral("Set Column Sort Order"));
    SortMode->SetBounds(190, 35, 160, 22);
    // Sharing one group index makes the two buttons exclusive, so the form is in either print mode
    // or sort mode. TitleClick relies on this: it tests SortMode alone and treats everything else
    // as column selection.
    for (TSpeedButton* b : {PrintMode, SortMode})
        b->SetGroupIndex(1);
    PrintMode->SetDown(true);
    btnSelectAll = new TButton(this, QStringLiteral("btnSelectAll"), QStringLiteral("Select All Columns"));
    btnSelectAll->SetBounds(355, 35, 150, 22);
    BrowseGrid = new TwwDBGrid(this, QStringLiteral("BrowseGrid"));
    BrowseGrid->SetBounds(5, 62, 740, 455);
    BrowseGrid->SetAnchors(akLeft | akTop | akRight | akBottom);
    BrowseGrid->SetTitleButtons(true);
    BrowseGrid->SetTitleLines(2);
    Source = new TDataSource(nullptr);

    // A title click passes sort choice 0, which means ascending. The check for unsortable columns
    // applies in sort mode alone, because a blob or calculated column may still be selected for
    // printing or export.
    BrowseGrid->OnTitleButtonClick = [this](TObject*, const QString& field) {
        if (SortMode->Down()) {
            TField* f = FDataSet ? FDataSet->FindField(field) : nullptr;
            if (f && IsUnsortable(f)) {
                ShowInfoMessage(windowTitle(), QStringLiteral("Please Note"),
                                QStringLiteral("You cannot sort the records by this column.\n\nPlease select another column."), 5, 2);
                return;
            }
        }
        TitleClick(field, 0);
    };
    // Select All works on the print selection and so is enabled in print mode alone. The repaint
    // lets the grid redraw for the new mode.
    for (TSpeedButton* b : {PrintMode, SortMode})
        b->OnClick = [this](TObject*) {
            btnSelectAll->SetEnabled(PrintMode->Down());
            BrowseGrid->viewport()->update();
        };
    btnSelectAll->OnClick = [this](TObject*) { SelectAllClick(); };
    PrintPreview->OnClick = [this](TObject*) { PrintClick(false); };
    btnExport->OnClick = [this](TObject*) { PrintClick(true); };
    Freeze->OnClick = [this](TObject*) { FreezeColumns(1); };
    UnFreeze->OnClick = [this](TObject*) { FreezeColumns(-1); };
    ChooseFilter->OnClick = [this](TObject*) { ChooseFilterClick(); };
    // Bold type is how a frozen column is marked. The test runs for each cell drawn, so
    // IsFrozenField should stay cheap.
    BrowseGrid->OnCalcCellColors = [this](TObject*, TField* field, bool, TColor&, TFont& font) {
        if (field && IsFrozenField(field->FieldName()))
            font.Style |= fsBold;
    };
    // Cancel in the save question sets canClose to false and keeps the browser open.
    OnCloseQuery = [this](TObject*, bool& canClose) { canClose = AskToSaveLayout(); };
}

TBrowseViewForm::~TBrowseViewForm()
{
    // The grid lets go of the data source before it is deleted, since the grid is a child of the
    // form and outlives this destructor's body.
    BrowseGrid->SetDataSource(nullptr);
    delete Source;
}

// Connects the form to a dataset and must run before the form is shown. The order matters: the
// dataset is opened first so that its fields exist, the captions are cleaned and recorded next,
// and the layout is loaded last because it looks up fields by name and may bring a sort order with
// it.
void TBrowseViewForm::Attach(TDataSet* dataSet)
{
    FDataSet = dataSet;
    Source->SetDataSet(dataSet);
    BrowseGrid->SetDataSource(Source);
    // Only a user who may maintain the configuration edits rows through the browser.
    TTavPermission* rights = TavPermission();
    BrowseGrid->SetReadOnly(!(rights && rights->GlobalRights && rights->GlobalRights->ConfigAdmin && rights->GlobalRights->ConfigAdmin->GetWrite()));
    if (!dataSet->Active())
        dataSet->Open();
    // The filter the dataset arrived with is a fixed condition: ChooseFilterClick joins the user's
    // criteria to it and falls back to it. A filter text that is present but switched off counts
    // as none.
    FBaseFilter = dataSet->Filtered() ? dataSet->Filter() : QString();
    OpeningCaptions.clear();
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
        TField* f = dataSet->Fields().Fields(i);
        QString label = f->DisplayLabel();
        // Totals columns lose their prefix, so "SumOfArea" is shown as "Area".
        if (label.contains(QStringLiteral("sumof"), Qt::CaseInsensitive))
            label.remove(QStringLiteral("SumOf"), Qt::CaseInsensitive);
        // The user's words (farm, paddock, livestock unit) in the titles and the printed captions.
        if (ApplyTerminology(ClassName(), label))
            label.remove(TerminologyMarker);
        f->SetDisplayLabel(label);
        OpeningCaptions << qMakePair(f->FieldName(), label);
    }
    LoadLayout();
    // ApplySortOrder refreshes the captions itself on leaving, so one of the two calls is enough.
    if (SortOrder.isEmpty())
        RefreshCaptions();
    else
        ApplySortOrder();
}

// Handles a click according to the mode. In sort mode, choice 0 sorts ascending, 1 descending, and
// 2 takes the column out of the order. In print mode, sortChoice is ignored and the click toggles
// the column in SelectedColumns.
void TBrowseViewForm::TitleClick(const QString& fieldName, int sortChoice)
{
    LayoutChanged = true;
    if (SortMode->Down()) {
        int at = -1;
        for (int i = 0; i < SortOrder.size(); ++i)
            if (SortOrder[i].first.compare(fieldName, Qt::CaseInsensitive) == 0)
                at = i;
        if (sortChoice == 2) {
            if (at >= 0)
                SortOrder.removeAt(at);
        } else if (at >= 0) {
            // A column that is already sorted keeps its rank and changes direction alone. With
            // Farm first and Date second, choice 1 on Farm gives Farm descending, still ahead of
            // Date.
            SortOrder[at].second = sortChoice;
        } else {
            SortOrder << qMakePair(fieldName, sortChoice);
        }
        ApplySortOrder();
        return;
    }
    const int i = SelectedColumns.indexOf(fieldName);
    if (i >= 0)
        SelectedColumns.removeAt(i);
    else
        SelectedColumns << fieldName;
    RefreshCaptions();
}

// Passes SortOrder on to the query as two parallel strings, a field list and one direction letter
// per field. Farm ascending followed by Date descending gives "Farm;Date" and "AD". The letters
// must stay in step with the names, so both are built in the same loop.
void TBrowseViewForm::ApplySortOrder()
{
    // The guard refreshes the titles on each way out: the early return for a dataset that is no
    // TQuery, the normal end, and an exception from SetQuerySortOrder.
    const auto captions = qScopeGuard([this] { RefreshCaptions(); });
    // The third title line makes room for the sort mark that RefreshCaptions appends after "~".
    BrowseGrid->SetTitleLines(SortOrder.isEmpty() ? 2 : 3);
    auto* query = dynamic_cast<TQuery*>(FDataSet);
    if (!query || SortOrder.isEmpty())
        return;
    QStringList fields;
    QString directions;
    for (const auto& [field, direction] : SortOrder) {
        fields << field;
        directions += direction == 1 ? QLatin1Char('D') : QLatin1Char('A');
    }
    SetQuerySortOrder(query, fields.join(QLatin1Char(';')), directions);
}

// Rebuilds each title from its opening caption instead of the current label, so sort marks cannot
// pile up over repeated calls. A column captioned "Area" that is second in the order and
// descending becomes "Area~(Z-A) 2"; the number is its rank, counted from 1.
void TBrowseViewForm::RefreshCaptions()
{
    if (!FDataSet)
        return;
    for (const auto& [name, label] : OpeningCaptions) {
        // Fields are looked up afresh by name, so no field pointer is held across a change to the
        // query; a name that is gone is passed over.
        TField* f = FDataSet->FindField(name);
        if (!f)
            continue;
        QString caption = label;
        for (int k = 0; k < SortOrder.size(); ++k)
            if (SortOrder[k].first.compare(name, Qt::CaseInsensitive) == 0)
                caption += (SortOrder[k].second == 1 ? QStringLiteral("~(Z-A) ") : QStringLiteral("~(A-Z) ")) + QString::number(k + 1);
        f->SetDisplayLabel(caption);
    }
    // With no rows the grid is disabled, which also stops title clicks until a refresh finds rows
    // again.
    BrowseGrid->setEnabled(!FDataSet->IsEmpty());
    btnSelectAll->SetEnabled(PrintMode->Down());
    BrowseGrid->viewport()->update();
}

// Names the visible columns from left to right. SelectAllClick uses it as the full selection, and
// PrintClick uses it to put the chosen columns in screen order.
QStringList TBrowseViewForm::GridFields() const
{
    QStringList fields;
    for (int i = 0; i < BrowseGrid->VisibleColumnCount(); ++i)
        if (TColumn* c = BrowseGrid->VisibleColumn(i))
            fields << c->FieldName();
    return fields;
}

void TBrowseViewForm::SelectAllClick()
{
    // The button's caption doubles as the toggle's state, so its wording here must match the text
    // given in the constructor.
    if (btnSelectAll->Caption() == QLatin1String("Select All Columns")) {
        // Every column of the grid: the hidden keys of the query are no columns.
        SelectedColumns = GridFields();
        btnSelectAll->SetCaption(QStringLiteral("De-Select All Columns"));
    } else {
        SelectedColumns.clear();
        btnSelectAll->SetCaption(QStringLiteral("Select All Columns"));
    }
    BrowseGrid->viewport()->update();
}

// Moves the frozen count up or down by one, whatever the size of delta. At either limit it returns
// early, so a click that changes nothing does not lead to the save question on closing.
void TBrowseViewForm::FreezeColumns(int delta)
{
    if (!FDataSet)
        return;
    if (delta > 0 && FFrozen < FDataSet->FieldCount())
        ++FFrozen;
    else if (delta < 0 && FFrozen > 0)
        --FFrozen;
    else
        return;
    LayoutChanged = true;
    BrowseGrid->viewport()->update();
}

bool TBrowseViewForm::IsFrozenField(const QString& fieldName) const
{
    // FFrozen is limited by the number of fields, which can exceed the visible columns when some
    // fields are hidden. Capping it here keeps the index within the grid.
    const int shown = qMin(FFrozen, BrowseGrid->VisibleColumnCount());
    for (int i = 0; i < shown; ++i)
        if (BrowseGrid->VisibleColumn(i)->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString TBrowseViewForm::LayoutKey() const
{
    return FDataSet ? BrowseLayoutKey(FDataSet->Name()) : QString();
}

// Reads the current user's stored layout into SortOrder, SelectedColumns and FFrozen, which are
// reset first so that nothing remains from an earlier dataset. The dataset must be open, as fields
// are found by name. A failure is reported and browsing goes on with whatever was read up to then.
void TBrowseViewForm::LoadLayout()
{
    SortOrder.clear();
    SelectedColumns.clear();
    FFrozen = 0;
    const QString key = LayoutKey();
    if (key.isEmpty())
        return;
    // Rows are stored in column order, not sort order. Keying the map by rank puts the sort
    // columns back in sequence; if two rows held the same rank, the later one would replace the
    // earlier.
    QMap<int, QPair<QString, int>> sorted;
    try {
        TDBDataSet* rows = OpenConfig(clUser, key);
        for (rows->First(); !rows->Eof(); rows->Next()) {
            // A stored field the query no longer has is passed over.
            TField* field = FDataSet->FindField(rows->FieldByName(QStringLiteral("Value1"))->AsString());
            if (!field)
                continue;
            const int width = rows->FieldByName(QStringLiteral("Value3"))->AsString().toInt();
            if (width > 0)
                field->SetDisplayWidth(width);
            // Value4 is a bit set: 1 marks a column selected for printing, 2 a frozen one, so 3
            // means both. Text that is no number reads as 0, meaning neither.
            const int flags = rows->FieldByName(QStringLiteral("Value4"))->AsString().toInt();
            if (flags & 1)
                SelectedColumns << field->FieldName();
            if (flags & 2)
                ++FFrozen;
            // The sign of Value5 carries the direction and its size the rank. "-2" means second
            // and descending, "1" first and ascending, and 0 unsorted, which is why ranks start at
            // 1.
            const int sort = rows->FieldByName(QStringLiteral("Value5"))->AsString().toInt();
            if (sort != 0)
                sorted.insert(qAbs(sort), qMakePair(field->FieldName(), sort < 0 ? 1 : 0));
        }
        CloseConfig(clUser);
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TBrowseViewForm.LoadLayout()"));
    }
    FFrozen = qMin(FFrozen, FDataSet->FieldCount());
    for (const auto& entry : sorted)
        SortOrder << entry;
}

// Replaces the stored layout with one row per visible column that has a field. The old rows are
// cleared first, since appending to them would leave duplicates. Exceptions pass to the caller,
// and AskToSaveLayout reports them.
void TBrowseViewForm::SaveLayout()
{
    const QString key = LayoutKey();
    if (key.isEmpty())
        return;
    ClearConfigDomain(clUser, key);
    TDBDataSet* rows = OpenConfig(clUser, key);
    for (int i = 0; i < BrowseGrid->VisibleColumnCount(); ++i) {
        TColumn* column = BrowseGrid->VisibleColumn(i);
        TField* field = column->Field();
        if (!field)
            continue;
        int flags = SelectedColumns.contains(field->FieldName(), Qt::CaseInsensitive) ? 1 : 0;
        // Being frozen depends on position: the first FFrozen visible columns get the flag.
        // LoadLayout counts the flags to get the number back.
        if (i < FFrozen)
            flags |= 2;
        // The encoding must mirror LoadLayout. The second sort column, if descending, has k = 1
        // and is written as -2.
        int sort = 0;
        for (int k = 0; k < SortOrder.size(); ++k)
            if (SortOrder[k].first.compare(field->FieldName(), Qt::CaseInsensitive) == 0)
                sort = SortOrder[k].second == 1 ? -(k + 1) : k + 1;
        rows->Append();
        rows->FieldByName(QStringLiteral("Domain"))->SetAsString(key);
        rows->FieldByName(QStringLiteral("UserName"))->SetAsString(ConfigUserName());
        rows->FieldByName(QStringLiteral("Value1"))->SetAsString(field->FieldName());
        rows->FieldByName(QStringLiteral("Value2"))->SetAsString(QString::number(field->Index()));
        rows->FieldByName(QStringLiteral("Value3"))->SetAsString(QString::number(field->DisplayWidth()));
        rows->FieldByName(QStringLiteral("Value4"))->SetAsString(QString::number(flags));
        rows->FieldByName(QStringLiteral("Value5"))->SetAsString(QString::number(sort));
        rows->Post();
    }
    CloseConfig(clUser);
}

// Returns whether the form may close. It asks nothing when the layout is unchanged or has no key
// to be stored under. Cancel returns false and leaves LayoutChanged set, so the next attempt asks
// again.
bool TBrowseViewForm::AskToSaveLayout()
{
    if (!LayoutChanged || LayoutKey().isEmpty())
        return true;
    switch (AskYesNoCancel(windowTitle() + QStringLiteral("..."), QStringLiteral("Confirmation"),
                           QStringLiteral("\nSave changes to the layout for this view?"), 4, 2)) {
    case mrCancel:
        return false;
    case mrYes:
        try {
            SaveLayout();
        } catch (const std::exception& e) {
            // A failed save is reported but does not hold the window open.
            ShowError(e, QStringLiteral("TBrowseViewForm.SaveLayout()"));
        }
        break;
    default:
        break;
    }
    LayoutChanged = false;
    return true;
}

// Lets the user edit the filter criteria and applies them together with the base filter. The
// dialog starts from the last criteria that were applied, and Cancel leaves everything untouched.
void TBrowseViewForm::ChooseFilterClick()
{
    if (!FDataSet)
        return;
    TBrowseFilterForm dialog(this, OpeningCaptions);
    dialog.SetCriteria(FilterCriteria);
    dialog.cbMatchAny->SetChecked(FilterMatchAny);
    if (dialog.ShowModal() != mrOk)
        return;
    const QList<QPair<QString, QString>> criteria = dialog.Criteria();
    const bool matchAny = dialog.cbMatchAny->Checked();
    const QString own = BrowseFilterText(criteria, matchAny);
    QString filter = own;
    // The brackets keep an OR in the user's part from letting in rows that the base filter
    // excludes. Both texts go into one arg call, so a "%2" inside the base filter is not taken for
    // a placeholder.
    if (!FBaseFilter.isEmpty())
        filter = own.isEmpty() ? FBaseFilter : QStringLiteral("(%1) AND (%2)").arg(FBaseFilter, own);
    FDataSet->DisableControls();
    // Pairs with DisableControls on each way out, so that an error cannot leave the grid cut off
    // from the dataset.
    const auto enable = qScopeGuard([this] {
        FDataSet->EnableControls();
        RefreshCaptions();
    });
    try {
        FDataSet->SetFilter(filter);
        FDataSet->SetFiltered(!filter.isEmpty());
        FDataSet->First();
        // Stored after the filter has been accepted, so criteria that raised an error are not
        // offered again when the dialog is next opened.
        FilterCriteria = criteria;
        FilterMatchAny = matchAny;
    } catch (const std::exception& e) {
        // The rows stay as they were before this filter: every row the dataset came with.
        try {
            FDataSet->SetFilter(FBaseFilter);
            FDataSet->SetFiltered(!FBaseFilter.isEmpty());
        } catch (const std::exception&) {
        }
        ShowInfoMessage(windowTitle(), QStringLiteral("Problem"),
                        QStringLiteral("The filter could not be applied.\n\n") + ErrorMessage(e), 1, 2);
    }
}

namespace {

// The filter language's literal of a value: single quotes, each quote inside doubled.
QString FilterLiteral(const QString& value)
{
    return QuotedStr(value);
}

} // namespace

// Builds the filter expression from pairs of field and typed value. For field Crop, "Wheat* or
// null" gives "([Crop] = 'Wheat*' OR [Crop] IS NULL)". Blank values are skipped, and if nothing is
// left the result is empty, which the caller takes as no filter of the user's own. The brackets
// around each field's part keep its own joins apart from the AND or OR between fields.
QString BrowseFilterText(const QList<QPair<QString, QString>>& criteria, bool matchAny)
{
    // White space is required on both sides of the joining word, so "Sandford" is not split
    // although it contains both "and" and "or".
    static const QRegularExpression joins(QStringLiteral("\\s+(or|and)\\s+"), QRegularExpression::CaseInsensitiveOption);
    QStringList parts;
    for (const auto& [field, value] : criteria) {
        const QString trimmed = value.trimmed();
        if (trimmed.isEmpty())
            continue;
        const QString name = QLatin1Char('[') + field + QLatin1Char(']');
        QString part;
        int from = 0;
        QString join;
        // Adds one comparison to the field's part, preceded by the join found before it; the first
        // term has none. The word "null" in either case becomes IS NULL, because a comparison with
        // = does not find empty fields.
        auto term = [&](const QString& text) {
            const QString t = text.trimmed();
            const QString test = t.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0 ? name + QStringLiteral(" IS NULL")
                                                                                               : name + QStringLiteral(" = ") + FilterLiteral(t);
            part += join.isEmpty() ? test : QLatin1Char(' ') + join + QLatin1Char(' ') + test;
        };
        for (auto it = joins.globalMatch(trimmed); it.hasNext();) {
            const auto m = it.next();
            // The term is added before join is updated, because it belongs to the joining word in
            // front of it, not the one just matched. The text after the last match is added once
            // the loop is done.
            term(trimmed.mid(from, m.capturedStart() - from));
            join = m.captured(1).toUpper();
            from = m.capturedEnd();
        }
        term(trimmed.mid(from));
        parts << QLatin1Char('(') + part + QLatin1Char(')');
    }
    return parts.join(matchAny ? QStringLiteral(" OR ") : QStringLiteral(" AND "));
}

// One edit box serves all the fields: FValues holds the text typed for each field name, and
// FCurrent names the field whose text is in the box. The combo box is filled in the order of
// FFields, so its item index can be used directly as an index into that list.
TBrowseFilterForm::TBrowseFilterForm(TComponent* owner, const QList<QPair<QString, QString>>& fields)
    : TForm(owner, QStringLiteral("BrowseFilterForm")), FFields(fields)
{
    SetCaption(QStringLiteral("Filter"));
    SetDialogLook(*this, 360, 177);
    lblField = new TLabel(this, QStringLiteral("lblField"), QStringLiteral("&Field:"));
    lblField->SetBounds(10, 14, 60, 13);
    cbField = new TComboBox(this, QStringLiteral("cbField"));
    cbField->SetStyle(csDropDownList);
    cbField->SetBounds(80, 10, 270, 21);
    for (const auto& [name, caption] : FFields)
        cbField->Items().Add(caption.isEmpty() ? name : caption);
    lblField->SetFocusControl(cbField);
    lblValue = new TLabel(this, QStringLiteral("lblValue"), QStringLiteral("&Value:"));
    lblValue->SetBounds(10, 44, 60, 13);
    edValue = new TEdit(this, QStringLiteral("edValue"));
    edValue->SetBounds(80, 40, 270, 21);
    lblValue->SetFocusControl(edValue);
    lblHint = new TLabel(this, QStringLiteral("lblHint"),
                         QStringLiteral("* ends a partial match; join values with \"or\" or \"and\"; \"null\" finds empty fields."));
    lblHint->SetBounds(10, 66, 340, 38);
    lblHint->SetWordWrap(true);
    cbMatchAny = new TCheckBox(this, QStringLiteral("cbMatchAny"), QStringLiteral("Show rows that match &any field's value"));
    cbMatchAny->SetBounds(10, 110, 340, 17);
    btnClear = new TButton(this, QStringLiteral("btnClear"), QStringLiteral("C&lear"));
    btnClear->SetBounds(10, 142, 75, 25);
    btnOK = new TButton(this, QStringLiteral("btnOK"), QStringLiteral("&OK"));
    btnOK->SetBounds(190, 142, 75, 25);
    btnOK->SetDefault(true);
    btnOK->SetModalResult(mrOk);
    btnCancel = new TButton(this, QStringLiteral("btnCancel"), QStringLiteral("&Cancel"));
    btnCancel->SetBounds(275, 142, 75, 25);
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);
    cbField->OnChange = [this](TObject*) { FieldChanged(); };
    // Typing is stored at once under the current field, so nothing has to be collected when the
    // user picks another field or presses OK.
    edValue->OnChange = [this](TObject*) {
        if (!FCurrent.isEmpty())
            FValues.insert(FCurrent, edValue->Text());
    };
    // Clears the values of all fields, not just the one in the box. An empty entry that the text
    // change may put back does no harm, as Criteria leaves blanks out.
    btnClear->OnClick = [this](TObject*) {
        FValues.clear();
        edValue->SetText(QString());
        cbMatchAny->SetChecked(false);
    };
    if (!FFields.isEmpty()) {
        cbField->SetItemIndex(0);
        FieldChanged();
    }
    SetActiveControl(cbField);
    DoCreate();
}

// Loads the box with the value kept for the newly chosen field. FCurrent is emptied while the text
// is set, so that the box's change handler stores nothing, and is put back afterwards. With no
// item chosen, FCurrent stays empty and typing is not recorded.
void TBrowseFilterForm::FieldChanged()
{
    const int i = cbField->ItemIndex();
    FCurrent = i >= 0 && i < FFields.size() ? FFields[i].first : QString();
    const QString value = FValues.value(FCurrent);
    const QString current = FCurrent;
    FCurrent.clear();  // setting the text is not a person's typing
    edValue->SetText(value);
    FCurrent = current;
}

// Returns the non-blank values in the order of the field list. The text is returned as typed;
// BrowseFilterText does the trimming.
QList<QPair<QString, QString>> TBrowseFilterForm::Criteria() const
{
    QList<QPair<QString, QString>> criteria;
    for (const auto& [name, caption] : FFields)
        if (!FValues.value(name).trimmed().isEmpty())
            criteria << qMakePair(name, FValues.value(name));
    return criteria;
}

// Replaces the values held and reloads the box, which the constructor has already filled for the
// first field. A name that is not in the field list is kept in FValues but does not come back from
// Criteria.
void TBrowseFilterForm::SetCriteria(const QList<QPair<QString, QString>>& criteria)
{
    FValues.clear();
    for (const auto& [name, value] : criteria)
        FValues.insert(name, value);
    FieldChanged();
}

namespace {
// A local static is built on first use, so a printer can be registered during another file's
// static initialisation, whatever the order.
TBrowsePrinter& BrowsePrinter()
{
    static TBrowsePrinter printer;
    return printer;
}
} // namespace

// Registers the routine that PrintClick calls for a preview. The setting is global to the program
// and replaces the previous one; while it is empty, PrintClick shows the not-implemented notice.
void SetBrowsePrinter(TBrowsePrinter printer)
{
    BrowsePrinter() = std::move(printer);
}

// Exports or previews the selected columns. With nothing selected it explains what to do and
// switches to print mode, so that the next title click selects a column instead of sorting by it.
void TBrowseViewForm::PrintClick(bool exportRows)
{
    if (SelectedColumns.isEmpty()) {
        ShowInfoMessage(windowTitle(), QStringLiteral("Please Note"),
                        QStringLiteral("You have no columns selected for printing or exporting.\n\nPlease click on a Column Title "
                                       "to include the column."),
                        5, 2);
        PrintMode->SetDown(true);
        return;
    }
    // The chosen columns in the grid's order; a name that is no column of the grid is left out.
    QStringList columns;
    for (const QString& field : GridFields())
        if (SelectedColumns.contains(field, Qt::CaseInsensitive))
            columns << field;
    if (exportRows) {
        // Each column under its display label, "~" shown as a blank.
        QList<TDelimitedColumn> exported;
        for (const QString& field : columns) {
            const TField* f = FDataSet->FindField(field);
            const QString label = QString(f ? f->DisplayLabel() : field).replace(QLatin1Char('~'), QLatin1Char(' ')).trimmed();
            exported << TDelimitedColumn{field, label, label};
        }
        ExportHooks::ExportDatasetToDelimited(FDataSet, &exported, 5);
    }
    else if (BrowsePrinter())
        BrowsePrinter()(FDataSet, columns, windowTitle(), Options & boAllowExport);
    else
        ShowNotImplemented();
}

// Runs the whole browse and returns when the window closes. A null query, or one that is no
// TkxQuery, raises an exception. The query may arrive open or closed and is returned in that same
// state.
void BrowseDataset(const QString& caption, TDataSet* query, int options)
{
    if (EditionFlags.CropDiaryEdition) {
        ShowInfoMessage(caption, QStringLiteral("TAV Crop Diary"), QStringLiteral("Feature is not available in TAV Crop Diary"), 5, 2);
        return;
    }
    if (!query)
        throw Exception(QStringLiteral("No dataset supplied!"));
    auto* kx = dynamic_cast<TkxQuery*>(query);
    if (!kx) {
        ResetBusyCursor();
        throw Exception(QStringLiteral("Sorry .. only TQueries acceptable for BrowseView"));
    }
    TBrowseViewForm form;
    PushBusyCursor();
    form.Options = options;
    form.PrintPreview->SetEnabled(!EditionFlags.BureauClient);
    form.SetCaption(BrowseCaption(caption));
    form.btnExport->SetEnabled(options & boAllowExport);
    if (options & boProcessInventory) {
        form.btnProcessInventory->SetVisible(true);
        form.setMinimumWidth(800);
        if (form.width() < 800)
            form.resize(800, form.height());
    }
    // Everything the browser changes on the query comes back when it closes.
    const QString savedSQL = kx->Text();
    const bool savedFilterByID = kx->FilterByID();
    const QString savedFilter = kx->Filter();
    const bool savedFiltered = kx->Filtered();
    const TFilterOptions savedFilterOptions = kx->FilterOptions();
    const bool wasActive = kx->Active();
    QList<QPair<QString, QString>> savedLabels;
    std::unique_ptr<TkxQuery> copy;
    // Declared after form and copy, so it runs before either is destroyed. The grid is detached
    // first, then the copy is closed before its table is dropped. The SQL text is compared because
    // sorting may have changed it, and the query is closed before the old text is set. Its open or
    // closed state comes last, once text and filter are in place.
    const auto restore = qScopeGuard([&] {
        form.BrowseGrid->SetDataSource(nullptr);
        if (copy) {
            copy->Close();
            copy.reset();
            ExecuteWorkSQLQuiet(QStringLiteral("DROP TABLE ") + CrosstabCopy);
        }
        for (const auto& [name, label] : savedLabels)
            if (TField* f = kx->FindField(name))
                f->SetDisplayLabel(label);
        if (kx->Text() != savedSQL) {
            kx->Close();
            kx->SetSQLText(savedSQL);
        }
        kx->SetFilterByID(savedFilterByID);
        kx->SetFilterOptions(savedFilterOptions);
        kx->SetFilter(savedFilter);
        kx->SetFiltered(savedFiltered);
        if (wasActive && !kx->Active())
            kx->Open();
        else if (!wasActive && kx->Active())
            kx->Close();
        ResetBusyCursor();
    });
    TDataSet* shown = kx;
    // The word anywhere in the SQL, in either case, marks the query as a crosstab, TRANSFORM being
    // the keyword that begins one in Access SQL.
    if (savedSQL.toLower().contains(QStringLiteral("transform"))) {
        // A crosstab is browsed through a copy in the user's own work database, so that two users
        // browsing at once never share it.
        try {
            // Clears a table of the same name that an earlier browse may have left behind.
            ExecuteWorkSQLQuiet(QStringLiteral("DROP TABLE ") + CrosstabCopy);
            if (!kx->Active())
                kx->Open();
            CopyTable(kx, CrosstabCopy, TTavAlias::TAVWork);
            copy = std::make_unique<TkxQuery>();
            // The layout key is made from the dataset's name, so the copy takes the query's name
            // to find and save the same layout.
            copy->SetName(kx->Name());
            copy->SetDatabaseName(TavWorkDBName);
            copy->SetSQLText(QStringLiteral("SELECT * FROM ") + CrosstabCopy);
            copy->Open();
            for (int i = 0; i < copy->FieldCount(); ++i) {
                TField* f = copy->Fields().Fields(i);
                if (TField* original = kx->FindField(f->FieldName())) {
                    // An edit here would change the scratch table and be lost when it is dropped.
                    // Labels and visibility are set on field objects and are not part of the
                    // table, so they are carried over by hand.
                    f->SetReadOnly(true);
                    f->SetDisplayLabel(original->DisplayLabel());
                    f->SetVisible(original->Visible());
                }
            }
            shown = copy.get();
        } catch (const std::exception&) {
            // A null dataset leads to the message below; the guard still drops the scratch table
            // if the copy had been created, and restores the query.
            shown = nullptr;
        }
    }
    if (!shown) {
        ResetBusyCursor();
        ShowInfoMessage(form.windowTitle(), QStringLiteral("Problem"),
                        QStringLiteral("Error: Unable to Display Dataset for Browsing\n\nProcess Terminated in function : \"BrowseDataset\"."),
                        1, 2);
        return;
    }
    if (!shown->Active())
        shown->Open();
    // The labels have to be taken before Attach, which rewrites them with cleaned captions.
    for (int i = 0; i < shown->FieldCount(); ++i)
        savedLabels << qMakePair(shown->Fields().Fields(i)->FieldName(), shown->Fields().Fields(i)->DisplayLabel());
    form.Attach(shown);
    // The busy cursor ends before ShowModal, which does not return until the user closes the
    // browser.
    ResetBusyCursor();
    form.ShowModal();
}
