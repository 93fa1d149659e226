/*
 * Lets the user pick mobs from a list or create a new mob code, on two pages of one dialog. The
 * options given to the constructor decide which categories, years and mobs are offered and which
 * controls can be used. On OK the visible page decides the path: TakeExisting copies the selected
 * list entries into Chosen, while CreateMob adds a row to LS_MobsList and sets NewMobID. The three
 * functions at the end show the form and hand the result to the caller as TMobObj objects, reading
 * a new mob back from its table. The mob objects in the list belong to the form and are freed with
 * it, which is why results are copies.
 */
#include "Livestock/View/NewExistingMobFrm.h"

#include "Livestock/Entry/ls_Globals.h"
#include "Livestock/Entry/ls_GlobalsRows.h"
#include "Livestock/View/MobCodes.h"
#include "Livestock/View/NewCatFrm.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbListsLivestock.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Graphics.h"
#include "src/Platform/Vcl/StdCtrls.h"

using namespace LsRows;

namespace {

constexpr int PageNew = 0;
constexpr int PageExisting = 1;
constexpr int NoTallyLimit = 99999999;
// The same text serves as an entry of both the sex and the year box. CreateMob compares the chosen
// year with it to recognise a mixed year, so the entry has to be exactly this string.
const QString& MixedText = TMobCodeEntry::MixedYear;

// In this mode activity 1154 gets an "All" entry on the existing page, a given category locks that
// page's box, activities 1162 and 1176 lose the mixed year, and CreateMob accepts codes that are
// not 12 characters long.
bool MobDialogFirmMode()
{
    return ProgramFlags.KelmCompanyFlag;
}

// The match is exact apart from surrounding blanks: " All " means any category, but "all" is taken
// as a category's name.
bool MeansAnyCategory(const QString& category)
{
    const QString c = category.trimmed();
    return c.isEmpty() || c == QLatin1String("All") || c == QLatin1String("*All Herds*") || c == QLatin1String("All Categories");
}

// No permission object, or none for livestock, counts as no right to write.
bool LivestockWrite()
{
    TTavPermission* rights = TavPermission();
    return rights && rights->Livestock && rights->Livestock->GetWrite();
}

TLabel* MobDialogLabel(QWidget* parent, const QString& text, int left, int top, int width)
{
    auto* label = new TLabel(parent, QString(), text);
    label->SetBounds(left, top, width, 16);
    return label;
}

// The year-born values of the stock the source mob's class held off the farm at the date.
QStringList SourceMobYears(const TMobObj& source, TDateTime date)
{
    QStringList years;
    // The time is cut off the date, so 45000.75 is looked up as day 45000. DISTINCT gives each
    // year once, however many rows the stock is spread over.
    auto q = OpenQuery(QStringLiteral("SELECT DISTINCT YearBorn FROM LS_StockedPaddocks WHERE dbo.RecordinDateRange(TheDate,OutDate,:TheDate,[Current],ClientID) "
                                      "<> 0 AND PdkID = -99 AND CatID = :CatID AND SubCatID = :SubCatID AND Sex = :Sex "),
                       {{"TheDate", std::floor(double(date)), ftDateTime},
                        {"CatID", source.CatID},
                        {"SubCatID", source.SubCatID},
                        {"Sex", TMobObj::GetSexFromSexType(&source)}},
                       ooReRaise);
    for (q->First(); !q->Eof(); q->Next())
        years << q->Fields()[0]->AsString().trimmed();
    return years;
}

// The tag takes Enter itself, so that Enter in it neither ends the dialog nor reaches the tag.
} // namespace

// Builds both pages, fills the boxes from the options, and attaches the handlers last, so that
// filling a box cannot run them on a half-built form. The work they would have done is then called
// directly: CategoryChange, ShowPage and FillMobList.
TNewExistingMobFrm::TNewExistingMobFrm(TComponent* owner, const TNewExistingMobOptions& options, bool multiSelect)
    : T_KeyForm(owner, QStringLiteral("NewExistingMobFrm")), FOptions(options), FMultiSelect(multiSelect)
{
    // Zero or less means no limit. Turning it into a very large number lets FillMobList use one
    // plain comparison.
    if (FOptions.MaxTally <= 0)
        FOptions.MaxTally = NoTallyLimit;
    SetCaption(QStringLiteral("Select Mob Code"));
    SetHelpContext(40004);
    SetDialogLook(*this, 430, 380);
    SetPosition(poOwnerFormCenter);
    paHeading = new TPanel(this, QStringLiteral("paHeading"), QString());
    paHeading->SetBounds(8, 8, 414, 34);
    paHeading->SetColor(clYellow);
    btExisting = new TButton(paHeading, QStringLiteral("btExisting"), QStringLiteral("Select an &Existing Mob Code..."));
    btExisting->SetBounds(6, 5, 196, 24);
    btNew = new TButton(paHeading, QStringLiteral("btNew"), QStringLiteral("C&reate A New Mob Code"));
    btNew->SetBounds(212, 5, 196, 24);

    nbPages = new TNotebook(this, QStringLiteral("nbPages"));
    nbPages->SetBounds(8, 48, 414, 290);
    TPage* pageNew = nbPages->AddPage(QStringLiteral("New"), QStringLiteral("pgNew"));
    TPage* pageExisting = nbPages->AddPage(QStringLiteral("Existing"), QStringLiteral("pgExisting"));

    // The new mob.
    MobDialogLabel(pageNew, QStringLiteral("C&ategory"), 8, 12, 100);
    cbCategory = new TComboBox(pageNew, QStringLiteral("cbCategory"));
    cbCategory->SetStyle(csDropDownList);
    cbCategory->SetBounds(116, 8, 170, 22);
    btNewCategory = new TButton(pageNew, QStringLiteral("btNewCategory"), QStringLiteral("Ne&w Category..."));
    btNewCategory->SetBounds(294, 7, 114, 24);
    MobDialogLabel(pageNew, QStringLiteral("Sub Cate&gory"), 8, 42, 100);
    cbSubCat = new TwwDBComboBox(pageNew, QStringLiteral("cbSubCat"));
    cbSubCat->SetStyle(csDropDownList);
    cbSubCat->SetBounds(116, 38, 170, 22);
    btNewSubCat = new TButton(pageNew, QStringLiteral("btNewSubCat"), QStringLiteral("New &Subcategory..."));
    btNewSubCat->SetBounds(294, 37, 114, 24);
    MobDialogLabel(pageNew, QStringLiteral("Se&x "), 8, 72, 100);
    cbSex = new TComboBox(pageNew, QStringLiteral("cbSex"));
    cbSex->SetStyle(csDropDownList);
    cbSex->SetBounds(116, 68, 120, 22);
    cbSex->Items().Add(QStringLiteral("Male"));
    cbSex->Items().Add(QStringLiteral("Female"));
    cbSex->Items().Add(MixedText);
    cbSex->Items().Add(QStringLiteral("Neuters"));
    lblYear = MobDialogLabel(pageNew, ProgramFlags.OrvaneCompanyFlag ? QStringLiteral("Season &Born") : QStringLiteral("&Year Born "), 8, 102, 100);
    cbYear = new TComboBox(pageNew, QStringLiteral("cbYear"));
    cbYear->SetStyle(csDropDownList);
    cbYear->SetBounds(116, 98, 120, 22);
    MobDialogLabel(pageNew, QStringLiteral("&Tag "), 8, 132, 100);
    edTag = new TMobTagEdit(pageNew, QStringLiteral("edTag"));
    edTag->SetBounds(116, 128, 60, 22);
    MobDialogLabel(pageNew, QStringLiteral("Common &Name"), 8, 162, 100);
    edNickName = new TEdit(pageNew, QStringLiteral("edNickName"));
    edNickName->SetBounds(116, 158, 200, 22);
    edNickName->SetMaxLength(20);
    MobDialogLabel(pageNew, QStringLiteral("Mob Code "), 8, 192, 100);
    edMobCode = new TEdit(pageNew, QStringLiteral("edMobCode"));
    edMobCode->SetBounds(116, 188, 140, 22);
    // The code is composed from the other boxes and never typed, so the box is read-only and
    // cannot take the focus.
    edMobCode->SetReadOnly(true);
    edMobCode->setFocusPolicy(Qt::NoFocus);
    // Binding has to come before the first CategoryChange below, because FCode works on these
    // controls when it reacts to a category and when it supplies the parts of the code.
    FCode.Bind(cbCategory, cbSubCat, cbSex, cbYear, edTag, edMobCode);
    auto* itemCodeLabel = MobDialogLabel(pageNew, QStringLiteral("Item Code"), 8, 222, 100);
    edItemCode = new TEdit(pageNew, QStringLiteral("edItemCode"));
    edItemCode->SetBounds(116, 218, 120, 22);
    auto* itemDescriptionLabel = MobDialogLabel(pageNew, QStringLiteral("Item Description"), 8, 252, 100);
    edItemDescription = new TEdit(pageNew, QStringLiteral("edItemDescription"));
    edItemDescription->SetBounds(116, 248, 290, 22);
    // The item controls exist in every case and are merely hidden without the flag; CreateMob
    // tests the same flag before storing them.
    for (QWidget* w : {static_cast<QWidget*>(itemCodeLabel), static_cast<QWidget*>(edItemCode), static_cast<QWidget*>(itemDescriptionLabel),
                       static_cast<QWidget*>(edItemDescription)})
        w->setVisible(ProgramFlags.OrvaneCompanyFlag);

    // The existing mobs.
    MobDialogLabel(pageExisting, QStringLiteral("&Livestock Category"), 8, 12, 110);
    cbExCategory = new TComboBox(pageExisting, QStringLiteral("cbExCategory"));
    cbExCategory->SetStyle(csDropDownList);
    cbExCategory->SetBounds(126, 8, 200, 22);
    lbMobs = new TListBox(pageExisting, QStringLiteral("lbMobs"));
    lbMobs->SetBounds(8, 38, 398, 198);
    lbMobs->SetMultiSelect(FMultiSelect);
    lbMobs->SetExtendedSelect(FMultiSelect);
    cbCurrentOnly = new TCheckBox(pageExisting, QStringLiteral("cbCurrentOnly"), QStringLiteral("Only Currently in Pick Lists &Mobs"));
    cbCurrentOnly->SetBounds(8, 244, 260, 20);
    cbCurrentOnly->SetChecked(true);
    lblAgisted = new TLabel(pageExisting, QStringLiteral("lblAgisted"), QStringLiteral("Only Agisted Mobs Displayed"));
    lblAgisted->SetBounds(8, 268, 260, 16);

    btHelp = new TButton(this, QStringLiteral("btHelp"), QStringLiteral("&Help"));
    btHelp->SetBounds(8, 348, 75, 25);
    btCancel = new TButton(this, QStringLiteral("btCancel"), QStringLiteral("&Cancel"));
    btCancel->SetBounds(266, 348, 75, 25);
    btCancel->SetModalResult(mrCancel);
    btCancel->SetCancel(true);
    // Unlike Cancel, this button gets no modal result. OKClick sets mrOk itself, once a mob has
    // been taken or created, so a failed check leaves the dialog open.
    btOK = new TButton(this, QStringLiteral("btOK"), QStringLiteral("&OK"));
    btOK->SetBounds(347, 348, 75, 25);
    btOK->SetDefault(true);

    // Setting up.
    QStringList firmYears;
    // A source mob of mixed year does not tell which years its stock has, so for this activity
    // they are read from the stocked paddocks.
    if (MobDialogFirmMode() && FOptions.ActivityID == 1176 && FOptions.SourceMob && FOptions.SourceMob->YearBorn == QLatin1String("MX"))
        firmYears = SourceMobYears(*FOptions.SourceMob, FOptions.TheDate);
    btNewCategory->SetEnabled(FOptions.AllowNewCategory);
    btNewSubCat->SetVisible(IsAdminUser());
    // The label's visibility is also state: ComposedCode and CreateMob read it to treat a new mob
    // as being on agistment.
    lblAgisted->SetVisible(FOptions.ActivityID == 1156);
    const bool mixedYear = !FOptions.NoMixedYear && !(MobDialogFirmMode() && (FOptions.ActivityID == 1162 || FOptions.ActivityID == 1176));
    if (mixedYear)
        cbYear->Items().Add(MixedText);
    // The years come from the first source that has some: those of the source mob, then the one
    // year given in the options, then a run from next year down to 1971. With a date in 2024 that
    // run is 2025 to 1971, 55 entries. A mixed entry, when allowed, stands before them.
    if (!firmYears.isEmpty()) {
        cbYear->Items().AddStrings(firmYears);
    } else if (!FOptions.YearBorn.trimmed().isEmpty()) {
        cbYear->Items().Add(FOptions.YearBorn.trimmed());
    } else {
        int first = 0, month = 0, day = 0;
        DecodeDate(FOptions.TheDate > 0 ? FOptions.TheDate : Date(), first, month, day);
        ++first;
        for (int year = first; year >= 1971; --year)
            cbYear->Items().Add(QString::number(year));
    }
    FillCategoryList(cbCategory, true, 0);
    FillCategoryList(cbExCategory, true, 0);
    if (MobDialogFirmMode() && FOptions.ActivityID == 1154)
        cbExCategory->Items().InsertObject(0, QStringLiteral("All"), IntToObj(0));
    // With no particular category both boxes start from RestoreWizStockType, the counterpart of
    // the SaveWizStockType calls made after a mob is taken or created.
    if (MeansAnyCategory(FOptions.Category)) {
        RestoreWizStockType(cbCategory);
        RestoreWizStockType(cbExCategory);
    } else {
        cbCategory->SetText(FOptions.Category);
        cbExCategory->SetText(FOptions.Category);
        if (MobDialogFirmMode())
            cbExCategory->SetEnabled(false);
    }
    // This lock covers both pages and applies in every mode, whereas the one above concerns the
    // existing page alone.
    if (!FOptions.CanChangeCategory) {
        cbCategory->SetEnabled(false);
        cbExCategory->SetEnabled(false);
    }
    btNew->SetVisible(LivestockWrite());
    // A PdkID other than -1 restricts the list to one paddock, where the pick-list box is not
    // offered. If the agisted label is hidden too, the list takes over their space: it starts at
    // 38, grows from 198 to 244 high and ends at 282, within the page's 290.
    if (FOptions.PdkID != -1) {
        cbCurrentOnly->SetVisible(false);
        if (!lblAgisted->Visible())
            lbMobs->SetHeight(lbMobs->Height() + 46);
    }
    // Nothing is selected yet; the handlers enable OK as soon as the visible page has a usable
    // choice.
    btOK->SetEnabled(false);
    CategoryChange();

    btExisting->OnClick = [this](TObject*) { ShowPage(PageExisting); };
    btNew->OnClick = [this](TObject*) { ShowPage(PageNew); };
    cbCategory->OnChange = [this](TObject*) { CategoryChange(); };
    for (TComboBox* box : {static_cast<TComboBox*>(cbSubCat), cbSex, cbYear})
        box->OnChange = [this](TObject*) { NewPageChange(); };
    edTag->OnChange = [this](TObject*) { NewPageChange(); };
    cbExCategory->OnChange = [this](TObject*) { FillMobList(); };
    cbCurrentOnly->OnClick = [this](TObject*) { FillMobList(); };
    lbMobs->OnClick = [this](TObject*) { btOK->SetEnabled(lbMobs->ItemIndex() >= 0); };
    // A double click beside the entries has no item index and is ignored; on an entry it acts like
    // OK.
    lbMobs->OnDblClick = [this](TObject*) {
        if (lbMobs->ItemIndex() >= 0)
            OKClick();
    };
    btNewCategory->OnClick = [this](TObject*) { NewCategoryClick(); };
    btNewSubCat->OnClick = [this](TObject*) { NewSubCategoryClick(); };
    btOK->OnClick = [this](TObject*) { OKClick(); };
    ShowPage(PageExisting);
    FillMobList();
    DoCreate();
}

TNewExistingMobFrm::~TNewExistingMobFrm()
{
    // The list entries hold plain pointers, so their mob objects have to be freed explicitly. The
    // mobs in Chosen are copies and are not affected.
    ClearMobList(lbMobs);
}

// The page is switched first, because NewPageChange sets the OK button just when the new page is
// the current one. The active control covers the time before the form is shown; setFocus is called
// once it is visible. With a locked category box the focus goes to the sex box instead.
void TNewExistingMobFrm::ShowPage(int page)
{
    nbPages->SetPageIndex(page);
    TComboBox* first = cbCategory->Enabled() ? cbCategory : cbSex;
    if (page == PageNew) {
        NewPageChange();
        SetActiveControl(first);
    } else {
        btOK->SetEnabled(lbMobs->ItemIndex() >= 0 || lbMobs->SelCount() > 0);
        SetActiveControl(lbMobs);
    }
    if (isVisible())
        (page == PageNew ? static_cast<QWidget*>(first) : static_cast<QWidget*>(lbMobs))->setFocus();
}

int TNewExistingMobFrm::ChosenCatID() const
{
    return FCode.ChosenCatID();
}

QString TNewExistingMobFrm::ChosenSex() const
{
    return SexNameToCode(cbSex->Text());
}

QString TNewExistingMobFrm::ComposedCode() const
{
    // The argument tells FCode whether the mob is agisted. CreateMob calls this again rather than
    // reading the code box, so the stored code always follows the current choices.
    return ComposeMobCode(FCode.Parts(lblAgisted->Visible() || FOptions.ActivityID == 1156));
}

void TNewExistingMobFrm::ComposeCode()
{
    edMobCode->SetText(ComposedCode());
}

void TNewExistingMobFrm::CategoryChange()
{
    // FCode must react to the new category first, since the code composed next and the test for OK
    // both depend on the sub-category box.
    FCode.CategoryChanged();
    NewPageChange();
}

// Recomposes the code on every change but leaves OK alone while the existing page is showing,
// where the list selection governs it. Sex, year, category and sub-category are required; tag and
// common name are not.
void TNewExistingMobFrm::NewPageChange()
{
    ComposeCode();
    if (nbPages->PageIndex() == PageNew)
        btOK->SetEnabled(cbSex->ItemIndex() >= 0 && cbYear->ItemIndex() >= 0 && ChosenCatID() > 0 && !cbSubCat->Value().isEmpty());
}

// Rebuilds the list for the chosen category in one of two ways, by pick list or by paddock, then
// drops the entries that must not be offered. Any earlier selection is lost.
void TNewExistingMobFrm::FillMobList()
{
    const QString category = cbExCategory->Text().isEmpty() ? QStringLiteral("All") : cbExCategory->Text();
    if (FOptions.PdkID == -1) {
        // The check box is passed negated: ticked restricts the list to current mobs, unticked
        // asks for the others as well. Activity 1156 asks for agisted mobs.
        FillMobCodeList(lbMobs, category, !cbCurrentOnly->Checked(), FOptions.ActivityID == 1156, FOptions.SexType, FOptions.AccountsLink,
                        FOptions.ExcludeAgisted, FOptions.StockReturn1, FOptions.StockReturn2);
    } else {
        // The filter covers all farms and carries no paddock or tally, so the loop below does that
        // part of the selection.
        TMobListFilter filter;
        filter.Farm = AllFarmsMarker;
        filter.Category = category;
        filter.Date = FOptions.TheDate;
        filter.SexType = FOptions.SexType;
        filter.AccountsLink = FOptions.AccountsLink;
        filter.ExcludeAgisted = FOptions.ExcludeAgisted;
        FillMobPaddockList(lbMobs, filter);
        // Only the mobs of the paddock, within the tally asked.
        for (int i = lbMobs->Count() - 1; i >= 0; --i) {
            // The loop runs backwards so that deleting an entry does not shift those still to be
            // visited, and each mob is freed before its entry goes. With a limit of 100 head, a
            // mob of 100 stays and one of 101 is removed. An entry without a mob object goes too.
            auto* mob = dynamic_cast<TMobObj*>(lbMobs->Items().Objects(i));
            if (!mob || mob->PdkID != FOptions.PdkID || mob->Tally > FOptions.MaxTally) {
                delete mob;
                lbMobs->Items().Delete(i);
            }
        }
    }
    // Mobs emptied of their head are left out; a mob made without head, which waits for the head a job
    // brings it (a purchase into a mob started at 0), stays.
    const auto emptied = [](int mobID) {
        // True when the mob has at least one stocking row with head in it, so that a present tally
        // of 0 means it was emptied and not that it never had stock.
        return GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM LS_StkdPdks WHERE (MobID = :MobID) AND (Tally > 0)"), {{"MobID", mobID}}, 0) > 0;
    };
    // Applies to multiple selection with the box ticked. The tally is tested before the query, so
    // the database is asked just about mobs that show no head.
    if (FMultiSelect && cbCurrentOnly->Checked())
        for (int i = lbMobs->Count() - 1; i >= 0; --i) {
            auto* mob = dynamic_cast<TMobObj*>(lbMobs->Items().Objects(i));
            if (mob && mob->Tally == 0 && emptied(mob->MobID)) {
                delete mob;
                lbMobs->Items().Delete(i);
            }
        }
    // The refill leaves nothing selected, so OK has to wait for a new click in the list.
    if (nbPages->PageIndex() == PageExisting)
        btOK->SetEnabled(false);
}

void TNewExistingMobFrm::NewCategoryClick()
{
    QString name;
    int catID = 0;
    if (!AddLivestockCategory(name, catID))
        return;
    // The new category is added to both boxes with its number as the item's object, as the pages
    // share the same choice of categories. CategoryChange is then called directly to bring the
    // sub-categories and the code in line with it.
    cbCategory->Items().AddObject(name, IntToObj(catID));
    cbExCategory->Items().AddObject(name, IntToObj(catID));
    cbCategory->SetText(name);
    CategoryChange();
    cbSubCat->setFocus();
}

void TNewExistingMobFrm::NewSubCategoryClick()
{
    if (!FCode.AddSubCategory(false))
        return;
    NewPageChange();
    cbSex->setFocus();
}

// Copies the selected entries into Chosen; false when there are none, which keeps the dialog open.
// With single selection the item index decides, with multiple selection each entry's own mark.
bool TNewExistingMobFrm::TakeExisting()
{
    bool taken = false;
    for (int i = 0; i < lbMobs->Count(); ++i) {
        if (FMultiSelect ? !lbMobs->Selected(i) : i != lbMobs->ItemIndex())
            continue;
        auto* mob = dynamic_cast<TMobObj*>(lbMobs->Items().Objects(i));
        if (!mob)
            continue;
        // A new ID is drawn just for mobs without one. IDs that SelectNewOrExistingMobs put back
        // on mobs chosen before are kept, so their link to existing records survives.
        if (FOptions.WithLinkedRecordIDs && mob->LinkedRecordID < 1)
            mob->LinkedRecordID = GetNextPrimaryID();
        // A copy is needed because the entry itself is freed with the list when the form is
        // destroyed.
        Chosen.emplace_back(CopyMobObj(mob));
        taken = true;
    }
    if (taken)
        SaveWizStockType(cbExCategory);
    return taken;
}

// Checks the input, then adds the mob's row. Each failed check shows a message and returns false,
// so the user can correct the entry in the open dialog.
bool TNewExistingMobFrm::CreateMob()
{
    const QString orvane = ProgramFlags.OrvaneCompanyFlag ? QStringLiteral("Season") : QStringLiteral("Year");
    if (cbSex->ItemIndex() < 0 || cbYear->ItemIndex() < 0) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                        QStringLiteral("Please fill in the Sex and %1 Born fields before continuing..").arg(orvane));
        (cbSex->ItemIndex() < 0 ? static_cast<QWidget*>(cbSex) : static_cast<QWidget*>(cbYear))->setFocus();
        return false;
    }
    if (ChosenCatID() <= 0 || cbSubCat->Value().isEmpty()) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), QStringLiteral("Please select a Category and SubCategory before continuing.."));
        (ChosenCatID() <= 0 ? static_cast<QWidget*>(cbCategory) : static_cast<QWidget*>(cbSubCat))->setFocus();
        return false;
    }
    // Trimmed before the checks, so that the uniqueness test, the length test and the stored value
    // all use the same text.
    const QString code = ComposedCode().trimmed();
    if (GetValueFromSQL(QStringLiteral("SELECT COUNT(*) FROM LS_MobsList WHERE MobCode = :MobCode"), {{"MobCode", code}}, Variant(0)).toInt() > 0) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                        QStringLiteral("%1 \"%2\" already exists\n\nPlease specify another %1 before proceeding.").arg(QStringLiteral("Mob Code"), code));
        return false;
    }
    if (!MobDialogFirmMode() && code.size() != 12) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), QStringLiteral("Invalid mob code defined.\n\nPlease try again."));
        return false;
    }
    // Asking for MobID -999 opens a live dataset for appending without loading the list of mobs.
    auto q = OpenQuery(QStringLiteral("SELECT * FROM LS_MobsList WHERE MobID = -999"), ooLive | ooReRaise);
    try {
        const int mobID = GetNextPrimaryID();
        q->Append();
        LsRows::StampNewRow(q.get());
        LsRows::SetInteger(q.get(), "MobID", mobID);
        LsRows::SetText(q.get(), "MobCode", code);
        LsRows::SetText(q.get(), "Sex", ChosenSex());
        // A mixed year is stored as "MX", the same value the constructor looks for in a source
        // mob; any other year is stored as shown.
        LsRows::SetText(q.get(), "YearBorn", cbYear->Text() == MixedText ? QStringLiteral("MX") : cbYear->Text());
        LsRows::SetText(q.get(), "Tag", edTag->Text().trimmed());
        LsRows::SetInteger(q.get(), "CatID", ChosenCatID());
        LsRows::SetText(q.get(), "SubCatID", cbSubCat->Value());
        LsRows::SetText(q.get(), "NickName", edNickName->Text().trimmed());
        LsRows::SetFlag(q.get(), "OnAgistment", lblAgisted->Visible());
        LsRows::SetFlag(q.get(), "Current", true);
        // Stored as a whole day; without a date in the options, today is used.
        LsRows::SetDate(q.get(), "LstUpdate", std::floor(double(FOptions.TheDate > 0 ? FOptions.TheDate : Date())));
        LsRows::SetInteger(q.get(), "NumStart", 1);
        LsRows::SetText(q.get(), "MapSymbol", QStringLiteral("5"));
        LsRows::SetInteger(q.get(), "MapColor", int(clWindowText));
        LsRows::SetFlag(q.get(), "InvolveSA", true);
        if (ProgramFlags.OrvaneCompanyFlag) {
            LsRows::SetText(q.get(), "ZEZItemCode", edItemCode->Text().trimmed());
            LsRows::SetText(q.get(), "ZEZDescription", edItemDescription->Text().trimmed());
        }
        q->Post();
        // Set after Post has succeeded, because the callers take a NewMobID above 0 as proof that
        // the row exists.
        NewMobID = mobID;
    } catch (const EAbort&) {
        // Has to be caught ahead of the general handler, so that an abort passes on to the caller
        // instead of being shown as a dataset error.
        throw;
    } catch (const std::exception& e) {
        // A row still being inserted is dropped before the message appears, so the dataset is not
        // left in the middle of an edit.
        if (q->State() != dsBrowse)
            q->Cancel();
        ShowDatasetError(e, q.get(), QStringLiteral("OkClick: Cannot create New Mob Code."));
        return false;
    }
    SetConfigString(clDataset, QStringLiteral("LSMapSymbol"), QStringLiteral("5"));
    SaveWizStockType(cbCategory);
    return true;
}

void TNewExistingMobFrm::OKClick()
{
    const bool done = nbPages->PageIndex() == PageNew ? CreateMob() : TakeExisting();
    if (done)
        SetModalResult(mrOk);
}

// The caller's pointer is emptied at once, so after Cancel it holds nothing, whatever it held
// before. A new mob is loaded from its stored row; an existing one is the single copy in Chosen,
// whose ownership moves to the caller.
bool SelectNewOrExistingMob(const TNewExistingMobOptions& options, std::unique_ptr<TMobObj>& mob)
{
    mob.reset();
    TNewExistingMobFrm form(nullptr, options, false);
    if (form.ShowModal() != mrOk)
        return false;
    if (form.NewMobID > 0) {
        auto q = OpenQuery(QStringLiteral("SELECT * FROM LS_MobsList WHERE MobID = :MobID"), {{"MobID", form.NewMobID}}, ooReRaise);
        if (!q->IsEmpty()) {
            mob = std::make_unique<TMobObj>();
            TMobObj::LoadFromDataset(mob.get(), q.get(), options.TheDate, 0);
        }
    } else if (!form.Chosen.empty()) {
        mob = std::move(form.Chosen.front());
    }
    return true;
}

// Cancel leaves the caller's list as it was, since it is cleared after OK. Creating a mob replaces
// the whole list with that one mob, even if others were chosen before.
bool SelectNewOrExistingMobs(TMobObjList& mobs, const TNewExistingMobOptions& options, bool existingOnly)
{
    TNewExistingMobFrm form(nullptr, options, true);
    form.SetCaption(QStringLiteral("Select Mob Code(s)"));
    if (existingOnly) {
        // With both buttons hidden the user cannot leave the existing page, which the constructor
        // has already opened.
        form.paHeading->SetCaption(QStringLiteral("Select Mob Code(s)"));
        form.btExisting->SetVisible(false);
        form.btNew->SetVisible(false);
    }
    // The mobs already chosen are chosen again, with their linked-record IDs.
    for (int i = 0; i < form.lbMobs->Count(); ++i) {
        auto* entry = dynamic_cast<TMobObj*>(form.lbMobs->Items().Objects(i));
        if (!entry)
            continue;
        // Mobs are matched by MobID, as the list holds newly made objects and not the caller's.
        // The ID is copied to the entry so that TakeExisting carries it into the result.
        for (const auto& mob : mobs)
            if (mob && mob->MobID == entry->MobID) {
                entry->LinkedRecordID = mob->LinkedRecordID;
                form.lbMobs->SetSelected(i, true);
            }
    }
    // Filling the list switched OK off; with mobs chosen again the user may confirm them without
    // another click.
    form.btOK->SetEnabled(form.lbMobs->SelCount() > 0);
    if (form.ShowModal() != mrOk)
        return false;
    if (form.NewMobID > 0) {
        auto q = OpenQuery(QStringLiteral("SELECT * FROM LS_MobsList WHERE MobID = :MobID"), {{"MobID", form.NewMobID}}, ooReRaise);
        if (!q->IsEmpty()) {
            mobs.clear();
            auto mob = std::make_unique<TMobObj>();
            TMobObj::LoadFromDataset(mob.get(), q.get(), options.TheDate, 0);
            mobs.push_back(std::move(mob));
        }
        return true;
    }
    mobs.clear();
    for (auto& mob : form.Chosen)
        mobs.push_back(std::move(mob));
    return true;
}

// Uses the same form as a plain list of male mobs, with the list's content replaced by
// FillSireMobList. The caller's mobs change on OK alone.
bool SelectSireMobs(TMobObjList& mobs, const QString& category)
{
    TNewExistingMobOptions options;
    options.Category = category;
    options.TheDate = glsWizardData.TheDate;
    options.SexType = 1;
    TNewExistingMobFrm form(nullptr, options, true);
    form.SetCaption(QStringLiteral("Select Sire mobs ..."));
    form.paHeading->SetCaption(QStringLiteral("Sire mob selection"));
    form.btExisting->SetVisible(false);
    form.btNew->SetVisible(false);
    // Both this box and the check box below refill the list through FillMobList, which would
    // replace the sire mobs with ordinary ones; hiding one and disabling the other prevents that.
    form.cbExCategory->SetVisible(false);
    form.cbCurrentOnly->SetChecked(true);
    form.cbCurrentOnly->SetEnabled(false);
    // The label is reused for a different text. Its second role, marking a new mob as agisted,
    // does not matter here, because the page for new mobs cannot be reached.
    form.lblAgisted->SetCaption(QStringLiteral("Only Male (Sire) Mobs displayed."));
    form.lblAgisted->SetVisible(true);
    // With nothing to choose from, the dialog is not shown at all; a message is given and the
    // result is the same as for Cancel.
    if (FillSireMobList(form.lbMobs, category, glsWizardData.Sequence, glsWizardData.TheDate, 0) <= 0 || form.lbMobs->Count() == 0) {
        ShowInfoMessage(glsWizardData.ActivityName, QStringLiteral("Please Note"), QStringLiteral("No Sire mobs available to choose from."));
        return false;
    }
    if (form.ShowModal() != mrOk)
        return false;
    mobs.clear();
    for (auto& mob : form.Chosen)
        mobs.push_back(std::move(mob));
    return true;
}
