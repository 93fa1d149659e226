/*
 * Lets the user sort the mobs of chosen shearings into named wool groups and run the mob wool
 * groups report on them. The mobs are read once when the dialog is built; after that, each mob of
 * that list sits on either the available or the chosen side of the group shown. Moves change only
 * the lists in memory, and a changed flag marks them as pending until they are written as the
 * group's new member rows. Pending moves belong to the current group id, so they have to be saved
 * before another group is loaded. Group id 0 stands for no group.
 */
#include "Livestock/Reports/WoolMobGroups.h"
#include "src/Global/MultiOutline.h"

#include "Livestock/Reports/WoolReports.h"
#include "Livestock/Wool/WoolBook.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BaseForms.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <set>

// The code is padded to 11 characters so that the colons line up in a fixed-width font; a longer
// code is not cut. Code M12, group Ewes and tally 150 give M12, eight spaces, then " : Ewes
// [150]".
QString TMobWool::Text() const
{
    return MobCode.leftJustified(11) + QStringLiteral(" : ") + Group + QStringLiteral(" [") + QString::number(Tally) + QStringLiteral("]");
}

// Reads the wool records with their mob codes and kilos, keeping those of the shearings asked for.
// The order of the result matters later: the newest shearing comes first, then mob code, and the
// dialog shows both its lists in this order. An empty list of ids gives an empty result.
std::vector<TMobWool> ContributingMobWool(const QStringList& shearingIDs)
{
    std::vector<TMobWool> out;
    // The ids are compared as text with the field's string form, so the caller must pass them
    // written the same way: "07" would not match 7.
    const std::set<QString> chosen(shearingIDs.begin(), shearingIDs.end());
    // The left join keeps wool records whose mob is not in the mobs list; they come with a null
    // mob code. The kilos are summed in a subquery, so a record with several lots is still one row
    // and its tally is not counted twice.
    auto q = OpenQuery(QStringLiteral("SELECT R.ShearingID, S.[Name], R.PdkID, R.MobID, R.[Group], R.Tally, LS_MobsList.MobCode, (SELECT Sum(M.GWeight) "
                                      "FROM LS_MobWoolLots M WHERE M.WoolKey = R.WoolKey) AS Kg FROM (LS_WoolRecs R INNER JOIN LS_Shearings S ON "
                                      "R.ShearingID = S.ShearingID) LEFT JOIN LS_MobsList ON R.MobID = LS_MobsList.MobID ORDER BY S.StartDate DESC, "
                                      "LS_MobsList.MobCode, R.PdkID"),
                       {}, ooReRaise);
    for (; !q->Eof(); q->Next()) {
        if (!chosen.count(q->FieldByName("ShearingID")->AsString()))
            continue;
        TMobWool m;
        m.ShearingID = q->FieldByName("ShearingID")->AsInteger();
        m.ShearingName = q->FieldByName("Name")->AsString();
        m.PdkID = q->FieldByName("PdkID")->AsInteger();
        m.MobID = q->FieldByName("MobID")->AsInteger();
        m.Group = q->FieldByName("Group")->AsString();
        m.Tally = q->FieldByName("Tally")->AsInteger();
        m.MobCode = q->FieldByName("MobCode")->AsString();
        m.Kg = q->FieldByName("Kg")->AsFloat();
        // A mob shorn on two dates of a shearing in one paddock is one member.
        bool merged = false;
        // Tallies and kilos add up while the other fields stay those of the first record. Records
        // of 120 head with 480 kg and 30 head with 110 kg become one member of 150 head and 590
        // kg.
        for (TMobWool& o : out)
            if (o.SameAs(m)) {
                o.Tally += m.Tally;
                o.Kg += m.Kg;
                merged = true;
            }
        if (!merged)
            out.push_back(m);
    }
    return out;
}

// Turns the stored ids of a group back into full members by looking each up in mobs, which
// supplies the names, tally and kilos that the table does not hold. A stored row with no match in
// mobs is left out of the result.
std::vector<TMobWool> WoolGroupMembers(int groupID, const std::vector<TMobWool>& mobs)
{
    std::vector<TMobWool> out;
    auto q = OpenQuery(QStringLiteral("SELECT ShearingID, PdkID, MobID FROM LS_WoolMobGroupRptWork WHERE WoolGroupID = :Group"), {{"Group", groupID}},
                       ooReRaise);
    for (; !q->Eof(); q->Next()) {
        // Just the three ids are filled in, so SameAs has to go by these alone; if it also
        // compared the tally or the group, no stored member would be found.
        TMobWool key;
        key.ShearingID = q->FieldByName("ShearingID")->AsInteger();
        key.PdkID = q->FieldByName("PdkID")->AsInteger();
        key.MobID = q->FieldByName("MobID")->AsInteger();
        for (const TMobWool& m : mobs)
            if (m.SameAs(key))
                out.push_back(m);
    }
    return out;
}

// Stores the name cut to 20 characters and returns the new id, which the dialog uses to select the
// group it has just added.
int AddWoolMobGroup(const QString& name)
{
    const int id = GetNextPrimaryID();
    ExecuteSQL(QStringLiteral("INSERT INTO LS_WoolMobGroupNames (ClientID, WoolGroupID, [Desc], uri) VALUES (:Client, :Group, :Name, :URI)"),
               {{"Client", CurrentClientID()}, {"Group", id}, {"Name", name.left(20), ftString}, {"URI", NewURI(), ftString}});
    return id;
}

// Replaces the group's whole member list: the old rows are deleted and the given ones inserted in
// one transaction, so the two steps are committed together. An empty list leaves the group with
// its name but no members.
void SaveWoolMobGroup(int groupID, const std::vector<TMobWool>& members)
{
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    DeleteRecords(QStringLiteral("LS_WoolMobGroupRptWork"), QStringLiteral("WoolGroupID = :Group"), {{"Group", groupID}});
    for (const TMobWool& m : members) {
        transaction.CheckOpen();
        ExecuteSQL(QStringLiteral("INSERT INTO LS_WoolMobGroupRptWork (ClientID, WoolGroupID, ShearingID, PdkID, MobID) VALUES (:Client, :Group, :Shearing, "
                                  ":Pdk, :Mob)"),
                   {{"Client", CurrentClientID()}, {"Group", groupID}, {"Shearing", m.ShearingID}, {"Pdk", m.PdkID}, {"Mob", m.MobID}});
    }
    transaction.Commit();
}

// Removes the member rows and then the name row under one commit, so that no members are left
// behind under a group that has gone.
void DeleteWoolMobGroup(int groupID)
{
    TDatabase* db = CurrentDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    DeleteRecords(QStringLiteral("LS_WoolMobGroupRptWork"), QStringLiteral("WoolGroupID = :Group"), {{"Group", groupID}});
    DeleteRecords(QStringLiteral("LS_WoolMobGroupNames"), QStringLiteral("WoolGroupID = :Group"), {{"Group", groupID}});
    transaction.Commit();
}

namespace {

const QString GroupsCaption = QStringLiteral("Wool Mob Groups...");

} // namespace

// Builds the controls, loads the mobs, connects the handlers and then shows the first group.
TfmWoolMobGroups::TfmWoolMobGroups(TComponent* owner, const QStringList& shearingIDs, bool summaryOnly)
    : TForm(owner, QStringLiteral("fmWoolMobGroups")), FSummaryOnly(summaryOnly)
{
    SetCaption(QStringLiteral("Wool Mob Groups selection..."));
    SetDialogLook(*this, 720, 400);
    auto* l = new TLabel(this, QStringLiteral("lbGroup"), QStringLiteral("Wool Group"));
    l->SetBounds(8, 12, 80, 16);
    cbGroups = new TComboBox(this, QStringLiteral("cbGroups"));
    cbGroups->SetStyle(csDropDownList);
    cbGroups->SetBounds(92, 8, 200, 22);
    l->SetFocusControl(cbGroups);
    btnNew = new TButton(this, QStringLiteral("btnNew"), QStringLiteral("&New"));
    btnNew->SetBounds(300, 7, 70, 25);
    btnDelete = new TButton(this, QStringLiteral("btnDelete"), QStringLiteral("&Delete"));
    btnDelete->SetBounds(376, 7, 70, 25);
    moAvailable = new TMultiOutline(this, QStringLiteral("moAvailable"));
    moAvailable->SetBounds(8, 40, 320, 310);
    moAvailable->SetMultiSelect(true);
    moChosen = new TMultiOutline(this, QStringLiteral("moChosen"));
    moChosen->SetBounds(392, 40, 320, 310);
    moChosen->SetMultiSelect(true);
    int y = 120;
    // Each tuple holds the address of a button field, so the loop sets the field itself. The tops
    // of the four buttons are 120, 152, 184 and 216.
    for (auto [button, name, caption] : {std::tuple{&btnInclude, "btnInclude", ">"}, std::tuple{&btnIncludeAll, "btnIncludeAll", ">>"},
                                         std::tuple{&btnExclude, "btnExclude", "<"}, std::tuple{&btnExcludeAll, "btnExcludeAll", "<<"}}) {
        *button = new TButton(this, QString::fromLatin1(name), QString::fromLatin1(caption));
        (*button)->SetBounds(338, y, 44, 25);
        y += 32;
    }
    // This button is given no modal result, unlike Close, so the dialog stays open after the
    // report and another group can be run.
    btnOK = new TButton(this, QStringLiteral("btnOK"), QStringLiteral("&OK"));
    btnOK->SetBounds(540, 366, 80, 25);
    btnOK->SetDefault(true);
    btnClose = new TButton(this, QStringLiteral("btnClose"), QStringLiteral("&Close"));
    btnClose->SetBounds(632, 366, 80, 25);
    btnClose->SetModalResult(mrCancel);
    btnClose->SetCancel(true);
    // Has to come before FillGroups below, because showing a group matches its stored members
    // against this list.
    FMobs = ContributingMobWool(shearingIDs);
    const bool edit = CanEditWoolRecords();
    btnNew->SetEnabled(edit);
    cbGroups->OnChange = [this](TObject*) {
        // Saving comes before the id changes, since SaveMembers writes the chosen list under the
        // current FGroupID; the other way round, the old group's mobs would be stored under the
        // new group.
        SaveMembers();
        const int index = cbGroups->ItemIndex();
        FGroupID = index >= 0 && index < int(FGroupIDs.size()) ? FGroupIDs[index] : 0;
        ShowGroup();
    };
    btnInclude->OnClick = [this](TObject*) { Move(true, false); };
    btnIncludeAll->OnClick = [this](TObject*) { Move(true, true); };
    btnExclude->OnClick = [this](TObject*) { Move(false, false); };
    btnExcludeAll->OnClick = [this](TObject*) { Move(false, true); };
    btnNew->OnClick = [this](TObject*) {
        // Pending moves are saved first because FillGroups below reloads both lists from the
        // table. If they can't be saved, no group is added and the moves stay on screen.
        if (!CanEditWoolRecords() || !SaveMembers())
            return;
        QString name;
        if (!InputQuery(GroupsCaption, QStringLiteral("Enter Wool Group Name"), name) || name.trimmed().isEmpty())
            return;
        // Cut to the stored length before the comparison, so that a long name is checked in the
        // form it will be saved in. The user may still accept a duplicate, as groups are told
        // apart by id.
        name = name.trimmed().left(20);
        for (int i = 0; i < cbGroups->Items().Count(); ++i)
            if (cbGroups->Items()[i].compare(name, Qt::CaseInsensitive) == 0
                && AskYesNoCancel(GroupsCaption, QStringLiteral("Please Note"),
                                  QStringLiteral("Wool Group Name : %1 already exists.").arg(name) + QStringLiteral("\n\n")
                                      + QStringLiteral("Do you wish to proceed?"))
                       != mrYes)
                return;
        FillGroups(AddWoolMobGroup(name));
    };
    btnDelete->OnClick = [this](TObject*) {
        if (FGroupID == 0 || !CanEditWoolRecords())
            return;
        if (AskYesNoCancel(GroupsCaption, QStringLiteral("Confirmation"),
                           QStringLiteral("Are you sure you wish to remove Wool Group:") + QStringLiteral("\n\n") + cbGroups->Text()
                               + QStringLiteral("\n\n") + QStringLiteral("Do you wish to proceed?"))
            != mrYes)
            return;
        try {
            DeleteWoolMobGroup(FGroupID);
        } catch (const EAbort&) {
            // An abort is passed on without a message of its own, as it is the VCL's silent
            // exception; other errors are shown and the group stays selected.
            throw;
        } catch (const std::exception& e) {
            ShowError(e, QStringLiteral("Save Wool Mob Group Report Selection"));
            return;
        }
        // The pending moves belonged to the deleted group, so they are dropped before the list is
        // refilled and can't be written under its id.
        FChanged = false;
        FillGroups(0);
    };
    btnOK->OnClick = [this](TObject*) {
        // The report call below is handed a flag and a total but no member list, so the members
        // are stored first. This also means that a group emptied by the user is saved as empty
        // before the message appears.
        if (!SaveMembers())
            return;
        if (FChosen.empty()) {
            ShowInfoMessage(QStringLiteral("Wool Mob Group selections"), QStringLiteral("Please Note"),
                            QStringLiteral("No Wool Groups or Mobs for groups have been selected.\n\nPlease select/create Wool groups and mobs before "
                                           "continuing."));
            return;
        }
        double total = 0;
        for (const TMobWool& m : FChosen)
            total += m.Kg;
        RunMobWoolGroupsReport(FSummaryOnly, total);
    };
    FillGroups(0);
    DoCreate();
}

// Reloads the group list and selects the group with id pick. When pick is 0 or not found, the
// index stays 0 and the first group is shown. With ids 14, 9 and 22, a pick of 9 selects index 1.
void TfmWoolMobGroups::FillGroups(int pick)
{
    cbGroups->Items().Clear();
    FGroupIDs.clear();
    auto q = OpenQuery(QStringLiteral("SELECT [Desc], WoolGroupID FROM LS_WoolMobGroupNames ORDER BY [Desc]"), {}, ooReRaise);
    int index = 0;
    for (; !q->Eof(); q->Next()) {
        if (q->FieldByName("WoolGroupID")->AsInteger() == pick)
            index = int(FGroupIDs.size());
        cbGroups->Items().Add(q->FieldByName("Desc")->AsString().trimmed());
        // Runs parallel to the combo box items: the position of a name there is the position of
        // its id here, so both must be filled together.
        FGroupIDs.push_back(q->FieldByName("WoolGroupID")->AsInteger());
    }
    FGroupID = FGroupIDs.empty() ? 0 : FGroupIDs[index];
    if (!FGroupIDs.empty())
        cbGroups->SetItemIndex(index);
    ShowGroup();
}

// Loads the stored members of the current group and puts the remaining mobs on the available side.
// What was in the lists before is lost, so pending moves must be saved or given up beforehand.
// With no group, every mob counts as available.
void TfmWoolMobGroups::ShowGroup()
{
    FChosen = FGroupID ? WoolGroupMembers(FGroupID, FMobs) : std::vector<TMobWool>{};
    FAvailable.clear();
    for (const TMobWool& m : FMobs)
        if (std::none_of(FChosen.begin(), FChosen.end(), [&](const TMobWool& c) { return c.SameAs(m); }))
            FAvailable.push_back(m);
    FChanged = false;
    Refill();
}

// Fills an outline with a node for each shearing and its mobs below, and sets rows to lead from an
// outline item number back to an index in mobs. Items count from 1, so slot 0 is unused, and
// shearing nodes hold -1. Two mobs of one shearing and one of the next give rows of -1, -1, 0, 1,
// -1, 2.
void TfmWoolMobGroups::FillOutline(TMultiOutline* outline, const std::vector<TMobWool>& mobs, std::vector<int>& rows)
{
    outline->BeginUpdate();
    outline->Clear();
    rows.assign(1, -1);
    // The shearings in the order their mobs come (newest first), each node holding its mobs.
    std::vector<int> shearings;
    for (const TMobWool& m : mobs)
        if (std::find(shearings.begin(), shearings.end(), m.ShearingID) == shearings.end())
            shearings.push_back(m.ShearingID);
    for (const int shearing : shearings) {
        int node = 0;
        for (int i = 0; i < int(mobs.size()); ++i) {
            if (mobs[size_t(i)].ShearingID != shearing)
                continue;
            if (node == 0) {
                node = outline->Add(0, mobs[size_t(i)].ShearingName);
                rows.resize(size_t(node) + 1, -1);
                rows[size_t(node)] = -1;
            }
            const int item = outline->AddChild(node, mobs[size_t(i)].Text());
            // The max keeps the table from shrinking if an item number is lower than one already
            // entered.
            rows.resize(std::max(rows.size(), size_t(item) + 1), -1);
            rows[size_t(item)] = i;
        }
    }
    outline->FullExpand();
    outline->EndUpdate();
}

// Both outlines and their row tables are rebuilt together, since Move finds the selected mobs
// through those tables and an old one would point at the wrong mob.
void TfmWoolMobGroups::Refill()
{
    FillOutline(moAvailable, FAvailable, FAvailableRows);
    FillOutline(moChosen, FChosen, FChosenRows);
    UpdateButtons();
}

// Without edit rights the outlines can still be browsed, but the buttons that change a group are
// off. The move buttons also need something on the side they take from.
void TfmWoolMobGroups::UpdateButtons()
{
    const bool group = FGroupID != 0;
    const bool edit = CanEditWoolRecords();
    btnDelete->SetEnabled(group && edit);
    moAvailable->SetEnabled(group);
    moChosen->SetEnabled(group);
    btnInclude->SetEnabled(group && edit && !FAvailable.empty());
    btnIncludeAll->SetEnabled(group && edit && !FAvailable.empty());
    btnExclude->SetEnabled(group && edit && !FChosen.empty());
    btnExcludeAll->SetEnabled(group && edit && !FChosen.empty());
}

void TfmWoolMobGroups::Move(bool toChosen, bool all)
{
    if (!CanEditWoolRecords())
        return;
    // These are references to the form's own lists, so the changes below are made to the lists
    // themselves.
    std::vector<TMobWool>& from = toChosen ? FAvailable : FChosen;
    std::vector<TMobWool>& to = toChosen ? FChosen : FAvailable;
    TMultiOutline* outline = toChosen ? moAvailable : moChosen;
    const std::vector<int>& rows = toChosen ? FAvailableRows : FChosenRows;
    // The mobs selected, or those of a selected shearing's node.
    std::vector<bool> moving(from.size(), all);
    for (int item = 1; item <= outline->ItemCount() && !all; ++item) {
        TOutlineNode* node = outline->Items(item);
        if (!node->Select())
            continue;
        if (item < int(rows.size()) && rows[size_t(item)] >= 0) {
            moving[size_t(rows[size_t(item)])] = true;
        } else {
            // A row of -1 is a shearing node, so the mobs below it are marked, whether or not they
            // are selected themselves.
            for (int child = node->GetFirstChild(); child > 0; child = node->GetNextChild(child))
                if (child < int(rows.size()) && rows[size_t(child)] >= 0)
                    moving[size_t(rows[size_t(child)])] = true;
        }
    }
    std::vector<TMobWool> stay;
    for (int i = 0; i < int(from.size()); ++i)
        (moving[size_t(i)] ? to : stay).push_back(from[i]);
    from = stay;
    // Each side in the order of the shearings' mobs, so that a moved mob joins its shearing's node.
    const auto byMobs = [this](std::vector<TMobWool>& list) {
        std::vector<TMobWool> ordered;
        for (const TMobWool& m : FMobs)
            if (std::any_of(list.begin(), list.end(), [&](const TMobWool& l) { return l.SameAs(m); }))
                ordered.push_back(m);
        // A mob not found in FMobs is kept at the end instead of being lost in the reordering.
        for (const TMobWool& l : list)
            if (std::none_of(FMobs.begin(), FMobs.end(), [&](const TMobWool& m) { return m.SameAs(l); }))
                ordered.push_back(l);
        list = ordered;
    };
    byMobs(FAvailable);
    byMobs(FChosen);
    FChanged = true;
    Refill();
}

// Returns true when nothing is left to save, which includes no change and no group. On a missing
// right or a failed write it returns false and FChanged stays set, so the next call tries again.
bool TfmWoolMobGroups::SaveMembers()
{
    if (!FChanged || FGroupID == 0)
        return true;
    if (!CanEditWoolRecords())
        return false;
    try {
        SaveWoolMobGroup(FGroupID, FChosen);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Save Wool Mob Group Report Selection"));
        return false;
    }
    FChanged = false;
    return true;
}

// The form lives on the stack and has no owner, so it is destroyed on return, after the modal
// dialog has closed.
void ShowWoolMobGroups(const QStringList& shearingIDs, bool summaryOnly)
{
    TfmWoolMobGroups form(nullptr, shearingIDs, summaryOnly);
    form.ShowModal();
}
