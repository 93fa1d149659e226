/*
 * Keeps the standing details of a client's spray order in one row of ChemSprayOrderDefaults and
 * lets the user go over them in a modal form. EditSprayOrderDefaults drives it: build the form,
 * load the row, show it, and on OK write it back if the user may change cropping records. Loading
 * must come before saving, because it finds out whether the client has a row and leaves that in
 * NewRow. The check boxes are tied to their columns in a single list, CheckColumns, which loading
 * and saving both walk.
 */
#include "Cropping/Reports/Rep_SprayOrder.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/dbUtil.h"
#include "src/Global/GlobalTools.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <cmath>

// A read-only session refuses first, whatever the user's rights say. After that only a Cropping
// right that is marked read-only refuses: when there is no rights object, or it has no Cropping
// part, the answer is true. The null tests must stay ahead of the ReadOnly call, which needs both
// pointers.
bool CanWriteCroppingRecords()
{
    if (IsReadOnlySession())
        return false;
    TTavPermission* rights = TavPermission();
    return !(rights && rights->Cropping && rights->Cropping->ReadOnly());
}

TSprayOrderDefaults::TSprayOrderDefaults(TComponent* owner) : T_KeyDlgForm(owner, QStringLiteral("SprayOrderDefaults"))
{
    SetCaption(QStringLiteral("Spray Order Defaults"));
    SetHelpContext(15650);
    SetClientWidth(640);
    SetClientHeight(470);
    btHelp->SetVisible(false);
    btOK->SetCaption(QStringLiteral("&Preview"));
    btOK->SetDefault(true);
    btCancel->SetCaption(QStringLiteral("Cancel"));

    PageControl1 = new TPageControl(this, QStringLiteral("PageControl1"));
    PageControl1->SetBounds(6, 6, 628, 424);
    TabSheet1 = new TTabSheet(PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("Spray Order Default Settings"));
    TTabSheet* page = TabSheet1;

    auto label = [page](const char* name, const char* caption, int left, int top, int width) {
        auto* l = new TLabel(page, QString::fromLatin1(name), QString::fromLatin1(caption));
        l->SetBounds(left, top, width, 16);
        return l;
    };
    // Text typed into these boxes is limited to 20 characters; the memos made by the next helper
    // get no such limit.
    auto edit = [page](const char* name, int left, int top, int width) {
        auto* e = new TEdit(page, QString::fromLatin1(name));
        e->SetBounds(left, top, width, 21);
        e->SetMaxLength(20);
        return e;
    };
    auto memo = [page](const char* name, int left, int top, int width, int height) {
        auto* m = new TMemo(page, QString::fromLatin1(name));
        m->SetBounds(left, top, width, height);
        return m;
    };
    label("lblFaxTo", "Fax Order To", 8, 10, 130);
    FaxTo = edit("FaxTo", 140, 6, 160);
    label("lblFaxNumber", "Fax Number", 8, 36, 130);
    FaxNumber = edit("FaxNumber", 140, 32, 160);
    label("lblRadio", "Our Radio Frequency", 8, 62, 130);
    RadioFrequency = edit("RadioFrequency", 140, 58, 160);
    label("lblTime", "Preferred Spray Time", 8, 88, 130);
    TheTime = new TDateTimePicker(page, QStringLiteral("TheTime"));
    TheTime->SetKind(dtkTime);
    TheTime->SetFormat(QStringLiteral("hh:nn AM/PM"));
    TheTime->SetBounds(140, 84, 110, 21);

    auto* confirm = new TGroupBox(page, QStringLiteral("gbConfirm"), QStringLiteral("Confirm By"));
    confirm->SetBounds(316, 4, 296, 48);
    auto check = [](QWidget* parent, const char* name, const char* caption, int left, int top, int width) {
        auto* c = new TCheckBox(parent, QString::fromLatin1(name), QString::fromLatin1(caption));
        c->SetBounds(left, top, width, 20);
        return c;
    };
    Phone = check(confirm, "Phone", "Phone", 10, 20, 80);
    Fax = check(confirm, "Fax", "Fax", 100, 20, 80);
    Email = check(confirm, "Email", "Email", 190, 20, 90);

    label("lblContacts", "People To Contact", 8, 116, 200);
    Contact1 = memo("Contact1", 8, 134, 146, 60);
    Contact2 = memo("Contact2", 160, 134, 146, 60);
    Contact3 = memo("Contact3", 8, 200, 146, 60);
    Contact4 = memo("Contact4", 160, 200, 146, 60);
    label("lblOtherInfo", "Other Information", 8, 268, 200);
    OtherInfo = memo("OtherInfo", 8, 286, 298, 60);

    auto* notify = new TGroupBox(page, QStringLiteral("gbNotification"), QStringLiteral("Notification Issues"));
    notify->SetBounds(316, 58, 296, 92);
    Neighbours = check(notify, "Neighbours", "Neighbours Notified", 10, 20, 270);
    FieldWorkersPresent = check(notify, "FieldWorkersPresent", "Field Workers Present", 10, 42, 270);
    FieldWorkersNotified = check(notify, "FieldWorkersNotified", "Field Workers Notified", 10, 64, 270);

    auto* other = new TGroupBox(page, QStringLiteral("gbOtherIssues"), QStringLiteral("Other Issues to Consider"));
    other->SetBounds(316, 156, 296, 162);
    // One entry per check box of this group: object name, caption and the address of the form's
    // member that is to hold the box. The loop below creates the box and stores it through that
    // address, so a box added here also needs a member, and an entry in CheckColumns if it is to
    // be loaded and saved.
    struct Issue {
        const char* name;
        const char* caption;
        TCheckBox** box;
    };
    const Issue issues[] = {{"SprayDrift", "Spray Drift", &SprayDrift},   {"Houses", "Houses", &Houses},
                            {"Dams", "Dams", &Dams},                      {"Rivers", "Rivers", &Rivers},
                            {"WaterWays", "Water Ways", &WaterWays},       {"Roads", "Roads", &Roads},
                            {"Livestock", "Livestock", &Livestock},        {"StockRoutes", "Stock Routes", &StockRoutes},
                            {"Pastures", "Pastures", &Pastures},           {"GrazingAreas", "Grazing Areas", &GrazingAreas},
                            {"PowerLines", "PowerLines", &PowerLines},     {"Noise", "Noise", &Noise},
                            {"Fences", "Fences", &Fences}};
    // The boxes fill two columns row by row: i % 2 picks the column and i / 2 the row. Roads, with
    // i = 5, lands at left 10 + 140 = 150 and top 20 + 2 * 20 = 60. The thirteenth box stands at
    // top 140 and ends at 160, just inside the group's height of 162, so one more fits beside it
    // but a further row does not.
    int i = 0;
    for (const Issue& issue : issues) {
        *issue.box = check(other, issue.name, issue.caption, 10 + (i % 2) * 140, 20 + (i / 2) * 20, 130);
        ++i;
    }
    PPE = check(page, "PPE", "Personal Protective Equipment", 326, 326, 280);
    PrintCosts = check(page, "PrintCosts", "Print Chemical Costs on Spray Order?", 8, 356, 298);
    // Called last, so that whatever it starts finds all the controls in place.
    DoCreate();
}

// Loading reads each named column into its box and saving builds its SET list from the same pairs.
// The names go into the SQL as they stand, both as column and as parameter name, so they must be
// the exact column names of ChemSprayOrderDefaults. A box left out here is neither loaded nor
// saved.
QList<QPair<TCheckBox*, QString>> TSprayOrderDefaults::CheckColumns() const
{
    return {{Phone, QStringLiteral("ConfirmByPhone")},
            {Fax, QStringLiteral("ConfirmByFax")},
            {Email, QStringLiteral("ConfirmByEmail")},
            {Neighbours, QStringLiteral("NeighboursNotified")},
            {FieldWorkersPresent, QStringLiteral("FieldWorkersPresent")},
            {FieldWorkersNotified, QStringLiteral("FieldWorkersNotified")},
            {SprayDrift, QStringLiteral("SprayDriftIssues")},
            {Houses, QStringLiteral("HousesNearBy")},
            {Dams, QStringLiteral("DamsNearBy")},
            {Rivers, QStringLiteral("RiversNearBy")},
            {WaterWays, QStringLiteral("WaterWaysNearBy")},
            {Roads, QStringLiteral("RoadsNearBy")},
            {Livestock, QStringLiteral("LivestockNearBy")},
            {StockRoutes, QStringLiteral("StockRoutesNearBy")},
            {Pastures, QStringLiteral("PasturesNearBy")},
            {GrazingAreas, QStringLiteral("GrazingAreasNearBy")},
            {PowerLines, QStringLiteral("PowerLinesIssues")},
            {Noise, QStringLiteral("NoiseIssues")},
            {Fences, QStringLiteral("FencesIssues")},
            {PrintCosts, QStringLiteral("PrintCosts")},
            {PPE, QStringLiteral("PPENeeded")}};
}

// Fills the controls from the current client's row. Without a row it sets NewRow and returns at
// once, leaving the controls as the constructor made them. A failing query is raised to the
// caller.
void TSprayOrderDefaults::LoadSprayOrderDefaults()
{
    const std::unique_ptr<TkxQuery> q =
        OpenQuery(QStringLiteral("Select * from ChemSprayOrderDefaults WHERE ClientID = :ClientID"), {{"ClientID", CurrentClientID()}}, ooReRaise);
    NewRow = q->Eof();
    if (NewRow)
        return;
    // A date-time number has the day in its whole part and the time in its fraction. Taking off
    // the floor leaves the time alone: 45000.25 becomes 0.25, which is 6 in the morning.
    const double time = q->FieldByName(QStringLiteral("SprayTime"))->AsFloat();
    TheTime->SetTime(time - std::floor(time));
    FaxTo->SetText(q->FieldByName(QStringLiteral("FaxTo"))->AsString());
    FaxNumber->SetText(q->FieldByName(QStringLiteral("FaxNumber"))->AsString());
    RadioFrequency->SetText(q->FieldByName(QStringLiteral("RadioFrequency"))->AsString());
    Contact1->SetText(q->FieldByName(QStringLiteral("NotifyContact1"))->AsString());
    Contact2->SetText(q->FieldByName(QStringLiteral("NotifyContact2"))->AsString());
    Contact3->SetText(q->FieldByName(QStringLiteral("NotifyContact3"))->AsString());
    Contact4->SetText(q->FieldByName(QStringLiteral("NotifyContact4"))->AsString());
    OtherInfo->SetText(q->FieldByName(QStringLiteral("OtherInstructions"))->AsString());
    for (const auto& [box, column] : CheckColumns())
        box->SetChecked(q->FieldByName(column)->AsBoolean());
}

// Writes in two steps: a new client first gets a row holding nothing but its ClientID, then one
// UPDATE fills the columns, so new and existing rows share the same code. NewRow must be right by
// then. It starts as false, and without a load beforehand the UPDATE for a client with no row
// would match nothing.
void TSprayOrderDefaults::SaveSprayOrderDefaults()
{
    const int client = CurrentClientID();
    if (NewRow)
        ExecuteSQL(QStringLiteral("INSERT INTO ChemSprayOrderDefaults (ClientID) VALUES (:ClientID)"), {{"ClientID", client}});
    // Every typed text is bound, so quotes of either kind are kept as typed.
    auto text = [](const QString& value) { return value.isEmpty() ? Variant() : Variant(value); };
    // An empty text is bound as a null value, so clearing a box clears its column. The field type
    // is given with every value, since a null does not show by itself what type it stands for.
    TSQLParams params = {{"SprayTime", double(TheTime->Time()), ftDateTime},
                         {"FaxTo", text(FaxTo->Text()), ftString},
                         {"FaxNumber", text(FaxNumber->Text()), ftString},
                         {"RadioFrequency", text(RadioFrequency->Text()), ftString},
                         {"NotifyContact1", text(Contact1->Text()), ftMemo},
                         {"NotifyContact2", text(Contact2->Text()), ftMemo},
                         {"NotifyContact3", text(Contact3->Text()), ftMemo},
                         {"NotifyContact4", text(Contact4->Text()), ftMemo},
                         {"OtherInstructions", text(OtherInfo->Text()), ftMemo}};
    // Each parameter bears the name of its column, so an entry turns into "FaxTo = :FaxTo". Column
    // list and values come from the same entries and cannot drift apart.
    QStringList sets;
    for (const TSQLParam& p : params)
        sets.append(p.Name + QStringLiteral(" = :") + p.Name);
    for (const auto& [box, column] : CheckColumns()) {
        sets.append(column + QStringLiteral(" = :") + column);
        // A ticked box is written as -1 and a clear one as 0; loading reads the column back with
        // AsBoolean.
        params.push_back({column, box->Checked() ? -1 : 0, ftInteger});
    }
    // Added after the SET list has been built, so that ClientID is bound for the WHERE clause but
    // is not itself among the updated columns.
    params.push_back({"ClientID", client, ftInteger});
    ExecuteSQL(QStringLiteral("UPDATE ChemSprayOrderDefaults SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ClientID = :ClientID"), params);
    // The row exists now, so a second save from the same form must update it and not insert
    // another.
    NewRow = false;
}

// Returns whether to go on to the order, not whether anything was stored. A user who may not
// change cropping records also gets true on OK, but the edits then go away with the form. Any
// other way of closing the form returns false and writes nothing.
bool EditSprayOrderDefaults()
{
    auto form = std::make_unique<TSprayOrderDefaults>(nullptr);
    form->LoadSprayOrderDefaults();
    if (form->ShowModal() != mrOk)
        return false;
    if (CanWriteCroppingRecords())
        form->SaveSprayOrderDefaults();
    return true;
}
