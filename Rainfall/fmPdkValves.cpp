/*
 * Lets the user choose which paddocks belong to one valve and stores the choice as ValvePdks rows
 * with an emitter count and an area. ShowValvePaddocks() sets ValveID before showing the dialog,
 * and the base class then calls LoadLists() on the first show and SaveLists() on OK. The search
 * box refills the master list through a timer and QuickFilter(), leaving the chosen list alone.
 * CalcValveEmitters() supplies the figures for newly added rows. The queries on paddocks and
 * allocations are limited to the current client.
 */
#include "Rainfall/fmPdkValves.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Rtl/RtlMath.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>

namespace {

// Appends without clearing, so callers empty the list first. The PdkID travels as the item's data,
// survives moves between the lists and is what SaveLists() reads back; the caption is for display.
void FillFromQuery(TListView* list, TDataSet* rows)
{
    for (rows->First(); !rows->Eof(); rows->Next())
        list->AddItem(rows->FieldByName("Block")->AsString(), rows->FieldByName("PdkID")->AsInteger());
}

// Typed text matched as it stands inside a LIKE pattern: the dialect's wildcards of both kinds become
// one-character lists.
QString LiteralPattern(const QString& text)
{
    // Typed "12*?" becomes "12[*][?]". LikeLiteral() must run first, so that it does not take the
    // brackets added here for typed ones. The three replacements do not disturb one another, as
    // none inserts a character that a later one looks for.
    return LikeLiteral(text).replace(QLatin1Char('*'), QStringLiteral("[*]")).replace(QLatin1Char('?'), QStringLiteral("[?]"))
        .replace(QLatin1Char('#'), QStringLiteral("[#]"));
}

} // namespace

// Turns the sizeable base dialog into one of fixed size and adds the search row. DoCreate() comes
// last, once the captions, controls and form options are final.
TfmPdkValves::TfmPdkValves(TComponent* owner) : TfmDualList2(owner, QStringLiteral("fmPdkValves"))
{
    SetCaption(QStringLiteral("Valves Allocated to Paddocks"));
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetConstraints(TSizeConstraints{});
    SetClientWidth(602);
    SetClientHeight(380);
    paTitle->SetCaption(QStringLiteral("Paddocks Allocated to Valve"));
    lbMaster->SetCaption(QStringLiteral("&Master Paddocks List"));
    lbChosen->SetCaption(QStringLiteral("Chosen &Paddocks"));
    for (TListView* view : {lvSource, lvDestination}) {
        view->headerItem()->setText(0, QStringLiteral("Paddocks"));
        view->SetColumnWidth(0, 150);
    }
    auto* search = new TkxPanel(this, QStringLiteral("paSearch"));
    // Being a direct child of the form aligned to the bottom, the panel is found by
    // ArrangeLists(), which ends the lists above it.
    search->SetAlign(alBottom);
    search->SetHeight(32);
    search->SetBevelOuter(bvNone);
    lbQuickFilter = new TLabel(search, QStringLiteral("lbQuickFilter"), QStringLiteral("S&earch:"));
    lbQuickFilter->SetBounds(12, 9, 50, 16);
    eQuickFilter = new TEdit(search, QStringLiteral("eQuickFilter"));
    eQuickFilter->SetBounds(66, 5, 200, 21);
    lbQuickFilter->SetFocusControl(eQuickFilter);
    btnClear = new TButton(search, QStringLiteral("btnClear"), QStringLiteral("Clear"));
    btnClear->SetBounds(272, 4, 60, 23);
    btnClear->SetEnabled(false);
    lbFilterHint = new TLabel(search, QStringLiteral("lbFilterHint"), QStringLiteral("(\"Starts with\" or \"Contains\")"));
    lbFilterHint->SetBounds(340, 9, 250, 16);
    tmrQuickFilter = new TTimer(this, QStringLiteral("tmrQuickFilter"));
    tmrQuickFilter->SetInterval(500);
    tmrQuickFilter->SetEnabled(false);
    tmrQuickFilter->OnTimer = [this](TObject*) { QuickFilter(); };
    // Switching the timer off and on restarts its interval, so the query runs half a second after
    // the last change and not once per keystroke.
    eQuickFilter->OnChange = [this](TObject*) {
        tmrQuickFilter->SetEnabled(false);
        tmrQuickFilter->SetEnabled(true);
    };
    // Does not touch the list itself: the text change starts the timer, and QuickFilter() then
    // refills the list without a restriction.
    btnClear->OnClick = [this](TObject*) { eQuickFilter->SetText(QString()); };
    // A dialog of one size.
    TkxFormOptions options = kxGlobalForm1->FormOptions();
    // The base constructor switched these two on; a remembered size would override the fixed one
    // set above.
    options.Exclude(foSaveFormDimensions);
    options.Exclude(foLoadFormDimensions);
    kxGlobalForm1->SetFormOptions(options);
    DoCreate();
}

void TfmPdkValves::LoadLists()
{
    const int client = CurrentClientID();
    lvSource->ClearItems();
    lvDestination->ClearItems();
    // Lists the client's paddocks that have no row for this valve. A paddock allocated to another
    // valve still appears, since the subquery tests ValveID as well.
    const auto master = OpenQuery(
        QStringLiteral("SELECT PaddockList.PdkID, PaddockList.Farm + \" / \" + PaddockList.Pdk AS Block FROM PaddockList WHERE PaddockList.ClientID = "
                       ":ClientID AND NOT EXISTS (SELECT 1 FROM ValvePdks  WHERE (PdkID = PaddockList.PdkID) AND (ValvePdks.ClientID = :ClientID) "
                       "AND (ValvePdks.ValveID = :ValveID)) ORDER BY PaddockList.Farm, PaddockList.Pdk"),
        {{"ClientID", client}, {"ValveID", ValveID}}, ooReRaise);
    FillFromQuery(lvSource, master.get());
    // The counterpart of the query above: the join finds the paddocks that do have a row for this
    // valve, so a paddock is loaded into one list or the other.
    const auto chosen = OpenQuery(
        QStringLiteral("SELECT PaddockList.PdkID, PaddockList.Farm + \" / \" + PaddockList.Pdk AS Block FROM PaddockList INNER JOIN ValvePdks ON "
                       "PaddockList.PdkID = ValvePdks.PdkID AND PaddockList.ClientID = ValvePdks.ClientID WHERE (PaddockList.ClientID = :ClientID) "
                       "AND (ValvePdks.ValveID = :ValveID) ORDER BY PaddockList.Farm, PaddockList.Pdk "),
        {{"ClientID", client}, {"ValveID", ValveID}}, ooReRaise);
    FillFromQuery(lvDestination, chosen.get());
}

// Brings the stored rows in line with the chosen list instead of rewriting them. With 3 and 5
// stored and 5 and 8 chosen, 5 is left alone, 8 is inserted, and the delete of what is not in
// (5,8) removes 3. Commit is the last step, so an error before it leaves the whole change
// uncommitted.
void TfmPdkValves::SaveLists()
{
    const int client = CurrentClientID();
    TDatabase* db = CurrentDatabase();
    if (!db->Connected())
        db->Open();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    // Collects the paddocks to keep for the delete below. An empty list needs a statement of its
    // own, because NOT IN () is not valid SQL: choosing nothing removes all rows of the valve.
    QStringList keys;
    for (int i = 0; i < lvDestination->ItemCount(); ++i) {
        const int pdk = int(lvDestination->ItemData(i));
        keys << QString::number(pdk);
        const TSQLParams row{{"PdkID", pdk}, {"ClientID", client}, {"ValveID", ValveID}};
        // An existing row is skipped, which avoids a duplicate and also keeps its stored emitters
        // and area from being recalculated.
        if (GetIntegerFromSQL(QStringLiteral("Select Count(*) FROM ValvePdks WHERE PdkID = :PdkID AND ClientID = :ClientID AND ValveID = :ValveID"), row,
                              0)
            != 0)
            continue;
        // A value not above 0 asks CalcValveEmitters() to find the area; it comes back through the
        // reference and is stored with the count.
        double area = -1;
        const int emitters = CalcValveEmitters(client, pdk, area);
        ExecuteSQL(QStringLiteral("INSERT INTO ValvePdks (ClientID, PdkId, ValveID, Emmiters, Area) Values(:ClientID, :PdkID, :ValveID, :Emitters, :Area)"),
                   {{"ClientID", client}, {"PdkID", pdk}, {"ValveID", ValveID}, {"Emitters", emitters}, {"Area", area, ftFloat}});
    }
    // The keys are the list's own whole numbers.
    if (!keys.isEmpty())
        ExecuteSQL(QStringLiteral("DELETE FROM ValvePdks WHERE ClientID = :ClientID AND ValveID = :ValveID AND PdkID NOT IN (%1)").arg(keys.join(QLatin1Char(','))),
                   {{"ClientID", client}, {"ValveID", ValveID}});
    else
        ExecuteSQL(QStringLiteral("DELETE FROM ValvePdks WHERE ClientID = :ClientID AND ValveID = :ValveID "), {{"ClientID", client}, {"ValveID", ValveID}});
    transaction.Commit();
}

void TfmPdkValves::QuickFilter()
{
    // Makes the repeating timer fire once per pause in typing; the next change starts it again.
    tmrQuickFilter->SetEnabled(false);
    const QString text = eQuickFilter->Text().toLower();
    lvSource->ClearItems();
    PushBusyCursor();
    // Declared before the query but run on leaving, so UpdateButtons() sees the refilled list, and
    // the cursor is restored even when the query raises.
    const auto done = qScopeGuard([this] {
        PopBusyCursor();
        btnClear->SetEnabled(!eQuickFilter->Text().isEmpty());
        UpdateButtons();
    });
    const int client = CurrentClientID();
    // The pattern is matched against the joined "Farm / Pdk" text, so a search may span both
    // parts. The stars outside the escaped text are the real wildcards and allow a match anywhere;
    // empty text gives "**", which matches any text.
    const auto rows = OpenQuery(
        QStringLiteral("SELECT PdkID, Farm + \" / \" + Pdk AS Block FROM PaddockList WHERE (PaddockList.Farm + \" / \" + PaddockList.Pdk Like :Pattern) "
                       "AND (PaddockList.ClientID = :ClientID) AND (NOT EXISTS (SELECT 1 FROM ValvePdks WHERE (ValvePdks.PdkID = PaddockList.PdkID) "
                       "AND (ValvePdks.ClientID = :ClientID) AND (ValvePdks.ValveID = :ValveID)))"),
        {{"Pattern", QLatin1Char('*') + LiteralPattern(text) + QLatin1Char('*'), ftString}, {"ClientID", client}, {"ValveID", ValveID}}, ooReRaise);
    FillFromQuery(lvSource, rows.get());
}

void ShowValvePaddocks(const QString& valveName, int valveID)
{
    TfmPdkValves form;
    // Must be set before ShowModal(), since the lists are loaded with it on the first show.
    form.ValveID = valveID;
    form.paTitle->SetCaption(QStringLiteral("Paddocks serviced by") + QLatin1Char(' ') + valveName);
    form.ShowModal();
}

// Returns the emitter count of a paddock. The area works both ways: a value above 0 is used as
// given, any other is replaced by the one found in the database.
int CalcValveEmitters(int clientID, int pdkID, double& area)
{
    const TSQLParams paddock{{"PdkID", pdkID}, {"ClientID", clientID}};
    int count = 0;
    if (ProgramOptions.VitOnly) {
        const auto plantings = OpenQuery(
            QStringLiteral("SELECT ClientID, AutoRecID, TotalPlants, Area, EmmitterSpacing, RowSpacing, PlantsPerMetre FROM PerennialCrops WHERE (PdkID = "
                           ":PdkID) AND (ClientID = :ClientID) GROUP BY ClientID, AutoRecID, TotalPlants, Area, EmmitterSpacing, RowSpacing, PlantsPerMetre "),
            paddock, ooReRaise);
        const TUnitRecord* unit = GlobalAreaUnit();
        // Converts the area to the square of the unit in which the spacings are given; without a
        // global area unit it is taken as it is.
        const double scale = unit ? unit->Scale : 1;
        for (plantings->First(); !plantings->Eof(); plantings->Next()) {
            if (area <= 0)
                area = plantings->FieldByName("Area")->AsFloat();
            const double rows = plantings->FieldByName("RowSpacing")->AsFloat();
            const double emitterSpacing = plantings->FieldByName("EmmitterSpacing")->AsFloat();
            const double perMetre = plantings->FieldByName("PlantsPerMetre")->AsFloat();
            // An area of 2 with a scale of 10000, rows 2.5 apart and emitters 0.5 apart gives 2 *
            // 10000 / 2.5 / 0.5 = 16000. The tests above 0 keep the divisions from dividing by
            // zero; without a row spacing the planting's TotalPlants is counted instead.
            if (rows > 0 && emitterSpacing > 0)
                count += int(Round(area * scale / rows / emitterSpacing));
            else if (rows > 0 && perMetre > 0)
                count += int(Round(area * scale / rows / perMetre));
            else
                count += plantings->FieldByName("TotalPlants")->AsInteger();
        }
    } else {
        // An aggregate without GROUP BY returns one row even when no PdkStats row matches, so the
        // loop body then runs on null values.
        const auto totals = OpenQuery(
            QStringLiteral("SELECT SUM(TotalEmmitters) AS TotEmitters, MAX(AArea) AS Area FROM PdkStats WHERE (PdkID = :PdkID) AND (ClientID = :ClientID)"),
            paddock, ooReRaise);
        for (totals->First(); !totals->Eof(); totals->Next()) {
            if (area <= 0)
                area = totals->FieldByName("Area")->AsFloat();
            count += totals->FieldByName("TotEmitters")->AsInteger();
        }
    }
    // Still no area: it is taken from PdkStats, with 0 as the default, and whatever was counted
    // above is dropped, so the result is 0 emitters.
    if (area <= 0) {
        area = GetValueFromSQL(QStringLiteral("SELECT AArea FROM PdkStats WHERE (PdkID = :PdkID) AND (ClientID = :ClientID)"), paddock, 0.0).toDouble();
        count = 0;
    }
    return count;
}
