// What the environment lists' buttons, lists and menus do: the page switch, the list and the choice
// of an item, adding, renaming, deleting, notes, browsing, back-dating, the paddocks of a valve, and
// the units and costs of a water source.

#include "Rainfall/frmEnvironConfigLists.h"

#include "Rainfall/TendroStation.h"
#include "Rainfall/fmPdkValves.h"
#include "Setup/frmBackDater.h"
#include "Shared/Browse/BrowseView.h"
#include "Shared/Delete/unDBDelete.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/InputForm.h"
#include "Shared/Shell/MemoEdit.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/RefreshFlags.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbBrowse.h"
#include "Shared/db/dbListsFill.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/RightEdit.h"
#include "src/Controls/kxDBDate.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

namespace {

constexpr std::uint8_t IrrigationRecords = 4;

bool PageRowEdited(const TDataSet* data)
{
    return data->State() == dsEdit || data->State() == dsInsert;
}

QString Doubled(const QString& name)
{
    return QString(name).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The pages' own detail controls that a disabled page greys out: the labels and windowed controls of
// the detail panel.
QList<QWidget*> DetailWidgets(QWidget* panel)
{
    return panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

// --- Pages and lists ---------------------------------------------------------------------------------

void TfrmEnvironConfigLists::PostPageEdits()
{
    if (!Current)
        return;
    if (Current->Table->Active())
        PostIfEditing(Current->Table);
    if (Current->ChildQuery && Current->ChildQuery->Active())
        PostIfEditing(Current->ChildQuery);
}

void TfrmEnvironConfigLists::PageChange()
{
    QScopedValueRollback<bool> settingUp(SettingUp, true);
    PostPageEdits();
    const int page = PageControl->ActivePageIndex();
    for (TPageContext& p : Pages)
        if (p.Sheet == PageControl->ActivePage())
            Current = &p;
    if (!Current)
        return;
    FillPageBoxes(int(Current - Pages));
    (void)page;
    RefreshList(true);
    if (isVisible() && isEnabled()) {
        TrySetFocus(Current->List);
        SelectItem();
    }
}

void TfrmEnvironConfigLists::RefreshList(bool keep)
{
    TPageContext& p = *Current;
    PushBusyCursor();
    const auto done = qScopeGuard([&] {
        PopBusyCursor();
        p.List->Repaint();
        p.Title->SetCaption(Doubled(RememberedName));
    });
    p.Table->Close();
    p.Table->Open();
    if (p.ChildQuery)
        p.ChildQuery->Close();
    RememberedName.clear();
    if (keep && !p.Table->IsEmpty())
        RememberedName = p.Table->FieldByName(p.NameField)->AsString();
    if (&p == &Pages[epValves])
        btnAddRemovePdks->SetEnabled(!RememberedName.isEmpty());
    FillObject(p.List, p.Table, p.NameField, p.IDField);
    if (p.List->GetItemCount() == 0) {
        p.List->Clear();
        RememberedName.clear();
        EnablePageControls(false);
        return;
    }
    if (!keep)
        return;
    try {
        int index = 1;
        for (int i = 1; i <= p.List->GetItemCount(); ++i)
            if (p.List->Get(i)->Text().compare(RememberedName, Qt::CaseInsensitive) == 0) {
                index = i;
                break;
            }
        p.List->SetSelectedItem(index);
        SelectItem();
        EnablePageControls(true);
    } catch (const EAbort&) {
        throw;
    } catch (...) {
        RememberedName.clear();
    }
}

void TfrmEnvironConfigLists::SelectItem()
{
    if (!Current || FSelecting)
        return;
    QScopedValueRollback<bool> selecting(FSelecting, true);
    PostPageEdits();
    TPageContext& p = *Current;
    const int index = p.List->GetSelectedItem();
    if (p.List->GetItemCount() == 0 || index <= 0)
        return;
    const QString name = p.List->Get(index)->Text();
    if (p.Table->Locate(p.NameField, name, {})) {
        p.Title->SetCaption(Doubled(name));
    } else {
        FSelecting = false;
        RefreshList(true);
        return;
    }
    SelectedID = p.Table->FieldByName(p.IDField)->AsInteger();
    if (p.ChildQuery) {
        p.ChildQuery->Close();
        p.ChildQuery->ParamByName(p.ChildParam)->SetAsInteger(SelectedID);
        p.ChildQuery->Open();
    }
    if (&p == &Pages[epWater]) {
        ShowCostPerKilolitreEdit();
        UpdateOutputUnitLabel();
    }
    if (&p == &Pages[epStations])
        StationSelected();
    SetNotesButtonGlyph(p.Notes, p.Table, nullptr, nullptr);
}

void TfrmEnvironConfigLists::EnablePageControls(bool on)
{
    TPageContext& p = *Current;
    for (QWidget* w : DetailWidgets(p.Details))
        w->setEnabled(on);
    for (TButton* b : {static_cast<TButton*>(p.Notes), p.Tools, p.Browse})
        b->SetEnabled(on);
    for (int i = 0; i < p.Menu->Items()->Count(); ++i)
        p.Menu->Items()->Items(i)->SetEnabled(on);
    p.Navigator->SetEnabled(on);
    if (&p == &Pages[epWater]) {
        const bool emitters = EmitterMode();
        for (QWidget* w : std::initializer_list<QWidget*>{edMake, edType, edDop, edPressure, cbUnitId})
            w->setEnabled(on && !emitters);
        for (const char* label : {"lbMake", "lbType", "lbDop", "lbPressure", "lbUnitId"})
            if (auto* l = p.Details->findChild<TLabel*>(QLatin1String(label)))
                l->SetEnabled(on && !emitters);
        p.Add->SetEnabled(!emitters);
        p.Tools->SetEnabled(on && !emitters);
        p.Browse->SetEnabled(on && !emitters);
    }
    p.Details->SetEnabled(on);
}

// --- Adding, renaming, deleting ----------------------------------------------------------------------

void TfrmEnvironConfigLists::AddClick()
{
    PostPageEdits();
    TPageContext& p = *Current;
    QString name;
    const QString caption = Application->Title() + QStringLiteral(" - ") + QStringLiteral("Add a %1").arg(p.ItemKind);
    if (!InputItemName(false, QStringLiteral("Enter the new name for %1").arg(p.ItemKind), name, p.MaxNameLength, QStringLiteral("--"), caption))
        return;
    if (name.trimmed().isEmpty())
        return;
    if (!Unique(p.Table, p.NameField, name)) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                        QStringLiteral("%1 \"%2\" already exists").arg(p.ItemKind, name) + QStringLiteral("\n\n") + QStringLiteral("Please try again."));
        return;
    }
    try {
        EnablePageControls(true);
        p.Table->Append();
        p.Table->FieldByName(p.NameField)->SetAsString(name);
        const int id = GetNextPrimaryID();
        p.Table->FieldByName(p.IDField)->SetAsInteger(id);
        const bool station = &p == &Pages[epStations] && ProgramOptions.VitOnly;
        if (station)
            RememberedLBAM = 0;
        PostPageEdits();
        // A new station of the viticulture models has a row for each month.
        if (station)
            AddDefaultTemperatureRecordsForWeatherStation(id, QStringLiteral("GaugeID"), QString());
        RefreshList(false);
        int index = 1;
        for (int i = 1; i <= p.List->GetItemCount(); ++i)
            if (p.List->Get(i)->Text() == name) {
                index = i;
                break;
            }
        p.List->SetSelectedItem(index);
        SelectItem();
        EnablePageControls(true);
        if (auto* first = dynamic_cast<TControl*>(p.FirstDetail); first && first->CanFocus())
            first->SetFocus();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowDatasetError(e, p.Table, QStringLiteral("btnAddClick()"));
    }
}

void TfrmEnvironConfigLists::RenameClick()
{
    TPageContext& p = *Current;
    const int index = p.List->GetSelectedItem();
    if (p.List->GetItemCount() == 0 || index <= 0 || !p.Table->RequestLive() || (&p == &Pages[epWater] && EmitterMode()))
        return;
    const QString oldName = p.List->Get(index)->Text();
    QString name = oldName;
    const QString caption = Application->Title() + QStringLiteral(" - ") + QStringLiteral("Edit a %1").arg(p.ItemKind);
    if (!InputItemName(true, QStringLiteral("Enter the new name for %1").arg(p.ItemKind), name, p.MaxNameLength, QStringLiteral("--"), caption))
        return;
    // A change of letter case only is not a rename.
    if (name.trimmed().isEmpty() || name.compare(oldName, Qt::CaseInsensitive) == 0)
        return;
    if (!Unique(p.Table, p.NameField, name)) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                        QStringLiteral("%1 \"%2\" already exists").arg(p.ItemKind, name) + QStringLiteral("\n\n") + QStringLiteral("Please try again."));
        return;
    }
    if (!p.Table->Locate(p.NameField, oldName, {}))
        return;
    p.Table->Edit();
    p.Table->FieldByName(p.NameField)->SetAsString(name);
    PostPageEdits();
    Renamed = true;
    RefreshList(true);
    MarkDatasetStale(IrrigationRecords);
}

void TfrmEnvironConfigLists::DeleteClick()
{
    PostPageEdits();
    TPageContext& p = *Current;
    const int index = p.List->GetSelectedItem();
    if (p.List->GetItemCount() == 0 || index <= 0 || !HasRecordRight(4))
        return;
    const QString id = p.Table->FieldByName(p.IDField)->AsString();
    const QString name = p.Table->FieldByName(p.NameField)->AsString();
    const QString title = QStringLiteral("Remove a %1").arg(p.ItemKind);
    // The station's model folder, named after its current name, is worked out before it goes.
    const QString stationFolder = &p == &Pages[epStations] ? StationFolderBeforeDelete(id.toInt()) : QString();
    TDatabase* db = CurrentDatabase();
    try {
        if (!db->Connected())
            db->Open();
        TTransactionScope transaction(db, StartWriteTransaction(db));
        // A station's paddocks lose it first, so that they stay when its rows go.
        if (&p == &Pages[epStations])
            ExecuteSQL(QStringLiteral("UPDATE PdkStats SET %1 = NULL WHERE %1 = :ID").arg(p.IDField), {{"ID", id.toInt()}});
        // A water source's valves go with it, and their paddock rows with them.
        QStringList valves;
        if (&p == &Pages[epWater]) {
            const auto fed = OpenQuery(QStringLiteral("SELECT ValveID FROM Valves WHERE PumpID = :ID"), {{"ID", id.toInt()}}, ooReRaise);
            for (fed->First(); !fed->Eof(); fed->Next())
                valves << fed->FieldByName("ValveID")->AsString();
        }
        if (!DeleteWithAssociatedData(p.Table, title, p.ItemKind, name, p.IDField, id, false, true))
            return;
        if (!valves.isEmpty())
            DBDelAll(QStringLiteral("ValvePdks"), QStringLiteral("ValveID"), valves.join(QLatin1Char(',')), false, true);
        transaction.Commit();
    } catch (const EAbort&) {
        // The delete told its failure itself and ended; the paddocks keep their station.
        p.Table->Refresh();
        return;
    } catch (const std::exception& e) {
        ShowDatasetError(e, p.Table, QStringLiteral("btnDeleteClick()"));
        p.Table->Refresh();
        return;
    }
    MarkDatasetStale(IrrigationRecords);
    Deleted = true;
    OfferStationFolder(stationFolder);
    RefreshList(true);
}

// --- Notes, browsing, back-dating, the valve's paddocks ----------------------------------------------

void TfrmEnvironConfigLists::NotesClick()
{
    TPageContext& p = *Current;
    if (!p.Table->Active() || p.Table->IsEmpty())
        return;
    p.Navigator->SetEnabled(false);
    const auto back = qScopeGuard([&] { p.Navigator->SetEnabled(true); });
    // Clearing, note templates and word wrap.
    if (EditRecordNotes(p.Table, 4 | 8 | 32, true))
        PostPageEdits();
    else if (PageRowEdited(p.Table))
        p.Table->Cancel();
    SetNotesButtonGlyph(p.Notes, p.Table, nullptr, nullptr);
}

void TfrmEnvironConfigLists::BrowseClick()
{
    PostPageEdits();
    TPageContext& p = *Current;
    TDataSet* query = nullptr;
    if (&p == &Pages[epValves]) {
        if (!QryValveBrowse) {
            QryValveBrowse = new TkxQuery(this);
            QryValveBrowse->SetName(QStringLiteral("QryValveBrowse"));
            QryValveBrowse->SetDatabaseName(TavLocalDBName);
            QryValveBrowse->SQL().SetText(QStringLiteral("Select Valve, Pump AS [Water Source], \nEmmiterOutPut, IIF(EmmiterType=0,'Drippers','Overhead "
                                                         "Sprinklers') AS [Emmiter Type] \nfrom Valves\nINNER JOIN PumpList ON PumpList.PumpID = "
                                                         "Valves.PumpID \nOrder By Valve"));
            QryValveBrowse->AfterOpen = [](TDataSet* ds) {
                const std::pair<const char*, const char*> titles[] = {
                    {"Valve", "Valve"}, {"EmmiterOutPut", "Emitter Output"}, {"Water Source", "Water Source"}, {"Emmiter Type", "Emitter Type"}};
                for (const auto& [field, title] : titles)
                    if (TField* f = ds->FindField(QLatin1String(field)))
                        f->SetDisplayLabel(QLatin1String(title));
            };
        }
        query = QryValveBrowse;
    } else if (TBrowse* module = Browse()) {
        query = module->Query(p.BrowseQuery);
    }
    if (query)
        BrowseDataset(p.ItemKind, query, 49);
    SelectItem();
}

void TfrmEnvironConfigLists::BackdateClick()
{
    PostPageEdits();
    ShowBackDater(10, -1);
}

void TfrmEnvironConfigLists::AddRemovePaddocksClick()
{
    PostPageEdits();
    if (SelectedID <= 0)
        return;
    qryPdks->DisableControls();
    const auto back = qScopeGuard([this] { qryPdks->EnableControls(); });
    ShowValvePaddocks(Pages[epValves].Title->Caption().replace(QStringLiteral("&&"), QStringLiteral("&")), SelectedID);
    qryPdks->Close();
    qryPdks->ParamByName(QStringLiteral("AVID"))->SetAsInteger(SelectedID);
    qryPdks->Open();
}

// --- Units and costs of a water source ----------------------------------------------------------------

void TfrmEnvironConfigLists::GetDefaultWaterUnits(int& waterUnit, int& reportUnit)
{
    DefaultWaterUnits(ShownUnit(cbUnitId), ShownUnit(cbReportUnitID), IsMetric(), waterUnit, reportUnit);
}

void TfrmEnvironConfigLists::ApplyReportUnit()
{
    if (SettingUp || !PageRowEdited(tblPumps))
        return;
    int water = 0, report = 0;
    GetDefaultWaterUnits(water, report);
    // The row's own water unit when the box has not shown it yet (a new row).
    if (TField* unit = tblPumps->FieldByName("UnitID"); ShownUnit(cbUnitId) <= 0 && !unit->IsNull())
        water = unit->AsInteger();
    tblPumps->FieldByName("ReportUnitID")->SetAsInteger(ReportUnitFor(report, water, IsMetric()));
}

bool TfrmEnvironConfigLists::IsCostPerKilolitre()
{
    return CostIsPerKilolitre(cbHo->Value(), ShownUnit(cbUnitId), ProgramOptions.UseEmitter, ProgramOptions.UseValves);
}

void TfrmEnvironConfigLists::UpdateOutputUnitLabel()
{
    const QString unit = cbUnitId->ItemIndex() >= 0 ? cbUnitId->DisplayText(cbUnitId->ItemIndex()) : QString();
    lbOutputUnit->SetCaption(QStringLiteral("%1 / Hour").arg(unit.isEmpty() ? QStringLiteral("?") : unit));
}

void TfrmEnvironConfigLists::ShowCostPerKilolitreEdit()
{
    const bool perKilolitre = IsCostPerKilolitre();
    edCostPerKilolitre->SetVisible(perKilolitre);
    lbCostPerKilolitre->SetVisible(perKilolitre);
    lbCostPerKilolitre->SetCaption(QStringLiteral("(%1)").arg(GetUnitName(IsMetric() ? UnitKilolitre : UnitGallon, 2)));
    edCost->SetVisible(!perKilolitre);
    if (!perKilolitre)
        return;
    edCostPerKilolitre->SetBounds(edCost->Left(), edCost->Top(), edCost->Width(), edCost->Height());
    const bool rows = tblPumps->Active() && !tblPumps->IsEmpty();
    edCostPerKilolitre->SetValue(rows ? tblPumps->FieldByName("Cost")->AsFloat() : 0);
}
