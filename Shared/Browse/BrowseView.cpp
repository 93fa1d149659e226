#include "Shared/Browse/BrowseView.h"
#include "Shared/Shell/UserCaps.h"

#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/NotImplemented.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilCopy.h"
#include "Shared/db/dbUtilDatabases.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>

namespace {

// The scratch table that holds a crosstab's rows while it is browsed; made at run time in the user's
// own work database, with the crosstab's columns.
const QString CrosstabCopy = QStringLiteral("ZTempTable");

bool IsUnsortable(TField* field)
{
    return IsBlobType(field->DataType()) || field->FieldKind() == fkCalculated;
}

} // namespace

QString BrowseCaption(const QString& caption)
{
    QString text = caption;
    text.replace(QStringLiteral("&&"), QStringLiteral("and"));
    text.remove(QLatin1Char('&'));
    return text;
}

QString BrowseLayoutKey(const QString& componentName)
{
    if (componentName.isEmpty())
        return QString();
    return (QStringLiteral("BV") + componentName).left(20);
}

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
    for (TSpeedButton* b : {PrintMode, SortMode})
        b->OnClick = [this](TObject*) {
            btnSelectAll->SetEnabled(PrintMode->Down());
            BrowseGrid->viewport()->update();
        };
    btnSelectAll->OnClick = [this](TObject*) { SelectAllClick(); };
    PrintPreview->OnClick = [this](TObject*) { PrintClick(false); };
    btnExport->OnClick = [this](TObject*) { PrintClick(true); };
    Freeze->OnClick = [this](TObject*) { FreezeBrowseColumns(BrowseGrid, 1); };
    UnFreeze->OnClick = [this](TObject*) { FreezeBrowseColumns(BrowseGrid, -1); };
    ChooseFilter->OnClick = [this](TObject*) { ShowBrowseFilterDialog(FDataSet); };
}

TBrowseViewForm::~TBrowseViewForm()
{
    BrowseGrid->SetDataSource(nullptr);
    delete Source;
}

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
    OpeningCaptions.clear();
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
        TField* f = dataSet->Fields().Fields(i);
        QString label = f->DisplayLabel();
        if (label.contains(QStringLiteral("sumof"), Qt::CaseInsensitive))
            label.remove(QStringLiteral("SumOf"), Qt::CaseInsensitive);
        // The user's words (farm, paddock, livestock unit) in the titles and the printed captions.
        if (ApplyTerminology(ClassName(), label))
            label.remove(TerminologyMarker);
        f->SetDisplayLabel(label);
        OpeningCaptions << qMakePair(f->FieldName(), label);
    }
    RefreshCaptions();
}

void TBrowseViewForm::TitleClick(const QString& fieldName, int sortChoice)
{
    if (SortMode->Down()) {
        int at = -1;
        for (int i = 0; i < SortOrder.size(); ++i)
            if (SortOrder[i].first.compare(fieldName, Qt::CaseInsensitive) == 0)
                at = i;
        if (sortChoice == 2) {
            if (at >= 0)
                SortOrder.removeAt(at);
        } else if (at >= 0) {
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

void TBrowseViewForm::ApplySortOrder()
{
    const auto captions = qScopeGuard([this] { RefreshCaptions(); });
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

void TBrowseViewForm::RefreshCaptions()
{
    if (!FDataSet)
        return;
    for (const auto& [name, label] : OpeningCaptions) {
        TField* f = FDataSet->FindField(name);
        if (!f)
            continue;
        QString caption = label;
        for (int k = 0; k < SortOrder.size(); ++k)
            if (SortOrder[k].first.compare(name, Qt::CaseInsensitive) == 0)
                caption += (SortOrder[k].second == 1 ? QStringLiteral("~(Z-A) ") : QStringLiteral("~(A-Z) ")) + QString::number(k + 1);
        f->SetDisplayLabel(caption);
    }
    BrowseGrid->setEnabled(!FDataSet->IsEmpty());
    btnSelectAll->SetEnabled(PrintMode->Down());
    BrowseGrid->viewport()->update();
}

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

namespace {
TBrowsePrinter& BrowsePrinter()
{
    static TBrowsePrinter printer;
    return printer;
}
} // namespace

void SetBrowsePrinter(TBrowsePrinter printer)
{
    BrowsePrinter() = std::move(printer);
}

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
    if (exportRows)
        ExportDatasetColumns(FDataSet, columns);
    else if (BrowsePrinter())
        BrowsePrinter()(FDataSet, columns, windowTitle(), Options & boAllowExport);
    else
        ShowNotImplemented();
}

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
    const bool wasActive = kx->Active();
    QList<QPair<QString, QString>> savedLabels;
    std::unique_ptr<TkxQuery> copy;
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
        kx->SetFilter(savedFilter);
        if (wasActive && !kx->Active())
            kx->Open();
        else if (!wasActive && kx->Active())
            kx->Close();
        ResetBusyCursor();
    });
    TDataSet* shown = kx;
    if (savedSQL.toLower().contains(QStringLiteral("transform"))) {
        // A crosstab is browsed through a copy in the user's own work database, so that two users
        // browsing at once never share it.
        try {
            ExecuteWorkSQLQuiet(QStringLiteral("DROP TABLE ") + CrosstabCopy);
            if (!kx->Active())
                kx->Open();
            CopyTable(kx, CrosstabCopy, TTavAlias::TAVWork);
            copy = std::make_unique<TkxQuery>();
            copy->SetName(kx->Name());
            copy->SetDatabaseName(TavWorkDBName);
            copy->SetSQLText(QStringLiteral("SELECT * FROM ") + CrosstabCopy);
            copy->Open();
            for (int i = 0; i < copy->FieldCount(); ++i) {
                TField* f = copy->Fields().Fields(i);
                if (TField* original = kx->FindField(f->FieldName())) {
                    f->SetReadOnly(true);
                    f->SetDisplayLabel(original->DisplayLabel());
                    f->SetVisible(original->Visible());
                }
            }
            shown = copy.get();
        } catch (const std::exception&) {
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
    for (int i = 0; i < shown->FieldCount(); ++i)
        savedLabels << qMakePair(shown->Fields().Fields(i)->FieldName(), shown->Fields().Fields(i)->DisplayLabel());
    form.Attach(shown);
    ResetBusyCursor();
    form.ShowModal();
}
