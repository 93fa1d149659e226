#include "Viticulture/fmSoilMoisturePlan.h"

#include "Shared/Common/URI.h"
#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbListsCropAreas.h"
#include "Shared/db/dbListsCrops.h"
#include "Shared/db/dbListsFill.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopedValueRollback>

#include <cmath>

TfmSoilMoisturePlan::TfmSoilMoisturePlan(TComponent* owner) : T_KeyForm(owner, QStringLiteral("fmSoilMoisturePlan"))
{
    SetCaption(QStringLiteral("Soil Moisture Plans"));
    SetDialogLook(*this, 560, 420);
    auto* seasonLabel = new TLabel(this, QStringLiteral("lblSeasons"), QStringLiteral("&Season"));
    seasonLabel->SetBounds(10, 14, 110, 16);
    cbSeasons = new TComboBox(this, QStringLiteral("cbSeasons"));
    cbSeasons->SetStyle(csDropDownList);
    cbSeasons->SetBounds(124, 10, 90, 22);
    seasonLabel->SetFocusControl(cbSeasons);
    auto* cropLabel = new TLabel(this, QStringLiteral("lblCrops"), QStringLiteral("&Paddock / Crop"));
    cropLabel->SetBounds(10, 42, 110, 16);
    cbCrops = new TComboBox(this, QStringLiteral("cbCrops"));
    cbCrops->SetStyle(csDropDownList);
    cbCrops->SetBounds(124, 38, 420, 22);
    cropLabel->SetFocusControl(cbCrops);
    lblInfo = new TLabel(this, QStringLiteral("lblInfo"), QStringLiteral("Enter Soil Moisture Levels for your user defined strategy..."));
    lblInfo->SetBounds(10, 70, 530, 16);

    qry = std::make_unique<TkxQuery>(this);
    qry->SetName(QStringLiteral("qry"));
    qry->SetDatabaseName(CurrentDatabaseName());
    qry->SetRequestLive(true);
    qry->SetSQLText(QStringLiteral("Select * from SoilMoisturePlans\nWhere ([Year] = :AYear) and (PdkID = :APdkID) and (CropCode = :ACropCode)\nOrder By "
                                   "TheDate,GrowthID"));
    ds = new TDataSource(this);
    ds->SetName(QStringLiteral("ds"));
    ds->SetDataSet(qry.get());
    cbPhenology = new TwwDBComboBox(this, QStringLiteral("cbPhenology"));
    cbPhenology->SetMapList(true);
    cbPhenology->SetVisible(false);
    grd = new TDBGrid(this, QStringLiteral("grd"));
    grd->SetBounds(10, 92, 540, 280);
    grd->SetAnchors(akLeft | akTop | akRight | akBottom);
    grd->SetDataSource(ds);
    grd->SetOptions(dgEditing | dgTitles | dgColumnResize | dgColLines | dgRowLines | dgTabs);
    for (const char* column : {"GrowthID\t30\tPhenology", "TheDate\t14\tEstimated Date", "Tension\t10\tTension "})
        grd->Selected().Add(QString::fromLatin1(column));
    grd->ControlType().Add(QStringLiteral("GrowthID;CustomEdit;cbPhenology"));
    navSoilMoisturePlans = new TDBNavigator(this, QStringLiteral("navSoilMoisturePlans"));
    navSoilMoisturePlans->SetBounds(10, 384, 200, 25);
    navSoilMoisturePlans->SetAnchors(akLeft | akBottom);
    navSoilMoisturePlans->SetVisibleButtons((1u << nbFirst) | (1u << nbPrior) | (1u << nbNext) | (1u << nbLast) | (1u << nbInsert) | (1u << nbDelete)
                                            | (1u << nbPost) | (1u << nbCancel));
    navSoilMoisturePlans->SetDataSource(ds);
    btnOk = new TButton(this, QStringLiteral("btnOk"), QStringLiteral("&OK"));
    btnOk->SetBounds(470, 384, 80, 25);
    btnOk->SetAnchors(akRight | akBottom);
    btnOk->SetModalResult(mrOk);
    btnOk->SetDefault(true);

    cbSeasons->OnChange = [this](TObject*) { cbSeasonsChange(true); };
    cbCrops->OnChange = [this](TObject*) { cbSeasonsChange(false); };
    qry->BeforePost = [this](TDataSet*) { qryBeforePost(); };
    // A new row goes at the end; a delete on an empty grid only reads the plan again.
    navSoilMoisturePlans->BeforeAction = [this](TObject*, TNavigateBtn button) {
        if (button == nbInsert) {
            if (qry->Active())
                qry->Append();
            Abort();
        }
        if (button == nbDelete && (!qry->Active() || qry->IsEmpty())) {
            if (qry->Active())
                qry->Refresh();
            Abort();
        }
    };
    grd->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
        if (key == VK_DELETE && (shift & ssCtrl) && (!qry->Active() || qry->IsEmpty()))
            key = 0;
    };
    grd->OnExit = [this](TObject*) { PostIfEditing(qry.get()); };
    OnCloseQuery = [this](TObject*, bool& canClose) {
        try {
            canClose = PostIfEditing(qry.get());
        } catch (const EAbort&) {
            canClose = false;
        }
    };
    new TkxGlobalForm(this);
    DoCreate();
}

TfmSoilMoisturePlan::~TfmSoilMoisturePlan()
{
    qry->BeforePost = nullptr;
    FreeAreaInfoObjects(cbCrops);
}

void TfmSoilMoisturePlan::Prepare()
{
    qry->Close();
    FillYears(cbSeasons);
    FillGrowthStages(cbPhenology, -999);
    cbPhenology->ApplyList();
    if (cbSeasons->Items().Count() > 0) {
        {
            const QScopedValueRollback<bool> loading(FLoading, true);
            cbSeasons->SetItemIndex(0);
        }
        cbSeasonsChange(true);
    }
}

TAreaInfo* TfmSoilMoisturePlan::ChosenBlock() const
{
    const int i = cbCrops->ItemIndex();
    return i < 0 ? nullptr : dynamic_cast<TAreaInfo*>(cbCrops->Items().Objects(i));
}

void TfmSoilMoisturePlan::cbSeasonsChange(bool seasonChanged)
{
    if (FLoading)
        return;
    try {
        PostIfEditing(qry.get());
        qry->Close();
        const QString season = cbSeasons->ItemIndex() < 0 ? QString() : cbSeasons->Text();
        if (seasonChanged || season != FSeason) {
            FSeason = season;
            const QScopedValueRollback<bool> loading(FLoading, true);
            FreeAreaInfoObjects(cbCrops);
            cbCrops->Items().Clear();
            FillPerennials(cbCrops, 0, season, fpAreaObjects | fpCropVariety, -1, QString(), QString());
            if (cbCrops->Items().Count() > 0)
                cbCrops->SetItemIndex(0);
        }
        TAreaInfo* block = ChosenBlock();
        if (season.isEmpty() || !block)
            return;
        qry->ParamByName("AYear")->SetAsString(season);
        qry->ParamByName("APdkID")->SetAsInteger(block->PdkID);
        qry->ParamByName("ACropCode")->SetAsString(block->CropCode);
        qry->Open();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("cbSeasonsChange"));
    }
}

// A row is kept only with its season, block, phenology and date; one without is refused and stays in
// the grid for the grower to finish or cancel.
void TfmSoilMoisturePlan::qryBeforePost()
{
    TDataSet* r = qry.get();
    if (cbSeasons->ItemIndex() >= 0)
        r->FieldByName("Year")->SetAsString(cbSeasons->Text());
    if (TAreaInfo* block = ChosenBlock()) {
        r->FieldByName("PdkId")->SetAsInteger(block->PdkID);
        r->FieldByName("CropCode")->SetAsString(block->CropCode);
    }
    const auto missing = [r](const char* name) {
        const TField* f = r->FieldByName(QLatin1String(name));
        return f->IsNull() || f->AsString().trimmed().isEmpty() || (f->DataType() != ftString && f->AsFloat() <= 0);
    };
    QString item;
    QWidget* focus = grd;
    if (missing("Year")) {
        item = QStringLiteral("Season");
        focus = cbSeasons;
    } else if (missing("PdkId")) {
        item = PaddockTerm.isEmpty() ? QStringLiteral("Paddock") : PaddockTerm;
        focus = cbCrops;
    } else if (missing("CropCode")) {
        item = QStringLiteral("Crop");
        focus = cbCrops;
    } else if (missing("GrowthID")) {
        item = QStringLiteral("Phenology");
    } else if (missing("TheDate")) {
        item = QStringLiteral("Estimated Date");
    }
    if (!item.isEmpty()) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), QStringLiteral("Please specify the %1 before proceeding.").arg(item), 2, 5);
        TrySetFocus(dynamic_cast<TControl*>(focus));
        Abort();
    }
    r->FieldByName("TheDate")->SetAsDateTime(std::floor(r->FieldByName("TheDate")->AsDateTime()));
    if (r->FieldByName("ClientID")->IsNull() || r->FieldByName("ClientID")->AsInteger() <= 0)
        r->FieldByName("ClientID")->SetAsInteger(CurrentClientID());
    SetURIField(r, false);
}

void ShowSoilMoisturePlans()
{
    TfmSoilMoisturePlan form;
    form.Prepare();
    form.ShowModal();
    try {
        PostIfEditing(form.qry.get());
    } catch (const EAbort&) {
        // The row the checks refused is dropped with the dialog.
    }
}
