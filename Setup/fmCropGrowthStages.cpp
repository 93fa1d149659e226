#include "Setup/fmCropGrowthStages.h"

#include "Setup/SetupDlg.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Terminology.h"
#include "Setup/PdkSetup.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbListsCrops.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilCopy.h"
#include "Shared/db/dbUtilDatabases.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <cmath>

namespace {

// What the perennial plantings are called: by the layout with the horticulture option, by the
// paddock in the viticulture-only mode.
QString PerennialCropTerm()
{
    if (ProgramFlags.ViticultureOnlyFlag)
        return PaddockTerm + QStringLiteral(" Layout");
    if (ProgramFlags.HorticultureFlag)
        return QStringLiteral("Tree/Vine Crop Layout");
    return QStringLiteral("Perennial Crop");
}

TDateTime DatePart(TDateTime date)
{
    return std::floor(date);
}

} // namespace

TfmCropGrowthStages::TfmCropGrowthStages(TComponent* owner) : T_KeyDlgForm(owner, QStringLiteral("fmCropGrowthStages"))
{
    SetCaption(QStringLiteral("Paddock Crop Phenology"));
    SetClientWidth(560);
    SetClientHeight(400);
    btOK->SetCaption(QStringLiteral("&OK"));
    btCancel->SetCaption(QStringLiteral("&Cancel"));
    auto label = [this](const char* name, const QString& text, int left, int top, int width) {
        (new TLabel(this, QString::fromLatin1(name), text))->SetBounds(left, top, width, 16);
    };
    label("lbCrop", QStringLiteral("Crop :"), 10, 12, 80);
    cbCrops = new TComboBox(this, QStringLiteral("cbCrops"));
    cbCrops->SetBounds(100, 8, 200, 21);
    cbCrops->SetStyle(csDropDownList);
    label("lbPerCrop", QStringLiteral("Specify the Phenology on a per Crop basis here, or individually per area below...."), 10, 38, 540);
    label("lbObservationDate", QStringLiteral("Observation Date:"), 10, 64, 90);
    dtObservationDate = new TDateTimePicker(this, QStringLiteral("dtObservationDate"));
    dtObservationDate->SetBounds(100, 60, 110, 21);
    dtObservationDate->SetDateTime(Now());
    label("lbPhenology", QStringLiteral("Phenology :"), 220, 64, 60);
    cbPhenology = new TComboBox(this, QStringLiteral("cbPhenology"));
    cbPhenology->SetBounds(284, 60, 180, 21);
    cbPhenology->SetStyle(csDropDownList);
    btApply = new TButton(this, QStringLiteral("btApply"), QStringLiteral("&Apply"));
    btApply->SetBounds(472, 58, 75, 25);

    tblPhenology = new TTable(this);
    tblPhenology->SetName(QStringLiteral("tblPhenology"));
    tblPhenology->SetDatabaseName(TavWorkDBName);
    tblPhenology->SetTableName(QStringLiteral("CropPhenologyWork"));
    tblPhenology->SetIndexFieldNames(QStringLiteral("Farm;Pdk;CropName;Variety;Rootstock;Clone"));
    // A planting set in the grid without a date was set today.
    tblPhenology->BeforePost = [](TDataSet* ds) {
        if (ds->FieldByName("GrowthIDLastUpdated")->IsNull())
            ds->FieldByName("GrowthIDLastUpdated")->SetAsDateTime(DatePart(Date()));
        ds->FieldByName("RecordModified")->SetAsBoolean(true);
    };
    FSource = new TDataSource(this);
    FSource->SetDataSet(tblPhenology);
    grdPhenology = new TDBGrid(this, QStringLiteral("grdPhenology"));
    grdPhenology->SetBounds(8, 92, 544, 270);
    grdPhenology->SetDataSource(FSource);
    auto column = [this](const char* field, const QString& title, int width, bool readOnly) {
        TColumn* c = grdPhenology->Columns().Add(QString::fromLatin1(field));
        c->SetTitle(title);
        c->SetWidth(width);
        c->SetReadOnly(readOnly);
        return c;
    };
    column("Farm", QStringLiteral("Farm"), 90, true);
    column("Pdk", QStringLiteral("Paddock"), 100, true);
    column("Variety", QStringLiteral("Variety"), 100, true);
    column("Area", QStringLiteral("Area"), 60, true);
    TColumn* stage = column("GrowthID", QStringLiteral("Phenology"), 110, false);
    stage->SetCombo();
    stage->SetMapList(true);
    column("GrowthIDLastUpdated", QStringLiteral("Last~Updated"), 80, false);
    // Entering the grid selects the stage.
    grdPhenology->OnEnter = [this, stage](TObject*) {
        if (stage->Field())
            grdPhenology->SetSelectedField(stage->Field());
    };

    cbCrops->OnChange = [this](TObject*) { cbCropsChange(); };
    btApply->OnClick = [this](TObject*) { btApplyClick(); };
    OnCloseQuery = [this](TObject*, bool&) { PostIfEditing(tblPhenology); };
    DoCreate();

    FillCropNames(cbCrops, 1);
    FillGrowthStages(cbPhenology, -999);
    for (int i = 0; i < cbPhenology->Items().Count(); ++i)
        stage->PickList().Add(cbPhenology->Items()[i] + QLatin1Char('\t') + QString::number(ObjToInt(cbPhenology->Items().Objects(i))));
}

int TfmCropGrowthStages::SelectedCropID() const
{
    const int i = cbCrops->ItemIndex();
    return i < 0 ? -1 : int(ObjToInt(cbCrops->Items().Objects(i)));
}

void TfmCropGrowthStages::cbCropsChange()
{
    try {
        if (tblPhenology->Active())
            PostIfEditing(tblPhenology);
        tblPhenology->Close();
        tblPhenology->SetFilter(QStringLiteral("CropID = %1").arg(SelectedCropID()));
        tblPhenology->SetFiltered(true);
        tblPhenology->Open();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, Caption() + QStringLiteral(".cbCropsChange()"));
    }
    grdPhenology->SetEnabled(tblPhenology->Active() && !tblPhenology->IsEmpty());
}

void TfmCropGrowthStages::btApplyClick()
{
    const int crop = SelectedCropID();
    const int i = cbPhenology->ItemIndex();
    if (crop < 0 || i < 0 || !tblPhenology->Active() || tblPhenology->IsEmpty())
        return;
    PostIfEditing(tblPhenology);
    ExecuteWorkSQL(QStringLiteral("UPDATE CropPhenologyWork SET GrowthID = :G,GrowthIDLastUpdated = :D,RecordModified = True  WHERE CropID = :C"),
                   {{"G", int(ObjToInt(cbPhenology->Items().Objects(i)))}, {"D", DatePart(dtObservationDate->DateTime()), ftDate}, {"C", crop}});
    tblPhenology->Close();
    tblPhenology->Open();
}

void TfmCropGrowthStages::WriteChanges()
{
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    PostIfEditing(tblPhenology);
    tblPhenology->Close();
    auto changed = OpenWorkQueryEx(QStringLiteral("SELECT * FROM CropPhenologyWork WHERE (RecordModified <> 0)"), ooReRaise);
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    for (changed->First(); !changed->Eof(); changed->Next()) {
        TField* date = changed->FieldByName("GrowthIDLastUpdated");
        ExecuteSQL(QStringLiteral("UPDATE PerennialCrops SET GrowthID = :G, GrowthIDLastUpdated = :D WHERE (ClientID = :Client) AND (AutoRecID = :ID)"),
                   {{"G", changed->FieldByName("GrowthID")->Value()},
                    {"D", date->IsNull() ? QVariant() : QVariant(DatePart(date->AsDateTime())), ftDate},
                    {"Client", changed->FieldByName("ClientID")->AsInteger()},
                    {"ID", changed->FieldByName("AutoRecID")->AsInteger()}});
    }
    transaction.Commit();
}

bool ShowPaddockCropPhenology(int CropID, int PerennialID)
{
    TfmCropGrowthStages form;
    if (form.cbCrops->Items().Count() == 0) {
        const QString term = PerennialCropTerm();
        ShowInfoMessage(form.Caption(), QStringLiteral("Please Note"),
                        QStringLiteral("You have no %1 Items defined.").arg(term) + QStringLiteral("\n\n")
                            + QStringLiteral("Please configure at least one %1 via the Configuration menu before proceeding.").arg(term));
        return false;
    }
    ExecuteWorkSQLQuiet(QStringLiteral("DELETE FROM CropPhenologyWork"));
    InsertIntoWorkFromDataset(QStringLiteral("CropPhenologyWork"),
                              QStringLiteral("ClientID, AutoRecID, FarmID, PdkID, CropID, VarietyID, Farm, Pdk, CropName, Variety, Area, Rootstock, "
                                             "Clone, GrowthID, GrowthIDLastUpdated, RecordModified"),
                              QStringLiteral("SELECT ClientID, AutoRecID, FarmID, PdkID, CropID, VarietyID, Farm, Pdk, CropName, Variety, Area, "
                                             "Rootstock, Clone, GrowthID, GrowthIDLastUpdated, False FROM PerennialCropDetails %IN%"));
    int index = 0;
    for (int i = 0; CropID > 0 && i < form.cbCrops->Items().Count(); ++i)
        if (ObjToInt(form.cbCrops->Items().Objects(i)) == CropID)
            index = i;
    form.cbCrops->SetItemIndex(index);
    form.cbCropsChange();
    if (PerennialID > 0 && form.tblPhenology->Active() && !form.tblPhenology->IsEmpty()
        && !form.tblPhenology->Locate(QStringLiteral("AutoRecID"), PerennialID))
        form.tblPhenology->First();
    if (form.ShowModal() != mrOk)
        return false;
    form.WriteChanges();
    return true;
}

void SetPerennialGrowthStage(int PerennialID, int GrowthID, TDateTime Date)
{
    ExecuteSQL(QStringLiteral("UPDATE PerennialCrops SET GrowthID = :G,GrowthIDLastUpdated = :D WHERE AutoRecID = :ID"),
               {{"G", GrowthID}, {"D", DatePart(Date), ftDate}, {"ID", PerennialID}});
}
