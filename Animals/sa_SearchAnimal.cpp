/*
 * One dialog class serves two jobs: mode 0 searches the register for a sire or dam and returns the
 * chosen animal, mode 1 gathers filter criteria and turns them into an SQL statement with a
 * description. The constructor builds a row of controls per criterion into the shared Criteria
 * map, keyed by number, and the other methods work by looking up that map. The free functions at
 * the end run the dialog in a fixed order: construct, load the user's saved settings, show, read
 * the result. A scope guard saves the settings again on the way out, whether or not the user
 * confirmed.
 */
#include "Animals/sa_SearchAnimal.h"

#include "Animals/FateRoutines.h"
#include "Animals/IARColumnLayout.h"
#include "Animals/fmIARMain.h"
#include "Animals/sa_Global.h"
#include "Animals/sa_Objects.h"
#include "Livestock/Entry/ls_Globals.h"
#include "Livestock/View/LSDiaryFilters.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbListsFill.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <algorithm>

namespace {

// What a criterion holds besides its check box.
enum TCriterionKind { ckCombo, ckText, ckDates, ckNumbers, ckNumber, ckDate, ckButton, ckParty, ckNumberAndDate };

// A row is 370 wide with 180 for the check box, so Add places the controls from x = 186 with 370 -
// 186 - 2 = 182 left for them.
constexpr int PanelWidth = 370, CriterionHeight = 26, TickWidth = 180;

// The ID travels as the object attached to the list row, so it does not depend on the row's
// position or text. Returns -1 when there is no combo or nothing is selected, and callers test for
// >= 0 before using it.
int ComboID(const TComboBox* combo)
{
    const int i = combo ? combo->ItemIndex() : -1;
    return i < 0 ? -1 : static_cast<int>(ObjToInt(combo->Items().Objects(i)));
}

QString DateText(const TDateTimePicker* picker)
{
    return picker ? DateToStr(picker->Date()) : QString();
}

// Text that does not parse as a date is treated like empty text: the picker goes to today, or
// keeps its present date when keepWhenEmpty is set.
void SetDateText(TDateTimePicker* picker, const QString& text, bool keepWhenEmpty)
{
    TDateTime date = 0;
    if (!text.isEmpty() && TryStrToDate(text, date))
        picker->SetDate(date);
    else if (!keepWhenEmpty)
        picker->SetDate(Date());
}

// A text that is no longer in the list selects the first row when firstWhenMissing is set and the
// list has rows; otherwise the combo is left without a selection.
void SelectText(TComboBox* combo, const QString& text, bool firstWhenMissing)
{
    const int at = combo->Items().IndexOf(text);
    combo->SetItemIndex(at >= 0 ? at : (firstWhenMissing && combo->Items().Count() > 0 ? 0 : -1));
}

// Blank or non-numeric input reads as 0, so callers cannot tell an empty box from a typed 0.
double NumberOf(const TEdit* edit)
{
    return edit ? StrToFloatDef(edit->Text().trimmed(), 0) : 0;
}

// The fixed captions of the criteria whose column setting still holds the field's own name.
QString FixedCaption(const QString& field, const QString& setting)
{
    // The first name of each entry is the field's name in lower case and is the one looked up; the
    // whole list holds the settings that count as "not renamed by the user". All names must be
    // lower case, because both sides of the comparison are lowered.
    static const QList<QPair<QStringList, QString>> fixed = {
        {{"mobcode", "mob code"}, "Mob Code"},
        {{"pdk", "paddock code"}, "Paddock Code"},
        {{"birthdate", "birth date"}, "Birth Date"},
        {{"nickname", "nick name"}, "Nickname"},
        {{"status"}, "Status"},
        {{"tattoo"}, "Tattoo"},
        {{"flagged"}, "Flagged"},
        {{"introductioncode", "introduction code"}, "Introduction Code"},
        {{"introductiondate", "introduction date"}, "Introduction Date"},
        {{"birthrank", "birth rank"}, "Birth Rank"},
        {{"weanrank", "wean rank"}, "Wean Rank"},
        {{"reartype", "rear type"}, "Rear Type"},
        {{"bornby", "born by"}, "Born by"},
        {{"currentperformancegroup", "performance group no"}, "Performance Group No"}};
    // For field Pdk, the setting "paddock code" or an empty one gives "Paddock Code", while a
    // setting of "Camp" is returned as "Camp". A field without an entry, such as FateName, gives
    // an empty text, and the criterion then keeps the caption it was built with.
    for (const auto& [names, caption] : fixed)
        if (names.first() == field.toLower())
            return names.contains(setting.toLower()) || setting.isEmpty() ? caption : setting;
    return QString();
}

} // namespace

// Row 0 is the "All ..." entry that FillPartyList inserts. When it is selected, the IDs of all the
// other rows are returned whatever their own selection, and row 0 itself never contributes an ID.
QList<int> GetSelectedPartyIDs(const TListBox* list)
{
    QList<int> ids;
    if (!list || list->Count() == 0)
        return ids;
    const bool all = list->Selected(0);
    for (int i = 1; i < list->Count(); ++i)
        if (all || list->Selected(i))
            ids << static_cast<int>(ObjToInt(list->Items().Objects(i)));
    return ids;
}

// Packs a comma-separated ID list into a limited number of short texts without cutting between the
// digits of an ID that fits. With "12,345,6" and a length of 6 the result is "12,345" and "6";
// joining the pieces with commas restores the list.
QStringList SplitAtWholeIDs(const QString& ids, int pieceLength, int pieces)
{
    QStringList out;
    QString piece;
    for (const QString& id : ids.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // The comma is counted in the length, so the test below applies to the piece exactly as it
        // will be stored.
        const QString next = piece.isEmpty() ? id : piece + QLatin1Char(',') + id;
        if (next.size() <= pieceLength) {
            piece = next;
            continue;
        }
        out << piece;
        // The number of pieces is a hard limit: once it is reached, the remaining IDs are left out
        // of the result.
        if (out.size() == pieces)
            return out;
        piece = id.left(pieceLength);
    }
    if (!piece.isEmpty() && out.size() < pieces)
        out << piece;
    return out;
}

// Both notebook pages are created in either mode, but only the page of the current mode gets
// criteria. Controls of the parent search, such as lbFound and btSearch, are created only in mode
// 0, and the ac-numbered criteria exist only in mode 1.
TfmSearchAnimal::TfmSearchAnimal(TComponent* owner, int mode, const QString& parentSex)
    : T_KeyForm(owner, QStringLiteral("fmSearchAnimal")), Mode(mode), ParentSex(parentSex)
{
    SetCaption(QStringLiteral("Search for Animal"));
    SetPosition(poOwnerFormCenter);
    lbTitle = new TLabel(this, QStringLiteral("lbTitle"), QString());
    lbTitle->SetBounds(8, 6, 560, 18);
    TFont font = lbTitle->Font();
    font.Style = font.Style | fsBold;
    lbTitle->SetFont(font);
    FPages = new TNotebook(this, QStringLiteral("nbPages"));
    TPage* parent = FPages->AddPage(QStringLiteral("SearchForParent"), QStringLiteral("SearchForParent"));
    TPage* filter = FPages->AddPage(QStringLiteral("SearchForAnimal"), QStringLiteral("SearchForAnimal"));
    btSelect = new TButton(this, QStringLiteral("btSelect"), Mode == 1 ? QStringLiteral("&OK") : QStringLiteral("&Select"));
    btSelect->SetDefault(true);
    btCancel = new TButton(this, QStringLiteral("btCancel"), QStringLiteral("&Cancel"));
    btCancel->SetModalResult(mrCancel);
    btCancel->SetCancel(true);
    btSelect->OnClick = [this](TObject*) { SelectClick(); };

    if (Mode == 0) {
        const bool sire = ParentSex.toLower() == QLatin1String("m");
        lbTitle->SetText(sire ? QStringLiteral("Search for Sire") : QStringLiteral("Search for Dam"));
        SetCaption(QStringLiteral("Search for Parent"));
        FPages->SetPageIndex(0);
        // The setting key is this prefix plus the criterion number, for example SA_SearchParent7
        // for the status. Renumbering a criterion would detach it from the value users have saved,
        // and RunParentSearch addresses the criteria by these same numbers.
        const QString p = QStringLiteral("SA_SearchParent");
        Add(parent, 1, QStringLiteral("&Mob Code"), ckCombo, {}, p + QStringLiteral("1"));
        Add(parent, 2, QStringLiteral("&Paddock"), ckCombo, {}, p + QStringLiteral("2"));
        Add(parent, 3, QStringLiteral("&Birth Date"), ckDates, {}, p + QStringLiteral("3"));
        Add(parent, 4, QStringLiteral("A&ge"), ckNumbers, {}, p + QStringLiteral("4"));
        Add(parent, 5, QStringLiteral("&Nickname"), ckText, {}, p + QStringLiteral("5"));
        Add(parent, 6, QStringLiteral("Tatt&oo"), ckText, {}, p + QStringLiteral("6"));
        Add(parent, 7, QStringLiteral("St&atus"), ckCombo, {}, p + QStringLiteral("7"));
        Add(parent, 8, QStringLiteral("&Visual ID"), ckText, {}, p + QStringLiteral("8"));
        Add(parent, 9, QStringLiteral("Location"), ckCombo, {}, p + QStringLiteral("9"));
        Add(parent, 13, QStringLiteral("Primary Breed"), ckCombo, {}, p + QStringLiteral("13"));
        FillMobCombo(Criteria[1].Combo, sire ? QStringLiteral("M") : QStringLiteral("F"));
        FillPaddockCombo(Criteria[2].Combo);
        FillStatusCombo(Criteria[7].Combo);
        // RunParentSearch and the saved settings use the row position, not the text: 0 is on farm,
        // 1 off farm and 2 no restriction. The order must stay as it is.
        Criteria[9].Combo->Items().SetText(QStringLiteral("On Farm\nOff Farm\nAll Locations"));
        FillObjectFromSQL(Criteria[13].Combo, QStringLiteral("SELECT Breed, BreedID FROM QV_Breeds ORDER BY Breed"), QStringLiteral("Breed"),
                          QStringLiteral("BreedID"));
        Criteria[5].Edit->SetMaxLength(25);
        Criteria[6].Edit->SetMaxLength(20);
        Criteria[8].Edit->SetMaxLength(25);
        // The ten rows of 26 bring top from 4 to 264, and everything beside and below them is
        // derived from that: the result list is 264 - 30 = 234 high, and the form is asked to be
        // 264 + 76 = 340 high.
        int top = 4;
        for (TCriterion& c : Criteria) {
            c.Panel->SetBounds(4, top, PanelWidth, CriterionHeight);
            top += CriterionHeight;
        }
        lbFound = new TListBox(parent, QStringLiteral("lbFound"));
        lbFound->SetBounds(PanelWidth + 12, 4, 250, top - 30);
        // Sorting means that a row number in this list does not match the position in FFound, so
        // an animal is always looked up by the ID attached to its row.
        lbFound->SetSorted(true);
        lblFound = new TLabel(parent, QStringLiteral("lblFound"), QStringLiteral("Found: 0"));
        lblFound->SetBounds(PanelWidth + 12, top - 20, 120, 16);
        btSearch = new TButton(parent, QStringLiteral("btSearch"), QStringLiteral("S&earch"));
        btSearch->SetBounds(PanelWidth + 182, top - 24, 80, 25);
        btSearch->OnClick = [this](TObject*) { RunParentSearch(); };
        lbFound->OnDblClick = [this](TObject*) { SelectClick(); };
        // Stays disabled until RunParentSearch has found at least one animal.
        btSelect->SetEnabled(false);
        FPages->SetBounds(0, 28, PanelWidth + 270, top + 8);
        SetDialogLook(*this, PanelWidth + 270, top + 76);
    } else {
        lbTitle->SetText(QStringLiteral("Filter Animals By..."));
        SetCaption(QStringLiteral("Filter By"));
        FPages->SetPageIndex(1);
        const QString p = QStringLiteral("SA_SearchAnimal");
        // The column name ties a criterion to the register's column settings:
        // ApplyCriteriaColumnSettings may hide or rename it. An empty name leaves the criterion
        // always shown with the caption given here.
        const auto add = [&](int n, const char* caption, int kind, const char* column) {
            return Add(filter, n, QString::fromLatin1(caption), kind, QString::fromLatin1(column), p + QString::number(n));
        };
        add(acMob, "&Mob Code", ckButton, "MobCode");
        add(acPaddock, "&Paddock", ckCombo, "Pdk");
        add(acBirthDate, "&Birth Date", ckDates, "BirthDate");
        add(acAge, "A&ge", ckNumbers, "");
        add(acNickname, "&Nickname", ckText, "NickName");
        add(acBreed, "Primary Breed", ckCombo, "");
        add(acStatus, "St&atus", ckCombo, "Status");
        add(acSex, "Se&x", ckCombo, "");
        add(acSire, "Si&re", ckButton, "");
        add(acDam, "&Dam", ckButton, "");
        add(acVisualID, "&Visual ID", ckText, "");
        add(acLocation, "Location", ckCombo, "");
        add(acFate, "Disposal / &Fate Code", ckCombo, "FateName");
        add(acFateDate, "Disposal / Fate &Date", ckDates, "FateDate");
        add(acSeason, "Reproductive Season", ckCombo, "");
        add(acIntroCode, "Introduction &Code", ckCombo, "IntroductionCode");
        add(acIntroDate, "Introduction Date", ckDate, "IntroductionDate");
        add(acBirthRank, "Birth Rank", ckNumber, "BirthRank");
        add(acWeanRank, "Weaning Rank", ckNumber, "WeanRank");
        add(acRearType, "Rear Type", ckCombo, "RearType");
        add(acBLUP, "Include in BLUP analysis", ckCombo, "BLUP");
        add(acSet, "Set", ckNumber, "");
        add(acTattoo, "Tatt&oo", ckText, "Tattoo");
        add(acFlagged, "Flagged", ckCombo, "Flagged");
        add(acBornBy, "Born by", ckCombo, "BornBy");
        add(acPerfGroup, "Performance Group No", ckNumberAndDate, "CurrentPerformanceGroup");
        add(acParty, "Bought, Sold Transferred", ckParty, "");
        add(acPartyDate, "Bought, Sold Transferred Date", ckDates, "");
        FillPaddockCombo(Criteria[acPaddock].Combo);
        FillStatusCombo(Criteria[acStatus].Combo);
        FillSexCombo(Criteria[acSex].Combo);
        TStringList list;
        FillIntroductionCodeList(&list);
        Criteria[acIntroCode].Combo->Items().Assign(list);
        list.Clear();
        FillRearTypeList(&list);
        Criteria[acRearType].Combo->Items().Assign(list);
        list.Clear();
        FillBirthTypeList(&list);
        Criteria[acBornBy].Combo->Items().Assign(list);
        // FilterCriteria compares the text "Yes", while LoadSearchSettings restores Flagged by
        // position with 0 for Yes and 1 for No, so neither the wording nor the order can change
        // alone.
        for (int n : {int(acBLUP), int(acFlagged)})
            Criteria[n].Combo->Items().SetText(QStringLiteral("Yes\nNo"));
        Criteria[acLocation].Combo->Items().SetText(QStringLiteral("On Farm\nOff Farm\nAll Locations\nAway on Agistment"));
        FillObjectFromSQL(Criteria[acBreed].Combo, QStringLiteral("SELECT Breed, BreedID FROM QV_Breeds ORDER BY Breed"), QStringLiteral("Breed"),
                          QStringLiteral("BreedID"));
        FillObjectFromSQL(Criteria[acFate].Combo,
                          QStringLiteral("select d.displayvalue+' : '+f.Name AS DisposalFate , f.FateID from ls_fates AS f INNER JOIN kx_type AS d ON "
                                         "d.TypeID = f.disposaltype where d.Name = 'LS_DisposalType' ORDER BY d.displayvalue, f.Name"),
                          QStringLiteral("DisposalFate"), QStringLiteral("FateID"));
        TComboBox* seasons = Criteria[acSeason].Combo;
        FillMatingSeasonList(seasons, true, 0, 0, false);
        // The blank first row lets the user choose no season. FilterCriteria relies on it: row 0
        // and no selection both give SeasonID 0.
        seasons->Items().Insert(0, QString());
        // The row positions are compared with the pc constants in FillPartyList and passed on as
        // PartyChoice, so the rows must keep the order of those constants.
        Criteria[acParty].Combo->Items().SetText(QStringLiteral("Sold\nPurchased\nTransferred Out\nTransferred In"));
        Criteria[acParty].Combo->OnChange = [this](TObject*) { FillPartyList(); };
        Criteria[acMob].Button->OnClick = [this](TObject*) { MobClick(); };
        Criteria[acSire].Button->OnClick = [this](TObject*) { ParentClick(true); };
        Criteria[acDam].Button->OnClick = [this](TObject*) { ParentClick(false); };
        // Mobs, sire and dam can only be chosen through their buttons. Typed text would not match
        // the stored mob selection or the IDs in SireAID and DamAID.
        for (int n : {int(acMob), int(acSire), int(acDam)})
            Criteria[n].Edit->SetReadOnly(true);
        Criteria[acNickname].Edit->SetMaxLength(25);
        Criteria[acVisualID].Edit->SetMaxLength(25);
        Criteria[acTattoo].Edit->SetMaxLength(20);
        Criteria[acParty].List->OnDblClick = [this](TObject*) { SelectClick(); };
        btSelect->SetEnabled(true);
        // Visibility has to be settled before stacking, because StackCriteriaPanels leaves no room
        // for hidden rows.
        ApplyCriteriaColumnSettings();
        StackCriteriaPanels();
    }
    for (TCriterion& c : Criteria) {
        const int n = c.Number;
        // The handler captures the number and looks the criterion up again when clicked, so it
        // holds no reference to the loop variable.
        c.Tick->OnClick = [this, n](TObject*) {
            EnableCriterion(Criteria[n]);
            // The date of a purchase, sale or transfer means something only together with its
            // party criterion. Its check box is therefore available only while the party box is
            // ticked, and its controls are refreshed right after.
            if (Mode == 1 && n == acParty) {
                Criteria[acPartyDate].Tick->SetEnabled(Criteria[acParty].Tick->Checked());
                EnableCriterion(Criteria[acPartyDate]);
            }
        };
        EnableCriterion(c);
        // Only criteria with both a start and an end date get this handler, which keeps the range
        // from running backwards. Moving the start to 10 March while the end is at 1 March pulls
        // the end to 10 March.
        if (c.Date && c.DateTo)
            c.Date->OnChange = [this, n](TObject*) {
                TCriterion& k = Criteria[n];
                k.DateTo->SetMinDate(k.Date->Date());
                if (k.DateTo->Date() < k.Date->Date())
                    k.DateTo->SetDate(k.Date->Date());
            };
    }
    if (Mode == 1)
        Criteria[acPartyDate].Tick->SetEnabled(Criteria[acParty].Tick->Checked());
    // The button positions are derived from the client size, so this has to follow the
    // SetDialogLook call that each branch makes.
    const int bottom = ClientHeight() - 33;
    btSelect->SetBounds(ClientWidth() - 172, bottom, 80, 25);
    btCancel->SetBounds(ClientWidth() - 86, bottom, 80, 25);
    DoCreate();
}

TfmSearchAnimal::~TfmSearchAnimal() = default;

// Creates one row and registers it under its number. The kind is not stored: later code tells
// criteria apart by which control pointers are set, so a new kind must fill only the controls it
// really has. EnableCriterion, LoadSearchSettings and SaveSearchSettings all depend on that.
TfmSearchAnimal::TCriterion& TfmSearchAnimal::Add(QWidget* page, int number, const QString& caption, int kind, const QString& column,
                                                   const QString& setting)
{
    TCriterion& c = Criteria[number];
    c.Number = number;
    c.Column = column;
    c.Setting = setting;
    const QString n = QString::number(number);
    c.Panel = new TPanel(page, QStringLiteral("pnCrit") + n);
    c.Panel->SetBevelOuter(bvNone);
    // The party row is four rows high, 104 instead of 26, to hold a list below its combo.
    // StackCriteriaPanels reads this height back from the panel.
    c.Panel->SetBounds(4, 4, PanelWidth, kind == ckParty ? 4 * CriterionHeight : CriterionHeight);
    c.Tick = new TCheckBox(c.Panel, QStringLiteral("cbxCrit") + n, caption);
    c.Tick->SetBounds(2, 4, TickWidth, 18);
    const int left = TickWidth + 6, width = PanelWidth - left - 2;
    switch (kind) {
    case ckCombo:
        c.Combo = new TComboBox(c.Panel, QStringLiteral("cbCrit") + n);
        c.Combo->SetStyle(csDropDownList);
        c.Combo->SetBounds(left, 2, width, 22);
        break;
    case ckText:
    case ckNumber:
        c.Edit = new TEdit(c.Panel, QStringLiteral("edCrit") + n);
        c.Edit->SetBounds(left, 2, kind == ckNumber ? 60 : width, 22);
        break;
    case ckNumbers:
        c.Edit = new TEdit(c.Panel, QStringLiteral("edCrit") + n);
        c.Edit->SetBounds(left, 2, 50, 22);
        (new TLabel(c.Panel, QStringLiteral("lbCritTo") + n, QStringLiteral("To")))->SetBounds(left + 56, 5, 20, 16);
        c.EditTo = new TEdit(c.Panel, QStringLiteral("edCritTo") + n);
        c.EditTo->SetBounds(left + 78, 2, 50, 22);
        break;
    case ckDate:
    case ckDates:
    case ckNumberAndDate:
        // The performance group is the one kind with a number and a date in the same row, so the
        // date picker moves 46 to the right to clear the 40 wide edit box.
        if (kind == ckNumberAndDate) {
            c.Edit = new TEdit(c.Panel, QStringLiteral("edCrit") + n);
            c.Edit->SetBounds(left, 2, 40, 22);
        }
        c.Date = new TDateTimePicker(c.Panel, QStringLiteral("dtCrit") + n);
        c.Date->SetBounds(kind == ckNumberAndDate ? left + 46 : left, 2, 86, 22);
        c.Date->SetDate(Date());
        // Only a period gets an end date; the presence of DateTo is what marks a criterion as a
        // range afterwards.
        if (kind == ckDates) {
            c.DateTo = new TDateTimePicker(c.Panel, QStringLiteral("dtCritTo") + n);
            c.DateTo->SetBounds(left + 90, 2, 86, 22);
            c.DateTo->SetDate(Date());
        }
        break;
    case ckButton:
        c.Edit = new TEdit(c.Panel, QStringLiteral("edCrit") + n);
        c.Edit->SetBounds(left, 2, width - 30, 22);
        c.Button = new TButton(c.Panel, QStringLiteral("btCrit") + n, QStringLiteral("..."));
        c.Button->SetBounds(left + width - 26, 2, 26, 22);
        break;
    case ckParty:
        c.Combo = new TComboBox(c.Panel, QStringLiteral("cbCrit") + n);
        c.Combo->SetStyle(csDropDownList);
        c.Combo->SetBounds(left, 2, width, 22);
        c.List = new TListBox(c.Panel, QStringLiteral("lbParties"));
        c.List->SetMultiSelect(true);
        // The list must stay unsorted, because GetSelectedPartyIDs and LoadSearchSettings expect
        // the "All ..." entry in row 0.
        c.List->SetSorted(false);
        c.List->SetBounds(left, 28, width, 4 * CriterionHeight - 30);
        break;
    default: break;
    }
    return c;
}

// The value controls are usable only when the box is both ticked and itself enabled. The second
// test matters for the party date, whose box can be ticked and yet disabled.
void TfmSearchAnimal::EnableCriterion(const TCriterion& c)
{
    const bool on = c.Tick->Checked() && c.Tick->Enabled();
    for (QWidget* w : {static_cast<QWidget*>(c.Combo), static_cast<QWidget*>(c.Edit), static_cast<QWidget*>(c.EditTo), static_cast<QWidget*>(c.Date),
                       static_cast<QWidget*>(c.DateTo), static_cast<QWidget*>(c.Button), static_cast<QWidget*>(c.List)})
        if (w)
            w->setEnabled(on);
}

// Hiding a row here also switches it off as a filter, since FilterCriteria ignores criteria whose
// panel is hidden, even if a saved setting ticked them.
void TfmSearchAnimal::ApplyCriteriaColumnSettings()
{
    for (TCriterion& c : Criteria) {
        if (c.Column.isEmpty())
            continue;
        QString caption;
        const bool shown = ColumnMayBeShown(c.Column, caption);
        c.Panel->SetVisible(shown);
        const QString fixed = FixedCaption(c.Column, caption);
        if (shown && !fixed.isEmpty())
            c.Tick->SetText(fixed);
    }
}

// Lays the visible rows out in two columns and sizes the form to the taller one. With all rows
// shown, the left column ends at 1 + 15 * 26 = 391 and the right at 1 + 12 * 26 + 104 = 417, so
// the pages are 425 high and the form is asked to be 756 by 495.
void TfmSearchAnimal::StackCriteriaPanels()
{
    // Each mode 1 criterion must appear in exactly one of the two lists. One left out would stay
    // at the position Add gave it, on top of others, and a number that was never added would have
    // no panel to place.
    static const int first[] = {acMob, acPaddock, acBirthDate, acAge, acNickname, acBreed, acStatus, acSex, acSire, acDam, acVisualID, acLocation,
                                acSeason, acSet, acTattoo};
    static const int second[] = {acFlagged, acFate, acFateDate, acIntroCode, acIntroDate, acBirthRank, acWeanRank, acRearType, acBLUP, acBornBy,
                                 acPerfGroup, acParty, acPartyDate};
    int ends[2] = {1, 1};
    int column = 0;
    for (const auto* order : {std::begin(first), std::begin(second)}) {
        const int count = column == 0 ? int(std::size(first)) : int(std::size(second));
        for (int i = 0; i < count; ++i) {
            TCriterion& c = Criteria[order[i]];
            // A hidden row does not advance the column's end, so the rows after it move up and
            // close the gap.
            if (!c.Panel->isVisibleTo(this) && c.Panel->isHidden())
                continue;
            c.Panel->SetBounds(4 + column * (PanelWidth + 6), ends[column], PanelWidth, c.Panel->Height());
            ends[column] += c.Panel->Height();
        }
        ++column;
    }
    const int height = std::max(ends[0], ends[1]) + 8;
    FPages->SetBounds(0, 28, 2 * PanelWidth + 16, height);
    SetDialogLook(*this, 2 * PanelWidth + 16, height + 70);
}

// The mob selection lives in the MobIDFilter table under the current user, not in the form.
// Besides returning the SQL condition, this brings the row's display in line with the table, so it
// is called both to build the filter and to refresh the screen.
QString TfmSearchAnimal::GetMobFilterCondition()
{
    auto mobs = OpenQuery(QStringLiteral("SELECT MobID FROM MobIDFilter WHERE UserID = :UserID"), {{"UserID", GetCurrentUserID()}}, ooReRaise);
    QList<int> ids;
    for (; !mobs->Eof(); mobs->Next())
        ids << mobs->FieldByName("MobID")->AsInteger();
    TCriterion& c = Criteria[acMob];
    // Without any stored mob the criterion cannot restrict anything, so its box is unticked and
    // the empty result tells the callers to drop it.
    if (ids.isEmpty()) {
        if (c.Edit)
            c.Edit->SetText(QStringLiteral("0 Mobs..."));
        if (c.Tick)
            c.Tick->SetChecked(false);
        return QString();
    }
    // A single mob is shown by its code, several by their count, for example "3 Mobs...".
    if (c.Edit)
        c.Edit->SetText(ids.size() == 1 ? GetMobCode(ids.first()) : QStringLiteral("%1 Mobs...").arg(ids.size()));
    // The condition refers to the table instead of listing the IDs, so its length does not grow
    // with the number of mobs, and it follows the rows present when the statement runs.
    return QStringLiteral("(SA_AllAnimalsDetails.MobID in (Select MobId from MobIDFilter where UserID = %1))").arg(GetCurrentUserID());
}

void TfmSearchAnimal::MobClick()
{
    QStringList mobs;
    SelectMobCodes(mobs, false, false);
    // The list handed to the mob dialog is not read here; the display is refreshed from
    // MobIDFilter instead.
    GetMobFilterCondition();
}

// Opens a second instance of this form in mode 0 on top of the filter. The -1 means no preset
// breed, so that search starts from its own saved settings.
void TfmSearchAnimal::ParentClick(bool sire)
{
    int& id = sire ? SireAID : DamAID;
    // The search works on a copy, so cancelling it leaves the previous parent's ID and visual ID
    // in place.
    int chosen = id;
    QString vid;
    if (SearchParentAnimal(sire ? QStringLiteral("M") : QStringLiteral("F"), chosen, vid, -1)) {
        id = chosen;
        Criteria[sire ? acSire : acDam].Edit->SetText(vid);
    }
}

// Offers only parties that occur in recorded movements of the chosen sort. LoadSearchSettings
// calls this directly after setting the combo, because the saved IDs can be selected only once the
// rows exist.
void TfmSearchAnimal::FillPartyList()
{
    TCriterion& c = Criteria[acParty];
    const int index = c.Combo->ItemIndex();
    // Choosing the same entry again must not reload the list, as that would discard the parties
    // already selected.
    if (index == LastPartyIndex)
        return;
    LastPartyIndex = index;
    TCursorGuard busy;
    c.List->Clear();
    if (index < 0)
        return;
    QString sql, name, id, first;
    const QString suppliers = QStringLiteral("select distinct invsuppliers.supplierid, invsuppliers.supplier from ls_mobstats inner join invsuppliers on "
                                             "invsuppliers.supplierid = ls_mobstats.supplierid where ls_mobstats.activityid = %1");
    // The first two choices list suppliers and the other two list business units. Both branches
    // only set the query, its field names and the "All" caption, so the fill below is shared.
    if (index <= pcPurchased) {
        name = QStringLiteral("supplier");
        id = QStringLiteral("supplierid");
        first = index == pcSold ? QStringLiteral("All Clients") : QStringLiteral("All Vendors");
        // With notices enabled, the vendors of purchases come from the consignee of the linked
        // qv_san row instead of the supplier on the movement itself.
        if (index == pcPurchased && NoticesEnabled())
            sql = QStringLiteral("select distinct invsuppliers.supplierid, invsuppliers.supplier from (ls_mobstats inner join qv_san on qv_san.SANID = "
                                 "ls_mobstats.SANID) inner join invsuppliers on invsuppliers.supplierid = qv_san.ConsigneeID where "
                                 "ls_mobstats.activityid = 1161");
        else
            sql = suppliers.arg(index == pcSold ? 1160 : 1161);
    } else {
        name = QStringLiteral("childname");
        id = QStringLiteral("ID");
        first = QStringLiteral("All Business Units");
        sql = QStringLiteral("select distinct ls_mobstats.linkto_clientid AS ID, clientbudget.childname from ls_mobstats inner join clientbudget on "
                             "clientbudget.[id] = ls_mobstats.linkto_clientid where ls_mobstats.clientid = %1 and ls_mobstats.activityid = %2")
                  .arg(CurrentClientID())
                  .arg(index == pcTransferredOut ? 1174 : 1165);
    }
    FillObjectFromSQL(c.List, sql, name, id);
    // Inserted after the fill so that the "All" entry takes row 0 and the parties with their IDs
    // start at row 1, as the readers of this list expect.
    c.List->Items().Insert(0, first);
}

// Copies the screen into a plain structure for BuildAnimalFilter. It works only in mode 1, since
// it reads the ac-numbered rows without testing that their controls exist. Values are copied
// whether or not their box is ticked; Ticked alone says which of them count.
TAnimalFilterCriteria TfmSearchAnimal::FilterCriteria() const
{
    TAnimalFilterCriteria k;
    for (const TCriterion& c : Criteria)
        if (c.Number <= AnimalCriterionCount)
            k.Ticked[c.Number] = c.Tick->Checked() && c.Tick->Enabled() && !c.Panel->isHidden();
    const auto& cr = Criteria;
    const auto combo = [&](int n) { return cr[n].Combo; };
    // The call also updates the mob row on the screen, which is why the const is cast away. Ticked
    // was filled before it, so the entry is corrected below when no mobs are stored.
    k.MobCondition = const_cast<TfmSearchAnimal*>(this)->GetMobFilterCondition();
    if (k.Ticked[acMob] && k.MobCondition.isEmpty())
        k.Ticked[acMob] = false;
    k.PdkText = combo(acPaddock)->ItemIndex() >= 0 ? combo(acPaddock)->Text() : QString();
    k.PdkID = ComboID(combo(acPaddock));
    k.BirthFrom = cr[acBirthDate].Date->Date();
    k.BirthTo = cr[acBirthDate].DateTo->Date();
    k.AgeFrom = NumberOf(cr[acAge].Edit);
    k.AgeTo = NumberOf(cr[acAge].EditTo);
    k.Nickname = cr[acNickname].Edit->Text();
    k.BreedID = ComboID(combo(acBreed));
    k.StatusIndex = combo(acStatus)->ItemIndex();
    k.SexText = combo(acSex)->Text();
    k.SireAID = SireAID;
    k.DamAID = DamAID;
    k.VisualID = cr[acVisualID].Edit->Text();
    k.LocationIndex = combo(acLocation)->ItemIndex();
    k.FateID = ComboID(combo(acFate));
    // The fate is looked up only when one is selected; without a selection FateID is -1 and this
    // stays false.
    k.FateIsDeathCause = k.FateID >= 0 && IsDeathCauseFate(k.FateID);
    k.FateFrom = cr[acFateDate].Date->Date();
    k.FateTo = cr[acFateDate].DateTo->Date();
    k.SeasonID = combo(acSeason)->ItemIndex() > 0 ? ComboID(combo(acSeason)) : 0;
    k.IntroductionCode = combo(acIntroCode)->Text();
    k.IntroductionDate = cr[acIntroDate].Date->Date();
    // The cast drops any fraction, so 2.7 counts as 2, and an empty box counts as 0. The wean
    // rank, set and performance group are read the same way.
    k.BirthRank = static_cast<int>(NumberOf(cr[acBirthRank].Edit));
    k.WeanRank = static_cast<int>(NumberOf(cr[acWeanRank].Edit));
    k.RearType = combo(acRearType)->Text();
    // Anything but "Yes", including no selection at all, counts as No. Flagged follows the same
    // rule.
    k.BLUP = combo(acBLUP)->Text() == QLatin1String("Yes");
    k.Set = static_cast<int>(NumberOf(cr[acSet].Edit));
    k.Tattoo = cr[acTattoo].Edit->Text();
    k.Flagged = combo(acFlagged)->Text() == QLatin1String("Yes");
    k.BornByText = combo(acBornBy)->Text();
    k.PerformanceGroup = static_cast<int>(NumberOf(cr[acPerfGroup].Edit));
    k.PerformanceAsAt = cr[acPerfGroup].Date->Date();
    k.PartyChoice = combo(acParty)->ItemIndex();
    k.PartyIDs = GetSelectedPartyIDs(cr[acParty].List);
    k.NoticesOn = NoticesEnabled();
    k.PartyFrom = cr[acPartyDate].Date->Date();
    k.PartyTo = cr[acPartyDate].DateTo->Date();
    return k;
}

// Builds the query from the ticked criteria, replaces the previous result and fills the list. It
// runs when the form is shown and on each press of the search button.
void TfmSearchAnimal::RunParentSearch()
{
    TCursorGuard busy;
    FFound.clear();
    lbFound->Clear();
    QString sql = QStringLiteral("SELECT AnimalID, ElectronicID, VisualID, OtherID, NickName, Tattoo FROM SA_AllAnimalsDetails WHERE (Sex=:Sex)");
    // The sex is the one condition that always applies. It and the typed nickname and tattoo are
    // bound as parameters, so quotes in the text cannot break the statement.
    TSQLParams params{{"Sex", ParentSex.toUpper(), ftString}};
    const auto on = [&](int n) { return Criteria.contains(n) && Criteria[n].Tick->Checked(); };
    // A ticked combo without a selection adds no condition, since an ID of -1 would otherwise
    // match the wrong rows or none. The breed below is treated alike.
    if (on(1) && ComboID(Criteria[1].Combo) >= 0)
        sql += QStringLiteral(" AND (MobID=%1)").arg(ComboID(Criteria[1].Combo));
    // The entry "Yards" is recognised by its text and searched as paddock -1, whatever ID its row
    // carries.
    if (on(2) && Criteria[2].Combo->ItemIndex() >= 0)
        sql += QStringLiteral(" AND (PdkID=%1)").arg(Criteria[2].Combo->Text() == QLatin1String("Yards") ? -1 : ComboID(Criteria[2].Combo));
    if (on(3))
        sql += QStringLiteral(" AND (BirthDate BETWEEN %1 AND %2)").arg(DateToSQLStr(false, Criteria[3].Date->Date()), DateToSQLStr(false, Criteria[3].DateTo->Date()));
    if (on(4))
        sql += QStringLiteral(" AND (Age BETWEEN %1 AND %2)").arg(FloatToSQLStr(NumberOf(Criteria[4].Edit)), FloatToSQLStr(NumberOf(Criteria[4].EditTo)));
    if (on(5)) {
        sql += QStringLiteral(" AND (NickName=:NickName)");
        params.push_back({"NickName", Criteria[5].Edit->Text(), ftString});
    }
    if (on(6)) {
        sql += QStringLiteral(" AND (Tattoo=:Tattoo)");
        params.push_back({"Tattoo", Criteria[6].Edit->Text(), ftString});
    }
    // The row position is used as the stored status number, so the list filled by FillStatusCombo
    // must keep that order. Position 8 is the exception and means every status other than 0.
    if (on(7)) {
        const int status = Criteria[7].Combo->ItemIndex();
        if (status == 8)
            sql += QStringLiteral(" AND ([Status]  <> 0)");
        else if (status >= 0)
            sql += QStringLiteral(" AND ([Status]=%1)").arg(status);
    }
    if (on(8) && !Criteria[8].Edit->Text().isEmpty())
        sql += QStringLiteral(" AND ") + QuickFilterCondition(QStringLiteral("VisualID"), Criteria[8].Edit->Text());
    // Only positions 0 and 1 restrict the search; "All Locations" and no selection add nothing.
    if (on(9)) {
        const int location = Criteria[9].Combo->ItemIndex();
        if (location == 0)
            sql += QStringLiteral(" AND (OffFarm = 0)");
        else if (location == 1)
            sql += QStringLiteral(" AND (OffFarm <> 0)");
    }
    if (on(13) && ComboID(Criteria[13].Combo) >= 0)
        sql += QStringLiteral(" AND (BreedID = %1)").arg(ComboID(Criteria[13].Combo));
    auto rows = OpenQuery(sql, params, ooReRaise);
    for (; !rows->Eof(); rows->Next()) {
        // FFound owns the animal objects, while the list row carries only the AnimalID. Clearing
        // the list therefore frees nothing, and SelectedAnimal finds the object again by ID.
        auto animal = std::make_unique<TAnimalObj>();
        animal->AnimalID = rows->FieldByName("AnimalID")->AsInteger();
        animal->ElectronicID = rows->FieldByName("ElectronicID")->AsString().left(20);
        animal->VisualID = rows->FieldByName("VisualID")->AsString().left(20);
        animal->OtherID = rows->FieldByName("OtherID")->AsString().left(20);
        animal->Nickname = rows->FieldByName("NickName")->AsString().left(25);
        animal->Tattoo = rows->FieldByName("Tattoo")->AsString().left(20);
        lbFound->Items().AddObject(GetAnimalDisplayText(animal.get()), IntToObj(animal->AnimalID));
        FFound.push_back(std::move(animal));
    }
    // The preselection waits until all rows are in, because the list is sorted and a later row
    // could be inserted above the selected one.
    for (int i = 0; i < lbFound->Count(); ++i)
        if (ObjToInt(lbFound->Items().Objects(i)) == PreselectedAnimalID)
            lbFound->SetItemIndex(i);
    lblFound->SetText(QStringLiteral("Found: ") + FormatFloat(QStringLiteral(",##0"), FFound.size()));
    btSelect->SetEnabled(!FFound.empty());
}

// Returns false and leaves both output values untouched when nothing is selected. The test for
// lbFound covers mode 1, where that list is not created.
bool TfmSearchAnimal::SelectedAnimal(int& animalID, QString& visualID) const
{
    if (!lbFound || lbFound->ItemIndex() < 0)
        return false;
    const int id = static_cast<int>(ObjToInt(lbFound->Items().Objects(lbFound->ItemIndex())));
    for (const auto& animal : FFound)
        if (animal->AnimalID == id) {
            animalID = id;
            visualID = animal->VisualID;
            return true;
        }
    return false;
}

void TfmSearchAnimal::SelectClick()
{
    // A parent search may close only with an animal selected; otherwise the message appears and
    // the form stays open. The ID and visual ID read here serve only as a check, as
    // SearchParentAnimal reads them again after closing.
    if (Mode == 0) {
        int id = 0;
        QString vid;
        if (!SelectedAnimal(id, vid)) {
            ShowInfoMessage(Caption(), QStringLiteral("Error"), QStringLiteral("You must select one animal from the list"));
            return;
        }
    }
    SetModalResult(mrOk);
}

// Restores the ticks and values that SaveSearchSettings stored, one setting per criterion: the
// tick, a main value in v2 and a second value in v3. The two methods must agree on which control
// uses which value. It needs the finished form, because it selects rows in combos already filled.
void TfmSearchAnimal::LoadSearchSettings(int breedID)
{
    const auto tick = [&](TCriterion& c, bool on) {
        c.Tick->SetChecked(on);
        EnableCriterion(c);
    };
    // With a preset breed the saved settings are not read at all: only the breed is ticked, so the
    // first search shows all animals of that breed and sex. A breed missing from the list leaves
    // the combo unselected.
    if (Mode == 0 && breedID >= 0) {
        tick(Criteria[13], true);
        Criteria[13].Combo->SetItemIndex(Criteria[13].Combo->Items().IndexOfObject(IntToObj(breedID)));
        return;
    }
    for (TCriterion& c : Criteria) {
        QString v2, v3, v4, v5;
        const bool on = GetConfigBooleanMultiple(clUser, c.Setting, false, v2, v3, v4, v5);
        // The saved tick counts only if the user still has mobs in MobIDFilter. There is no other
        // value to restore, since the mobs themselves stay in that table.
        if (Mode == 1 && c.Number == acMob) {
            tick(c, on && !GetMobFilterCondition().isEmpty());
            continue;
        }
        tick(c, on);
        const int n = c.Number;
        if (c.List) {
            if (!v2.isEmpty()) {
                SelectText(c.Combo, v2, false);
                FillPartyList();
                QString p2, p3, p4, p5;
                GetConfigBooleanMultiple(clUser, QStringLiteral("lbxBoughtSoldTransferredSelectedItems"), false, p2, p3, p4, p5);
                // Joins the four stored pieces back into one list. Empty pieces vanish through
                // SkipEmptyParts, so "12,345", "6" and two empty ones give 12, 345 and 6.
                const QStringList ids = (QStringList{p2, p3, p4, p5}).join(QLatin1Char(',')).split(QLatin1Char(','), Qt::SkipEmptyParts);
                int chosen = 0;
                for (int i = 1; i < c.List->Count(); ++i) {
                    const bool pick = ids.contains(QString::number(ObjToInt(c.List->Items().Objects(i))));
                    c.List->SetSelected(i, pick);
                    chosen += pick ? 1 : 0;
                }
                // Saving "All" stores the IDs of all parties, so a full match is turned back into
                // the single "All" row. With three parties and three matches only row 0 ends up
                // selected; if a fourth party has appeared since, the three stay selected one by
                // one.
                if (chosen > 0 && chosen == c.List->Count() - 1) {
                    for (int i = 1; i < c.List->Count(); ++i)
                        c.List->SetSelected(i, false);
                    c.List->SetSelected(0, true);
                }
            }
        } else if (c.Combo) {
            // The location is stored by position, unlike other combos, which are stored by text.
            // An empty or unreadable value falls back to 2, "All Locations".
            const bool location = (Mode == 1 && n == acLocation) || (Mode == 0 && n == 9);
            if (location)
                c.Combo->SetItemIndex(v2.isEmpty() ? 2 : StrToIntDef(v2, 2));
            else if (Mode == 1 && n == acFlagged)
                c.Combo->SetItemIndex(v2.compare(QLatin1String("No"), Qt::CaseInsensitive) == 0 ? 1 : 0);
            else {
                // These combos fall back to their first row when the saved text is empty or gone.
                // The others stay as they are without a saved text, and lose their selection if
                // the text is no longer listed.
                const bool first = Mode == 0 ? (n == 1 || n == 2 || n == 7) : (n == acPaddock || n == acStatus || n == acSex);
                if (!v2.isEmpty() || first)
                    SelectText(c.Combo, v2, first);
            }
        }
        // Rows with a button are left out because their text only displays a choice. The sire and
        // dam are restored below together with their IDs.
        if (c.Edit && !c.Button) {
            c.Edit->SetText(v2);
            if (c.EditTo)
                c.EditTo->SetText(v3);
        }
        // The visible text is in v2 and the AnimalID in v3; a missing or unreadable ID becomes 0.
        if (c.Button && (n == acSire || n == acDam)) {
            c.Edit->SetText(v2);
            (n == acSire ? SireAID : DamAID) = StrToIntDef(v3, 0);
        }
        // For these two periods an empty saved date leaves the picker as it is, while the other
        // date criteria are set to today.
        const bool keep = Mode == 1 && (n == acFateDate || n == acPartyDate);
        // A row with both a number and a date, the performance group, has the number in v2 and the
        // date in v3. Otherwise the start date is in v2 and the end date, if there is one, in v3.
        if (c.Date)
            SetDateText(c.Date, c.Edit && c.Date ? v3 : v2, keep);
        if (c.DateTo)
            SetDateText(c.DateTo, v3, keep);
    }
    // The loop has just changed the party tick, so the availability of the party date has to be
    // worked out again.
    if (Mode == 1)
        Criteria[acPartyDate].Tick->SetEnabled(Criteria[acParty].Tick->Checked());
}

// Writes the layout that LoadSearchSettings reads, and must be changed together with it. It stores
// the state of every criterion, including unticked ones, so their values are still there when the
// user ticks them again.
void TfmSearchAnimal::SaveSearchSettings()
{
    for (const TCriterion& c : Criteria) {
        const bool on = c.Tick->Checked();
        QString v2, v3;
        const int n = c.Number;
        if (c.Combo) {
            const bool location = (Mode == 1 && n == acLocation) || (Mode == 0 && n == 9);
            v2 = location ? QString::number(c.Combo->ItemIndex()) : c.Combo->Text();
        }
        if (c.Edit) {
            (c.Date ? v2 : (c.Combo ? v3 : v2)) = c.Edit->Text();
            if (c.EditTo)
                v3 = c.EditTo->Text();
        }
        // The ID goes beside the displayed text, because the text alone could not restore SireAID
        // or DamAID.
        if (c.Button && (n == acSire || n == acDam))
            v3 = QString::number(n == acSire ? SireAID : DamAID);
        // The mob text is only a summary such as "3 Mobs..." and the selection is kept in
        // MobIDFilter, so only the tick is stored.
        if (Mode == 1 && n == acMob)
            v2.clear();
        if (c.Date) {
            (c.Edit ? v3 : v2) = DateText(c.Date);
            if (c.DateTo)
                v3 = DateText(c.DateTo);
        }
        SetConfigBooleanMultiple(clUser, c.Setting, on, v2, v3, QString(), QString());
        if (c.List) {
            QStringList ids;
            for (int id : GetSelectedPartyIDs(c.List))
                ids << QString::number(id);
            // With no party selected nothing is written, and the IDs stored earlier stay as they
            // are.
            if (!ids.isEmpty()) {
                // One setting holds four values, so the IDs are spread over up to four pieces of
                // at most 80 characters, cut only between IDs. IDs beyond the fourth piece are not
                // stored.
                QStringList pieces = SplitAtWholeIDs(ids.join(QLatin1Char(',')), 80, 4);
                // The call below reads four pieces by index, so a shorter result is filled up with
                // empty texts. Writing them also clears what a longer selection left behind.
                while (pieces.size() < 4)
                    pieces << QString();
                SetConfigBooleanMultiple(clUser, QStringLiteral("lbxBoughtSoldTransferredSelectedItems"), on, pieces[0], pieces[1], pieces[2], pieces[3]);
            }
        }
    }
}

// Returns true with animalID and visualID set only when the user confirms a selected animal;
// otherwise both keep the caller's values. An animalID of 0 or more on entry is preselected if the
// search finds it, and a breedID of 0 or more replaces the saved criteria.
bool SearchParentAnimal(const QString& sex, int& animalID, QString& visualID, int breedID)
{
    TfmSearchAnimal form(nullptr, 0, sex);
    form.LoadSearchSettings(breedID);
    if (animalID >= 0)
        form.PreselectedAnimalID = animalID;
    // The search runs as the form opens, after the criteria and the preselected animal have been
    // set, so the user sees a result straight away.
    form.OnShow = [&form](TObject*) { form.RunParentSearch(); };
    // Declared after the form, so it runs while the form still exists, and on every return path.
    // Cancelled searches keep their criteria for the next time too.
    const auto save = qScopeGuard([&form] { form.SaveSearchSettings(); });
    if (form.ShowModal() != mrOk)
        return false;
    return form.SelectedAnimal(animalID, visualID);
}

// With withoutDialog set, the saved criteria are applied directly and the form is never shown. On
// Cancel it returns false with statement unchanged, while the description and both ID texts have
// already been emptied, so callers must not use them as the previous filter.
bool ShowAnimalFilter(QString& statement, QString& description, bool withoutDialog, QString& transferredOutIDs, QString& transferredInIDs,
                      const QString& fromText, const QString& initialCondition)
{
    transferredOutIDs.clear();
    transferredInIDs.clear();
    TfmSearchAnimal form(nullptr, 1);
    form.LoadSearchSettings();
    description.clear();
    const auto save = qScopeGuard([&form] { form.SaveSearchSettings(); });
    if (!withoutDialog && form.ShowModal() != mrOk)
        return false;
    const TAnimalFilterResult r = BuildAnimalFilter(form.FilterCriteria());
    // The caller's source and initial condition are combined here with the conditions of the
    // ticked criteria; the description covers only what BuildAnimalFilter produced.
    statement = AnimalFilterStatement(fromText, initialCondition, r.Conditions);
    description = r.Description;
    transferredOutIDs = r.TransferredOutIDs;
    transferredInIDs = r.TransferredInIDs;
    return true;
}

// Shorter form for callers that do not need the transfer IDs, which are discarded. Note that
// showDialog has the opposite sense of withoutDialog and is inverted on the way.
bool ShowAnimalFilter(bool showDialog, QString& statement, QString& description)
{
    QString out, in;
    return ShowAnimalFilter(statement, description, !showDialog, out, in);
}
