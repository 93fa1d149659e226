/*
 * Runs a modal dialog with two notebook pages and hands the user's pick back to the livestock
 * wizard. GetArrivalData and SelectAgistedAwayMob each build the form on the stack, fill one page,
 * show it and read the selection once ShowModal returns mrOk. Filling comes before ShowModal
 * because it sets the active page, the tip and the date, and UpdateOK decides by the active page
 * when OK may be pressed. Arrival rows carry a job number, while outline nodes carry mob objects
 * that are cleared with the form, so a chosen mob is copied before the form goes.
 */
#include "Livestock/Wizard/AgistArrivalFrm.h"

#include "Livestock/Entry/ls_Globals.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/db/dbListsLivestock.h"
#include "Shared/db/dbUtil.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <cmath>

namespace {

constexpr int AgistmentHelp = 3125;
const QString ArrivalsTip = QStringLiteral("The list above includes all arrival dates for the mob you have selected. To calculate the income for "
                                           "mob leaving, please select the appropriate mob arrival date above.");
const QString AgistedAwayTip = QStringLiteral("Select a Mob to Return from Agistment.");

} // namespace

TAgistArrivalForm::TAgistArrivalForm(TComponent* owner)
    : TForm(owner, QStringLiteral("AgistArrivalForm"))
{
    SetCaption(QStringLiteral("Select Arrival Date..."));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(460);
    SetClientHeight(400);
    SetHelpContext(AgistmentHelp);

    paHeading = new TPanel(this, QStringLiteral("paHeading"), QStringLiteral("Agisted Mob Arrival Dates"));
    paHeading->SetAlign(alTop);
    paHeading->SetHeight(28);
    auto* buttons = new TPanel(this, QStringLiteral("paButtons"), QString());
    buttons->SetAlign(alBottom);
    buttons->SetHeight(36);
    buttons->SetBevelOuter(bvNone);
    btOK = new TButton(buttons, QStringLiteral("btOK"), QStringLiteral("&OK"));
    btOK->SetBounds(190, 6, 83, 24);
    btOK->SetModalResult(mrOk);
    // OK starts disabled, and UpdateOK enables it once the active page has a selection that can be
    // returned.
    btOK->SetEnabled(false);
    btCancel = new TButton(buttons, QStringLiteral("btCancel"), QStringLiteral("&Cancel"));
    btCancel->SetBounds(280, 6, 83, 24);
    btCancel->SetModalResult(mrCancel);
    btCancel->SetCancel(true);
    btHelp = new TButton(buttons, QStringLiteral("btHelp"), QStringLiteral("&Help"));
    btHelp->SetBounds(370, 6, 83, 24);
    // Help shows its topic and, its result being Cancel, closes the dialog as cancelled.
    btHelp->SetModalResult(mrCancel);
    btHelp->OnClick = [this](TObject*) { Application->HelpContext(HelpContext()); };

    stTip = new TLabel(this, QStringLiteral("stTip"));
    stTip->SetAlign(alBottom);
    stTip->SetHeight(48);
    stTip->SetWordWrap(true);

    Notebook1 = new TNotebook(this, QStringLiteral("Notebook1"));
    Notebook1->SetAlign(alClient);
    TPage* agistIn = Notebook1->AddPage(QStringLiteral("AgistIn"), QStringLiteral("AgistIn"));
    lbArrivals = new TListBox(agistIn, QStringLiteral("lbArrivals"));
    lbArrivals->SetAlign(alClient);
    lbArrivals->OnClick = [this](TObject*) { UpdateOK(); };
    // The selection is tested again before the click is passed on, so a double click with no row
    // selected does not confirm the dialog.
    lbArrivals->OnDblClick = [this](TObject*) {
        UpdateOK();
        if (btOK->Enabled())
            btOK->Click();
    };
    TPage* agistReturn = Notebook1->AddPage(QStringLiteral("AgistReturn"), QStringLiteral("AgistReturn"));
    auto* top = new TPanel(agistReturn, QStringLiteral("paHerds"), QString());
    top->SetAlign(alTop);
    top->SetHeight(32);
    top->SetBevelOuter(bvNone);
    lbHerds = new TLabel(top, QStringLiteral("lbHerds"), QStringLiteral("Category :"));
    lbHerds->SetBounds(8, 8, 70, 16);
    cbHerds = new TComboBox(top, QStringLiteral("cbHerds"));
    cbHerds->SetStyle(csDropDownList);
    cbHerds->SetBounds(80, 4, 250, 22);
    lbHerds->SetFocusControl(cbHerds);
    cbHerds->OnChange = [this](TObject*) { cbHerdsChange(); };
    moMobs = new TMultiOutline(agistReturn, QStringLiteral("moMobs"));
    moMobs->SetAlign(alClient);
    moMobs->SetMultiSelect(false);
    moMobs->OnClick = [this](TObject*) { UpdateOK(); };
    moMobs->OnSelect = [this](TObject*) { UpdateOK(); };
    // A double click on a station heading (level 1) leaves OK disabled and so confirms nothing;
    // one on a mob (level 2) closes the dialog with mrOk.
    moMobs->OnDblClick = [this](TObject*) {
        UpdateOK();
        if (btOK->Enabled())
            btOK->Click();
    };
    DoCreate();
}

TAgistArrivalForm::~TAgistArrivalForm()
{
    // The outline's mob objects go with the dialog.
    ClearMobList(moMobs);
}

void TAgistArrivalForm::FillArrivals(int mobID, TDateTime date)
{
    Notebook1->SetActivePage(QStringLiteral("AgistIn"));
    stTip->SetCaption(ArrivalsTip);
    FDate = date;
    lbArrivals->Items().Clear();
    try {
        // The date is cut to midnight, so 45010.6 is compared as 45010.0 and an arrival dated that
        // day still counts. The left join keeps arrivals whose mob has no row in LS_MobsList. In
        // SQL a null SaleGroup fails the <> test, so such rows are not listed.
        const auto q = OpenQuery(QStringLiteral("SELECT a.*, b.MobCode, b.Nickname FROM LS_MobStats a LEFT JOIN LS_MobsList b ON a.MobID = b.MobID "
                                                "WHERE (a.MobID = :MobID) AND (a.Agistments > 0) AND (a.SaleGroup <> :Returned) AND "
                                                "(a.TheDate <= :TheDate) ORDER BY a.TheDate DESC"),
                                 {{"MobID", mobID}, {"Returned", QStringLiteral("E")}, {"TheDate", std::floor(double(date)), ftDateTime}}, ooReRaise);
        // The job number travels in the item's object slot as a plain integer, so there is nothing
        // to free. ChosenArrivalJob reads it back with ObjToInt.
        for (q->First(); !q->Eof(); q->Next())
            lbArrivals->Items().AddObject(q->FieldByName(QStringLiteral("Group"))->AsString() + QLatin1Char(' ')
                                              + q->FieldByName(QStringLiteral("Comments"))->AsString() + QStringLiteral(" Arrived : ")
                                              + DateToStr(q->FieldByName(QStringLiteral("TheDate"))->AsDateTime()),
                                          IntToObj(q->FieldByName(QStringLiteral("JobNo"))->AsInteger()));
    } catch (const EAbort&) {
        // EAbort is the silent exception: it passes on to the caller without a message, while
        // other errors are shown here and the dialog carries on with the rows read so far.
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Fill Agisted Mobs List"));
    }
    UpdateOK();
}

void TAgistArrivalForm::ShowAgistedAway(const QString& category, TDateTime date)
{
    SetCaption(QStringLiteral("Select an Agisted Away mob..."));
    paHeading->SetCaption(QStringLiteral("Agisted Away Mobs"));
    Notebook1->SetActivePage(QStringLiteral("AgistReturn"));
    stTip->SetCaption(AgistedAwayTip);
    FDate = date;
    FillCategoryList(cbHerds, false, -10);
    // The restored stock type is only a starting selection; a category passed in overrides it
    // below.
    if (cbHerds->Items().Count() > 0)
        RestoreWizStockType(cbHerds);
    // A given category is selected and the combo locked, so the user cannot return a mob of
    // another category. IndexOf yields -1 for a category not in the list, which cbHerdsChange
    // treats as no selection.
    if (ProgramFlags.CattleStation && !category.isEmpty()) {
        cbHerds->SetItemIndex(cbHerds->Items().IndexOf(category));
        cbHerds->SetEnabled(false);
    }
    // Filling the outline by a direct call means it does not rest on the combo raising OnChange
    // for a selection made in code.
    cbHerdsChange();
}

void TAgistArrivalForm::cbHerdsChange()
{
    moMobs->BeginUpdate();
    // The old mob objects are released before the refill, and also when no category is selected,
    // in which case the outline stays empty.
    ClearMobList(moMobs);
    const int index = cbHerds->ItemIndex();
    if (index >= 0) {
        // The outline numbers its nodes from 1. The pruning loop that follows runs from the last
        // node down, so deleting one does not shift those still to be visited.
        FillAgistedAwayMobs(moMobs, glsWizardData.Sequence, false, FDate, cbHerds->Items()[index], 0);
        // Stations without mobs of the category are left out.
        for (int i = moMobs->GetItemCount(); i >= 1; --i)
            if (moMobs->Items(i)->GetLevel() == 1 && !moMobs->Items(i)->HasChildren())
                moMobs->Delete(i);
        moMobs->FullExpand();
    }
    moMobs->EndUpdate();
    UpdateOK();
}

int TAgistArrivalForm::ChosenArrivalJob() const
{
    const int index = lbArrivals->ItemIndex();
    return index >= 0 ? int(ObjToInt(lbArrivals->Items().Objects(index))) : 0;
}

const TMobObj* TAgistArrivalForm::ChosenMob()
{
    // 0 stands for no selection, since nodes count from 1, and the outline is asked for its
    // selected node only when it holds some.
    const int index = moMobs->GetItemCount() > 0 ? moMobs->SelectedItem() : 0;
    if (index <= 0 || moMobs->Items(index)->GetLevel() != 2)
        return nullptr;
    // Data is a plain TObject pointer, so its kind is checked before the cast; a node without a
    // mob object gives nullptr.
    TObject* data = moMobs->Items(index)->Data;
    return TMobObj::IsMobObj(data) ? static_cast<const TMobObj*>(data) : nullptr;
}

void TAgistArrivalForm::UpdateOK()
{
    // Any selected arrival will do on the first page; on the other the node must be a mob at level
    // 2, not a station.
    if (Notebook1->ActivePage() == QLatin1String("AgistIn")) {
        btOK->SetEnabled(lbArrivals->ItemIndex() >= 0);
        return;
    }
    const int index = moMobs->GetItemCount() > 0 ? moMobs->SelectedItem() : 0;
    btOK->SetEnabled(index > 0 && moMobs->Items(index)->GetLevel() == 2);
}

bool GetArrivalData(double& incomePerHead, int& daysIn, int mobID, TDateTime activityDate)
{
    TAgistArrivalForm form;
    form.FillArrivals(mobID, activityDate);
    if (form.ShowModal() != mrOk)
        return false;
    // ChosenArrivalJob answers 0 for no choice, so the list's own index is what decides whether
    // anything was picked.
    const int jobNo = form.ChosenArrivalJob();
    if (form.lbArrivals->ItemIndex() < 0)
        return false;
    try {
        const auto q = OpenQuery(QStringLiteral("SELECT CostPerHead, TheDate FROM LS_MobStats WHERE (MobID = :MobID) AND (JobNo = :JobNo)"),
                                 {{"MobID", mobID}, {"JobNo", jobNo}}, ooReRaise);
        if (!q->IsEmpty()) {
            incomePerHead = q->FieldByName(QStringLiteral("CostPerHead"))->AsFloat();
            // Both dates lose their time of day before subtracting, so the result is calendar
            // days: activity 45020.25 and arrival 45010.75 give 45020 - 45010 = 10, not 9.
            daysIn = int(std::trunc(std::floor(double(activityDate)) - std::floor(q->FieldByName(QStringLiteral("TheDate"))->AsFloat())));
        }
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // An arrival that cannot be read gives the caller nothing to use.
        ShowError(e, QStringLiteral("GetArrivalData() - Get CostPerHead and Days In Data"));
        return false;
    }
    return true;
}

bool SelectAgistedAwayMob(std::unique_ptr<TMobObj>& mob, const QString& category, bool, TDateTime activityDate)
{
    // Clearing the result first means a cancelled dialog leaves the caller with an empty pointer,
    // not an earlier mob.
    mob.reset();
    TAgistArrivalForm form;
    form.ShowAgistedAway(category, activityDate);
    if (form.ShowModal() != mrOk)
        return false;
    const int index = form.moMobs->GetItemCount() > 0 ? form.moMobs->SelectedItem() : 0;
    if (index <= 0 || form.moMobs->Items(index)->GetLevel() != 2)
        return false;
    // The chosen object belongs to the outline and is cleared when the form is destroyed on
    // return, so the caller gets its own copy.
    if (const TMobObj* chosen = form.ChosenMob())
        mob.reset(CopyMobObj(chosen));
    return true;
}
