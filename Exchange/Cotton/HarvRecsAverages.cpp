// "Module Averages": one base price, discount and premium per kind for every bale of a module (or of
// every module of its season and paddock), the bales' incomes and the modules' figures recomputed.

#include "Exchange/Cotton/HarvRecsAverages.h"

#include "Exchange/Cotton/CottonBaleSums.h"

#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/SQLParams.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/RightEdit.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>

#include <algorithm>

namespace Cotton {

namespace {

QString Kind(int k) { return BaleKindName(k); }

// The module's averages and net lint price from its bales.
void UpdateHarvRecsTotals(int key)
{
    const TCottonBaleSums sums = ReadCottonBaleSums(key);
    ExecuteSQL(QStringLiteral("UPDATE HarvRecs SET Discounts = :Discounts, Premiums = :Premiums, UnitPriceLint = :UnitPriceLint WHERE (HarvRecsKey = :Key)"),
               TSQLParams{{"Discounts", sums.AvgDiscounts, ftFloat},
                          {"Premiums", sums.AvgPremiums, ftFloat},
                          {"UnitPriceLint", SafeDivide(sums.Net, sums.Lint), ftFloat},
                          {"Key", key}});
}

} // namespace

double TModuleAverages::NetPrice() const
{
    double net = BasePrice;
    for (int k = 0; k < 7; ++k)
        net += Premiums[k] - Discounts[k];
    return net;
}

TModuleAverages LoadModuleAverages(int harvRecsKey)
{
    QString sql = QStringLiteral("SELECT SUM(IIF(LintKg IS NULL, 0.0, LintKg)) AS Weight, SUM(IIF(PricePerKg IS NULL, 0.0, PricePerKg) * LintKG) AS BasePrice");
    for (int k = 0; k < 7; ++k)
        sql += QStringLiteral(", SUM(IIF(%1Discounts IS NULL, 0.0, %1Discounts) * LintKG) AS %1D, SUM(IIF(%1Premiums IS NULL, 0.0, %1Premiums) * LintKG) AS %1P")
                   .arg(Kind(k));
    sql += QStringLiteral(" FROM CottRecs WHERE (HarvRecsKey = :Key)");
    auto q = OpenQuery(sql, TSQLParams{{"Key", harvRecsKey}}, ooReRaise);
    TModuleAverages a;
    if (q->Eof())
        return a;
    const double weight = q->FieldByName(QStringLiteral("Weight"))->AsFloat();
    const auto average = [&](const QString& field) { return SafeDivide(q->FieldByName(field)->AsFloat(), weight); };
    a.BasePrice = average(QStringLiteral("BasePrice"));
    for (int k = 0; k < 7; ++k) {
        a.Discounts[k] = average(Kind(k) + QLatin1Char('D'));
        a.Premiums[k] = average(Kind(k) + QLatin1Char('P'));
    }
    return a;
}

QList<int> GetModuleKeys(int harvRecsKey, int season, int paddock, bool allOfPaddock)
{
    QList<int> keys;
    if (allOfPaddock) {
        auto q = OpenQuery(QStringLiteral("SELECT DISTINCT HarvRecsKey FROM HarvRecs WHERE ([Year] = :Season) AND (PdkID = :PdkID)"),
                           TSQLParams{{"Season", QString::number(season)}, {"PdkID", paddock}}, ooReRaise);
        for (; !q->Eof(); q->Next())
            if (const int key = q->FieldByName(QStringLiteral("HarvRecsKey"))->AsInteger(); key > 0)
                keys << key;
    }
    if (!keys.contains(harvRecsKey))
        keys << harvRecsKey;
    std::sort(keys.begin(), keys.end(), [](int a, int b) { return QString::number(a) < QString::number(b); });
    return keys;
}

void SaveModuleAverages(const TModuleAverages& a, const QList<int>& keys)
{
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    QString set = QStringLiteral("PricePerKg = :Base");
    TSQLParams params{{"Base", a.BasePrice, ftFloat}};
    QString net = QStringLiteral("(PricePerKg * LintKg)");
    for (int k = 0; k < 7; ++k) {
        set += QStringLiteral(", %1Discounts = :D%2, %1Premiums = :P%2").arg(Kind(k)).arg(k);
        params.push_back({QStringLiteral("D%1").arg(k), a.Discounts[k], ftFloat});
        params.push_back({QStringLiteral("P%1").arg(k), a.Premiums[k], ftFloat});
        net += QStringLiteral(" - (%1Discounts * LintKg) + (%1Premiums * LintKg)").arg(Kind(k));
    }
    for (int key : keys) {
        TSQLParams withKey = params;
        withKey.push_back({"Key", key});
        ExecuteSQL(QStringLiteral("UPDATE CottRecs SET ") + set + QStringLiteral(" WHERE (HarvRecsKey = :Key)"), withKey);
        ExecuteSQL(QStringLiteral("UPDATE CottRecs SET GrossIncome = PricePerKg * LintKg, NetIncome = ") + net + QStringLiteral(" WHERE (HarvRecsKey = :Key)"),
                   TSQLParams{{"Key", key}});
        UpdateHarvRecsTotals(key);
        transaction.CheckOpen();
    }
    transaction.Commit();
}

} // namespace Cotton

TfmHarvRecsAverages::TfmHarvRecsAverages(TComponent* owner) : TForm(owner, QStringLiteral("fmHarvRecsAverages"))
{
    SetCaption(QStringLiteral("Module Averages"));
    SetBorderStyle(bsDialog);
    SetClientWidth(420);
    SetClientHeight(370);
    pnlTitle = new TPanel(this, QStringLiteral("pnlTitle"), QStringLiteral("Average $ / Kg"));
    pnlTitle->SetBounds(0, 0, 420, 30);
    pnlTitle->SetColor(clYellow);
    const auto money = [this](const QString& name, int x, int y) {
        auto* e = new TRightEdit(this, name);
        e->SetBounds(x, y, 90, 21);
        e->SetedtType(edtFloat);
        e->SetPrecision(2);
        e->SetShowMoney(true);
        e->SetNegs(false);
        e->SetValue(0);
        e->SetOnChange([this](TObject*) { CalcNetPrice(); });
        return e;
    };
    const auto label = [this](const QString& name, const QString& caption, int x, int y, int w, TRightEdit* focus) {
        auto* l = new TLabel(this, name, caption);
        l->SetBounds(x, y, w, 16);
        if (focus)
            l->SetFocusControl(focus);
        return l;
    };
    edBasePrice = money(QStringLiteral("edBasePrice"), 120, 40);
    label(QStringLiteral("lblBasePrice"), QStringLiteral("&Base Price"), 8, 42, 100, edBasePrice);
    label(QStringLiteral("lblDiscounts"), QStringLiteral("Minus Discounts"), 120, 70, 100, nullptr);
    label(QStringLiteral("lblPremiums"), QStringLiteral("Plus Premiums"), 220, 70, 100, nullptr);
    const char* const captions[7] = {"&Grade", "&Colour", "&Leaf", "&Staple", "&Micron", "S&trength", "&Other"};
    for (int k = 0; k < 7; ++k) {
        const int y = 90 + k * 26;
        const QString kind = Cotton::BaleKindName(k);
        edDiscounts[k] = money(QStringLiteral("ed%1Discounts").arg(kind), 120, y);
        edPremiums[k] = money(QStringLiteral("ed%1Premiums").arg(kind), 220, y);
        label(QStringLiteral("lbl%1").arg(kind), QString::fromLatin1(captions[k]), 8, y + 2, 100, edDiscounts[k]);
    }
    edNetPrice = new TRightEdit(this, QStringLiteral("edNetPrice"));
    edNetPrice->SetBounds(120, 276, 90, 21);
    edNetPrice->SetedtType(edtFloat);
    edNetPrice->SetPrecision(2);
    edNetPrice->SetShowMoney(true);
    edNetPrice->SetNegs(true);
    edNetPrice->SetReadOnly(true);
    edNetPrice->SetTabStop(false);
    label(QStringLiteral("lblNetPrice"), QStringLiteral("Net Price"), 8, 278, 100, nullptr);
    cbxAllModules = new TCheckBox(this, QStringLiteral("cbxAllModules"), QStringLiteral("&Apply to all modules for this season/paddock"));
    cbxAllModules->SetBounds(8, 308, 330, 18);
    btnOK = new TButton(this, QStringLiteral("btnOK"), QStringLiteral("&OK"));
    btnOK->SetBounds(250, 336, 78, 25);
    btnOK->SetDefault(true);
    btnOK->OnClick = [this](TObject*) { btnOKClick(); };
    btnCancel = new TButton(this, QStringLiteral("btnCancel"), QStringLiteral("&Cancel"));
    btnCancel->SetBounds(334, 336, 78, 25);
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);
    DoCreate();
}

Cotton::TModuleAverages TfmHarvRecsAverages::Figures() const
{
    Cotton::TModuleAverages a;
    a.BasePrice = edBasePrice->Value();
    for (int k = 0; k < 7; ++k) {
        a.Discounts[k] = edDiscounts[k]->Value();
        a.Premiums[k] = edPremiums[k]->Value();
    }
    return a;
}

void TfmHarvRecsAverages::LoadAverages()
{
    const Cotton::TModuleAverages a = Cotton::LoadModuleAverages(HarvRecsKey);
    edBasePrice->SetValue(a.BasePrice);
    for (int k = 0; k < 7; ++k) {
        edDiscounts[k]->SetValue(a.Discounts[k]);
        edPremiums[k]->SetValue(a.Premiums[k]);
    }
    CalcNetPrice();
}

void TfmHarvRecsAverages::CalcNetPrice()
{
    if (!edNetPrice)
        return;
    const double net = Figures().NetPrice();
    edNetPrice->SetValue(net);
    TFont font = edNetPrice->Font();
    font.Color = net < 0 ? clRed : clWindowText;
    edNetPrice->SetFont(font);
}

bool TfmHarvRecsAverages::SaveAverages()
{
    PushBusyCursor();
    SetEnabled(false);
    const auto restore = qScopeGuard([this] {
        SetEnabled(true);
        PopBusyCursor();
    });
    try {
        Cotton::SaveModuleAverages(Figures(), Cotton::GetModuleKeys(HarvRecsKey, Season, Paddock, cbxAllModules->Checked()));
        return true;
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        // The transaction is rolled back: no bale or module was changed.
        ResetBusyCursor();
        ShowError(e, QStringLiteral("TfmHarvRecsAverages.SaveAverages()"));
        return false;
    }
}

void TfmHarvRecsAverages::btnOKClick()
{
    if (AskYesNoCancel(Caption(), QStringLiteral("Confirm"), QStringLiteral("\nDo you wish to apply these Averages to the selected module(s)?")) != TavMsgYes)
        return;
    if (!SaveAverages())
        return;
    RefreshActiveForm(false);
    SetModalResult(mrOk);
}

bool ShowModuleAverages(int harvRecsKey, int season, int paddock)
{
    bool applied = false;
    {
        TfmHarvRecsAverages dialog;
        dialog.HarvRecsKey = harvRecsKey;
        dialog.Season = season;
        dialog.Paddock = paddock;
        dialog.LoadAverages();
        applied = dialog.ShowModal() == mrOk;
    }
    RefreshActiveForm(false);
    return applied;
}
