/*
 * Sets up livestock mobs with two forms. TAddFrm collects one mob's details and checks them on OK;
 * TMobsFrm lists the mobs by category, opens that dialog and writes the result to LS_MobsList and
 * the mob's event tables. Edits in the detail panel raise FEditing and are saved under FShownMob
 * when another entry is clicked or the form closes. Changes also leave marks for later:
 * RebuildFrom makes the closing form rebuild the stocked paddocks from that date, and Modified
 * makes the destructor validate the diary.
 */
#include "Livestock/View/MobsFrm.h"

#include "Livestock/Entry/ls_Globals.h"
#include "Livestock/Entry/ls_GlobalsRows.h"
#include "Livestock/View/MobCodes.h"
#include "Livestock/View/MoverFrm.h"
#include "Livestock/View/NewCatFrm.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/Common/LivestockRoutines.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/MemoEdit.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbListsLivestock.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/Graphics.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/Spin.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <cmath>

namespace {

const QString& MobsMixedText = TMobCodeEntry::MixedYear;
const QString MobDialogCaption = QStringLiteral("Add/Edit Livestock Mobs");
const QString MobsFormCaption = QStringLiteral("Livestock Mobs and Categories Configuration...");
// The system window-text colour as a stored colour value (the system-colour flag with index 8).
constexpr int WindowTextColorValue = int(0xFF000008u);

// In this mode the dialog says Herd and Stock Class, an existing mob opens for viewing only, its
// common name is read-only in the detail panel, and the 12-character test of the code is skipped.
bool MobsFirmMode()
{
    return ProgramFlags.KelmCompanyFlag;
}

// A null permission object at either step counts as no right.
bool MobsWriteRight()
{
    TTavPermission* rights = TavPermission();
    return rights && rights->Livestock && rights->Livestock->GetWrite();
}

// Decides whether the dialog offers its New Category and New Subcategory buttons. An administrator
// passes at once; for others a null anywhere along the chain of rights means no.
bool MobsMaintainRight()
{
    if (IsAdminUser())
        return true;
    TTavPermission* rights = TavPermission();
    return rights && rights->GlobalRights && rights->GlobalRights->ConfigAdmin && rights->GlobalRights->ConfigAdmin->GetWrite();
}

TLabel* MobsLabel(QWidget* parent, const QString& text, int left, int top, int width, const QString& name = QString())
{
    auto* label = new TLabel(parent, name, text);
    label->SetBounds(left, top, width, 16);
    return label;
}

// The callers start a transaction on the result, so the connection is opened here if it is not
// open yet.
TDatabase* MobsDatabase()
{
    TDatabase* db = CurrentDatabase();
    if (!db->Connected())
        db->Open();
    return db;
}

// A tag as stored: upper case, without blanks, at most 3 characters, padded with spaces to 3.
QString StoredTag(const QString& tag)
{
    // Blanks go before the cut: "a bcd" gives "ABC", while cutting to 3 first would leave just
    // "AB". A tag "a" is stored as "A" and two spaces.
    return PadText(tag.toUpper().remove(QLatin1Char(' ')).left(3), 3, QLatin1Char(' '), true);
}

// The tag's characters: no blanks and no Enter.
} // namespace

// --- the mob dialog ------------------------------------------------------------------------------------

TAddFrm::TAddFrm(TComponent* owner, bool changeMode, const TMobDetails& details)
    : T_KeyForm(owner, QStringLiteral("AddFrm")), FChangeMode(changeMode), FOriginalCode(details.MobCode.trimmed())
{
    const bool firm = MobsFirmMode();
    const bool orvane = ProgramFlags.OrvaneCompanyFlag;
    SetCaption(changeMode ? QStringLiteral("Change...") : QStringLiteral("Add..."));
    SetDialogLook(*this, 430, 390);
    SetPosition(poOwnerFormCenter);
    paHeading = new TPanel(this, QStringLiteral("paHeading"), changeMode ? QStringLiteral("Change a Mob") : QStringLiteral("Add a new mob"));
    paHeading->SetBounds(8, 8, 414, 26);
    paHeading->SetColor(clYellow);
    lblViewOnly = MobsLabel(this, QStringLiteral(" View Mode Only"), 8, 40, 150, QStringLiteral("lblViewOnly"));
    MobsLabel(this, firm ? QStringLiteral("Herd") : QStringLiteral("C&ategory "), 8, 66, 100);
    cbCategory = new TComboBox(this, QStringLiteral("cbCategory"));
    cbCategory->SetStyle(csDropDownList);
    cbCategory->SetBounds(116, 62, 170, 22);
    btNewCategory = new TButton(this, QStringLiteral("btNewCategory"),
                                firm ? QStringLiteral("New %1...").arg(QStringLiteral("Herd")) : QStringLiteral("Ne&w Category..."));
    btNewCategory->SetBounds(294, 61, 128, 24);
    MobsLabel(this, firm ? QStringLiteral("Stock Class") : QStringLiteral("Sub-cate&gory "), 8, 96, 100);
    cbSubCat = new TwwDBComboBox(this, QStringLiteral("cbSubCat"));
    cbSubCat->SetStyle(csDropDownList);
    cbSubCat->SetBounds(116, 92, 170, 22);
    btNewSubCat = new TButton(this, QStringLiteral("btNewSubCat"),
                              firm ? QStringLiteral("New %1...").arg(QStringLiteral("Stock Class")) : QStringLiteral("New &Subcategory..."));
    btNewSubCat->SetBounds(294, 91, 128, 24);
    MobsLabel(this, QStringLiteral("Se&x "), 8, 126, 100);
    cbSex = new TComboBox(this, QStringLiteral("cbSex"));
    cbSex->SetStyle(csDropDownList);
    cbSex->SetBounds(116, 122, 120, 22);
    // MobsMixedText is "Mixed", the same word for sex and for year, so the comparison leaves the
    // mixed sex out when OrvaneCompanyFlag is set.
    for (const char* sex : {"Male", "Female", "Mixed", "Neuters"})
        if (!(orvane && QLatin1String(sex) == MobsMixedText))
            cbSex->Items().Add(QString::fromLatin1(sex));
    lblYear = MobsLabel(this, orvane ? QStringLiteral("Season &Born") : QStringLiteral("&Year Born "), 8, 156, 100, QStringLiteral("lblYear"));
    cbYear = new TComboBox(this, QStringLiteral("cbYear"));
    cbYear->SetStyle(csDropDownList);
    cbYear->SetBounds(116, 152, 120, 22);
    // "Mixed" goes in first, which gives it index 0; the code that selects the year in change mode
    // relies on that. It is missing just when a mob is added in firm mode.
    if (!(firm && !changeMode))
        cbYear->Items().Add(MobsMixedText);
    int year = 0, month = 0, day = 0;
    DecodeDate(Date(), year, month, day);
    // The list runs from next year down to 1971: in 2024 it would start with 2025.
    for (int y = year + 1; y >= 1971; --y)
        cbYear->Items().Add(QString::number(y));
    if (orvane)
        MobsLabel(this, QStringLiteral("Use season not calendar year"), 244, 156, 178);
    MobsLabel(this, QStringLiteral("&Tag "), 8, 186, 100);
    edTag = new TMobTagEdit(this, QStringLiteral("edTag"));
    edTag->SetBounds(116, 182, 60, 22);
    MobsLabel(this, QStringLiteral("Co&mmon Name"), 8, 216, 100);
    edNickName = new TEdit(this, QStringLiteral("edNickName"));
    edNickName->SetBounds(116, 212, 200, 22);
    edNickName->SetMaxLength(20);
    MobsLabel(this, QStringLiteral("Start N&umber"), 8, 246, 100);
    edNumStart = new TSpinEdit(this, QStringLiteral("edNumStart"));
    edNumStart->SetBounds(116, 242, 90, 22);
    edNumStart->SetMinValue(0);
    edNumStart->SetMaxValue(9999999);
    lblTallyNote = MobsLabel(this, QStringLiteral("Use \"Alter Numbers\" to change a mobs Tally"), 214, 246, 208, QStringLiteral("lblTallyNote"));
    MobsLabel(this, QStringLiteral("Creation &Date"), 8, 276, 100);
    dtCreated = new TDateTimePicker(this, QStringLiteral("dtCreated"));
    dtCreated->SetBounds(116, 272, 120, 22);
    MobsLabel(this, QStringLiteral("Map S&ymbol"), 8, 306, 100);
    edMapSymbol = new TEdit(this, QStringLiteral("edMapSymbol"));
    edMapSymbol->SetBounds(116, 302, 30, 22);
    edMapSymbol->SetMaxLength(1);
    MobsLabel(this, QStringLiteral("Mob Code "), 8, 336, 100);
    edMobCode = new TEdit(this, QStringLiteral("edMobCode"));
    edMobCode->SetBounds(116, 332, 140, 22);
    edMobCode->SetReadOnly(true);
    // The code is derived from the other controls, so it can be neither typed nor reached with the
    // Tab key.
    edMobCode->setFocusPolicy(Qt::NoFocus);
    // From here on FCode works on these controls. CategoryChange and ComposeCode go through its
    // pointers, so the binding has to come before both.
    FCode.Bind(cbCategory, cbSubCat, cbSex, cbYear, edTag, edMobCode);
    btCancel = new TButton(this, QStringLiteral("btCancel"), QStringLiteral("&Cancel"));
    btCancel->SetBounds(347, 360, 75, 25);
    btCancel->SetModalResult(mrCancel);
    btCancel->SetCancel(true);
    btOK = new TButton(this, QStringLiteral("btOK"), QStringLiteral("&OK"));
    btOK->SetBounds(266, 360, 75, 25);
    btOK->SetDefault(true);

    btNewCategory->SetVisible(MobsMaintainRight());
    btNewSubCat->SetVisible(MobsMaintainRight());
    FillCategoryList(cbCategory, true, 0);
    const int categoryIndex = details.Category.isEmpty() ? 0 : cbCategory->Items().IndexOf(details.Category);
    // A category that is not in the list gives -1, which max raises to 0, the first entry. With an
    // empty list nothing is selected.
    cbCategory->SetItemIndex(cbCategory->Items().Count() > 0 ? std::max(0, categoryIndex) : -1);
    // This must come before the sub-category and the sex are set: it refills the sub-categories
    // and clears their choice, and with OrvaneCompanyFlag it may add or remove "Neuters" in the
    // sex list.
    CategoryChange();
    if (!details.SubCatID.isEmpty())
        cbSubCat->SetValue(details.SubCatID);
    cbSex->SetItemIndex(cbSex->Items().IndexOf(details.Sex));
    // A new mob gets no year here, so OKClick makes the user choose one. In change mode an empty
    // year, "Mixed" or a year not in the list selects entry 0, "Mixed".
    if (changeMode) {
        const int yearIndex = cbYear->Items().IndexOf(details.YearBorn);
        cbYear->SetItemIndex(details.YearBorn.isEmpty() || details.YearBorn == MobsMixedText || yearIndex < 0 ? 0 : yearIndex);
    }
    edTag->SetText(details.Tag.trimmed());
    edNickName->SetText(details.Nickname);
    edNumStart->SetValue(details.NumStart);
    // A creation date of 0 means none is known, and today is shown instead.
    dtCreated->SetDate(details.Created > 0 ? details.Created : Date());
    edMapSymbol->SetText(details.MapSymbol);
    // The start number of an existing mob is closed to editing here; the note beside it then
    // points to "Alter Numbers". In firm mode the view-only block below disables it as well when a
    // mob is changed.
    edNumStart->SetEnabled(!changeMode || firm);
    lblTallyNote->SetVisible(changeMode && !firm);
    FViewOnly = firm && changeMode;
    lblViewOnly->SetVisible(FViewOnly);
    if (FViewOnly)
        for (QWidget* w : {static_cast<QWidget*>(cbCategory), static_cast<QWidget*>(cbSubCat), static_cast<QWidget*>(cbSex),
                           static_cast<QWidget*>(cbYear), static_cast<QWidget*>(edTag), static_cast<QWidget*>(edNickName),
                           static_cast<QWidget*>(edNumStart), static_cast<QWidget*>(dtCreated), static_cast<QWidget*>(edMapSymbol)})
            w->setEnabled(false);
    // The handlers are attached further down, so the first code has to be composed by a direct
    // call once the controls hold their values.
    ComposeCode();

    cbCategory->OnChange = [this](TObject*) { CategoryChange(); };
    for (TComboBox* box : {static_cast<TComboBox*>(cbSubCat), cbSex, cbYear})
        box->OnChange = [this](TObject*) { ComposeCode(); };
    cbSubCat->OnExit = [this](TObject*) { ComposeCode(); };
    edTag->OnChange = [this](TObject*) { ComposeCode(); };
    edNumStart->OnChange = [this](TObject*) { ComposeCode(); };
    dtCreated->OnChange = [this](TObject*) { ComposeCode(); };
    btNewCategory->OnClick = [this](TObject*) { NewCategoryClick(); };
    btNewSubCat->OnClick = [this](TObject*) { NewSubCategoryClick(); };
    // The button carries no modal result of its own. The dialog closes when OKClick sets one,
    // which happens after the checks have passed or at once in view-only mode.
    btOK->OnClick = [this](TObject*) { OKClick(); };
    if (FViewOnly)
        SetActiveControl(btCancel);
    else
        SetActiveControl(cbCategory);
    DoCreate();
}

int TAddFrm::ChosenCatID() const
{
    return FCode.ChosenCatID();
}

// Composes from the controls afresh and does not read the code edit. The agistment flag is passed
// as false, as in ComposeCode, so the shown and the returned code agree.
QString TAddFrm::ComposedCode() const
{
    return ComposeMobCode(FCode.Parts(false));
}

void TAddFrm::ComposeCode()
{
    FCode.Compose(false);
}

void TAddFrm::CategoryChange()
{
    // CategoryChanged stands first in the condition because it refills the sub-categories, which
    // must happen with or without OrvaneCompanyFlag.
    if (FCode.CategoryChanged() && ProgramFlags.OrvaneCompanyFlag) {
        const bool deer = cbCategory->Text().toUpper().contains(QLatin1String("DEER"));
        const int neuters = cbSex->Items().IndexOf(QStringLiteral("Neuters"));
        // A category name containing "DEER" in any case takes "Neuters" off the sex list; any
        // other name puts it back at the end. Testing the index first keeps it from being added
        // twice.
        if (deer && neuters >= 0)
            cbSex->Items().Delete(neuters);
        else if (!deer && neuters < 0)
            cbSex->Items().Add(QStringLiteral("Neuters"));
    }
    ComposeCode();
}

void TAddFrm::NewCategoryClick()
{
    QString name;
    int catID = 0;
    if (!AddLivestockCategory(name, catID))
        return;
    // The ID is stored with the entry because ChosenCatID reads it from there; an entry without
    // one would count as no category.
    cbCategory->Items().AddObject(name, IntToObj(catID));
    cbCategory->SetItemIndex(cbCategory->Items().IndexOf(name));
    // Called directly so that the sub-categories and the code follow the category just selected.
    CategoryChange();
}

void TAddFrm::NewSubCategoryClick()
{
    // A sub-category made here is offered in every category.
    if (FCode.AddSubCategory(true))
        ComposeCode();
}

// The checks run from missing input to duplicate to length, and the first that fails shows its
// message and leaves the dialog open. Nothing of the mob is stored here; the caller takes Details
// after mrOk.
void TAddFrm::OKClick()
{
    if (FViewOnly) {
        SetModalResult(mrCancel);
        return;
    }
    const QString word = ProgramFlags.OrvaneCompanyFlag ? QStringLiteral("Season") : QStringLiteral("Year");
    if (cbSex->ItemIndex() < 0 || cbYear->ItemIndex() < 0) {
        ShowInfoMessage(MobDialogCaption, QStringLiteral("Please Note"),
                        QStringLiteral("Please fill in the Sex and %1 Born fields before continuing.").arg(word));
        cbSex->setFocus();
        return;
    }
    if (ChosenCatID() <= 0 || cbSubCat->Value().isEmpty()) {
        ShowInfoMessage(MobDialogCaption, QStringLiteral("Please Note"), QStringLiteral("Please select a Category and SubCategory before continuing."));
        cbCategory->setFocus();
        return;
    }
    ComposeCode();
    const QString code = ComposedCode().trimmed();
    // A mob that keeps its code in change mode would find its own row and be refused, so the count
    // is skipped then. Otherwise the code has to be unused within the current client.
    if (!(FChangeMode && code == FOriginalCode) &&
        GetValueFromSQL(QStringLiteral("SELECT COUNT(*) FROM LS_MobsList WHERE MobCode = :MobCode AND ClientID = :ClientID"),
                        {{"MobCode", code}, {"ClientID", CurrentClientID()}}, Variant(0))
                .toInt() > 0) {
        ShowInfoMessage(MobDialogCaption, QStringLiteral("Please Note"), QStringLiteral("Mob code already exists, please try again."));
        return;
    }
    // The positions add up as 1 for the sex, 1 separator, 2 for the year, 1 dash, 3 for the tag, 1
    // dash, 2 for the category and 1 for the sub-category. Category 100 with a one-letter
    // sub-category makes 13 and is refused.
    if (!MobsFirmMode() && code.size() != 12) {
        ShowInfoMessage(MobDialogCaption, QStringLiteral("Problem"), QStringLiteral("Invalid mob code defined, please try again."));
        return;
    }
    // The symbol is remembered as the suggestion for the next new mob, with "5" standing in for a
    // blank one.
    SetConfigString(clDataset, QStringLiteral("LSMapSymbol"), edMapSymbol->Text().isEmpty() ? QStringLiteral("5") : edMapSymbol->Text());
    SetModalResult(mrOk);
}

// Returns what the controls show. Sex and year come back as display words such as "Female" and
// "Mixed", which the callers turn into "F" and "MX" before storing them.
TMobDetails TAddFrm::Details() const
{
    TMobDetails d;
    d.CatID = ChosenCatID();
    d.Category = cbCategory->Text();
    d.SubCatID = cbSubCat->Value();
    d.SubCategory = cbSubCat->Text();
    d.MobCode = ComposedCode().trimmed();
    d.Sex = cbSex->Text();
    d.YearBorn = cbYear->Text();
    d.Tag = edTag->Text().trimmed();
    d.Nickname = edNickName->Text().trimmed();
    // A mob may start empty, its head to come with a purchase: a start number of 0 stays 0.
    d.NumStart = std::max(0, edNumStart->Value());
    // The floor drops the time of day, so the date stands for the start of the day.
    d.Created = std::floor(double(dtCreated->Date()));
    d.MapSymbol = edMapSymbol->Text().left(1);
    return d;
}

// --- the mobs set-up -----------------------------------------------------------------------------------

TMobsFrm::TMobsFrm(TComponent* owner) : T_KeyForm(owner, QStringLiteral("MobsFrm"))
{
    SetCaption(MobsFormCaption);
    SetDialogLook(*this, 640, 440);
    SetBorderStyle(bsSizeable);
    SetPosition(poOwnerFormCenter);
    auto* paButtons = new TPanel(this, QStringLiteral("paButtons"), QString());
    paButtons->SetAlign(alBottom);
    paButtons->SetHeight(36);
    paButtons->SetBevelOuter(bvNone);
    btAdd = new TButton(paButtons, QStringLiteral("btAdd"), QStringLiteral("&Add..."));
    btAdd->SetBounds(6, 6, 75, 24);
    btTools = new TButton(paButtons, QStringLiteral("btTools"), QStringLiteral("&Tools"));
    btTools->SetBounds(86, 6, 75, 24);
    btNotes = new TButton(paButtons, QStringLiteral("btNotes"), QStringLiteral("&Notes..."));
    btNotes->SetBounds(166, 6, 75, 24);
    lblRebuilding = MobsLabel(paButtons, QStringLiteral("Rebuilding Stock Numbers"), 250, 10, 160, QStringLiteral("lblRebuilding"));
    lblRebuilding->SetVisible(false);
    pbRebuild = new TProgressBar(paButtons, QStringLiteral("pbRebuild"));
    pbRebuild->SetBounds(414, 10, 130, 16);
    pbRebuild->SetVisible(false);
    btClose = new TButton(paButtons, QStringLiteral("btClose"), QStringLiteral("&Close"));
    btClose->SetBounds(558, 6, 75, 24);
    btClose->SetAnchors(TAnchors() << akRight << akTop);
    btClose->SetModalResult(mrOk);
    btClose->SetCancel(true);

    auto* paDetail = new TPanel(this, QStringLiteral("paDetail"), QString());
    paDetail->SetAlign(alRight);
    paDetail->SetWidth(330);
    paDetail->SetBevelOuter(bvNone);
    paHeader = new TPanel(paDetail, QStringLiteral("paHeader"), QString());
    paHeader->SetBounds(6, 6, 318, 26);
    paHeader->SetColor(clYellow);
    lblViewOnly = MobsLabel(paDetail, QStringLiteral(" View Mode Only "), 6, 38, 150, QStringLiteral("lblViewOnly"));
    MobsLabel(paDetail, QStringLiteral("Category"), 6, 62, 100);
    lblCategory = MobsLabel(paDetail, QString(), 110, 62, 214, QStringLiteral("lblCategory"));
    MobsLabel(paDetail, QStringLiteral("Sub Category"), 6, 86, 100);
    lblSubCategory = MobsLabel(paDetail, QString(), 110, 86, 214, QStringLiteral("lblSubCategory"));
    MobsLabel(paDetail, QStringLiteral("Sex"), 6, 110, 100);
    lblSex = MobsLabel(paDetail, QString(), 110, 110, 214, QStringLiteral("lblSex"));
    lblYearCaption = MobsLabel(paDetail, ProgramFlags.OrvaneCompanyFlag ? QStringLiteral("Season Born") : QStringLiteral("Year Born"), 6, 134, 100);
    lblYear = MobsLabel(paDetail, QString(), 110, 134, 214, QStringLiteral("lblYear"));
    MobsLabel(paDetail, QStringLiteral("Co&mmon Name"), 6, 162, 100);
    edNickName = new TEdit(paDetail, QStringLiteral("edNickName"));
    edNickName->SetBounds(110, 158, 200, 22);
    edNickName->SetMaxLength(20);
    MobsLabel(paDetail, QStringLiteral("Start Number"), 6, 190, 100);
    lblNumStart = MobsLabel(paDetail, QString(), 110, 190, 214, QStringLiteral("lblNumStart"));
    MobsLabel(paDetail, QStringLiteral("Original Creation Date"), 6, 214, 130);
    lblCreated = MobsLabel(paDetail, QString(), 140, 214, 184, QStringLiteral("lblCreated"));
    cbAgistment = new TCheckBox(paDetail, QStringLiteral("cbAgistment"), QStringLiteral("Mob is on agistment (they belong to another farmer)"));
    cbAgistment->SetBounds(6, 240, 318, 20);
    cbCurrent = new TCheckBox(paDetail, QStringLiteral("cbCurrent"), QStringLiteral("Mob is c&urrently visible in Data Entry Pick Lists"));
    cbCurrent->SetBounds(6, 264, 318, 20);
    btSave = new TButton(paDetail, QStringLiteral("btSave"), QStringLiteral("&Save"));
    btSave->SetBounds(6, 294, 75, 24);
    btCancelEdit = new TButton(paDetail, QStringLiteral("btCancelEdit"), QStringLiteral("Ca&ncel"));
    btCancelEdit->SetBounds(86, 294, 75, 24);

    outMobs = new TMultiOutline(this, QStringLiteral("outMobs"));
    outMobs->SetAlign(alClient);

    ToolsMenu = new TPopupMenu(this, QStringLiteral("ToolsMenu"));
    // Creates a menu item, adds it to the tools menu and ties it to the handler, which is copied
    // into the event and so outlives this call.
    const auto item = [this](const char* name, const QString& caption, std::function<void()> handler) {
        auto* i = new TMenuItem(this, QString::fromLatin1(name), caption);
        ToolsMenu->Items()->Add(i);
        // The menu runs its handler as every event runs: an error is shown, an abort is silent.
        i->OnClick = [handler](TObject*) { handler(); };
        return i;
    };
    DeleteMob1 = item("DeleteMob1", QStringLiteral("&Delete A Mob"), [this] { DeleteClick(); });
    ChangeMob1 = item("ChangeMob1", QStringLiteral("&Change Mob Details"), [this] { ChangeClick(); });
    Categories1 = item("Categories1", QStringLiteral("&Livestock Categories Maintenance"), [this] { CategoriesClick(); });

    // These controls depend on the right alone and are set once. Those that also depend on the
    // selection are set in ShowSelected.
    const bool write = WriteRight();
    btAdd->SetEnabled(write);
    cbCurrent->SetEnabled(write);
    btSave->SetEnabled(write);
    btCancelEdit->SetEnabled(write);
    lblViewOnly->SetVisible(!write);

    // Buttons run their handlers as every event runs: an error is shown, an abort is silent.
    const auto guarded = [](std::function<void()> handler) { return [handler](TObject*) { handler(); }; };
    btAdd->OnClick = guarded([this] { AddClick(); });
    btNotes->OnClick = guarded([this] { NotesClick(); });
    btTools->OnClick = guarded([this] {
        // A selected category heading is enough to open the menu, because category maintenance
        // works without a mob. ShowSelected has already disabled the delete and change items in
        // that case.
        if (!SelectedMob() && outMobs->SelectedItem() <= 0) {
            ShowInfoMessage(QStringLiteral("Livestock Mob Configuration"), QStringLiteral("Please Note"),
                            QStringLiteral("Please select a %1 before proceeding.").arg(QStringLiteral("Mob")));
            return;
        }
        const QPoint p = btTools->ClientToScreen(QPoint(0, btTools->Height()));
        ToolsMenu->Popup(p.x(), p.y());
    });
    btSave->OnClick = guarded([this] { SaveEdits(); });
    btCancelEdit->OnClick = guarded([this] {
        // The flag goes down first, then the stored row is read again over the typed values, so
        // nothing of the edit is left to be saved.
        FEditing = false;
        ShowSelected();
    });
    // ShowSelected fills these same controls, and FLoading keeps the events that this raises from
    // being taken for the user's edits.
    const auto edited = [this](TObject*) {
        if (!FLoading)
            FEditing = true;
    };
    edNickName->OnChange = edited;
    cbAgistment->OnClick = edited;
    cbCurrent->OnClick = edited;
    outMobs->OnClick = [this](TObject*) {
        try {
            // The outline has already moved on, but the typed values belong to the mob shown
            // before the click. SaveEdits writes them under FShownMob, so they do not land on the
            // newly clicked mob.
            if (FEditing)
                SaveEdits();
            ShowSelected();
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            ShowMessage(QStringLiteral("Error: %1 occurred in outMobs.OnClick..").arg(QString::fromUtf8(e.what())));
        }
    };
    outMobs->OnDblClick = guarded([this] {
        if (SelectedMob())
            ChangeClick();
    });
    OnCloseQuery = [this](TObject*, bool& canClose) {
        // Set before the work starts, so an error or an abort while saving or rebuilding is dealt
        // with below and does not keep the form open.
        canClose = true;
        try {
            if (FEditing)
                SaveEdits();
            // Runs after the save, while the form and its progress bar still exist.
            RunCloseWork();
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            ShowError(e, QStringLiteral("Livestock Mobs Setup and Configuration Form Destroy"));
        }
    };
    FillList(-1);
    // The first mob (the entry after the first category).
    if (outMobs->GetItemCount() >= 2)
        outMobs->SetSelectedItem(2);
    else if (outMobs->GetItemCount() == 1)
        outMobs->SetSelectedItem(1);
    // FillList showed the selection as it was before the first mob was picked, so the details are
    // shown again.
    ShowSelected();
    SetActiveControl(outMobs);
    DoCreate();
}

// The body runs while the outline still exists, which ClearMobList needs. The diary is validated
// once here for the whole session, not after each change. Errors are caught because an exception
// leaving a destructor would end the program.
TMobsFrm::~TMobsFrm()
{
    try {
        ClearMobList(outMobs);
        if (Modified)
            ValidateLivestockDiary(false, false, true, 0);
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Livestock Mobs Setup and Configuration Form Destroy"));
    }
}

bool TMobsFrm::WriteRight() const
{
    return MobsWriteRight();
}

// Keeps the earliest date from which numbers need rebuilding, with 0 meaning none is pending.
// After calls with 10 March, 3 March and 20 March it holds 3 March, so one rebuild covers the
// three changes.
void TMobsFrm::LowerRebuildFrom(TDateTime date)
{
    if (RebuildFrom <= 0 || date < RebuildFrom)
        RebuildFrom = std::floor(double(date));
}

void TMobsFrm::FillList(int selectMobID)
{
    FLoading = true;
    FillMobCategoryOutline(outMobs);
    outMobs->FullExpand();
    FLoading = false;
    // Callers pass -1 when there is no mob to return to, for instance after a deletion; the
    // selection is then left as the refilled outline has it.
    if (selectMobID > 0) {
        const int index = FindMobInOutline(outMobs, selectMobID);
        if (index > 0)
            outMobs->SetSelectedItem(index);
    }
    // Whatever was typed and not saved is given up here, as ShowSelected overwrites the controls.
    // SaveEdits therefore writes its values before it calls this method.
    FEditing = false;
    ShowSelected();
}

// Outline indexes start at 1, so 0 or less means no selection. A category heading, or an entry
// without a positive MobID, gives nullptr. The pointer belongs to the outline's entry, so callers
// keep the ID and not the pointer across FillList.
TMobListObj* TMobsFrm::SelectedMob()
{
    const int index = outMobs->GetItemCount() > 0 ? outMobs->SelectedItem() : 0;
    if (index <= 0)
        return nullptr;
    auto* entry = dynamic_cast<TMobListObj*>(outMobs->Items(index)->Data);
    return entry && entry->MobID > 0 ? entry : nullptr;
}

void TMobsFrm::ShowSelected()
{
    FLoading = true;
    // The guard lowers the flag on the early returns and on an exception too. If it stayed up,
    // later edits by the user would go unnoticed and unsaved.
    const auto done = qScopeGuard([this] { FLoading = false; });
    // The commands start disabled and are enabled at the end, once the row has been found, so a
    // heading or a vanished mob leaves them off.
    btNotes->SetEnabled(false);
    DeleteMob1->SetEnabled(false);
    ChangeMob1->SetEnabled(false);
    TMobListObj* mob = SelectedMob();
    // With -1 SaveEdits refuses to write, so nothing can be saved to a mob that is no longer
    // shown.
    FShownMob = -1;
    const int index = outMobs->GetItemCount() > 0 ? outMobs->SelectedItem() : 0;
    if (!mob) {
        if (index > 0)
            paHeader->SetCaption(outMobs->Items(index)->Text() + QStringLiteral("..."));
        return;
    }
    // A caption takes a single "&" as the mark of a shortcut letter, so it is doubled: "A&B"
    // becomes "A&&B" and is displayed as "A&B".
    paHeader->SetCaption(QString(mob->MobCode).replace(QLatin1Char('&'), QStringLiteral("&&")));
    // The row is read from the table on every call, so the panel shows what is stored now; just
    // the code, the category and the sub-category come from the outline's entry.
    auto q = OpenQuery(QStringLiteral("SELECT * FROM LS_MobsList WHERE MobID = :MobID"), {{"MobID", mob->MobID}}, ooReRaise);
    if (q->IsEmpty())
        return;
    FShownMob = mob->MobID;
    lblCategory->SetCaption(QStringLiteral("%1 [%2]").arg(mob->Category).arg(mob->CatID));
    lblSubCategory->SetCaption(QStringLiteral("%1 [%2]").arg(mob->SubCategory, mob->SubCatID));
    lblSex->SetCaption(SexCodeToName(LsRows::Text(q.get(), "Sex")));
    const QString year = LsRows::Text(q.get(), "YearBorn").trimmed();
    lblYear->SetCaption(year == QLatin1String("MX") ? MobsMixedText : year);
    edNickName->SetText(LsRows::Text(q.get(), "NickName"));
    lblNumStart->SetCaption(QString::number(LsRows::Integer(q.get(), "NumStart")));
    // LstUpdate holds the creation date: AddClick and ChangeClick store the dialog's date in it.
    // Without a date the label is left empty.
    const TDateTime created = LsRows::Date(q.get(), "LstUpdate");
    lblCreated->SetCaption(created > 0 ? DateToStr(created) : QString());
    cbAgistment->SetChecked(LsRows::Flag(q.get(), "OnAgistment"));
    cbCurrent->SetChecked(LsRows::Flag(q.get(), "Current"));
    const bool write = WriteRight();
    // Firm mode locks the common name even for a user with the write right.
    edNickName->SetReadOnly(!(write && !MobsFirmMode()));
    cbAgistment->SetEnabled(write);
    btNotes->SetEnabled(true);
    // The "(*)" tells that the mob has notes; notes made of blanks alone count as none.
    btNotes->SetCaption(LsRows::Text(q.get(), "Notes").trimmed().isEmpty() ? QStringLiteral("&Notes...") : QStringLiteral("&Notes (*)..."));
    DeleteMob1->SetEnabled(write);
    ChangeMob1->SetEnabled(write);
    FEditing = false;
}

void TMobsFrm::SaveEdits()
{
    if (!FEditing || FShownMob <= 0)
        return;
    // Lowered before the write, so an update that fails is reported once and not tried again at
    // the next click or at closing.
    FEditing = false;
    // Copied because FillList runs ShowSelected, which sets FShownMob anew.
    const int mob = FShownMob;
    try {
        ExecuteSQL(QStringLiteral("UPDATE LS_MobsList SET NickName = :NickName, OnAgistment = :OnAgistment, [Current] = :Current WHERE MobID = :MobID"),
                   {{"NickName", edNickName->Text().trimmed()}, {"OnAgistment", cbAgistment->Checked()}, {"Current", cbCurrent->Checked()}, {"MobID", mob}});
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("kxPanel1 Exit - posting changes to Mob"));
        return;
    }
    Modified = true;
    FillList(mob);
}

void TMobsFrm::AddClick()
{
    if (!WriteRight())
        return;
    TMobDetails details;
    details.Created = Date();
    // Suggests the symbol last confirmed in this dialog, or "5" if none has been stored.
    details.MapSymbol = GetConfigString(clDataset, QStringLiteral("LSMapSymbol"), QStringLiteral("5"));
    TAddFrm dialog(this, false, details);
    if (dialog.ShowModal() != mrOk)
        return;
    const TMobDetails d = dialog.Details();
    const int client = CurrentClientID();
    int mobID = 0;
    {
        TDatabase* db = MobsDatabase();
        // The mob's row, its first event and its statistics belong to one transaction, so that a
        // mob is not stored without the records that carry its number.
        TTransactionScope transaction(db, StartWriteTransaction(db));
        // Drawn up front because the row and the event records below share it.
        mobID = GetNextPrimaryID();
        // The condition is there to fetch no rows: the live query is wanted just for appending the
        // new one.
        auto q = OpenQuery(QStringLiteral("SELECT * FROM LS_MobsList WHERE MobID = -999"), ooLive | ooReRaise);
        q->Append();
        LsRows::StampNewRow(q.get());
        LsRows::SetInteger(q.get(), "MobID", mobID);
        LsRows::SetText(q.get(), "MobCode", d.MobCode);
        LsRows::SetText(q.get(), "Sex", SexNameToCode(d.Sex));
        // The dialog's "Mixed" is stored as "MX", and ShowSelected and ChangeClick turn it back
        // for display.
        LsRows::SetText(q.get(), "YearBorn", d.YearBorn == MobsMixedText ? QStringLiteral("MX") : d.YearBorn);
        LsRows::SetInteger(q.get(), "CatID", d.CatID);
        LsRows::SetText(q.get(), "SubCatID", d.SubCatID);
        LsRows::SetText(q.get(), "Tag", StoredTag(d.Tag));
        LsRows::SetText(q.get(), "NickName", d.Nickname);
        LsRows::SetFlag(q.get(), "Current", true);
        LsRows::SetInteger(q.get(), "NumStart", d.NumStart);
        LsRows::SetDate(q.get(), "LstUpdate", d.Created);
        LsRows::SetText(q.get(), "MapSymbol", d.MapSymbol.isEmpty() ? QStringLiteral("5") : d.MapSymbol);
        LsRows::SetInteger(q.get(), "MapColor", WindowTextColorValue);
        LsRows::SetFlag(q.get(), "InvolveSA", true);
        q->Post();
        // The mob enters the yards with its start number, as the first event of a job of its own.
        glsWizardData.JobNo = GetNextPrimaryID();
        glsWizardData.SetSequence(GetNextPrimaryID());
        CreateNewMob(-1, mobID, d.Nickname, d.Created, d.NumStart, QStringLiteral("#"), glsWizardData.JobNo, glsWizardData.Sequence, client, 0, 0);
        TLSMobStatistics stats;
        // The three numbers start out equal: a mob started with 50 head gets a correction of 50, a
        // tally of 50 and an addition of 50.
        stats.Corrections = d.NumStart;
        stats.CurrentMobTally = d.NumStart;
        stats.Add = d.NumStart;
        stats.Group = d.Nickname;
        // ChangeClick finds this record again by the same activity number, 1154, and the job
        // number, so both places have to change together.
        UpdateMobStatistics(glsWizardData.JobNo, glsWizardData.Sequence, 1154, d.Created, mobID, -1, stats, client);
        transaction.Commit();
    }
    SetConfigString(clDataset, QStringLiteral("LSMapSymbol"), d.MapSymbol.isEmpty() ? QStringLiteral("5") : d.MapSymbol);
    // Reached after the commit, so an add that fails asks for no rebuild. A date already pending
    // stays if it is earlier.
    LowerRebuildFrom(d.Created);
    Modified = true;
    FillList(mobID);
}

void TMobsFrm::ChangeClick()
{
    TMobListObj* mob = SelectedMob();
    if (!mob || !WriteRight())
        return;
    // The mob is looked up by its code without regard to case, and the ID used from here on is the
    // one of the row found.
    auto row = OpenQuery(QStringLiteral("SELECT * FROM LS_MobsList WHERE UPPER(MobCode) = UPPER(:MobCode)"), {{"MobCode", mob->MobCode.trimmed()}}, ooReRaise);
    if (row->IsEmpty())
        return;
    const int mobID = LsRows::Integer(row.get(), "MobID");
    // The dialog selects its entries by displayed words, so the stored category ID, sex letter and
    // "MX" are translated before it opens.
    TMobDetails details;
    details.CatID = LsRows::Integer(row.get(), "CatID");
    details.Category = GetCategoryName(details.CatID);
    details.SubCatID = LsRows::Text(row.get(), "SubCatID").trimmed();
    details.SubCategory = GetSubCategoryName(details.Category, details.SubCatID);
    details.MobCode = LsRows::Text(row.get(), "MobCode");
    details.Sex = SexCodeToName(LsRows::Text(row.get(), "Sex"));
    const QString year = LsRows::Text(row.get(), "YearBorn").trimmed();
    details.YearBorn = year == QLatin1String("MX") ? MobsMixedText : year;
    details.Tag = LsRows::Text(row.get(), "Tag");
    details.Nickname = LsRows::Text(row.get(), "NickName");
    details.NumStart = LsRows::Integer(row.get(), "NumStart");
    details.Created = LsRows::Date(row.get(), "LstUpdate");
    details.MapSymbol = LsRows::Text(row.get(), "MapSymbol");
    // A mob stored without a symbol is offered the last one confirmed, as a new mob would be.
    if (details.MapSymbol.isEmpty())
        details.MapSymbol = GetConfigString(clDataset, QStringLiteral("LSMapSymbol"), QStringLiteral("5"));
    TAddFrm dialog(this, true, details);
    if (dialog.ShowModal() != mrOk)
        return;
    const TMobDetails d = dialog.Details();
    try {
        // These exceptions are thrown before the transaction starts and end in the handler below,
        // which reports them and shows the stored values again.
        if (d.CatID < 1)
            throw Exception(QStringLiteral("Adding New Mob\n\nError: Invalid category id returned.."));
        if (d.SubCatID.isEmpty())
            throw Exception(QStringLiteral("Adding New Mob\n\nError: Invalid sub-category id returned.."));
        TDatabase* db = MobsDatabase();
        TTransactionScope transaction(db, StartWriteTransaction(db));
        // The row is fetched again by ID after the dialog has closed, this time as a live query,
        // since it may have been deleted while the dialog was open.
        auto q = OpenQuery(QStringLiteral("SELECT * FROM LS_MobsList WHERE MobID = :MobID"), {{"MobID", mobID}}, ooLive | ooReRaise);
        if (q->IsEmpty())
            throw Exception(QStringLiteral("Adding New Mob\n\nError: Can't find record for mobcode :") + details.MobCode);
        q->Edit();
        LsRows::SetInteger(q.get(), "CatID", d.CatID);
        LsRows::SetText(q.get(), "SubCatID", d.SubCatID);
        LsRows::SetText(q.get(), "Sex", SexNameToCode(d.Sex));
        LsRows::SetText(q.get(), "YearBorn", d.YearBorn == MobsMixedText ? QStringLiteral("MX") : d.YearBorn);
        LsRows::SetText(q.get(), "NickName", d.Nickname);
        LsRows::SetInteger(q.get(), "NumStart", d.NumStart);
        LsRows::SetDate(q.get(), "LstUpdate", d.Created);
        LsRows::SetText(q.get(), "Tag", StoredTag(d.Tag));
        LsRows::SetText(q.get(), "MobCode", d.MobCode);
        LsRows::SetText(q.get(), "MapSymbol", d.MapSymbol);
        LsRows::SetFlag(q.get(), "InvolveSA", true);
        q->Post();
        // A mob whose history is its creation alone carries the change into its creation records.
        auto history = OpenQuery(QStringLiteral("SELECT COUNT(MobID) AS N, MIN(JobNo) AS J FROM LS_StkdPdks WHERE PdkID <> -99 AND MobID = :MobID"),
                                 {{"MobID", mobID}}, ooReRaise);
        // With a single row, MIN(JobNo) is the job that created the mob. With two or more the mob
        // has moved since, and its event records keep their dates and numbers.
        if (LsRows::Integer(history.get(), "N") == 1) {
            const int job = LsRows::Integer(history.get(), "J");
            // Group is an SQL word, as Add is in the next statement, so the column names stand in
            // brackets. The date is passed as a number marked ftDateTime.
            ExecuteSQL(QStringLiteral("UPDATE LS_StkdPdks SET TheDate = :TheDate, [Group] = :Grp WHERE MobID = :MobID"),
                       {{"TheDate", double(d.Created), ftDateTime}, {"Grp", d.Nickname.trimmed()}, {"MobID", mobID}});
            // Matches what AddClick wrote: activity 1154 in the creating job. Corrections and Add
            // both take the new start number, and rows with an empty or negative correction are
            // left alone.
            ExecuteSQL(QStringLiteral("UPDATE LS_MobStats SET TheDate = :TheDate, [Group] = :Grp, Corrections = :N1, [Add] = :N2 WHERE MobID = :MobID AND "
                                      "JobNo = :JobNo AND ActivityID = 1154 AND Corrections IS NOT NULL AND Corrections >= 0"),
                       {{"TheDate", double(d.Created), ftDateTime},
                        {"Grp", d.Nickname.trimmed()},
                        {"N1", d.NumStart},
                        {"N2", d.NumStart},
                        {"MobID", mobID},
                        {"JobNo", job}});
            RebuildFrom = d.Created;
        }
        transaction.Commit();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Change Mob Details"));
        // The outline and the panel go back to the stored values, so nothing on screen suggests
        // that the change was kept.
        FillList(mobID);
        return;
    }
    Modified = true;
    FillList(mobID);
}

void TMobsFrm::DeleteClick()
{
    TMobListObj* mob = SelectedMob();
    if (!mob || !WriteRight())
        return;
    // Copied because the ID is still needed after the deletes and for the refill when one fails.
    const int mobID = mob->MobID;
    QString text = QStringLiteral("\nAre you sure you wish to delete mob ...\n\n%1 : %2\n\nPlease note: If you select \"Yes\" then all records for this mob "
                                  "will be permanently removed.")
                       .arg(mob->MobCode, mob->Nickname);
    if (ProgramOptions.IndividualAnimalsInUse)
        text += QStringLiteral("\n\nAll identified animals in this mob will be unassociated from this mob.");
    text += QStringLiteral("\n\nDo you wish to continue?");
    // The first of two questions. The second comes after the deletes, inside the open transaction,
    // when the number of records is known.
    if (AskYesNoCancel(QStringLiteral("Livestock Configuration"), QStringLiteral("Confirmation"), text) != mrYes)
        return;
    bool committed = false;
    try {
        TCursorGuard busy;
        TDatabase* db = MobsDatabase();
        TTransactionScope transaction(db, StartWriteTransaction(db));
        const TSQLParams m{{"MobID", mobID}};
        // The animals themselves are kept: they are taken out of the mob and its paddock by
        // setting both IDs to -99.
        ExecuteSQL(QStringLiteral("UPDATE SA_AllAnimals SET MobID = -99, PdkID = -99 WHERE (MobID = :MobID)"), m);
        if (NoticesEnabled())
            DeleteSANsForMob(mobID);
        // Confirms that the transaction is still open after the notices have been dealt with,
        // before the direct deletes begin.
        transaction.CheckOpen();
        // The batches are found through LS_MobRecs, so they must go before the loop empties that
        // table; afterwards the subquery would find nothing.
        ExecuteSQL(QStringLiteral("DELETE FROM ChemRecsBatch WHERE BatchID IN (SELECT BatchID FROM LS_MobRecs WHERE MobID = :MobID AND BatchID IS NOT NULL)"), m);
        int removed = 0;
        for (const char* table : {"LS_Moves", "LS_StkdPdks", "LS_MobStats", "LS_MobRecs", "LS_Splits", "LS_Harvest", "LS_MateSires", "LS_MobsList"}) {
            const QString name = QLatin1String(table);
            // Counted before each delete. Three moves, two statistics rows and the mob's own row
            // give 6; the batches and the detached animals are not in the number.
            removed += GetValueFromSQL(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE MobID = :MobID").arg(name), m, Variant(0)).toInt();
            ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE MobID = :MobID").arg(name), m);
        }
        // Anything but yes ends the block without a Commit, and the deletes made so far are not
        // kept. With nothing counted the question is not asked and nothing is committed either.
        if (removed > 0 && AskYesNo(Caption(), QStringLiteral("Confirmation"),
                                    QStringLiteral("The number of records that will be removed from %1 is\n\n%2\n\nDo you wish to proceed?")
                                        .arg(Application->Title())
                                        .arg(removed)) == mrYes) {
            transaction.Commit();
            committed = true;
        }
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Livestock Mobs List Delete"));
        FillList(mobID);
        return;
    }
    // After a refusal the mob is still there, so the list stays as it is and no diary check is
    // asked for.
    if (committed) {
        Modified = true;
        FillList(-1);
    }
}

void TMobsFrm::CategoriesClick()
{
    const int index = outMobs->GetItemCount() > 0 ? outMobs->SelectedItem() : 0;
    QString category;
    int keep = -1;
    // The maintenance form gets the category of the selected entry, be it a mob or a heading, and
    // an empty text if nothing is selected. FillList ignores an ID of 0 or less, so a heading's
    // entry needs no test here.
    if (index > 0)
        if (auto* entry = dynamic_cast<TMobListObj*>(outMobs->Items(index)->Data)) {
            category = entry->Category;
            keep = entry->MobID;
        }
    if (ShowLivestockCategoriesMaintenance(category)) {
        Modified = true;
        FillList(keep);
    }
}

void TMobsFrm::NotesClick()
{
    TMobListObj* mob = SelectedMob();
    // ShowSelected disables the button without a mob; the test guards the method for other ways of
    // calling it.
    if (!mob) {
        ShowInfoMessage(QStringLiteral("Livestock Mob Configuration"), QStringLiteral("Please Note"),
                        QStringLiteral("Please select a %1 before proceeding.").arg(QStringLiteral("Mob")));
        return;
    }
    const bool write = WriteRight();
    auto q = OpenQuery(QStringLiteral("SELECT * FROM LS_MobsList WHERE MobID = :MobID"), {{"MobID", mob->MobID}}, ooLive | ooReRaise);
    if (q->IsEmpty())
        return;
    // Without the write right nothing is posted: the second condition sends a changed row to the
    // Cancel below.
    if (EditRecordNotes(q.get(), 0, write) && write) {
        // In browse state the row has no pending change, so there is nothing to post.
        if (q->State() != dsBrowse) {
            // Notes made of blanks alone are stored as null.
            if (q->FieldByName("Notes")->AsString().trimmed().isEmpty())
                q->FieldByName("Notes")->Clear();
            q->Post();
        }
    } else if (q->State() != dsBrowse) {
        q->Cancel();
    }
    // Reads the row again so that the "(*)" on the Notes button matches what was just stored.
    ShowSelected();
}

void TMobsFrm::RunCloseWork()
{
    // No change since the form opened has set a date, so closing needs no rebuild.
    if (RebuildFrom <= 0)
        return;
    lblRebuilding->SetVisible(true);
    pbRebuild->SetVisible(true);
    // The guard hides the label and the bar even if the rebuild raises an error.
    const auto hide = qScopeGuard([this] {
        lblRebuilding->SetVisible(false);
        pbRebuild->SetVisible(false);
    });
    const TDateTime from = RebuildFrom;
    // Cleared before the rebuild starts, so a second close request does not run the same work
    // again.
    RebuildFrom = 0;
    RebuildStockedPaddocks(0, nullptr, pbRebuild, from, lblRebuilding, true, false);
}

// Returns after the whole sequence has run: closing saves pending edits and rebuilds the numbers,
// then the form's destruction validates the diary if anything was modified.
void ShowMobsConfiguration()
{
    TMobsFrm form(nullptr);
    form.ShowModal();
}
