// "Export Data..." on any dataset as delimited text: the column headings' grid, reordering by drag,
// the saved column layouts of the individual-animal data, and the file itself.

#include "Exchange/Export/ExportFiles.h"
#include "Exchange/Export/fmExportDataset.h"

#include "Shared/Common/BrowseLayouts.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/Shell/InputForm.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>

using namespace ExportFiles;
using Exchange::TExportDatasetFieldMap;

namespace {

QString GridName(const QString& name)
{
    return QString(name).replace(QLatin1Char('~'), QLatin1Char(' ')).trimmed();
}

} // namespace

TExportDatasetFieldMap* TfmExportDataset::NewFieldMap(TField* field)
{
    auto map = std::make_unique<TExportDatasetFieldMap>();
    map->DisplayName = field->DisplayName();
    map->ExportedName = map->DisplayName;
    map->DataType = field->DataType();
    map->EditMask = field->EditMask();
    map->FieldName = field->FieldName();
    FMaps.push_back(std::move(map));
    return FMaps.back().get();
}

TExportDatasetFieldMap* TfmExportDataset::MapOfField(TField* field)
{
    for (const auto& map : FMaps)
        if (map->FieldName.compare(field->FieldName(), Qt::CaseInsensitive) == 0)
            return map.get();
    return NewFieldMap(field);
}

TExportDatasetFieldMap* TfmExportDataset::RowMap(int row) const
{
    return dynamic_cast<TExportDatasetFieldMap*>(grd->Objects(0, row));
}

void TfmExportDataset::ClearGrid()
{
    grd->ClearCells();
    grd->SetRowCount(2);
    grd->SetCells(0, 0, QStringLiteral("Item"));
    grd->SetCells(1, 0, QStringLiteral("Exported Item Name"));
}

void TfmExportDataset::AddGridRow(TExportDatasetFieldMap* map, const QString& exported)
{
    int row = grd->RowCount() - 1;
    if (!grd->Cells(0, row).isEmpty()) {
        grd->SetRowCount(grd->RowCount() + 1);
        row = grd->RowCount() - 1;
    }
    grd->SetCells(0, row, GridName(map->DisplayName));
    grd->SetCells(1, row, GridName(exported.isEmpty() ? map->DisplayName : exported));
    grd->SetObjects(0, row, map);
}

void TfmExportDataset::SwapGridRows(int a, int b)
{
    if (a == b)
        return;
    for (int c = 0; c < 2; ++c) {
        const QString text = grd->Cells(c, a);
        grd->SetCells(c, a, grd->Cells(c, b));
        grd->SetCells(c, b, text);
    }
    TObject* object = grd->Objects(0, a);
    grd->SetObjects(0, a, grd->Objects(0, b));
    grd->SetObjects(0, b, object);
}

bool TfmExportDataset::PrepareDelimited(TDataSet* dataSet, const QList<TDelimitedColumn>* columns)
{
    ExportDataset = dataSet;
    if (!dataSet || !dataSet->Active() || dataSet->IsEmpty()) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                        QStringLiteral("There are no records to export for your selected items.\n\nPlease adjust your settings and try again."));
        return false;
    }
    nb->SetActivePage(QStringLiteral("DatasetToDelimited"));
    FSettingRadio = true;
    switch (GetConfigInteger(clUser, QStringLiteral("ExportFileType"), 0)) {
    case 0:
        rbCSV->SetChecked(true);
        break;
    case 1:
        rbSpace->SetChecked(true);
        break;
    case 2:
        rbTab->SetChecked(true);
        break;
    default:
        break;
    }
    cbxIncludeHeaders->SetChecked(GetConfigBoolean(clUser, QStringLiteral("ExportHeaders"), true));
    cbxWrapValues->SetChecked(GetConfigBoolean(clUser, QStringLiteral("ExportQuotedValues"), false));
    FSettingRadio = false;
    UpdateFileFilter();
    MakeDefaultFileName();

    ClearGrid();
    FCallerColumns = columns != nullptr;
    if (!columns) {
        for (int i = 0; i < dataSet->FieldCount(); ++i) {
            TExportDatasetFieldMap* map = NewFieldMap(dataSet->Fields().Fields(i));
            AddGridRow(map, map->ExportedName);
        }
    } else {
        // The caller's columns in their order, each found in the dataset by its field name.
        for (const TDelimitedColumn& column : *columns) {
            TField* field = dataSet->FindField(column.FieldName);
            if (!field)
                continue;
            TExportDatasetFieldMap* map = NewFieldMap(field);
            if (!column.DisplayName.isEmpty())
                map->DisplayName = column.DisplayName;
            map->ExportedName = column.ExportedName;
            AddGridRow(map, map->ExportedName);
        }
    }
    if (grd->RowCount() > 2)
        grd->FocusCell(1, 1);
    grd->SetEnabled(!grd->Cells(0, 1).isEmpty());
    return true;
}

void TfmExportDataset::rbCSVClick()
{
    if (FSettingRadio)
        return;
    UpdateFileFilter();
    MakeDefaultFileName();
}

QChar TfmExportDataset::Separator() const
{
    if (rbSpace->Checked())
        return QLatin1Char(' ');
    if (rbTab->Checked())
        return QLatin1Char('\t');
    return QLatin1Char(',');
}

bool TfmExportDataset::DoExportToDelimited()
{
    TDataSet* dataSet = ExportDataset;
    if (!dataSet || !dataSet->Active() || dataSet->IsEmpty())
        return false;
    PushBusyCursor();
    EnableControls(false);
    const auto restore = qScopeGuard([this] {
        pg->SetPosition(0);
        EnableControls(true);
        PopBusyCursor();
    });
    const QChar separator = Separator();
    // The grid's rows are the file's columns.
    struct TColumn {
        TField* Field;
        bool Quoted;
        QString Heading;
    };
    QList<TColumn> columns;
    QStringList names;
    for (int row = 1; row < grd->RowCount(); ++row) {
        TExportDatasetFieldMap* map = RowMap(row);
        if (!map)
            continue;
        TField* field = dataSet->FindField(map->FieldName);
        if (!field)
            continue;
        const bool textual = IsStringType(field->DataType()) || (field->DataType() == ftDateTime && field->OnGetText);
        const QString heading = grd->Cells(1, row).isEmpty() ? grd->Cells(0, row) : grd->Cells(1, row);
        columns << TColumn{field, cbxWrapValues->Checked() && textual, heading};
        names << GridName(heading);
    }
    int total = 0;
    const bool written = RunWrite(QStringLiteral("Export To Delimited Format"), [&] {
        TOutsideTextFile file(FileName());
        file.Open();
        if (cbxIncludeHeaders->Checked()) {
            QStringList headings;
            for (const TColumn& column : columns)
                headings << DelimitedHeading(column.Heading);
            file.WriteValues(headings, separator, 0, names);
        }
        dataSet->DisableControls();
        const auto enable = qScopeGuard([dataSet] { dataSet->EnableControls(); });
        total = dataSet->RecordCount();
        int row = 0;
        int shown = -1;
        QStringList values;
        for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
            ++row;
            values.clear();
            for (const TColumn& column : columns) {
                const QString value = (column.Field->OnGetText ? column.Field->Text() : column.Field->AsString()).trimmed();
                values << DelimitedValue(value, column.Quoted, separator);
            }
            // A row of one empty value still takes its line.
            if (values.size() == 1 && values[0].isEmpty())
                values[0] = QStringLiteral("\"\"");
            file.WriteValues(values, separator, row, names);
            const int percent = total > 0 ? int(qint64(row) * 100 / total) : 0;
            if (percent != shown) {
                shown = percent;
                pg->SetPosition(percent);
                if (Application)
                    Application->ProcessMessages();
            }
        }
        file.Commit();
        return true;
    });
    if (!written)
        return false;
    pg->SetPosition(0);
    ShowExported(total);
    return true;
}

// --- layouts ----------------------------------------------------------------------------------------

void TfmExportDataset::btnLayoutsClick()
{
    PopupMenuBelow(popmLayout, btnLayouts);
}

void TfmExportDataset::FillLayoutMenu(TMenuItem* item)
{
    FillBrowseLayoutMenu(item);
}

void TfmExportDataset::popmLayoutPopup()
{
    FillLayoutMenu(Load1);
    CopyMenuItems(Load1, Delete1);
    for (int i = 0; i < Load1->Count(); ++i) {
        TMenuItem* entry = Load1->Items(i);
        entry->OnClick = [this, entry](TObject*) { LoadLayoutClick(entry); };
    }
    for (int i = 0; i < Delete1->Count(); ++i) {
        TMenuItem* entry = Delete1->Items(i);
        entry->OnClick = [this, entry](TObject*) { DeleteLayoutClick(entry); };
    }
}

void TfmExportDataset::LoadLayoutClick(TMenuItem* item)
{
    LoadLayout(int(item->Tag()), item->Caption());
}

void TfmExportDataset::DeleteLayoutClick(TMenuItem* item)
{
    if (DeleteBrowseLayout(int(item->Tag())) && int(item->Tag()) == LayoutID) {
        LayoutID = 0;
        LayoutName.clear();
    }
}

void TfmExportDataset::Save1Click(int tag)
{
    QString title = QStringLiteral("Save Layout");
    if (tag == 2)
        title += QStringLiteral(" As");
    if (LayoutID != 0 && tag == 1) {
        SaveLayout();
        return;
    }
    QString name;
    int replaced = 0;
    for (;;) {
        if (!InputItemName(false, title, name, 50, QString(), Caption()))
            return;
        replaced = BrowseLayoutIDOfName(name);
        if (replaced == 0)
            break;
        const int answer = AskYesNoCancel(QStringLiteral("Save Layout"), QStringLiteral("Layout Name Exists"), QStringLiteral("Do you want to replace this layout?"));
        if (answer == TavMsgCancel)
            return;
        if (answer == TavMsgYes)
            break;
    }
    const int previousID = LayoutID;
    const QString previousName = LayoutName;
    LayoutID = GetNextPrimaryID();
    LayoutName = QString(name).remove(QLatin1Char('&'));
    try {
        PushBusyCursor();
        const auto reset = qScopeGuard([] { PopBusyCursor(); });
        TDatabase* db = CurrentDatabase();
        TTransactionScope transaction(db, StartWriteTransaction(db));
        // The layout of that name leaves the list: the new one takes its place.
        if (replaced != 0)
            for (const char* table : {"SA_BrowseLayout", "SA_BrowseLayoutTraits"})
                ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE (LayoutID = :LayoutID)").arg(QLatin1String(table)), {{"LayoutID", replaced}});
        SaveLayout();
        transaction.Commit();
    } catch (...) {
        LayoutID = previousID;
        LayoutName = previousName;
        throw;
    }
}

void TfmExportDataset::SaveLayout()
{
    if (LayoutID == 0 || LayoutName.isEmpty()) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), QStringLiteral("Layout could not be saved"));
        return;
    }
    PushBusyCursor();
    const auto reset = qScopeGuard([] { PopBusyCursor(); });
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    SaveBrowseLayout(LayoutID, LayoutName);
    ExecuteSQL(QStringLiteral("DELETE FROM SA_BrowseLayoutTraits WHERE (LayoutID = :LayoutID)"), {{"LayoutID", LayoutID}});
    int order = 0;
    for (int row = 1; row < grd->RowCount(); ++row) {
        TExportDatasetFieldMap* map = RowMap(row);
        if (!map)
            continue;
        ++order;
        const int trait = TraitKeyOfField(map->FieldName);
        // The headings typed in the grid are not part of a layout.
        ExecuteSQL(QStringLiteral("INSERT INTO SA_BrowseLayoutTraits (ClientID, LayoutID, TraitID, TraitName, TraitOrder) VALUES (:ClientID, :LayoutID, "
                                  ":TraitID, :TraitName, :TraitOrder)"),
                   {{"ClientID", CurrentClientID()},
                    {"LayoutID", LayoutID},
                    {"TraitID", trait},
                    {"TraitName", trait > 0 ? Variant() : Variant(map->DisplayName), ftString},
                    {"TraitOrder", order}});
    }
    transaction.Commit();
}

void TfmExportDataset::LoadLayout(int layoutID, const QString& caption)
{
    LayoutID = layoutID;
    LayoutName = QString(caption).remove(QLatin1Char('&'));
    auto q = OpenQuery(QStringLiteral("SELECT * FROM SA_BrowseLayoutTraits WHERE (LayoutID = :LayoutID) ORDER BY TraitOrder"), {{"LayoutID", layoutID}},
                       ooReRaise);
    if (q->Eof() || !ExportDataset)
        return;
    ClearGrid();
    for (q->First(); !q->Eof(); q->Next()) {
        const int trait = q->FieldByName(QStringLiteral("TraitID"))->AsInteger();
        const QString traitName = q->FieldByName(QStringLiteral("TraitName"))->AsString();
        TField* found = nullptr;
        for (int i = 0; i < ExportDataset->FieldCount() && !found; ++i) {
            TField* f = ExportDataset->Fields().Fields(i);
            if (trait < 1 ? f->FieldName().compare(traitName, Qt::CaseInsensitive) == 0 : TraitKeyOfField(f->FieldName()) == trait)
                found = f;
        }
        if (!found && trait < 1)
            for (int i = 0; i < ExportDataset->FieldCount() && !found; ++i)
                if (ExportDataset->Fields().Fields(i)->DisplayName().compare(traitName, Qt::CaseInsensitive) == 0)
                    found = ExportDataset->Fields().Fields(i);
        if (!found)
            continue;
        TExportDatasetFieldMap* map = MapOfField(found);
        AddGridRow(map, map->ExportedName);
        grd->SetRowCount(grd->RowCount() + 1);
    }
    grd->SetCol(1);
    if (grd->RowCount() > 2)
        grd->SetRowCount(grd->RowCount() - 1);
}
