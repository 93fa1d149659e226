// The page "Revavaz" of "Import Data..." (mode 0): the purchases entered in the accounting package,
// chosen row by row (a click or the space bar, Select All, Select None) beside the inventory's own
// purchases of about the same period; the rows chosen are marked "I" for the exchange to import.

#include "Exchange/Import/fmImportDataset.h"

#include "Shared/Shell/Global.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Layout.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QItemSelectionModel>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

// The page's client heights with and without the existing purchases.
constexpr int IncomingOnlyHeight = 305;
constexpr int WithExistingHeight = 505;

struct TIncomingColumn {
    const char* Field;
    const char* Title;
    int Width; // characters
};
const TIncomingColumn IncomingColumns[] = {{"Date", "Date", 10},
                                           {"Item", "Item", 19},
                                           {"Quantity in Base Units", "Quantity in~Base Units", 12},
                                           {"Cost per Base Unit", "Cost per~Base Unit", 12},
                                           {"Package", "Package", 13},
                                           {"Supplier", "Supplier", 13},
                                           {"Comment", "Comment", 13}};

// The quantity with its unit, and the cost of one unit in the regional currency form.
void ShowQuantityWithUnit(TField* field, const QString& unitField)
{
    field->OnGetText = [unitField](TField* sender, QString& text, bool) {
        text = sender->IsNull() ? QString() : FormatFloat(QStringLiteral("#########0.####"), sender->AsFloat());
        const QString unit = sender->DataSet()->FieldByName(unitField)->AsString();
        if (!unit.isEmpty())
            text += QLatin1Char(' ') + unit;
    };
}

void ShowCostPerUnit(TField* field, const QString& unitField)
{
    field->OnGetText = [unitField](TField* sender, QString& text, bool) {
        const QString unit = sender->DataSet()->FieldByName(unitField)->AsString();
        const QString value = sender->IsNull() ? QString() : FormatFloat(QStringLiteral("#########0.####"), sender->AsFloat());
        text = !unit.isEmpty() && !value.isEmpty() ? CurrToStrF(sender->AsFloat(), ffCurrency, 2) + QStringLiteral(" / ") + unit : value;
    };
}

void SetIncomingColumns(TDBGrid* grid, QWidget* form)
{
    grid->Columns().Clear();
    const int charWidth = grid->fontMetrics().averageCharWidth();
    for (const TIncomingColumn& c : IncomingColumns) {
        TColumn* column = grid->Columns().Add();
        column->SetFieldName(QString::fromLatin1(c.Field));
        column->SetTitle(QString::fromLatin1(c.Title).replace(QLatin1Char('~'), QLatin1Char('\n')));
        column->SetWidth(std::max(ScaleX(form, c.Width * 7), c.Width * charWidth + 8));
    }
}

} // namespace

void TImportDataset::BuildRevavazPage(QWidget* page)
{
    lblRevavaz = new TLabel(page, QStringLiteral("lblRevavaz"), QString());
    lblRevavaz->SetBounds(8, 0, 10, 2);
    lblRevavaz->SetVisible(false);
    lblSelectIncoming = new TLabel(page, QStringLiteral("lblSelectIncoming"), QStringLiteral("Select the Revavaz records you wish to Import into TAV"));
    lblSelectIncoming->SetBounds(8, 4, 630, 16);
    qryWorkInventory = new TMemTable(this);
    qryWorkInventory->SetName(QStringLiteral("qryWorkInventory"));
    dsWorkInventory = new TDataSource(this);
    dsWorkInventory->SetDataSet(qryWorkInventory);
    grdWorkInventory = new TDBGrid(page, QStringLiteral("grdWorkInventory"));
    grdWorkInventory->SetBounds(8, 22, 634, 160);
    grdWorkInventory->SetOptions(dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgRowSelect | dgMultiSelect);
    grdWorkInventory->SetReadOnly(true);
    grdWorkInventory->SetTitleLines(2);
    // Rows are chosen by the page's own toggling, never by the view itself.
    grdWorkInventory->setSelectionMode(QAbstractItemView::NoSelection);
    grdWorkInventory->SetDataSource(dsWorkInventory);
    grdWorkInventory->OnMouseUp = [this](TObject*, TMouseButton button, TShiftState, int, int) {
        if (button == mbLeft)
            ToggleIncomingSelection();
    };
    grdWorkInventory->OnKeyUp = [this](TObject*, Word& key, TShiftState) {
        if (key == VK_SPACE)
            ToggleIncomingSelection();
    };
    lblSelectIncoming->SetFocusControl(grdWorkInventory);
    btnSelAll = new TButton(page, QStringLiteral("btnSelAll"), QStringLiteral("Select &All"));
    btnSelAll->SetBounds(8, 188, 90, 25);
    btnSelAll->OnClick = [this](TObject*) { btnSelAllClick(); };
    btnSelNone = new TButton(page, QStringLiteral("btnSelNone"), QStringLiteral("Select &None"));
    btnSelNone->SetBounds(104, 188, 90, 25);
    btnSelNone->OnClick = [this](TObject*) { btnSelNoneClick(); };
    lblRevavazUnits = new TLabel(page, QStringLiteral("lblRevavazUnits"),
                                 QStringLiteral("Please note : TAV will import your seleced items using the units or packages already configured in TAV."));
    lblRevavazUnits->SetBounds(8, 218, 634, 16);
    btnShowExisting = new TSpeedButton(page, QStringLiteral("btnShowExisting"), QStringLiteral("Show existing Inventory Records"));
    btnShowExisting->SetBounds(8, 242, 220, 25);
    btnShowExisting->SetGroupIndex(1);
    btnShowExisting->SetAllowAllUp(true);
    btnShowExisting->OnClick = [this](TObject*) { btnShowExistingClick(); };
    lblExisting = new TLabel(page, QStringLiteral("lblExisting"),
                             QStringLiteral("The following is a list of existing Inventory Purchase records to assist you in selecting which records to import."));
    lblExisting->SetBounds(8, 280, 634, 16);
    lblDateRange = new TLabel(page, QStringLiteral("lblDateRange"), QString());
    lblDateRange->SetBounds(8, 298, 634, 16);
    qryInventory = new TkxQuery(this);
    qryInventory->SetName(QStringLiteral("qryInventory"));
    qryInventory->SetDatabaseName(QStringLiteral("TavLocal"));
    dsInventory = new TDataSource(this);
    dsInventory->SetDataSet(qryInventory);
    grdExisting = new TDBGrid(page, QStringLiteral("grdExisting"));
    grdExisting->SetBounds(8, 318, 634, 150);
    grdExisting->SetOptions(dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgRowSelect);
    grdExisting->SetReadOnly(true);
    grdExisting->SetTitleLines(2);
    grdExisting->SetDataSource(dsInventory);
    for (TControl* c : std::initializer_list<TControl*>{lblExisting, lblDateRange, grdExisting})
        c->SetVisible(false);
}

void TImportDataset::IncomingPeriod(TDateTime newest, TDateTime oldest, TDateTime& from, TDateTime& to)
{
    to = std::floor(newest) + 7;
    from = std::floor(oldest) - 7;
    if (from > to)
        std::swap(from, to);
}

bool TImportDataset::ShowRevavazPage()
{
    pnlTitle->SetCaption(QStringLiteral("Select Records to Import into TAV"));
    // The incoming purchases, newest first and then by item.
    qryWorkInventory->Close();
    qryWorkInventory->FieldDefs().Clear();
    qryWorkInventory->FieldDefs().Add(QStringLiteral("Date"), ftDate);
    qryWorkInventory->FieldDefs().Add(QStringLiteral("Item"), ftString, 50);
    qryWorkInventory->FieldDefs().Add(QStringLiteral("Quantity in Base Units"), ftFloat);
    qryWorkInventory->FieldDefs().Add(QStringLiteral("Cost per Base Unit"), ftFloat);
    for (const char* name : {"UnitName", "Package", "Supplier", "Comment", "ExportStatusCode", "TransGroup", "URI"})
        qryWorkInventory->FieldDefs().Add(QString::fromLatin1(name), ftString, 50);
    qryWorkInventory->CreateTable();
    struct TRow {
        TDateTime Date;
        QStringList Texts;
        double Quantity, Cost;
    };
    std::vector<TRow> rows;
    {
        auto work = OpenWorkQuery(QStringLiteral("SELECT * FROM InvImport"));
        for (; !work->Eof(); work->Next()) {
            const auto text = [&](const char* f) { return work->FieldByName(QString::fromLatin1(f))->AsString(); };
            rows.push_back({StrToDateDef(text("TheDate"), 0),
                            {text("Item"), text("UnitName"), text("Package"), text("Supplier"), text("Comment"), text("ExportStatusCode"),
                             text("TransGroup"), text("URI")},
                            SQLStrToFloat(text("Quantity")), SQLStrToFloat(text("Cost"))});
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const TRow& a, const TRow& b) {
        if (a.Date != b.Date)
            return a.Date > b.Date;
        return a.Texts.at(0).compare(b.Texts.at(0), Qt::CaseInsensitive) < 0;
    });
    qryWorkInventory->DisableControls();
    for (const TRow& r : rows) {
        qryWorkInventory->Append();
        qryWorkInventory->FieldByName(QStringLiteral("Date"))->SetAsDateTime(r.Date);
        qryWorkInventory->FieldByName(QStringLiteral("Item"))->SetAsString(r.Texts.at(0));
        qryWorkInventory->FieldByName(QStringLiteral("Quantity in Base Units"))->SetAsFloat(r.Quantity);
        qryWorkInventory->FieldByName(QStringLiteral("Cost per Base Unit"))->SetAsFloat(r.Cost);
        const char* names[] = {"UnitName", "Package", "Supplier", "Comment", "ExportStatusCode", "TransGroup", "URI"};
        for (int i = 0; i < 7; ++i)
            qryWorkInventory->FieldByName(QString::fromLatin1(names[i]))->SetAsString(r.Texts.at(i + 1));
        qryWorkInventory->Post();
    }
    qryWorkInventory->First();
    qryWorkInventory->EnableControls();
    for (const char* hidden : {"UnitName", "ExportStatusCode", "TransGroup", "URI"})
        qryWorkInventory->FieldByName(QString::fromLatin1(hidden))->SetVisible(false);
    ShowQuantityWithUnit(qryWorkInventory->FieldByName(QStringLiteral("Quantity in Base Units")), QStringLiteral("UnitName"));
    ShowCostPerUnit(qryWorkInventory->FieldByName(QStringLiteral("Cost per Base Unit")), QStringLiteral("UnitName"));
    SetIncomingColumns(grdWorkInventory, this);
    if (rows.empty())
        return false;

    // The inventory's purchases of the incoming ones' period, a week either side.
    TDateTime from = 0, to = 0;
    IncomingPeriod(rows.front().Date, rows.back().Date, from, to);
    lblDateRange->SetCaption(QStringLiteral("This list displays records for the period : %1 to the %2")
                                 .arg(FormatDateWithOrdinal(QStringLiteral("d"), QStringLiteral("mmm"), QStringLiteral("yyyy"), from),
                                      FormatDateWithOrdinal(QStringLiteral("d"), QStringLiteral("mmm"), QStringLiteral("yyyy"), to)));
    QString sql = QStringLiteral("Select thedate as [Date],displayitem as Item, Quantity as [Quantity in Base Units], Cost as [Cost per Base Unit], "
                                 "Unit, Packname as Package,Supplier,Comment from InventoryRecords Where (Purchase <> 0)order by thedate Desc,displayitem");
    InsertSQLWhere(sql, QStringLiteral("(TheDate >= %1) AND (TheDate <= %2)").arg(DateToSQLStr(false, from), DateToSQLStr(false, to)));
    qryInventory->Close();
    qryInventory->SetSQLText(sql);
    qryInventory->Open();
    if (TField* unit = qryInventory->FindField(QStringLiteral("Unit")))
        unit->SetVisible(false);
    ShowQuantityWithUnit(qryInventory->FieldByName(QStringLiteral("Quantity in Base Units")), QStringLiteral("Unit"));
    ShowCostPerUnit(qryInventory->FieldByName(QStringLiteral("Cost per Base Unit")), QStringLiteral("Unit"));
    SetIncomingColumns(grdExisting, this);
    btnShowExisting->SetVisible(!qryInventory->IsEmpty());
    btnShowExistingClick();
    return true;
}

void TImportDataset::btnShowExistingClick()
{
    const bool down = btnShowExisting->Down() && btnShowExisting->Visible();
    grdExisting->SetEnabled(down);
    for (TControl* c : std::initializer_list<TControl*>{lblExisting, lblDateRange, grdExisting})
        c->SetVisible(down);
    const int height = down ? WithExistingHeight : IncomingOnlyHeight;
    SetClientHeight(ScaleY(this, height));
    nb->SetHeight(ScaleY(this, height - 30));
    if (isVisible() && screen())
        move(x(), std::max(0, screen()->availableGeometry().height() / 2 - frameGeometry().height() / 2));
    update();
}

QList<int> TImportDataset::SelectedIncomingRows() const
{
    QList<int> rows;
    if (!grdWorkInventory->selectionModel() || !qryWorkInventory->Active())
        return rows;
    for (const QModelIndex& index : grdWorkInventory->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TImportDataset::ToggleIncomingSelection()
{
    QItemSelectionModel* selection = grdWorkInventory->selectionModel();
    if (!selection || !qryWorkInventory->Active() || qryWorkInventory->IsEmpty())
        return;
    const int row = qryWorkInventory->RecNo() - 1;
    if (row < 0)
        return;
    const bool select = !selection->isRowSelected(row, QModelIndex());
    selection->select(grdWorkInventory->model()->index(row, 0),
                      (select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
}

void TImportDataset::btnSelAllClick()
{
    if (QItemSelectionModel* selection = grdWorkInventory->selectionModel())
        for (int r = 0; r < qryWorkInventory->RecordCount(); ++r)
            selection->select(grdWorkInventory->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TImportDataset::btnSelNoneClick()
{
    if (QItemSelectionModel* selection = grdWorkInventory->selectionModel())
        selection->clearSelection();
}

bool TImportDataset::DoImportRevavaz()
{
    const QList<int> chosen = SelectedIncomingRows();
    const int total = qryWorkInventory->RecordCount();
    if (chosen.size() != total) {
        const QString count = chosen.isEmpty() ? QStringLiteral("NO") : QString::number(chosen.size());
        if (AskYesNoDefaultYes(Caption(), QStringLiteral("Confirmation"),
                               QStringLiteral("%1 records have been selected to be imported into TAV.").arg(count)
                                   + QStringLiteral("\n\nAny unselected records will be marked as...\n\n\"User Rejected\"\n\nDo you wish to proceed?"))
            != mrYes)
            return false;
    }
    for (int row : chosen) {
        const Variant uri = qryWorkInventory->RowValue(row, qryWorkInventory->FieldByName(QStringLiteral("URI")));
        ExecuteWorkSQL(QStringLiteral("UPDATE InvImport SET ExportStatusCode = 'I' WHERE (URI = :URI)"), {{"URI", uri.toString()}});
    }
    return true;
}
