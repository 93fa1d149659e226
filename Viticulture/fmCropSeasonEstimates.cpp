#include "Viticulture/fmCropSeasonEstimates.h"

#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbListsCrops.h"
#include "Shared/db/dbListsPaddocks.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Shared/Dates.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QScopedValueRollback>

#include <cmath>

namespace {

int ChosenID(const TComboBox* box)
{
    const int i = box->ItemIndex();
    return i < 0 ? -1 : int(ObjToInt(box->Items().Objects(i)));
}

Variant DateOrNull(const TField* field)
{
    return field->IsNull() || field->AsDateTime() <= 0 ? Variant() : Variant(std::floor(field->AsDateTime()));
}

} // namespace

TfmCropSeasonEstimates::TfmCropSeasonEstimates(TComponent* owner) : T_KeyForm(owner, QStringLiteral("fmCropSeasonEstimates"))
{
    SetCaption(QStringLiteral("Paddock Harvest and Budburst Date Estimates"));
    SetClientWidth(600);
    SetClientHeight(440);
    paTitle = new TkxPanel(this, QStringLiteral("paTitle"));
    paTitle->SetAlign(alTop);
    paTitle->SetHeight(24);
    paTitle->SetCaption(QStringLiteral("Paddock Estimates"));
    const auto label = [this](const char* name, const QString& text, int left, int top, int width) {
        auto* l = new TLabel(this, QLatin1String(name), text);
        l->SetBounds(left, top, width, 16);
        return l;
    };
    const auto combo = [this](const char* name, int left, int top, int width) {
        auto* c = new TComboBox(this, QLatin1String(name));
        c->SetStyle(csDropDownList);
        c->SetBounds(left, top, width, 21);
        return c;
    };
    label("lbFarms", QStringLiteral("&Farm :"), 10, 40, 60)->SetFocusControl(cbFarms = combo("cbFarms", 74, 36, 160));
    label("lbSeasons", QStringLiteral("&Season :"), 244, 40, 60)->SetFocusControl(cbSeasons = combo("cbSeasons", 308, 36, 80));
    label("lbCrops", QStringLiteral("C&rop :"), 398, 40, 50)->SetFocusControl(cbCrops = combo("cbCrops", 450, 36, 140));
    lbGuide = label("lbGuide", QStringLiteral("Specify Estimates on a per Season basis here, or individually per area below...."), 10, 70, 580);
    const auto dateBox = [this](const char* name, int left, int top) {
        auto* d = new TDateTimePicker(this, QLatin1String(name));
        d->SetBounds(left, top, 110, 21);
        return d;
    };
    label("lbEstBB", QStringLiteral("Estimated &Bud Burst :"), 10, 98, 150)->SetFocusControl(EstBBGlobal = dateBox("EstBBGlobal", 164, 94));
    btnApplyBB = new TButton(this, QStringLiteral("btnApplyBB"), QStringLiteral("&Apply"));
    btnApplyBB->SetBounds(280, 92, 75, 25);
    btnApplyBB->SetTag(0);
    label("lbEstHD", QStringLiteral("Estimated &Harvest Date :"), 10, 128, 150)->SetFocusControl(EstHDGlobal = dateBox("EstHDGlobal", 164, 124));
    btnApplyHD = new TButton(this, QStringLiteral("btnApplyHD"), QStringLiteral("A&pply"));
    btnApplyHD->SetBounds(280, 122, 75, 25);
    btnApplyHD->SetTag(1);

    tbl = new TMemTable(this);
    tbl->SetName(QStringLiteral("tbl"));
    tbl->BeforePost = [this](TDataSet*) { tblBeforePost(); };
    FSource = new TDataSource(this);
    FSource->SetDataSet(tbl);
    grd = new TDBGrid(this, QStringLiteral("grd"));
    grd->SetBounds(8, 156, 584, 238);
    grd->SetAnchors(akLeft | akTop | akRight | akBottom);
    grd->SetDataSource(FSource);
    grd->SetTitleLines(2);
    // The rows are the plantings of the season: none is added below the last or deleted from the grid.
    grd->SetKeyOptions(0);
    grd->Selected().SetText(QStringLiteral("Farm\t15\tFarm\tT\nPdk\t18\tPdk\tT\nVariety\t16\tVariety\tT\nArea\t8\tArea\tT\n"
                                           "EstimatedBudBurst\t11\tEstimated~Bud Burst\nEstimatedHarvestDate\t11\tEstimated~Harvest Date"));
    // The two dates are edited in the date-time pickers edEstBB and edEstHD.
    grd->ControlType().Add(QStringLiteral("EstimatedBudBurst;DateEdit;edEstBB"));
    grd->ControlType().Add(QStringLiteral("EstimatedHarvestDate;DateEdit;edEstHD"));
    // Entering the grid puts the cursor on the budburst.
    grd->OnEnter = [this](TObject*) {
        if (TField* f = tbl->Active() ? tbl->FindField("EstimatedBudBurst") : nullptr)
            grd->SetSelectedField(f);
    };
    btnOK = new TButton(this, QStringLiteral("btnOK"), QStringLiteral("&Close"));
    btnOK->SetBounds(516, 404, 75, 25);
    btnOK->SetAnchors(akRight | akBottom);
    btnOK->SetModalResult(mrOk);

    cbFarms->OnChange = [this](TObject*) { cbFarmsChange(); };
    cbSeasons->OnChange = [this](TObject*) { cbFarmsChange(); };
    cbCrops->OnChange = [this](TObject*) { cbCropsChange(); };
    btnApplyBB->OnClick = [this](TObject*) { btnApplyClick(0); };
    btnApplyHD->OnClick = [this](TObject*) { btnApplyClick(1); };
    OnCloseQuery = [this](TObject*, bool&) { PostIfEditing(tbl); };
    new TkxGlobalForm(this);
    DoCreate();
}

TfmCropSeasonEstimates::~TfmCropSeasonEstimates() = default;

bool TfmCropSeasonEstimates::Prepare()
{
    FillFarms(cbFarms, 0);
    if (cbFarms->Items().Count() == 0) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                        QStringLiteral("Please configure at least one %1 via the Configuration menu before proceeding.").arg(FarmTermCap));
        return false;
    }
    cbFarms->Items().InsertObject(0, QStringLiteral("All %1").arg(FarmTermPluralCap), IntToObj(-999));
    FillYears(cbSeasons);
    if (cbSeasons->Items().Count() == 0)
        cbSeasons->Items().Add(QString::number(Year(Date())));
    FillCropNames(cbCrops, 1);
    if (cbCrops->Items().Count() == 0) {
        const QString term = PaddockTerm + QStringLiteral(" Layout");
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                        QStringLiteral("You have no %1 Items defined.").arg(term) + QStringLiteral("\n\n")
                            + QStringLiteral("Please configure at least one %1 via the Configuration menu before proceeding.").arg(term));
        return false;
    }
    {
        QScopedValueRollback<bool> loading(Loading, true);
        for (TComboBox* box : {cbFarms, cbSeasons, cbCrops})
            if (box->ItemIndex() < 0)
                box->SetItemIndex(0);
    }
    cbFarmsChange();
    EstBBGlobal->SetDate(Date());
    EstHDGlobal->SetDate(EstBBGlobal->Date());
    return true;
}

void TfmCropSeasonEstimates::cbFarmsChange()
{
    if (Loading)
        return;
    cbCropsChange();
}

void TfmCropSeasonEstimates::cbCropsChange()
{
    if (Loading || cbFarms->ItemIndex() < 0 || cbSeasons->ItemIndex() < 0 || cbCrops->ItemIndex() < 0)
        return;
    PushBusyCursor();
    const auto done = qScopeGuard([this] {
        PopBusyCursor();
        UpdateEstimateGridState();
    });
    FarmID = ChosenID(cbFarms);
    Season = cbSeasons->Text();
    CropID = ChosenID(cbCrops);
    if (Season.isEmpty() || CropID <= 0)
        return;
    try {
        PostIfEditing(tbl);
        QScopedValueRollback<bool> loading(Loading, true);
        tbl->DisableControls();
        const auto enable = qScopeGuard([this] { tbl->EnableControls(); });
        tbl->Close();
        CreateMissingCropSeasonEstimates(Season);
        QString sql = QStringLiteral("SELECT * FROM CropSeasonEstimatesBrowse ");
        TSQLParams params{{"CropID", CropID}, {"Season", Season, ftString}};
        if (FarmID != -999) {
            InsertSQLWhere(sql, QStringLiteral("FarmID = :FarmID"));
            params.emplace_back("FarmID", FarmID);
        }
        InsertSQLWhere(sql, QStringLiteral("CropID = :CropID"));
        InsertSQLWhere(sql, QStringLiteral("[Year] = :Season"));
        sql += QStringLiteral(" ORDER BY Farm,Pdk,CropName,Variety,RootStock,Clone");
        const auto rows = OpenQuery(sql, params, ooReRaise);
        tbl->LoadFromDataSet(rows.get(), mtcpoStructure);
        for (const char* name : {"Farm", "Pdk", "Variety", "Area"})
            if (TField* f = tbl->FindField(QLatin1String(name)))
                f->SetReadOnly(true);
        grd->ApplySelected();
        tbl->First();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("cbCropsChange()"));
    }
}

void TfmCropSeasonEstimates::tblBeforePost()
{
    if (Loading || Season.isEmpty())
        return;
    const TField* id = tbl->FindField("PerennialID");
    if (!id || id->IsNull())
        return;
    // A row whose estimate cannot be stored is not kept in the grid either.
    try {
        ExecuteSQL(QStringLiteral("UPDATE CropSeasonEstimates SET EstimatedBudBurst = :BudBurst,EstimatedHarvestDate = :Harvest WHERE (PerennialID = "
                                  ":PerennialID) AND ([Year] = :Season)"),
                   {{"BudBurst", DateOrNull(tbl->FieldByName("EstimatedBudBurst")), ftDateTime},
                    {"Harvest", DateOrNull(tbl->FieldByName("EstimatedHarvestDate")), ftDateTime},
                    {"PerennialID", id->AsInteger()},
                    {"Season", Season, ftString}});
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("tblBeforePost()"));
        Abort();
    }
}

void TfmCropSeasonEstimates::btnApplyClick(int tag)
{
    if (Season.isEmpty() || !tbl->Active() || tbl->IsEmpty())
        return;
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    const TDateTime date = std::floor(tag == 0 ? EstBBGlobal->Date() : EstHDGlobal->Date());
    const char* column = tag == 0 ? "EstimatedBudBurst" : "EstimatedHarvestDate";
    try {
        PostIfEditing(tbl);
        // Every planting shown takes the date, or none does.
        TDatabase* db = CurrentDatabase();
        {
            TTransactionScope transaction(db, StartWriteTransaction(db));
            for (tbl->First(); !tbl->Eof(); tbl->Next()) {
                transaction.CheckOpen();
                ExecuteSQL(QStringLiteral("UPDATE CropSeasonEstimates SET %1 = :Date WHERE (PerennialID = :PerennialID) AND ([Year] = :Season)")
                               .arg(QLatin1String(column)),
                           {{"Date", date, ftDateTime}, {"PerennialID", tbl->FieldByName("PerennialID")->AsInteger()}, {"Season", Season, ftString}});
            }
            transaction.Commit();
        }
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("btnApplyClick()"));
    }
    cbCropsChange();
}

void TfmCropSeasonEstimates::UpdateEstimateGridState()
{
    const bool rows = tbl->Active() && !tbl->IsEmpty();
    grd->SetEnabled(rows);
    btnApplyBB->SetEnabled(rows);
    btnApplyHD->SetEnabled(rows);
}

bool ShowCropSeasonEstimates()
{
    TfmCropSeasonEstimates form;
    if (!form.Prepare())
        return false;
    const bool closed = form.ShowModal() == mrOk;
    PostIfEditing(form.tbl);
    form.tbl->Close();
    return closed;
}

TDateTime GetCropSeasonEstimate(int perennialID, const QString& season, const QString& column)
{
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plainName.match(column).hasMatch())
        throw Exception(QStringLiteral("Invalid estimate column \"%1\"").arg(column));
    const auto q = OpenQuery(QStringLiteral("SELECT %1 FROM CropSeasonEstimates WHERE (PerennialID = :PerennialID) AND ([Year] = :Season)").arg(column),
                             {{"PerennialID", perennialID}, {"Season", season, ftString}}, ooReRaise);
    if (q->IsEmpty() || q->Fields().Fields(0)->IsNull())
        return 0;
    return q->Fields().Fields(0)->AsDateTime();
}

void CreateMissingCropSeasonEstimates(const QString& season)
{
    bool number = false;
    const int year = season.trimmed().toInt(&number);
    if (!number)
        return;
    const auto missing = OpenQuery(QStringLiteral("SELECT AutoRecID FROM PerennialCropDetails WHERE (Current <> 0) AND ((CropYear IS NULL) OR (VAL(CropYear) <= "
                                                  ":Year)) AND (AutoRecID NOT IN (SELECT PerennialID FROM CropSeasonEstimates WHERE [Year] = :Season))"),
                                   {{"Year", year}, {"Season", season, ftString}}, ooReRaise);
    if (missing->IsEmpty())
        return;
    QList<int> plantings;
    for (missing->First(); !missing->Eof(); missing->Next())
        plantings << missing->FieldByName("AutoRecID")->AsInteger();
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    for (int planting : plantings) {
        transaction.CheckOpen();
        ExecuteSQL(QStringLiteral("INSERT INTO CropSeasonEstimates (ClientID, PerennialID,Year,EstimatedBudBurst,EstimatedHarvestDate,URI) Values "
                                  "(:ClientID, :PerennialID, :Season, NULL, NULL, :URI)"),
                   {{"ClientID", CurrentClientID()}, {"PerennialID", planting}, {"Season", season, ftString}, {"URI", NewURI(), ftString}});
    }
    transaction.Commit();
}
