// The base of the individual-animal report selectors.

#include "Animals/fmSARepSel.h"

#include "Animals/fmIARMain.h"
#include "Animals/sa_Global.h"
#include "Animals/sa_ShowLists.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/DatePanel.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Vcl/Vcl.h"

namespace {

// The screen lists no more than this many animals for a selector to start with its list.
constexpr int SelectorAnimalLimit = 2000;

// The ids keep the order they come in, with no spaces: 4, 17 and 32 give "4,17,32". An empty list
// gives an empty string, which is how the Selected...IDs methods report that nothing was taken.
QString JoinIDs(const QList<int>& ids)
{
    QStringList texts;
    for (int id : ids)
        texts << QString::number(id);
    return texts.join(QLatin1Char(','));
}

} // namespace

// Builds the controls and connects their handlers, but reads no animals or reports. What depends
// on stored settings or on a descendant's report list waits for FormActivate, which runs once the
// window is shown.
TfmSARepSel::TfmSARepSel(TComponent* owner, const QString& name)
    : T_KeyForm(owner, name)
{
    SetCaption(QStringLiteral("Individual Animals Report Options Selector Form"));
    SetDialogLook(*this, 768, 512);
    SetHelpContext(40009);

    pnlTop = new TPanel(this, QStringLiteral("pnlTop"));
    pnlTop->SetAlign(alTop);
    pnlTop->SetHeight(38);
    pnlTop->SetColor(clYellow);
    btnGenerateReport = new TBitBtn(pnlTop, QStringLiteral("btnGenerateReport"), QStringLiteral("&Generate Report"));
    btnGenerateReport->SetBounds(8, 6, 140, 26);
    btnGenerateReport->SetHint(QStringLiteral("Generate the selected report"));
    btnCancel = new TButton(pnlTop, QStringLiteral("btnCancel"), QStringLiteral("&Close"));
    btnCancel->SetBounds(156, 6, 90, 26);
    btnCancel->SetHint(QStringLiteral("Close the window"));
    // The button has no click handler: Escape reaches it through the Cancel property, and the
    // modal result is what closes the window when it is shown modally.
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);

    pnlLeft = new TPanel(this, QStringLiteral("pnlLeft"));
    pnlLeft->SetAlign(alLeft);
    pnlLeft->SetWidth(370);
    pnlLeft->SetBevelOuter(bvNone);
    pnlRight = new TPanel(this, QStringLiteral("pnlRight"));
    pnlRight->SetAlign(alClient);
    pnlRight->SetBevelOuter(bvNone);

    gbReports = new TGroupBox(pnlLeft, QStringLiteral("gbReports"), QStringLiteral("Step &1 : Select Report "));
    gbReports->SetAlign(alTop);
    gbReports->SetHeight(54);
    cbReportList = new TComboBox(gbReports, QStringLiteral("cbReportList"));
    cbReportList->SetStyle(csDropDownList);
    cbReportList->SetDropDownCount(10);
    cbReportList->SetBounds(10, 20, 348, 22);
    cbReportList->SetHint(QStringLiteral("Select the type of report"));

    gbAnimals = new TGroupBox(pnlLeft, QStringLiteral("gbAnimals"), QStringLiteral(" Step &2 : Select Animals to include in the Report "));
    gbAnimals->SetAlign(alClient);
    auto* animalButtons = new TPanel(gbAnimals, QStringLiteral("pnlAnimalButtons"));
    animalButtons->SetAlign(alBottom);
    animalButtons->SetHeight(66);
    animalButtons->SetBevelOuter(bvNone);
    btnShowAnimals = new TBitBtn(animalButtons, QStringLiteral("btnShowAnimals"), QStringLiteral("&Show Animals"));
    btnShowAnimals->SetLayout(blGlyphRight);
    btnShowAnimals->SetBounds(6, 4, 120, 26);
    btnToolsAnimals = new TBitBtn(animalButtons, QStringLiteral("btnToolsAnimals"), QStringLiteral("&Tools"));
    btnToolsAnimals->SetLayout(blGlyphRight);
    btnToolsAnimals->SetBounds(132, 4, 90, 26);
    // The tag is handed to SelectAllInList as its mode: 0 selects, 1 de-selects, 2 inverts.
    const auto selectButton = [&](const char* btnName, const char* caption, const char* hint, int tag, int left) {
        auto* b = new TButton(animalButtons, QString::fromLatin1(btnName), QString::fromLatin1(caption));
        b->SetTag(tag);
        b->SetHint(QString::fromLatin1(hint));
        b->SetBounds(left, 36, 114, 26);
        // The tag is captured by value because the helper's parameter is gone when the click
        // comes. The list box is read through the form at that moment, so it may be created after
        // these buttons, as it is below.
        b->OnClick = [this, tag](TObject*) { SelectAllInList(tag, lbxAnimals); };
        return b;
    };
    btnSelectAll = selectButton("btnSelectAll", "Select All", "Select every item in the list", 0, 6);
    btnSelNone = selectButton("btnSelNone", "De-Select All", "De-Select every item in the list", 1, 124);
    btnInvert = selectButton("btnInvert", "Invert Selections", "Invert all selected items... make them unselected", 2, 242);
    lbxAnimals = new TListBox(gbAnimals, QStringLiteral("lbxAnimals"));
    lbxAnimals->SetAlign(alClient);
    lbxAnimals->SetMultiSelect(true);
    lbxAnimals->SetExtendedSelect(true);

    GroupBox3 = new TGroupBox(pnlRight, QStringLiteral("GroupBox3"), QStringLiteral(" Step &3 : Select Options "));
    GroupBox3->SetAlign(alClient);
    gbDateSel = new TGroupBox(pnlRight, QStringLiteral("gbDateSel"), QStringLiteral(" Step &4 : Select Date Range "));
    gbDateSel->SetAlign(alBottom);
    gbDateSel->SetHeight(120);
    DatePanel1 = new TDatePanel(gbDateSel, QStringLiteral("DatePanel1"));
    DatePanel1->SetBounds(8, 16, 370, 98);
    DatePanel1->SetDateSelectionCaption(QStringLiteral("Date selection"));
    DatePanel1->SetStartingDateCaption(QStringLiteral("Starting date"));
    DatePanel1->SetEndingDateCaption(QStringLiteral("Ending date"));
    pnlInfo = new TPanel(pnlRight, QStringLiteral("pnlInfo"));
    pnlInfo->SetAlign(alBottom);
    pnlInfo->SetHeight(112);
    pnlInfo->SetColor(clInfoBk);
    ReportTitlepnl = new TPanel(pnlInfo, QStringLiteral("ReportTitlepnl"));
    ReportTitlepnl->SetAlign(alTop);
    ReportTitlepnl->SetHeight(24);
    ReportTitlepnl->SetColor(clActiveCaption);
    ReportTitle = new TLabel(ReportTitlepnl, QStringLiteral("ReportTitle"), QStringLiteral("Report Title"));
    ReportTitle->SetBounds(8, 4, 360, 16);
    // The font is changed in a copy and then set back as a whole; altering the copy alone would
    // leave the label as it was.
    TFont titleFont = ReportTitle->Font();
    titleFont.Style = titleFont.Style | fsBold;
    titleFont.Color = clWhite;
    ReportTitle->SetFont(titleFont);
    TheStory = new TLabel(pnlInfo, QStringLiteral("TheStory"), QString());
    TheStory->SetAlign(alClient);
    TheStory->SetAlignment(taCenter);
    TheStory->SetWordWrap(true);

    popmShowAnimals = new TPopupMenu(this, QStringLiteral("popmShowAnimals"));
    // The tag, not the name or the position, identifies an entry of this menu: FormActivate looks
    // up a stored or handed choice by it. Giving an entry another tag changes what an already
    // stored number selects, and two entries with the same tag would leave the second out of reach
    // of that search.
    AddShowItem(QStringLiteral("FromCSVFile1"), QStringLiteral("From CSV File..."), 16);
    popmShowAnimals->Items()->Add(new TMenuItem(popmShowAnimals, QStringLiteral("N1"), QStringLiteral("-")));
    AddShowItem(QStringLiteral("AllAnimals1"), QStringLiteral("All Animals Assigned or \"Off Farm\""), 0);
    AddShowItem(QStringLiteral("AnimalsunassigntoanyMob1"), QStringLiteral("All Current Animals Unassigned to a Mob"), 1);
    AddShowItem(QStringLiteral("Filter1"), QStringLiteral("Filter Animals By..."), 2);
    popmShowAnimals->Items()->Add(new TMenuItem(popmShowAnimals, QStringLiteral("N2"), QStringLiteral("-")));
    AddShowItem(QStringLiteral("AllMales1"), QStringLiteral("All Males"), 3);
    AddShowItem(QStringLiteral("AllFemales1"), QStringLiteral("All Females"), 4);
    AddShowItem(QStringLiteral("AllNeuter1"), QStringLiteral("All Neuter"), 5);
    AddShowItem(QStringLiteral("AllCurrent1"), QStringLiteral("All Current"), 6);
    AddShowItem(QStringLiteral("AllInactivenoncurrent1"), QStringLiteral("All Inactive (non-current)"), 18);
    popmToolsAnimals = new TPopupMenu(this, QStringLiteral("popmToolsAnimals"));
    const auto toolItem = [this](const char* itemName, const char* caption, int tag) {
        auto* item = new TMenuItem(popmToolsAnimals, QString::fromLatin1(itemName), QString::fromLatin1(caption));
        item->SetTag(tag);
        item->OnClick = [this, item](TObject*) { ToolsItemClick(item); };
        popmToolsAnimals->Items()->Add(item);
        return item;
    };
    ShowNickname = toolItem("ShowNickname", "Show Nickname", 1);
    ShowOtherID = toolItem("ShowOtherID", "Show Other ID", 2);
    ShowTattoo = toolItem("ShowTattoo", "Show Tattoo", 3);
    ShowEID = toolItem("ShowEID", "Show Electronic ID", 4);
    ShowSex = toolItem("ShowSex", "Show Sex", 5);

    btnShowAnimals->OnClick = [this](TObject*) { PopupMenuBelow(popmShowAnimals, btnShowAnimals); };
    btnToolsAnimals->OnClick = [this](TObject*) { PopupMenuBelow(popmToolsAnimals, btnToolsAnimals); };
    btnGenerateReport->OnClick = [this](TObject*) { btnGenerateReportClick(); };
    OnActivate = [this](TObject*) { FormActivate(); };

    for (TControl* c : {static_cast<TControl*>(pnlLeft), static_cast<TControl*>(pnlRight), static_cast<TControl*>(gbReports),
                        static_cast<TControl*>(gbAnimals), static_cast<TControl*>(GroupBox3), static_cast<TControl*>(gbDateSel)})
        InheritParentColours(c);
    // The information panel and the report's title band keep their own colours.
    pnlInfo->SetColor(clInfoBk);
    ReportTitlepnl->SetColor(clActiveCaption);
    FillDateRangePresets(DatePanel1);
    // The form is created (scaled to the running font, its components loaded) when it is first
    // shown: a selector built on this one adds its controls first, and they are scaled with the rest.
}

TfmSARepSel::~TfmSARepSel() = default;

// The entries form one radio group, so checking one clears the others, and CheckedShowItem can
// stop at the first check it meets. The separators are added without this method and stay outside
// the group.
TMenuItem* TfmSARepSel::AddShowItem(const QString& itemName, const QString& caption, int tag)
{
    auto* item = new TMenuItem(popmShowAnimals, itemName, caption);
    item->SetTag(tag);
    item->SetRadioItem(true);
    item->SetGroupIndex(1);
    item->OnClick = [this, item](TObject*) { ShowListItemClick(item); };
    popmShowAnimals->Items()->Add(item);
    return item;
}

// Activation comes again whenever the window regains the focus, so the flag lets the set-up run
// once. Without it, returning to the window would reload the animals and lose the user's
// selection.
void TfmSARepSel::FormActivate()
{
    if (FActivated)
        return;
    FActivated = true;
    // The report list chooses its first report once the descendant filled it.
    if (cbReportList->Items().Count() > 0 && cbReportList->ItemIndex() < 0)
        cbReportList->SetItemIndex(0);
    // The handler is connected after the first report has been chosen and is then called directly,
    // so the title is set here in one known place, whether the choice was made above or earlier by
    // a descendant.
    cbReportList->OnChange = [this](TObject*) { cbReportListChange(); };
    cbReportListChange();
    const TIDDisplayOptions& o = IDDisplayOptions();
    // ToolsItemClick flips the check and stores the result, so the checks must start equal to the
    // options. Otherwise the first click would store the value that is already in force.
    ShowNickname->SetChecked(o.Nickname);
    ShowOtherID->SetChecked(o.OtherID);
    ShowTattoo->SetChecked(o.Tattoo);
    ShowEID->SetChecked(o.ElectronicID);
    ShowSex->SetChecked(o.Sex);
    // -1 stands for no stored choice, since 0 is the tag of a real entry. With neither a stored
    // nor a handed choice the animal list starts empty.
    StoredShowTag = GetConfigInteger(clPrivate, QStringLiteral("ShowAnimalsMenuTag"), -1);
    if (!HandedShowItem && StoredShowTag < 0)
        return;
    // A handed entry takes precedence over the stored tag. Its tag is all that is used, so it may
    // belong to another menu; from here on the member points to this form's own entry with that
    // tag, or to nothing.
    const int tag = HandedShowItem ? HandedShowItem->Tag() : StoredShowTag;
    HandedShowItem = nullptr;
    TMenuItem* item = nullptr;
    // The caption test is needed because a separator has the default tag 0, the same as "All
    // Animals Assigned or "Off Farm"". A search for 0 would otherwise stop at the separator N1,
    // which stands before that entry.
    for (int i = 0; i < popmShowAnimals->Items()->Count() && !item; ++i)
        if (TMenuItem* candidate = popmShowAnimals->Items()->Items(i); candidate->Tag() == tag && candidate->Caption() != QLatin1String("-"))
            item = candidate;
    if (!item)
        return;
    // The entry is remembered even when the animal count below keeps the list from being filled.
    // With the main screen open, 1999 animals are still loaded and 2000 are not; the user then
    // fills the list from the "Show Animals" menu.
    HandedShowItem = item;
    TfmIARMain* screen = IARMainForm();
    if (!screen)
        LoadAnimals(item, true, QString());
    else if (GetIndividualAnimalCount() < SelectorAnimalLimit)
        // The screen's quick filter as the screen built it (its typed text quoted there).
        LoadAnimals(item, true, screen->QuickFilterSQL());
}

void TfmSARepSel::cbReportListChange()
{
    // With no report chosen, the title and the text keep what they had.
    if (cbReportList->ItemIndex() < 0 || cbReportList->Text().isEmpty())
        return;
    ApplyTerminologyToComponent(ClassName(), TheStory);
    ReportTitle->SetCaption(cbReportList->Text());
}

// Fills the list box and FAnimals as a pair: entry i of the list belongs to FAnimals[i], and the
// selection methods rely on that. The result is true when the list was replaced, and false when
// there was no entry or the choice was cancelled. A quiet load asks for the previous filter to be
// used again.
bool TfmSARepSel::LoadAnimals(TMenuItem* item, bool quiet, const QString& extraCondition)
{
    if (!item)
        return false;
    // The animals are gathered in a local vector, so that a cancelled choice leaves FAnimals
    // untouched and still matching the old list entries.
    std::vector<std::unique_ptr<TAnimalObj>> animals;
    TShowListRequest request;
    request.Source = item;
    request.List = lbxAnimals;
    request.Animals = &animals;
    request.ReuseFilter = quiet;
    request.ExtraCondition = extraCondition;
    // The call yields a reference to a shared flag. It is cleared before the fill so that a stop
    // requested during an earlier one does not end this one at once.
    StopAnimalListFill() = false;
    bool loaded = false;
    try {
        loaded = LoadShowAnimalsList(request);
    } catch (...) {
        // A fill that failed part way leaves no entry without its animal.
        lbxAnimals->Clear();
        // The list box, the animals and the chosen animals are emptied together, then the error
        // goes on to the caller.
        FAnimals.clear();
        SelectedAnimals.clear();
        throw;
    }
    // A cancelled choice leaves the list as it was.
    if (!loaded)
        return false;
    // SelectedAnimals holds plain pointers to animals owned by FAnimals. It is emptied first
    // because the assignment below destroys the old animals.
    SelectedAnimals.clear();
    FAnimals = std::move(animals);
    return true;
}

TMenuItem* TfmSARepSel::CheckedShowItem() const
{
    for (int i = 0; i < popmShowAnimals->Items()->Count(); ++i)
        if (TMenuItem* item = popmShowAnimals->Items()->Items(i); item->Checked())
            return item;
    return nullptr;
}

void TfmSARepSel::ShowListItemClick(TMenuItem* item)
{
    LoadAnimals(item, false, QString());
}

// The option must be stored before the reload, as the list texts are built anew from it. When no
// "Show Animals" entry is checked there is nothing to repeat, and just the option changes.
void TfmSARepSel::ToolsItemClick(TMenuItem* item)
{
    item->SetChecked(!item->Checked());
    SetIDDisplayOption(item->Tag(), item->Checked());
    if (TMenuItem* shown = CheckedShowItem())
        LoadAnimals(shown, true, QString());
}

void TfmSARepSel::SelectAllInList(int mode, TListBox* list)
{
    SetAllSelected(list, mode);
}

// Collects the chosen animals as pairs of ID text and pointer, in list order; with nothing
// selected, the whole list counts as chosen. The pointers stay good until the next successful or
// failed load, so a report has to use them before the list is filled again.
void TfmSARepSel::btnGenerateReportClick()
{
    SelectedAnimals.clear();
    const bool none = lbxAnimals->SelCount() == 0;
    for (int i = 0; i < lbxAnimals->Count() && i < int(FAnimals.size()); ++i)
        if (none || lbxAnimals->Selected(i))
            SelectedAnimals.emplace_back(QString::number(FAnimals[size_t(i)]->AnimalID), FAnimals[size_t(i)].get());
}

// Reads the selection straight from the list box, not from SelectedAnimals, so it can be called
// before the report button was clicked. With nothing selected the result is the whole list or an
// empty string, depending on the argument.
QString TfmSARepSel::SelectedAnimalIDs(bool allWhenNoneSelected) const
{
    QList<int> ids;
    const bool all = allWhenNoneSelected && lbxAnimals->SelCount() == 0;
    for (int i = 0; i < lbxAnimals->Count() && i < int(FAnimals.size()); ++i)
        if (all || lbxAnimals->Selected(i))
            ids << FAnimals[size_t(i)]->AnimalID;
    return JoinIDs(ids);
}

// Adds the current traits to a list and keeps their definitions in FItems at the same positions.
// With clearFirst off, the texts already there remain on top as entries without a trait, which
// SelectedTraitIDs passes over; a list can so begin with texts of its own.
void TfmSARepSel::FillTraitItems(TListBox* list, bool clearFirst, bool breedPlan, bool lambPlan, bool others)
{
    std::vector<TReportItem>& items = FItems[list];
    if (clearFirst) {
        list->Clear();
        items.clear();
    }
    // Items kept from before lose their definitions; their texts stay.
    items.resize(size_t(list->Count()));
    for (TReportItem& i : items) {
        i.Trait.reset();
        i.Value.reset();
    }
    // The conditions narrow one another. With breedPlan on and enabled in the options, lambPlan
    // off and others off, the rows left are those with IsBreedPlan set and IsLambPlan 0. With all
    // three off, the conditions contradict each other and no trait is added.
    QString conditions;
    if (!ProgramOptions.SA_BreedPlan || !breedPlan)
        conditions += QStringLiteral(" AND (IsBreedPlan = 0)");
    if (!ProgramOptions.SA_LambPlan || !lambPlan)
        conditions += QStringLiteral(" AND (IsLambPlan = 0)");
    if (!others)
        conditions += QStringLiteral(" AND ((IsBreedPlan <> 0) OR (IsLambPlan <> 0))");
    TSQLParams params;
    // In this edition the traits are limited to those listed for the current client in
    // SA_LocalTraits; the client's ID is passed as a parameter.
    if (EditionFlags.SqlServerEdition) {
        conditions += QStringLiteral(" AND (TraitID IN (SELECT TraitID FROM SA_LocalTraits WHERE (ClientID = :ClientID)))");
        params.emplace_back("ClientID", CurrentClientID());
    }
    auto q = OpenQuery(QStringLiteral("SELECT * FROM SA_TraitList WHERE (IsCurrent <> 0)\r\n%1 ORDER BY TraitLongName").arg(conditions), params, ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        auto trait = std::make_unique<TTraitObj>();
        LoadTraitFromRow(*trait, q.get());
        // Text and definition are added one after the other and matched by position alone, so the
        // list box must not sort its items: a text placed anywhere but at the end would point to
        // another trait.
        list->Items().Add(q->FieldByName(QStringLiteral("TraitLongName"))->AsString());
        items.push_back({std::move(trait), nullptr});
    }
}

// Appends to the list without clearing it. Unlike FillTraitItems, it keeps the definitions already
// there, so traits and breed values can share one list when the traits are filled first. Resizing
// to the list's count gives texts without a definition an empty one, and drops old definitions
// when the caller has emptied the list.
void TfmSARepSel::FillBreedValueItems(TListBox* list)
{
    std::vector<TReportItem>& items = FItems[list];
    items.resize(size_t(list->Count()));
    auto q = OpenQuery(QStringLiteral("SELECT * FROM SA_BreedValues WHERE IsCurrent <> 0 ORDER BY LongName"), ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        auto value = std::make_unique<TBVObj>();
        value->LoadFromDataSet(q.get());
        list->Items().Add(q->FieldByName(QStringLiteral("LongName"))->AsString());
        items.push_back({nullptr, std::move(value)});
    }
}

// Works like FillBreedValueItems, but lists all rows of the table with no test for current ones.
// An index is stored in the same Value member as a breed value, and its class is what tells the
// two apart later.
void TfmSARepSel::FillBreedIndexItems(TListBox* list)
{
    std::vector<TReportItem>& items = FItems[list];
    items.resize(size_t(list->Count()));
    auto q = OpenQuery(QStringLiteral("SELECT * FROM sa_BreedIndexes ORDER BY LongName"), ooReRaise);
    for (q->First(); !q->Eof(); q->Next()) {
        auto index = std::make_unique<TBIObj>();
        index->LoadFromDataSet(q.get());
        list->Items().Add(q->FieldByName(QStringLiteral("LongName"))->AsString());
        items.push_back({nullptr, std::move(index)});
    }
}

// A trait must pass both pairs of switches: single or multiple by its CreateType, numeric or
// nonNumeric by its TypeIndex, where 0 is numeric. With both switches of a pair off the result is
// therefore empty.
QString TfmSARepSel::SelectedTraitIDs(TListBox* list, bool allWhenNoneSelected, bool single, bool multiple, bool numeric, bool nonNumeric)
{
    const std::vector<TReportItem>& items = FItems[list];
    // Decided on the selection before the filters. If the user selected one non-numeric trait and
    // numeric ones are asked for, the result is empty and does not fall back to the whole list.
    const bool all = allWhenNoneSelected && list->SelCount() == 0;
    QList<int> ids;
    for (int i = 0; i < list->Count() && i < int(items.size()); ++i) {
        const TTraitObj* t = items[size_t(i)].Trait.get();
        if (!t || !(all || list->Selected(i)))
            continue;
        const bool kindTaken = (single && t->CreateType == QLatin1String("S")) || (multiple && t->CreateType == QLatin1String("M"));
        const bool typeTaken = t->TypeIndex == 0 ? numeric : nonNumeric;
        if (kindTaken && typeTaken)
            ids << t->TraitID;
    }
    return JoinIDs(ids);
}

// Nothing selected gives an empty string; there is no fallback to the whole list here. Selected
// entries without a Value, such as plain texts and traits, are skipped.
QString TfmSARepSel::SelectedBreedValueIDs(TListBox* list)
{
    const std::vector<TReportItem>& items = FItems[list];
    QList<int> ids;
    for (int i = 0; i < list->Count() && i < int(items.size()); ++i)
        if (list->Selected(i) && items[size_t(i)].Value)
            ids << items[size_t(i)].Value->ID;
    return JoinIDs(ids);
}

QString TfmSARepSel::SelectedBreedIndexIDs(TListBox* list)
{
    const std::vector<TReportItem>& items = FItems[list];
    QList<int> ids;
    // The cast yields null for an empty Value as well as for a plain breed value, so in a mixed
    // list the IDs of breed values do not get in among those of the indexes.
    for (int i = 0; i < list->Count() && i < int(items.size()); ++i)
        if (list->Selected(i) && dynamic_cast<const TBIObj*>(items[size_t(i)].Value.get()))
            ids << items[size_t(i)].Value->ID;
    return JoinIDs(ids);
}
