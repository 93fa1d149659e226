/*
 * Works out how long a feed trailer must run for each paddock or mob and shows the times in the
 * dataset browser. The constructor fills the feed list, storing each feed's ConID beside its name.
 * ShowTrailTimes checks that a feed is chosen, PrepareQuery builds a fresh TrailQuery for it, and
 * the browser then reads that query. Minutes and Seconds are calculated row by row through
 * TrailFeedingSeconds, at the rate typed when the query was built.
 */
#include "Livestock/Reports/LSTrailFeeding.h"

#include "Livestock/Entry/ls_Globals.h"
#include "Shared/Browse/BrowseView.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbLSBrowse.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Graphics.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <cmath>

namespace {

const QString DialogCaption = QStringLiteral("Livestock Feeding ");

// Consumables and the stocking rates are listed without a join condition, so every stocked row
// pairs with every feed of the type until PrepareQuery appends the ConID condition. The empty
// MobCode gives this query the same columns as ByMobSQL. Both texts end inside the WHERE clause,
// so additions must start with AND.
const QString ByPaddockSQL = QStringLiteral(
    "SELECT ls_StockingRates.Farm, ls_StockingRates.Pdk, '' AS MobCode, ls_StockingRates.TotalDSE, Consumables.Type, Consumables.Consumable, "
    "Consumables.KgsPerSec,  Consumables.ConId FROM Consumables, ls_StockingRates WHERE (ls_StockingRates.Current <> 0) AND (Consumables.Type = 32) "
    "AND (TotalDSE >= 1)");
const QString ByMobSQL = QStringLiteral(
    "SELECT ls_StockingRatesMobs.Farm, ls_StockingRatesMobs.Pdk, ls_StockingRatesMobs.MobCode, ls_StockingRatesMobs.TotalDSE, Consumables.Type, "
    "Consumables.Consumable, Consumables.KgsPerSec,  Consumables.ConId FROM Consumables, ls_StockingRatesMobs WHERE (ls_StockingRatesMobs.Current "
    "<> 0) AND (Consumables.Type = 32) AND (TotalDSE >= 1)");

// A missing field and a null one both count as 0, so an incomplete row yields a time of 0 instead
// of failing in OnCalcFields.
double FieldNumber(TDataSet* ds, const char* name)
{
    TField* f = ds->FindField(QLatin1String(name));
    return f && !f->IsNull() ? f->AsFloat() : 0;
}

} // namespace

int TrailFeedingSeconds(double totalLivestockUnits, double kgPerLivestockUnit, double kgsPerSec)
{
    if (kgsPerSec <= 0)
        return 0;
    // For example, 500 units at 0.5 kg need 250 kg, which at 2.5 kg per second takes 100 seconds.
    // Halves round away from zero.
    return int(std::lround(totalLivestockUnits * kgPerLivestockUnit / kgsPerSec));
}

TLSTrailFeeding::TLSTrailFeeding(TComponent* owner) : T_KeyForm(owner, QStringLiteral("LSTrailFeeding"))
{
    SetCaption(DialogCaption);
    SetDialogLook(*this, 330, 230);
    SetPosition(poOwnerFormCenter);
    paTitle = new TPanel(this, QStringLiteral("paTitle"), QStringLiteral("Trail Feeding Report"));
    paTitle->SetBounds(8, 8, 314, 26);
    paTitle->SetColor(clYellow);
    auto* lblFeed = new TLabel(this, QStringLiteral("lblFeed"), QStringLiteral("Select Feed "));
    lblFeed->SetBounds(8, 48, 130, 16);
    cbFeed = new TComboBox(this, QStringLiteral("cbFeed"));
    cbFeed->SetStyle(csDropDownList);
    cbFeed->SetBounds(142, 45, 180, 22);
    lblFeed->SetFocusControl(cbFeed);
    auto* lblKgs = new TLabel(this, QStringLiteral("lblKgs"), QStringLiteral("Kgs per Livestock Unit"));
    lblKgs->SetBounds(8, 78, 130, 16);
    edKgsPerLU = new TEdit(this, QStringLiteral("edKgsPerLU"));
    edKgsPerLU->SetBounds(142, 75, 80, 22);
    edKgsPerLU->SetText(QStringLiteral("0.00"));
    lblKgs->SetFocusControl(edKgsPerLU);
    rgGroupBy = new TRadioGroup(this, QStringLiteral("rgGroupBy"), QStringLiteral("Group Data By: "));
    rgGroupBy->SetBounds(8, 106, 314, 74);
    rgGroupBy->Items().Add(QStringLiteral("Paddock"));
    rgGroupBy->Items().Add(QStringLiteral("Paddock / Mob Code"));
    rgGroupBy->SetItemIndex(0);
    btShow = new TButton(this, QStringLiteral("btShow"), QStringLiteral("Show Trail Times..."));
    btShow->SetBounds(112, 194, 124, 25);
    btShow->SetDefault(true);
    btClose = new TButton(this, QStringLiteral("btClose"), QStringLiteral("Close"));
    btClose->SetBounds(242, 194, 80, 25);
    btClose->SetModalResult(mrCancel);
    btClose->SetCancel(true);
    btShow->OnClick = [this](TObject*) { ShowTrailTimes(); };

    TDataSet* feeds = LSBrowse()->DataSet(QStringLiteral("LS_SuppFeeds"));
    // Closing first makes Open read the feeds afresh even if the data set had been left open
    // elsewhere.
    feeds->Close();
    feeds->Open();
    for (feeds->First(); !feeds->Eof(); feeds->Next())
        cbFeed->Items().AddObject(feeds->FieldByName("Consumable")->AsString(), IntToObj(feeds->FieldByName("ConID")->AsInteger()));
    feeds->Close();
    DoCreate();
}

// Defined here because the header only forward-declares TkxQuery, and unique_ptr needs the
// complete type to delete it.
TLSTrailFeeding::~TLSTrailFeeding() = default;

void TLSTrailFeeding::PrepareQuery(int conID)
{
    const bool byMob = rgGroupBy->ItemIndex() == 1;
    // Each run replaces the previous query, so fields and the calculation handler do not pile up
    // from an earlier choice.
    TrailQuery = std::make_unique<TkxQuery>();
    TrailQuery->SetDatabaseName(QStringLiteral("TavLocal"));
    // The stock of the current business unit only: several units may share the dataset.
    const QString view = byMob ? QStringLiteral("ls_StockingRatesMobs") : QStringLiteral("ls_StockingRates");
    TrailQuery->SQL().SetText((byMob ? ByMobSQL : ByPaddockSQL) + QStringLiteral(" AND (%1.ClientID = :ClientID)").arg(view)
                              + QStringLiteral(" AND (ConID = :ConID) ORDER BY Farm, Pdk"));
    TrailQuery->ParamByName(QStringLiteral("ClientID"))->SetAsInteger(CurrentClientID());
    TrailQuery->ParamByName(QStringLiteral("ConID"))->SetAsInteger(conID);
    TkxQuery* q = TrailQuery.get();
    // The data fields are created by hand because Minutes and Seconds are added too: under VCL
    // rules, a data set that already has fields when it opens does not generate the remaining
    // ones.
    q->FieldDefs().Clear();
    q->UpdateFieldDefs();
    for (int i = 0; i < q->FieldDefs().Count(); ++i) {
        TField* f = q->FieldDefs().Items(i)->CreateField(q);
        f->SetDataSet(q);
    }
    for (const char* name : {"Minutes", "Seconds"}) {
        TField* f = CreateFieldOfType(ftInteger, q);
        f->SetFieldName(QLatin1String(name));
        f->SetFieldKind(fkCalculated);
        f->SetDataSet(q);
    }
    // The rate is read once and captured by value, so editing the box later does not alter this
    // query's times. Text that is not a number counts as 0 and gives zero times.
    const double kgPerLU = StrToFloatDef(edKgsPerLU->Text(), 0);
    q->OnCalcFields = [kgPerLU](TDataSet* ds) {
        const int seconds = TrailFeedingSeconds(FieldNumber(ds, "TotalDSE"), kgPerLU, FieldNumber(ds, "KgsPerSec"));
        // 100 seconds become 1 minute and 40 seconds.
        ds->FieldByName("Minutes")->SetAsInteger(seconds / 60);
        ds->FieldByName("Seconds")->SetAsInteger(seconds % 60);
    };
    const struct {
        const char* Field;
        const char* Label;
        const char* Format;
    } columns[] = {{"Farm", "Farm", ""},
                   {"Pdk", "Paddock", ""},
                   {"MobCode", "Mob Code", ""},
                   {"TotalDSE", "Total Livestock Units", "#####"},
                   {"Consumable", "Feed", ""},
                   {"KgsPerSec", "Kgs / Sec", "###.0"},
                   {"Minutes", "Minutes ", "##"},
                   {"Seconds", "Seconds ", "##"}};
    // Everything is hidden first, so fields absent from the table above, such as Type and ConId,
    // stay out of view.
    for (int i = 0; i < q->Fields().Count(); ++i)
        q->Fields().Fields(i)->SetVisible(false);
    for (const auto& c : columns) {
        TField* f = q->FindField(QLatin1String(c.Field));
        if (!f)
            continue;
        f->SetDisplayLabel(QLatin1String(c.Label));
        f->SetDisplayFormat(QLatin1String(c.Format));
        // MobCode is an empty string on every paddock row, so it is shown only when grouping by
        // mob.
        f->SetVisible(byMob || QLatin1String(c.Field) != QLatin1String("MobCode"));
    }
}

void TLSTrailFeeding::ShowTrailTimes()
{
    const int item = cbFeed->ItemIndex();
    if (item < 0) {
        ShowInfoMessage(DialogCaption, QStringLiteral("Please Note"), QStringLiteral("Please select a Feed before proceeding."));
        return;
    }
    {
        // This block ends the busy cursor before the browser opens, and the guard does so even if
        // PrepareQuery throws.
        PushBusyCursor();
        const auto pop = qScopeGuard([] { PopBusyCursor(); });
        PrepareQuery(int(ObjToInt(cbFeed->Items().Objects(item))));
    }
    BrowseDataset(QStringLiteral("Trail Feeding Times for Mobs"), TrailQuery.get(), 0);
}

void ShowTrailFeedingDialog()
{
    TLSTrailFeeding dialog(nullptr);
    dialog.ShowModal();
}
