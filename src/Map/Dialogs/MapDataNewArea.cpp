#include "src/Map/Dialogs/MapDataNewArea.h"

#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Map/Coords/MapGlobal.h"
#include "src/Map/Dialogs/MapDialogLook.h"
#include "src/Map/Dialogs/MapPaletteFile.h"
#include "src/Map/Model/MapStore.h"
#include "src/Map/Model/dbMapLists.h"
#include "src/Map/Model/dbMapUtil.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QCompleter>
#include <QCoreApplication>
#include <QFileInfo>

TMapDataNewAreaForm::TMapDataNewAreaForm(TMapManager* manager, const QString& group, const QString& area, TComponent* owner)
    : TForm(owner, QStringLiteral("MapDataNewAreaForm")), Group(group), Area(area), FManager(manager ? manager : MapManager)
{
    SetCaption(QStringLiteral("New..."));
    MapDialogLook(*this, 300, 130);
    pnHeading = new TPanel(this, QStringLiteral("pnHeading"), QStringLiteral("New Farm / Paddock "));
    pnHeading->SetBounds(8, 8, 284, 22);
    lbFarm = new TLabel(this, QStringLiteral("lbFarm"));
    lbFarm->SetCaption(QStringLiteral("Farm"));
    lbFarm->SetBounds(12, 42, 60, 13);
    cbFarm = new TComboBox(this, QStringLiteral("cbFarm"), csDropDown);
    cbFarm->SetBounds(80, 38, 210, 21);
    lbPaddock = new TLabel(this, QStringLiteral("lbPaddock"));
    lbPaddock->SetCaption(QStringLiteral("Paddock"));
    lbPaddock->SetBounds(12, 70, 60, 13);
    edPaddock = new TEdit(this, QStringLiteral("edPaddock"));
    edPaddock->SetBounds(80, 66, 210, 21);
    btOK = new TButton(this, QStringLiteral("btOK"), QStringLiteral("OK"));
    btOK->SetBounds(134, 98, 75, 25);
    btOK->SetDefault(true);
    btCancel = new TButton(this, QStringLiteral("btCancel"), QStringLiteral("Cancel"));
    btCancel->SetBounds(215, 98, 75, 25);
    btCancel->SetModalResult(mrCancel);
    btCancel->SetCancel(true);
    btHelp = new TButton(this, QStringLiteral("btHelp"), QStringLiteral("Help"));
    btHelp->SetBounds(8, 98, 75, 25);
    btHelp->SetVisible(false);

    FManager->NeedDataDatabase();
    if (FManager == MapManager && MapLists) {
        FGroups = MapLists->DataGroups;
        FAreas = MapLists->DataAreas;
    } else {
        const auto own = [this](const QString& sql) {
            auto query = std::make_unique<TkxQuery>();
            query->SetDatabaseName(FManager->DataDatabaseName());
            query->SetRequestLive(true);
            query->SetFilterByID(true);
            query->SetSQLText(sql);
            return query;
        };
        FOwnGroups = own(FManager->DataGroupsSQL);
        FOwnAreas = own(FManager->DataAreasSQL);
        FGroups = FOwnGroups.get();
        FAreas = FOwnAreas.get();
    }
    OpenTb(FAreas);
    OpenTb(FGroups);
    for (FGroups->First(); !FGroups->Eof(); FGroups->Next())
        cbFarm->Items().Add(FGroups->FieldByName("Group")->AsString());
    // The farm list drops down while typing and shows the names that match.
    if (QCompleter* completer = cbFarm->completer()) {
        completer->setCompletionMode(QCompleter::PopupCompletion);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
    }
    cbFarm->SetText(group);
    edPaddock->SetText(area);
    SetActiveControl(cbFarm->Items().Count() == 0 ? static_cast<TControl*>(cbFarm) : edPaddock);
    btOK->OnClick = [this](TObject*) { OkClick(); };
    DoCreate();
}

void TMapDataNewAreaForm::OkClick()
{
    const QString paddock = edPaddock->Text().trimmed();
    if (paddock.isEmpty())
        throw Exception(QStringLiteral("Please enter a paddock name first!"));
    const QString farm = cbFarm->Text().trimmed();
    if (farm.isEmpty())
        throw Exception(QStringLiteral("Please choose or enter a farm name first..."));
    const QString database = FManager->DataDatabaseName();
    try {
        // A new farm and its paddock are one job: both stored, or neither. The rows are posted through
        // the farm and paddock datasets, which stamp the client number on them.
        TMapTransaction transaction(database);
        try {
            OpenTb(FGroups);
            OpenTb(FAreas);
            int groupID = -1;
            QString farmName = farm;
            for (FGroups->First(); !FGroups->Eof() && groupID < 0; FGroups->Next())
                if (FGroups->FieldByName("Group")->AsString().compare(farm, Qt::CaseInsensitive) == 0) {
                    groupID = FGroups->FieldByName("GroupID")->AsInteger();
                    farmName = FGroups->FieldByName("Group")->AsString();
                }
            for (FAreas->First(); !FAreas->Eof(); FAreas->Next())
                if (FAreas->FieldByName("Group")->AsString().compare(farmName, Qt::CaseInsensitive) == 0
                    && FAreas->FieldByName("Area")->AsString().compare(paddock, Qt::CaseInsensitive) == 0)
                    throw Exception(QStringLiteral("Farm / Paddock already exists!"));
            if (groupID < 0) {
                groupID = FManager->GetNextID(QStringLiteral("GroupID"));
                FGroups->Append();
                FGroups->FieldByName("GroupID")->SetAsInteger(groupID);
                FGroups->FieldByName("Group")->SetAsString(farm);
                FGroups->Post();
            }
            FAreas->Append();
            FAreas->FieldByName("Group")->SetAsString(farmName);
            FAreas->FieldByName("Area")->SetAsString(paddock);
            FAreas->FieldByName("GroupID")->SetAsInteger(groupID);
            FAreas->FieldByName("AreaID")->SetAsInteger(FManager->GetNextID(QStringLiteral("AreaID")));
            FAreas->Post();
            transaction.Commit();
            Group = farmName;
            Area = paddock;
        } catch (...) {
            // Nothing of the job stands: the pending row goes and the datasets read the stored rows again.
            for (TDataSet* set : {FAreas, FGroups}) {
                if (set->State() == dsInsert || set->State() == dsEdit)
                    set->Cancel();
                CloseTb(set);
            }
            throw;
        }
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        FManager->HandleDBException(e, nullptr, QStringLiteral("New Area"));
    }
    SetModalResult(mrOk);
}

bool ShowMapDataNewAreaDlg(QString& group, QString& area, TMapManager* manager)
{
    TMapDataNewAreaForm form(manager, group, area);
    if (form.ShowModal() != mrOk)
        return false;
    group = form.Group;
    area = form.Area;
    return true;
}

void DoMappingFudges(TMapManager* manager, const QString& programFolder)
{
    TMapManager* m = manager ? manager : MapManager;
    const QString folder = programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
    const auto shown = [](const Exception& e) {
        if (Application)
            Application->ShowException(e);
    };
    try {
        if (!GetPrivateConfigBoolean(QStringLiteral("$FixMTArea"), false)) {
            // The data sets are rows of the map data database.
            MapSQLExec(QStringLiteral("UPDATE MapDataSets SET TotalDataArea=0, TotalDataUnits=0 WHERE ImportCode='MTB'"), MapNoClient,
                       m->DataDatabaseName());
            SetPrivateConfigBoolean(QStringLiteral("$FixMTArea"), true);
        }
        try {
            if (!GetPrivateConfigBoolean(QStringLiteral("$FixVRTCmt"), false)) {
                MapSQLExec(QStringLiteral("UPDATE VRTProjects SET BigComment=Comment"), MapNoClient, m->DatabaseName());
                SetPrivateConfigBoolean(QStringLiteral("$FixVRTCmt"), true);
            }
        } catch (const EAbort&) {
            throw;
        } catch (const Exception& e) {
            shown(e);
        }
        if (!GetPrivateConfigBoolean(QStringLiteral("$NewPalettes"), false)) {
            for (const char* name : {"White To Blue.zcp", "White To Red.zcp", "White To Green.zcp", "White To Yellow.zcp"}) {
                const QString file = folder + QLatin1Char('/') + QString::fromLatin1(name);
                if (QFileInfo::exists(file))
                    LoadPaletteFromFile(file, m);
            }
            SetPrivateConfigBoolean(QStringLiteral("$NewPalettes"), true);
        }
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        shown(e);
    }
}
