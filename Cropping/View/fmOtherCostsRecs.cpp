#include "Cropping/View/fmOtherCostsRecs.h"

#include "Shared/CropAreas/BudgetMode.h"
#include "Shared/CropAreas/FPYStatsCosts.h"
#include "Shared/CropAreas/OverheadsGlobal.h"
#include "Shared/CropAreas/PABR.h"
#include "Shared/CropAreas/PadWizGlobals.h"
#include "Setup/Lists2Form.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/Progress.h"
#include "Shared/Shell/ReadOnlyForms.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/Data.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

namespace {

// The column of a grid that edits a field through a drop-down of "name<TAB>key" choices.
void OtherCostsComboColumn(TwwDBGrid* grid, const QString& field, const QString& title, int width, const QStringList& choices)
{
    TColumn* column = grid->Columns().Find(field);
    if (!column)
        column = grid->Columns().Add(field);
    column->SetTitle(title);
    column->SetWidth(width);
    column->SetMapList(true);
    column->PickList().Clear();
    for (const QString& choice : choices)
        column->PickList().Add(choice);
    column->SetCombo();
}

} // namespace

TfmOtherCostsRecs::TfmOtherCostsRecs(int FarmID, int PdkID, const QString& Season, const QString& FarmName, const QString& PdkName, TComponent* owner)
    : T_KeyForm(owner, QStringLiteral("fmOtherCostsRecs")), FFarmID(FarmID), FPdkID(PdkID), FSeason(Season), FFarmName(FarmName), FPdkName(PdkName)
{
    // Actual amounts carry the plan link 0; in budget mode the current budget's key.
    FBudgetID = UseBudgetTables() ? PABRState.PABRID : 0;
    QString caption = QStringLiteral("Other Costs and Income");
    if (UseBudgetTables())
        caption = QStringLiteral("Budget : ") + caption;
    SetCaption(QStringLiteral("%1 for %2").arg(caption, Season));
    SetClientWidth(600);
    SetClientHeight(470);
    SetConstraints(TSizeConstraints{520, 420, 0, 0});
    SetPosition(poOwnerFormCenter);

    auto* bottom = new TkxPanel(this, QStringLiteral("pnlButtons"));
    bottom->SetAlign(alBottom);
    bottom->SetHeight(36);
    bottom->SetBevelOuter(bvNone);
    btnConfig = new TButton(bottom, QStringLiteral("btnConfig"), QStringLiteral("Add / Edit &Items..."));
    btnConfig->SetBounds(8, 6, 130, 25);
    btnOk = new TButton(bottom, QStringLiteral("btnOk"), QStringLiteral("&Close"));
    btnOk->SetBounds(510, 6, 83, 25);
    btnOk->SetAnchors(akTop | akRight);
    btnOk->SetModalResult(mrOk);
    btnOk->SetDefault(true);
    btnOk->SetCancel(true);

    auto* top = new TkxPanel(this, QStringLiteral("pnlFarm"));
    top->SetAlign(alTop);
    top->SetHeight(200);
    top->SetBevelOuter(bvNone);
    lblFarm = new TLabel(top, QStringLiteral("lblFarm"),
                         QStringLiteral("&1. Enter Total Farm Cost and Income amounts for this Season. Amounts will be allocated over all Paddocks."));
    lblFarm->SetBounds(8, 6, 584, 16);
    pnlFarmTitle = new TkxPanel(top, QStringLiteral("pnlFarmTitle"));
    pnlFarmTitle->SetBounds(8, 26, 584, 22);
    pnlFarmTitle->SetAnchors(akLeft | akTop | akRight);
    pnlFarmTitle->SetTag(1);
    grdFarm = new TwwDBGrid(top, QStringLiteral("grdFarm"));
    grdFarm->SetBounds(8, 50, 584, 116);
    grdFarm->SetAnchors(akLeft | akTop | akRight | akBottom);
    dbnFarms = new TDBNavigator(top, QStringLiteral("dbnFarms"));
    dbnFarms->SetBounds(8, 170, 120, 25);
    cbxShowFarmWideCosts = new TCheckBox(top, QStringLiteral("cbxShowFarmWideCosts"),
                                         QStringLiteral("Display Total Farm Cost and Income amounts allocated over Paddocks?"));
    cbxShowFarmWideCosts->SetBounds(140, 174, 440, 17);

    auto* middle = new TkxPanel(this, QStringLiteral("pnlPdk"));
    middle->SetAlign(alClient);
    middle->SetBevelOuter(bvNone);
    lblPdk = new TLabel(middle, QStringLiteral("lblPdk"), QStringLiteral("&2. Enter Paddock by Paddock Cost and Income amounts for this Season."));
    lblPdk->SetBounds(8, 6, 584, 16);
    pnlPdkTitle = new TkxPanel(middle, QStringLiteral("pnlPdkTitle"));
    pnlPdkTitle->SetBounds(8, 26, 584, 22);
    pnlPdkTitle->SetAnchors(akLeft | akTop | akRight);
    pnlPdkTitle->SetTag(1);
    grdPdk = new TwwDBGrid(middle, QStringLiteral("grdPdk"));
    grdPdk->SetBounds(8, 50, 584, 142);
    grdPdk->SetAnchors(akLeft | akTop | akRight | akBottom);
    dbnPdks = new TDBNavigator(middle, QStringLiteral("dbnPdks"));
    dbnPdks->SetBounds(8, 200, 120, 25);
    dbnPdks->SetAnchors(akLeft | akBottom);

    const TNavButtonSet editing = (1u << nbInsert) | (1u << nbDelete) | (1u << nbPost) | (1u << nbCancel);
    dbnFarms->SetVisibleButtons(editing);
    dbnPdks->SetVisibleButtons(editing);

    // Titles: the farm quoted as a message quotes it, with the season.
    const auto title = [&](const QString& pattern, const QString& name) {
        QString text = QStringLiteral("%1 for %2").arg(QString(pattern).replace(QStringLiteral("%s"), name), Season);
        return text.replace(QStringLiteral("&"), QStringLiteral("&&"));
    };
    pnlFarmTitle->SetCaption(title(QStringLiteral("%s Costs and Income"), QuoteForMessage(FarmName)));
    pnlPdkTitle->SetCaption(title(QStringLiteral("%s Costs and Income"), PdkID == -999 ? GetConfigString(clPrivate, QStringLiteral("PaddockName"), QStringLiteral("Paddock"))
                                                                                        : QuoteForMessage(PdkName)));

    qryFarmCosts = MakeQuery(QStringLiteral("qryFarmCosts"));
    qryFarmCosts->SetSQLText(QStringLiteral("SELECT *\nFROM OtherCostRecs\nWHERE (PdkID = -999) AND (IsFarmCost <> 0) AND\n"
                                            "(PABRID = :APABRID) AND ([Year] = :AYear) AND (FarmID = :AFarmID)\nORDER BY GroupID"));
    qryPdkCosts = MakeQuery(QStringLiteral("qryPdkCosts"));
    dsFarmCosts = new TDataSource(this);
    dsFarmCosts->SetDataSet(qryFarmCosts);
    dsPdkCosts = new TDataSource(this);
    dsPdkCosts->SetDataSet(qryPdkCosts);
    grdFarm->SetDataSource(dsFarmCosts);
    grdPdk->SetDataSource(dsPdkCosts);
    dbnFarms->SetDataSource(dsFarmCosts);
    dbnPdks->SetDataSource(dsPdkCosts);
    // The navigators' Insert appends at the end.
    for (TDBNavigator* nav : {dbnFarms, dbnPdks})
        nav->BeforeAction = [](TObject* sender, TNavigateBtn button) {
            if (button != nbInsert)
                return;
            auto* n = static_cast<TDBNavigator*>(sender);
            n->DataSource()->DataSet()->Append();
            Abort();
        };

    qryFarmCosts->OnNewRecord = [this](TDataSet* ds) { NewRecord(ds, true); };
    qryPdkCosts->OnNewRecord = [this](TDataSet* ds) { NewRecord(ds, false); };
    qryFarmCosts->BeforePost = [this](TDataSet* ds) { BeforePostRow(ds); };
    qryPdkCosts->BeforePost = [this](TDataSet* ds) { BeforePostRow(ds); };
    qryFarmCosts->AfterPost = [this](TDataSet*) { UpdateAndProRateCostsToPdks(true); };
    qryFarmCosts->BeforeDelete = [this](TDataSet*) { UpdateAndProRateCostsToPdks(false); };
    qryPdkCosts->AfterPost = [this](TDataSet* ds) { AddChangedPaddock(ds->FieldByName(QStringLiteral("PdkID"))->AsInteger()); };
    qryPdkCosts->BeforeDelete = [this](TDataSet* ds) { AddChangedPaddock(ds->FieldByName(QStringLiteral("PdkID"))->AsInteger()); };
    qryFarmCosts->AfterScroll = [this](TDataSet*) { FarmCostsAfterScroll(); };
    qryPdkCosts->AfterScroll = [this](TDataSet*) { PdkCostsAfterScroll(); };
    grdPdk->OnCalcCellColors = [this](TObject*, TField*, bool, TColor& color, TFont& font) {
        const int row = grdPdk->PaintingRow();
        if (row < 0 || !qryPdkCosts->Active())
            return;
        if (qryPdkCosts->RowValue(row, qryPdkCosts->FieldByName(QStringLiteral("IsProrateredCost"))).toBool()) {
            color = clHighlight;
            font.Color = clHighlightText;
        }
    };

    btnOk->OnClick = [this](TObject*) { btnOkClick(); };
    btnConfig->OnClick = [this](TObject*) { btnConfigClick(); };
    cbxShowFarmWideCosts->OnClick = [this](TObject*) {
        if (!FReentry)
            RefreshData(false, true);
    };
    // Closing by the window's close box recomputes the touched totals as "&Close" does.
    OnClose = [this](TObject*, TCloseAction&) {
        PostIfEditing(qryFarmCosts);
        PostIfEditing(qryPdkCosts);
        UpdateChangedTotals();
    };
    DoCreate();

    FillOtherCostItems();
    cbxShowFarmWideCosts->SetChecked(GetConfigBoolean(clUserOrSystem, QStringLiteral("OtherCostsShowFarm"), true));
    RefreshData(true, true);
    FReentry = false;
    TTavPermission* rights = TavPermission();
    if (!IsAdminUser() && (!rights || !rights->Cropping || rights->Cropping->ReadOnly()))
        SetFormReadOnly(this);
}

TfmOtherCostsRecs::~TfmOtherCostsRecs()
{
    SetConfigBoolean(clUserOrSystem, QStringLiteral("OtherCostsShowFarm"), cbxShowFarmWideCosts->Checked());
    for (TkxQuery* q : {qryFarmCosts, qryPdkCosts}) {
        q->AfterScroll = nullptr;
        q->BeforeDelete = nullptr;
        q->AfterPost = nullptr;
        q->Close();
    }
}

TkxQuery* TfmOtherCostsRecs::MakeQuery(const QString& Name)
{
    auto* q = new TkxQuery(this);
    q->SetName(Name);
    q->SetDatabaseName(TavLocalDBName);
    q->SetRequestLive(true);
    return q;
}

void TfmOtherCostsRecs::FillOtherCostItems()
{
    FItemChoices.clear();
    TkxQuery q;
    q.SetDatabaseName(TavLocalDBName);
    q.SetSQLText(QStringLiteral("SELECT OtherCostName, OtherCostID FROM OtherCostItems ORDER BY OtherCostName"));
    q.Open();
    for (; !q.Eof(); q.Next())
        FItemChoices << q.FieldByName(QStringLiteral("OtherCostName"))->AsString() + QLatin1Char('\t') +
                            QString::number(q.FieldByName(QStringLiteral("OtherCostID"))->AsInteger());
}

void TfmOtherCostsRecs::RefreshData(bool Farm, bool Paddocks)
{
    const bool all = cbxShowFarmWideCosts->Checked();
    FPdkChoices.clear();
    {
        QString sql = QStringLiteral("SELECT PaddockList.Pdk, PaddockList.PdkID FROM PaddockList WHERE (PaddockList.FarmID = %1) ").arg(FFarmID) +
                      QStringLiteral(" AND ") + MakeClientWhereWithSharedCentres(CurrentClientID(), QStringLiteral("PaddockList"));
        if (!all)
            sql += QStringLiteral(" AND (PaddockList.IsCurrent <> 0)");
        sql += QStringLiteral(" ORDER BY PaddockList.Pdk");
        TkxQuery q;
        q.SetDatabaseName(TavLocalDBName);
        q.SetSQLText(sql);
        q.Open();
        for (; !q.Eof(); q.Next())
            FPdkChoices << q.FieldByName(QStringLiteral("Pdk"))->AsString() + QLatin1Char('\t') + QString::number(q.FieldByName(QStringLiteral("PdkID"))->AsInteger());
    }
    QScopedValueRollback<bool> reentry(FReentry, true);
    if (Farm) {
        qryFarmCosts->Close();
        qryFarmCosts->ParamByName(QStringLiteral("APABRID"))->SetAsInteger(FBudgetID);
        qryFarmCosts->ParamByName(QStringLiteral("AYear"))->SetAsString(FSeason);
        qryFarmCosts->ParamByName(QStringLiteral("AFarmID"))->SetAsInteger(FFarmID);
        qryFarmCosts->Open();
        grdFarm->Columns().Clear();
        OtherCostsComboColumn(grdFarm, QStringLiteral("OtherCostID"), QStringLiteral("Item"), 58 * 7, FItemChoices);
        TColumn* amount = grdFarm->Columns().Add(QStringLiteral("TotalAmount"));
        amount->SetTitle(QStringLiteral("Total Amount"));
        amount->SetWidth(21 * 7);
        amount->SetAlignment(taRightJustify);
    }
    if (Paddocks) {
        QString sql = QStringLiteral("SELECT OtherCostRecs.* FROM OtherCostRecs  WHERE (OtherCostRecs.ClientID = %1) AND (OtherCostRecs.FarmID = %2) AND "
                                     "(OtherCostRecs.PdkID <> -999) AND (OtherCostRecs.[Year] = %3) AND ")
                          .arg(CurrentClientID())
                          .arg(FFarmID)
                          .arg(Quote(FSeason)) +
                      MakePABRIDWhere(FBudgetID, false, QStringLiteral("OtherCostRecs")) + QStringLiteral(" AND (OtherCostRecs.IsFarmCost = False) ");
        if (!all)
            sql += QStringLiteral(" AND (OtherCostRecs.IsProrateredCost = False) ");
        sql += QStringLiteral(" ORDER BY GroupID, PdkID");
        qryPdkCosts->Close();
        qryPdkCosts->SetSQLText(sql);
        qryPdkCosts->Open();
        grdPdk->Columns().Clear();
        OtherCostsComboColumn(grdPdk, QStringLiteral("PdkID"), QStringLiteral("Paddock"), 24 * 7, FPdkChoices);
        OtherCostsComboColumn(grdPdk, QStringLiteral("OtherCostID"), QStringLiteral("Item"), 39 * 7, FItemChoices);
        TColumn* amount = grdPdk->Columns().Add(QStringLiteral("TotalAmount"));
        amount->SetTitle(QStringLiteral("Total Amount"));
        amount->SetWidth(15 * 7);
        amount->SetAlignment(taRightJustify);
    }
    for (TkxQuery* q : {qryFarmCosts, qryPdkCosts}) {
        if (TField* f = q->FindField(QStringLiteral("TotalAmount")))
            if (auto* money = dynamic_cast<TFloatField*>(f))
                money->SetCurrency(true);
        if (TField* f = q->FindField(QStringLiteral("OtherCostID")))
            f->OnChange = [this, q](TField*) { ItemChosen(q); };
    }
    grdFarm->OnCalcTitleAttributes = [](TObject*, TField* field, TColor&, TFont&, TAlignment& alignment) {
        if (field && field->FieldName() == QLatin1String("TotalAmount"))
            alignment = taRightJustify;
    };
    grdPdk->OnCalcTitleAttributes = grdFarm->OnCalcTitleAttributes;
    PdkCostsAfterScroll();
}

void TfmOtherCostsRecs::NewRecord(TDataSet* DataSet, bool Farm)
{
    DataSet->FieldByName(QStringLiteral("PdkID"))->SetAsInteger(Farm ? -999 : FPdkID);
    DataSet->FieldByName(QStringLiteral("IsFarmCost"))->SetAsBoolean(Farm);
    DataSet->FieldByName(QStringLiteral("IsProrateredCost"))->SetAsBoolean(false);
    DataSet->FieldByName(QStringLiteral("ClientID"))->SetAsInteger(CurrentClientID());
    DataSet->FieldByName(QStringLiteral("FarmID"))->SetAsInteger(FFarmID);
    DataSet->FieldByName(QStringLiteral("Year"))->SetAsString(FSeason);
    DataSet->FieldByName(QStringLiteral("TotalAmount"))->SetAsFloat(0);
}

void TfmOtherCostsRecs::ItemChosen(TDataSet* DataSet)
{
    if (FReentry || DataSet->State() != dsInsert)
        return;
    QScopedValueRollback<bool> reentry(FReentry, true);
    const int item = DataSet->FieldByName(QStringLiteral("OtherCostID"))->AsInteger();
    const double amount = GetFloatFromSQL(QStringLiteral("SELECT DefaultAmount FROM OtherCostItems WHERE OtherCostID = %1").arg(item), 0.0);
    DataSet->FieldByName(QStringLiteral("TotalAmount"))->SetAsFloat(amount);
}

void TfmOtherCostsRecs::BeforePostRow(TDataSet* DataSet)
{
    // A row without an item is dropped without a word.
    if (DataSet->FieldByName(QStringLiteral("OtherCostID"))->AsInteger() <= 0) {
        DataSet->Cancel();
        Abort();
    }
    SetPABRIDField(DataSet, FBudgetID);
    if (DataSet->FieldByName(QStringLiteral("GroupID"))->AsInteger() <= 0)
        DataSet->FieldByName(QStringLiteral("GroupID"))->SetAsInteger(GetNextPrimaryID());
}

void TfmOtherCostsRecs::AddChangedPaddock(int PdkID)
{
    QString name;
    for (const QString& choice : FPdkChoices)
        if (choice.section(QLatin1Char('\t'), 1).toInt() == PdkID)
            name = choice.section(QLatin1Char('\t'), 0, 0);
    if (name.isEmpty())
        name = QString::number(PdkID);
    for (const auto& entry : FChanged)
        if (entry.first == name)
            return;
    FChanged.append({name, PdkID});
}

void TfmOtherCostsRecs::AddAllPaddocks()
{
    for (const QString& choice : FPdkChoices)
        AddChangedPaddock(choice.section(QLatin1Char('\t'), 1).toInt());
}

void TfmOtherCostsRecs::UpdateAndProRateCostsToPdks(bool Inserting)
{
    PostIfEditing(qryPdkCosts);
    const TBookmark mark = qryFarmCosts->GetBookmark();
    const int group = qryFarmCosts->FieldByName(QStringLiteral("GroupID"))->AsInteger();
    PushBusyCursor();
    grdPdk->SetEnabled(false);
    const auto done = qScopeGuard([&] {
        if (Inserting)
            RefreshData(false, true);
        grdPdk->SetEnabled(true);
        if (Inserting && qryFarmCosts->BookmarkValid(mark)) {
            QScopedValueRollback<bool> reentry(FReentry, true);
            qryFarmCosts->GotoBookmark(mark);
        }
        ResetBusyCursor();
    });
    AddAllPaddocks();
    const bool budget = UseBudgetTables();
    QString context = QStringLiteral("UpdateAndProRateCostsToPdks() - Delete");
    try {
        TDatabase* db = CurrentDatabase();
        if (!db->Connected())
            db->Open();
        // The group's old shares go and its new ones come in one transaction.
        TTransactionScope transaction(db, StartWriteTransaction(db));
        DeleteRecords(QStringLiteral("OtherCostRecs"), QStringLiteral("(GroupID = %1) AND (IsFarmCost = False)").arg(group));
        if (Inserting) {
            context = QStringLiteral("UpdateAndProRateCostsToPdks() - Insert");
            const QString browse = budget ? QStringLiteral("FPYStats_BudgetBrowse") : QStringLiteral("FPYStatsBrowse");
            QString sumSQL = QStringLiteral("SELECT SUM([Arable Area]) AS TotAArea FROM %1 ").arg(browse) + YearWhere(FSeason, true, browse) +
                             QStringLiteral(" AND (FarmID = %1) AND (IsCurrent <> 0) ").arg(FFarmID);
            if (budget)
                sumSQL += QStringLiteral(" AND ") + MakeBudgetIDWhere(FBudgetID, false, browse);
            const double total = GetFloatFromSQL(sumSQL, 0.0);
            QString sql = QStringLiteral(
                              "INSERT INTO OtherCostRecs ( ClientID, OtherCostID, PdkID, [Year], FarmID, GroupID, TotalAmount, PABRID, IsFarmCost, "
                              "IsProrateredCost, URI ) SELECT %1, OtherCostRecs.OtherCostID, PaddockList.PdkID, %2, OtherCostRecs.FarmID, "
                              "OtherCostRecs.GroupID, IIf(%3 > 0.0,[OtherCostRecs].[TotalAmount] * ([PaddockList].[AArea] / %3),0), "
                              "OtherCostRecs.PABRID, False, True,%4 FROM OtherCostRecs INNER JOIN (PaddockList INNER JOIN FPYStats ON "
                              "PaddockList.PdkID = FPYStats.PdkID) ON OtherCostRecs.FarmID = PaddockList.FarmID WHERE (OtherCostRecs.FarmID = %5) "
                              "AND (OtherCostRecs.GroupID = %6) AND (OtherCostRecs.IsFarmCost<>0) AND (FPYStats.[Year] = [OtherCostRecs].[year]) "
                              "AND (PaddockList.IsCurrent <> 0) AND (OtherCostRecs.ClientID = %7) AND (FPYStats.ClientID = OtherCostRecs.ClientID) ")
                              .arg(CurrentClientID())
                              .arg(Quote(FSeason), FloatToSQLStr(total), Quote(NewURI()))
                              .arg(FFarmID)
                              .arg(group)
                              .arg(CurrentClientID());
            if (budget) {
                sql += QStringLiteral(" AND ") + MakeBudgetIDWhere(FBudgetID, false, QStringLiteral("FPYStats"));
                sql.replace(QStringLiteral("FPYStats"), QStringLiteral("FPYStats_Budget"));
            }
            ExecuteSQL(sql);
        }
        transaction.Commit();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, context == QLatin1String("UpdateAndProRateCostsToPdks() - Delete") ? context + QStringLiteral(" - OtherCostRecs") : context);
    }
}

void TfmOtherCostsRecs::FarmCostsAfterScroll()
{
    if (FReentry || !qryPdkCosts->Active() || qryFarmCosts->IsEmpty())
        return;
    QScopedValueRollback<bool> reentry(FReentry, true);
    qryPdkCosts->Locate(QStringLiteral("GroupID"), qryFarmCosts->FieldByName(QStringLiteral("GroupID"))->AsInteger());
    PdkCostsAfterScroll();
}

void TfmOtherCostsRecs::PdkCostsAfterScroll()
{
    const bool shared = qryPdkCosts->Active() && !qryPdkCosts->IsEmpty() && qryPdkCosts->FieldByName(QStringLiteral("IsProrateredCost"))->AsBoolean();
    grdPdk->SetReadOnly(shared);
    const TNavButtonSet insertPostCancel = (1u << nbInsert) | (1u << nbPost) | (1u << nbCancel);
    dbnPdks->SetVisibleButtons(shared ? insertPostCancel : insertPostCancel | (1u << nbDelete));
    if (shared && !FReentry && qryFarmCosts->Active() && !qryFarmCosts->IsEmpty()) {
        QScopedValueRollback<bool> reentry(FReentry, true);
        qryFarmCosts->Locate(QStringLiteral("GroupID"), qryPdkCosts->FieldByName(QStringLiteral("GroupID"))->AsInteger());
    }
}

void TfmOtherCostsRecs::UpdateChangedTotals()
{
    if (FTotalsDone || FChanged.isEmpty())
        return;
    FTotalsDone = true;
    const QList<QPair<QString, int>> paddocks = FChanged;
    const QString season = FSeason;
    RunWithProgress(
        [paddocks, season](bool& cancelled) {
            try {
                for (int i = 0; i < paddocks.size(); ++i) {
                    ReportProgress(int(double(i) / paddocks.size() * 100), paddocks[i].first, cancelled);
                    UpdateFPYCosts(paddocks[i].second, season, TRecsIDSet(), false);
                }
            } catch (const EAbort&) {
                throw;
            } catch (const std::exception& e) {
                ShowError(e, QStringLiteral("ProcessingFunc_UpdateCosts()"));
            }
        },
        Caption(), QString(), QStringLiteral("Updating %1 Totals").arg(season), true);
}

void TfmOtherCostsRecs::btnOkClick()
{
    PostIfEditing(qryFarmCosts);
    PostIfEditing(qryPdkCosts);
    UpdateChangedTotals();
    SetModalResult(mrOk);
}

void TfmOtherCostsRecs::btnConfigClick()
{
    PostIfEditing(qryFarmCosts);
    PostIfEditing(qryPdkCosts);
    ShowOperationsLists(4, 0);
    FillOtherCostItems();
    RefreshData(true, true);
    AddAllPaddocks();
}

bool ShowOtherCostsRecs(int FarmID, int PdkID, const QString& Season, const QString& FarmName, const QString& PdkName, bool& Changed)
{
    Changed = false;
    bool ok = false;
    {
        TfmOtherCostsRecs form(FarmID, PdkID, Season, FarmName, PdkName);
        ok = form.ShowModal() == mrOk;
        form.UpdateChangedTotals();
        Changed = !form.ChangedPaddocks().isEmpty();
        ResetBusyCursor();
    }
    RefreshActiveForm(false);
    return ok;
}
