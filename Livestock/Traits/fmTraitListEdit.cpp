// The Trait Item dialog: a trait's definition, its list items and what a change of them or of its
// range does to the records already taken.

#include "Livestock/Traits/TraitForms.h"
#include "Livestock/Traits/TraitRules.h"

#include "Animals/sa_FormUtils.h"

#include "Animals/sa_Traits.h"
#include "Shared/Shell/BaseForms.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/sa_DataMod.h"
#include "Shared/MultiClient/MultiClient.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/Spin.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QRegularExpressionValidator>

namespace {

// Edits the definition of a single trait and carries changes of its list items or range through to
// the records that use it. AddTraitItem and EditTraitItem run the form modally and return the
// saved long name after mrOk. The constructor builds and wires the controls, then Load sets
// defaults or reads the stored row, keeping the original name, items and range for later
// comparison. OK runs Checks, which can refuse or ask for confirmation, and only then Save, which
// writes the row in a transaction. The position of a code in this list is the type number used
// throughout the form.
const QStringList TypeCodes = {QStringLiteral("N"), QStringLiteral("T"), QStringLiteral("L"), QStringLiteral("B"), QStringLiteral("D")};

// Upper-cases a letter typed at the start of a word.
void CapitaliseWords(TEdit* edit)
{
    // The key is changed in place before it reaches the text. With "Birth " typed and the cursor
    // at 6, the character at 5 is a space, so "w" becomes "W". Other letters stay as typed, so
    // capitals inside a word are kept.
    edit->OnKeyPress = [edit](TObject*, QChar& key) {
        const int at = edit->cursorPosition();
        if (key.isLetter() && (at == 0 || edit->text().at(at - 1) == QLatin1Char(' ')))
            key = key.toUpper();
    };
}

// Returns the label so that callers can keep those that must later be hidden or disabled; for
// fixed captions the result is ignored.
TLabel* AddCaption(TForm* form, const QString& name, const QString& text, int left, int top, int width = 120)
{
    auto* label = new TLabel(form, name, text);
    label->SetBounds(left, top, width, 16);
    return label;
}

// The list of a trait's items, which takes Enter to edit the selected item.
class TListItemsBox : public TListBox {
public:
    using TListBox::TListBox;
    // Enter is claimed only while an item is selected, the same test as in the OnKeyDown handler.
    // Otherwise the base class decides, and OK is the form's default button.
    bool WantsKey(Word key) const override { return (key == VK_RETURN && ItemIndex() >= 0) || TListBox::WantsKey(key); }
};

class TfmTraitListEdit : public T_KeyForm {
public:
    // A negative traitID means a new trait. FAdding is settled here because the title and Load
    // already depend on it.
    TfmTraitListEdit(int traitID)
        : T_KeyForm(nullptr, QStringLiteral("fmTraitListEdit")), FTraitID(traitID), FAdding(traitID < 0)
    {
        SetCaption(QStringLiteral("Trait Item"));
        SetDialogLook(*this, 470, 560);
        SetPosition(poOwnerFormCenter);
        pnlTitle = new TPanel(this, QStringLiteral("pnlTitle"), FAdding ? QStringLiteral("Add Trait Item") : QStringLiteral("Edit Trait Item"));
        pnlTitle->SetBounds(0, 0, 470, 28);
        AddCaption(this, QStringLiteral("lblLongName"), QStringLiteral("Long Name"), 12, 42);
        edtLongName = new TEdit(this, QStringLiteral("edtLongName"));
        edtLongName->SetBounds(140, 38, 310, 22);
        edtLongName->SetMaxLength(50);
        CapitaliseWords(edtLongName);
        AddCaption(this, QStringLiteral("lblShortName"), QStringLiteral("Short Name"), 12, 68);
        edtShortName = new TEdit(this, QStringLiteral("edtShortName"));
        edtShortName->SetBounds(140, 64, 90, 22);
        edtShortName->SetMaxLength(8);
        AddCaption(this, QStringLiteral("lbl8Chars"), QStringLiteral("(8 characters)"), 240, 68, 100);
        AddCaption(this, QStringLiteral("lblTraitType"), QStringLiteral("Trait Type"), 12, 94);
        cbxTraitType = new TComboBox(this, QStringLiteral("cbxTraitType"));
        cbxTraitType->SetStyle(csDropDownList);
        cbxTraitType->SetBounds(140, 90, 150, 22);
        // The items are added in the order of TypeCodes, so an ItemIndex is also an index into
        // that list: 0 is "N" and 2 is "L". TypeIndex, LayoutByType and Save rely on this, so a
        // new code belongs at the end.
        for (const QString& code : TypeCodes)
            cbxTraitType->Items().Add(TraitTypeName(code));
        // Shares its place with the combo box: a new trait shows the box, while an existing one
        // shows its type as plain text, since the type is fixed once the trait is stored.
        lblTraitTypeText = new TLabel(this, QStringLiteral("lblTraitTypeText"), QString());
        lblTraitTypeText->SetBounds(140, 94, 150, 16);
        // Numeric traits.
        lblDecimalPlaces = AddCaption(this, QStringLiteral("lblDecimalPlaces"), QStringLiteral("Decimal Places"), 12, 122);
        spnDecimalPlaces = new TSpinEdit(this, QStringLiteral("spnDecimalPlaces"));
        spnDecimalPlaces->SetBounds(140, 118, 50, 22);
        spnDecimalPlaces->SetMinValue(0);
        spnDecimalPlaces->SetMaxValue(3);
        lblRangeFrom = AddCaption(this, QStringLiteral("lblRangeFrom"), QStringLiteral("Range From"), 12, 148);
        edtRangeFrom = new TEdit(this, QStringLiteral("edtRangeFrom"));
        edtRangeFrom->SetBounds(140, 144, 80, 22);
        lblRangeTo = AddCaption(this, QStringLiteral("lblRangeTo"), QStringLiteral("to"), 228, 148, 20);
        edtRangeTo = new TEdit(this, QStringLiteral("edtRangeTo"));
        edtRangeTo->SetBounds(252, 144, 80, 22);
        for (TEdit* edit : {edtRangeFrom, edtRangeTo}) {
            edit->setAlignment(Qt::AlignRight);
            // Allows an optional minus, digits, and a point or comma with up to four decimals:
            // "-12,5" is accepted, "1.23456" is not. Each part is optional, so an empty box also
            // passes here and is caught by Checks when the range is applied. The validator has the
            // edit as its parent and is deleted with it.
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*([.,]\\d{0,4})?")), edit));
        }
        chkApplyRange = new TCheckBox(this, QStringLiteral("chkApplyRange"), QStringLiteral("Apply Range"));
        chkApplyRange->SetBounds(344, 146, 110, 20);
        lblUnit = AddCaption(this, QStringLiteral("lblUnit"), QStringLiteral("Unit"), 12, 174);
        edtUnit = new TEdit(this, QStringLiteral("edtUnit"));
        edtUnit->SetBounds(140, 170, 90, 22);
        edtUnit->SetMaxLength(15);
        // List traits.
        lblListItems = AddCaption(this, QStringLiteral("lblListItems"), QStringLiteral("List Items"), 12, 122);
        lbxListItems = new TListItemsBox(this, QStringLiteral("lbxListItems"));
        lbxListItems->SetBounds(140, 118, 220, 80);
        // A sorted list places an added item itself, so an item's index can change after an edit.
        lbxListItems->SetSorted(true);
        btnTools = new TButton(this, QStringLiteral("btnTools"), QStringLiteral("Tools"));
        btnTools->SetBounds(370, 118, 75, 25);
        popListItems = new TPopupMenu(this, QStringLiteral("popListItems"));
        mniAdd = new TMenuItem(this, QStringLiteral("mniAdd"), QStringLiteral("Add"));
        mniEdit = new TMenuItem(this, QStringLiteral("mniEdit"), QStringLiteral("Edit"));
        mniDelete = new TMenuItem(this, QStringLiteral("mniDelete"), QStringLiteral("Delete"));
        for (TMenuItem* item : {mniAdd, mniEdit, mniDelete})
            popListItems->Items()->Add(item);
        // Common rows.
        lblComment = AddCaption(this, QStringLiteral("lblComment"), QStringLiteral("Comment"), 12, 210);
        memComment = new TMemo(this, QStringLiteral("memComment"));
        memComment->SetBounds(140, 206, 310, 60);
        lblCreateType = AddCaption(this, QStringLiteral("lblEachAnimal"), QStringLiteral("Each animal can have"), 12, 280, 125);
        cbxCreateType = new TComboBox(this, QStringLiteral("cbxCreateType"));
        cbxCreateType->SetStyle(csDropDownList);
        cbxCreateType->SetBounds(140, 276, 100, 22);
        // The order matters: index 0 is saved as "S" and index 1 as "M".
        cbxCreateType->Items().Add(QStringLiteral("Single"));
        cbxCreateType->Items().Add(QStringLiteral("Multiple"));
        lblCreateTypeText = new TLabel(this, QStringLiteral("lblCreateTypeText"), QString());
        lblCreateTypeText->SetBounds(140, 280, 100, 16);
        AddCaption(this, QStringLiteral("lblRecords"), QStringLiteral("record(s) of this trait."), 248, 280, 200);
        AddCaption(this, QStringLiteral("lblExportName"), QStringLiteral("Name for Export File"), 12, 310, 125);
        edtExportName = new TEdit(this, QStringLiteral("edtExportName"));
        edtExportName->SetBounds(140, 306, 310, 22);
        edtExportName->SetMaxLength(50);
        chkIsCurrent = new TCheckBox(this, QStringLiteral("chkIsCurrent"), QStringLiteral("&Include in current data entry picklist?"));
        chkNotDeletable = new TCheckBox(this, QStringLiteral("chkNotDeletable"), QStringLiteral("&Do not allow this trait to be deleted"));
        chkUsedInClient = new TCheckBox(this, QStringLiteral("chkUsedInClient"), QStringLiteral("Trait used in this client?"));
        chkValidateOnImport = new TCheckBox(this, QStringLiteral("chkValidateOnImport"), QStringLiteral("Validate trait on Import?"));
        chkIARColumn = new TCheckBox(this, QStringLiteral("chkIARColumn"), QStringLiteral("IAR Main Column"));
        // This box and its heading edit stay hidden but still carry their values from Load to
        // Save, so removing them would lose those two columns.
        chkIARColumn->SetVisible(false);
        edtIARColumnHeading = new TEdit(this, QStringLiteral("edtIARColumnHeading"));
        edtIARColumnHeading->SetMaxLength(50);
        edtIARColumnHeading->SetVisible(false);
        int top = 338;
        // The rows are 24 apart, giving tops of 338, 362, 386 and 410. A box hidden later keeps
        // its slot, because nothing is moved up.
        for (TCheckBox* box : {chkIsCurrent, chkNotDeletable, chkUsedInClient, chkValidateOnImport}) {
            box->SetBounds(140, top, 310, 20);
            top += 24;
        }
        btnOK = new TButton(this, QStringLiteral("btnOK"), QStringLiteral("&OK"));
        btnOK->SetBounds(294, 528, 75, 25);
        btnOK->SetDefault(true);
        btnCancel = new TButton(this, QStringLiteral("btnCancel"), QStringLiteral("&Cancel"));
        btnCancel->SetBounds(375, 528, 75, 25);
        btnCancel->SetModalResult(mrCancel);
        btnCancel->SetCancel(true);

        cbxTraitType->OnChange = [this](TObject*) { LayoutByType(); };
        // The IAR column goes only with traits that allow a single record per animal, so choosing
        // Multiple unticks it. Save applies the same rule again.
        cbxCreateType->OnChange = [this](TObject*) {
            if (cbxCreateType->ItemIndex() == 1)
                chkIARColumn->SetChecked(false);
        };
        // Validation on import depends on an applied range, so taking the range away also takes
        // the validation away.
        chkApplyRange->OnClick = [this](TObject*) {
            EnableRange();
            if (!chkApplyRange->Checked())
                chkValidateOnImport->SetChecked(false);
        };
        // The counterpart of the rule above: ticking validation applies the range as well.
        // Unticking it drops the range only if both bounds are zero, meaning none was entered; a
        // range of 1 to 5 stays applied.
        chkValidateOnImport->OnClick = [this](TObject*) {
            if (chkValidateOnImport->Checked())
                chkApplyRange->SetChecked(true);
            else if (edtRangeFrom->Enabled() && SafeStrToFloat(edtRangeFrom->Text(), 0) == 0 && SafeStrToFloat(edtRangeTo->Text(), 0) == 0)
                chkApplyRange->SetChecked(false);
            EnableRange();
        };
        // A new trait's export name and column heading follow the long name as it is typed. An
        // existing trait keeps its own, because they may have been set differently.
        edtLongName->OnChange = [this](TObject*) {
            if (FAdding) {
                edtExportName->SetText(edtLongName->Text());
                edtIARColumnHeading->SetText(edtLongName->Text());
            }
        };
        btnTools->OnClick = [this](TObject*) {
            // The menu is shared by all selections, so its items are brought up to date just
            // before it opens. The point used is the lower left corner of the button.
            UpdateListActions();
            const QPoint p = btnTools->ClientToScreen(QPoint(0, btnTools->Height()));
            popListItems->Popup(p.x(), p.y());
        };
        mniAdd->OnClick = [this](TObject*) { AddListItem(); };
        mniEdit->OnClick = [this](TObject*) { EditListItem(); };
        mniDelete->OnClick = [this](TObject*) { DeleteListItem(); };
        lbxListItems->OnDblClick = [this](TObject*) { EditListItem(); };
        lbxListItems->OnKeyDown = [this](TObject*, Word& key, TShiftState) {
            // Insert works without a selection, while Enter and Delete need one. Any other key
            // returns early and keeps its value.
            if (key == VK_INSERT)
                AddListItem();
            else if (key == VK_RETURN && lbxListItems->ItemIndex() >= 0)
                EditListItem();
            else if (key == VK_DELETE && lbxListItems->ItemIndex() >= 0)
                DeleteListItem();
            else
                return;
            // Clearing the key marks it as handled, so that it has no further effect.
            key = 0;
        };
        btnOK->OnClick = [this](TObject*) { OKClick(); };
        // Load comes after the building and wiring, since it fills, hides and disables controls
        // that must exist by then.
        Load();
        SetActiveControl(edtLongName);
        DoCreate();
    }

    // The trimmed long name, set by Save after the commit and read by the callers after mrOk.
    QString SavedName;

    TPanel* pnlTitle = nullptr;
    TEdit *edtLongName = nullptr, *edtShortName = nullptr, *edtRangeFrom = nullptr, *edtRangeTo = nullptr, *edtUnit = nullptr, *edtExportName = nullptr,
          *edtIARColumnHeading = nullptr;
    TComboBox *cbxTraitType = nullptr, *cbxCreateType = nullptr;
    TLabel *lblTraitTypeText = nullptr, *lblCreateTypeText = nullptr, *lblDecimalPlaces = nullptr, *lblRangeFrom = nullptr, *lblRangeTo = nullptr,
           *lblUnit = nullptr, *lblListItems = nullptr, *lblComment = nullptr, *lblCreateType = nullptr;
    TSpinEdit* spnDecimalPlaces = nullptr;
    TCheckBox *chkApplyRange = nullptr, *chkIsCurrent = nullptr, *chkNotDeletable = nullptr, *chkUsedInClient = nullptr, *chkValidateOnImport = nullptr,
              *chkIARColumn = nullptr;
    TListBox* lbxListItems = nullptr;
    TButton *btnTools = nullptr, *btnOK = nullptr, *btnCancel = nullptr;
    TPopupMenu* popListItems = nullptr;
    TMenuItem *mniAdd = nullptr, *mniEdit = nullptr, *mniDelete = nullptr;
    TMemo* memComment = nullptr;

private:
    // A new trait takes its type from the combo box, with a missing selection (-1) read as 0. An
    // existing trait uses the loaded type, because its combo box is hidden and never set.
    int TypeIndex() const { return FAdding ? std::max(0, cbxTraitType->ItemIndex()) : FTypeIndex; }

    void Load()
    {
        const bool server = EditionFlags.SqlServerEdition;
        // Whether a client uses a trait is a choice only in the SQL Server edition. There the box
        // is enabled just for users without IAR admin write rights. Save tells the editions apart
        // by the visibility set here.
        chkUsedInClient->SetVisible(server);
        chkUsedInClient->SetEnabled(server && !HasIARAdminWrite());
        // A new trait gets defaults only and leaves before the query. The combo boxes stay visible
        // and the text labels that replace them are hidden.
        if (FAdding) {
            cbxTraitType->SetItemIndex(0);
            cbxCreateType->SetItemIndex(0);
            spnDecimalPlaces->SetValue(1);
            edtRangeFrom->SetText(QStringLiteral("0.0"));
            edtRangeTo->SetText(QStringLiteral("0.0"));
            chkIsCurrent->SetChecked(true);
            chkNotDeletable->SetChecked(true);
            chkUsedInClient->SetChecked(true);
            lblTraitTypeText->SetVisible(false);
            lblCreateTypeText->SetVisible(false);
            LayoutByType();
            return;
        }
        cbxTraitType->SetVisible(false);
        cbxCreateType->SetVisible(false);
        auto q = OpenQuery(QStringLiteral("SELECT * FROM SA_TraitList WHERE (TraitID = :ID)"), {{"ID", FTraitID}}, ooReRaise);
        // If no row has this ID, the fields stay blank.
        if (q->Eof())
            return;
        // These helpers turn a null column into an empty string or false, so the code below needs
        // no null tests of its own.
        const auto text = [&](const char* f) { return q->FieldByName(f)->IsNull() ? QString() : q->FieldByName(f)->AsString(); };
        const auto flag = [&](const char* f) { return !q->FieldByName(f)->IsNull() && q->FieldByName(f)->AsBoolean(); };
        FOriginalName = text("TraitLongName");
        edtLongName->SetText(FOriginalName);
        edtShortName->SetText(text("TraitShortName"));
        // The lookup ignores case: "n" gives 0. An unknown code such as "X" gives -1, which is
        // raised to 0 here and then set to 1 by the next test, so it is not shown as numeric.
        FTypeIndex = std::max(0, int(TypeCodes.indexOf(text("TraitType").toUpper())));
        if (!TypeCodes.contains(text("TraitType").toUpper()))
            FTypeIndex = 1;
        lblTraitTypeText->SetCaption(TraitTypeName(TypeCodes.at(FTypeIndex)));
        // Only "S" counts as single; anything else, an empty column included, is taken as
        // multiple.
        FCreateType = text("CreateType").toUpper() == QLatin1String("S") ? QStringLiteral("S") : QStringLiteral("M");
        lblCreateTypeText->SetCaption(FCreateType == QLatin1String("S") ? QStringLiteral("Single") : QStringLiteral("Multiple"));
        spnDecimalPlaces->SetValue(q->FieldByName("DecimalPlaces")->IsNull() ? 0 : q->FieldByName("DecimalPlaces")->AsInteger());
        // The stored range is kept apart from the edits: Remark compares against it, and Save
        // writes it back when no range is applied.
        FStoredApply = flag("ApplyRange");
        FStoredFrom = q->FieldByName("RangeFrom")->AsFloat();
        FStoredTo = q->FieldByName("RangeTo")->AsFloat();
        chkApplyRange->SetChecked(FStoredApply);
        edtRangeFrom->SetText(FloatToStr(FStoredFrom));
        edtRangeTo->SetText(FloatToStr(FStoredTo));
        edtUnit->SetText(text("Unit"));
        memComment->SetText(text("Comment"));
        // Records may already hold these values. Items added in this session are not in the list,
        // so they can be changed or removed without touching any records.
        FOriginalItems = SplitListItems(text("ListItem"));
        for (const QString& item : FOriginalItems)
            lbxListItems->Items().Add(item);
        edtExportName->SetText(text("ExportName"));
        chkIsCurrent->SetChecked(flag("IsCurrent"));
        chkNotDeletable->SetChecked(flag("IsNotDeletable"));
        chkValidateOnImport->SetChecked(flag("ValidateOnImport"));
        chkIARColumn->SetChecked(flag("IARColumn"));
        edtIARColumnHeading->SetText(text("IARColumnHeading"));
        chkUsedInClient->SetChecked(IsTraitUsedInClient(FTraitID));
        FBreedingScheme = flag("IsBreedPlan") || flag("IsLambPlan");
        // Runs before the blocks that disable controls, because it calls EnableRange, which would
        // otherwise enable the range boxes again.
        LayoutByType();
        if (FBreedingScheme)
            for (QWidget* w : findChildren<QWidget*>())
                if (w->parentWidget() == this && w != memComment && w != lbxListItems && w != btnTools && w != edtExportName && w != btnOK && w != btnCancel
                    && w != pnlTitle)
                    w->setEnabled(false);
        if (server) {
            // Once a trait has records, only IAR administrators may change whether its range
            // applies. The disabled box also tells Checks to skip Remark.
            if (!HasIARAdminWrite()
                && GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM SA_TraitRecs WHERE (TraitID = :ID)"), {{"ID", FTraitID}}, 0) > 0) {
                chkApplyRange->SetEnabled(false);
                chkValidateOnImport->SetEnabled(false);
            }
            // System traits keep their names and flags. The edits become read-only rather than
            // disabled, so their text can still be selected.
            if (IsReproductionTrait(FOriginalName, edtShortName->Text())) {
                pnlTitle->SetCaption(QStringLiteral("Trait Item [System Trait]"));
                for (TEdit* e : {edtLongName, edtShortName, edtExportName})
                    e->SetReadOnly(true);
                for (TCheckBox* c : {chkIsCurrent, chkNotDeletable, chkUsedInClient, chkValidateOnImport})
                    c->SetEnabled(false);
            }
        }
    }

    void EnableRange()
    {
        const bool on = chkApplyRange->Checked() && chkApplyRange->Enabled();
        // Taken together, both conditions enable the bounds and their labels whenever the range is
        // ticked, whether or not the tick box itself can be changed.
        for (TControl* c : std::initializer_list<TControl*>{edtRangeFrom, edtRangeTo, lblRangeFrom, lblRangeTo})
            c->SetEnabled(on || (!chkApplyRange->Enabled() && chkApplyRange->Checked()));
    }

    // Numeric traits show decimals, range and unit; list traits their items; the rows below close up.
    void LayoutByType()
    {
        const int type = TypeIndex();
        // The numbers are positions in TypeCodes. The remaining types show neither group, only the
        // common rows.
        const bool numeric = type == 0, list = type == 2;
        for (TControl* c : std::initializer_list<TControl*>{lblDecimalPlaces, spnDecimalPlaces, lblRangeFrom, edtRangeFrom, lblRangeTo, edtRangeTo, chkApplyRange,
                                                            lblUnit, edtUnit})
            c->SetVisible(numeric);
        // This visibility also counts when saving: a hidden box is stored as false, even if it is
        // still ticked from before a change of type.
        chkValidateOnImport->SetVisible(numeric);
        for (TControl* c : std::initializer_list<TControl*>{lblListItems, lbxListItems, btnTools})
            c->SetVisible(list);
        EnableRange();
    }

    void UpdateListActions()
    {
        const bool selected = lbxListItems->ItemIndex() >= 0;
        mniEdit->SetEnabled(selected);
        mniDelete->SetEnabled(selected);
    }

    // The item is trimmed, and a blank one is dropped without a message. It goes only into the
    // list box and reaches the database with Save.
    void AddListItem()
    {
        QString item;
        if (ShowInputValue(Caption(), QStringLiteral("Add List Item"), QStringLiteral("Item Name"), false, item, 0) && !item.trimmed().isEmpty())
            lbxListItems->Items().Add(item.trimmed());
    }

    void EditListItem()
    {
        const int at = lbxListItems->ItemIndex();
        if (at < 0)
            return;
        const QString old = lbxListItems->Items().Strings(at);
        QString item = old;
        if (!ShowInputValue(Caption(), QStringLiteral("Edit List Item"), QStringLiteral("Item Name"), false, item, 0))
            return;
        item = item.trimmed();
        // A blank or unchanged name ends the edit with the list as it was.
        if (item.isEmpty() || item == old)
            return;
        // Records are rewritten only for an existing trait, for an item it had when loaded, and
        // for more than a change of case. "Red" to "Brown" asks first and updates the records;
        // "Red" to "RED" changes just the list.
        if (!FAdding && FOriginalItems.contains(old) && item.compare(old, Qt::CaseInsensitive) != 0) {
            const QString question = QStringLiteral("All trait records with value of \"%1\" will be changed to \"%2\"\r\n\r\nDo you wish to continue?").arg(old, item);
            if (AskYesNoCancelDefaultNo(Caption(), QStringLiteral("Confirmation"), question) != mrYes)
                return;
            RenameListItemRecords(old, item);
            // The new name takes the old one's place, so that a second edit of the same item in
            // this session still finds it and updates the records again.
            FOriginalItems.replace(FOriginalItems.indexOf(old), item);
        }
        // Deleting and adding, rather than replacing the text, lets the sorted list put the item
        // in its right place.
        lbxListItems->Items().Delete(at);
        lbxListItems->Items().Add(item);
    }

    void DeleteListItem()
    {
        const int at = lbxListItems->ItemIndex();
        if (at < 0)
            return;
        const QString item = lbxListItems->Items().Strings(at);
        // Only items the trait had when loaded can cost records, so only they bring up the
        // question. An item added in this session is removed at once.
        if (!FAdding && FOriginalItems.contains(item)) {
            const QString question = QStringLiteral("All trait records with value of \"%1\" will be deleted.\nRecords that are deleted will be lost forever!\nDo you wish to continue?").arg(item);
            if (AskYesNoCancel(Caption(), QStringLiteral("Warning"), question) != mrYes)
                return;
            DeleteListItemRecords(item);
            // The name is taken out here as well, so that if it is added again later it counts as
            // new, with no records behind it.
            FOriginalItems.removeAll(item);
        }
        lbxListItems->Items().Delete(at);
    }

    // The result is always false, so a failed check can show its message, move the focus and leave
    // in one return statement.
    bool Refuse(QWidget* focus, const QString& title, const QString& message)
    {
        ShowInfoMessage(Caption(), title, message);
        focus->setFocus();
        return false;
    }

    // Returns false to keep the dialog open. The tests run in a fixed order, and the question
    // about re-marking records comes last, so that records are not marked again for input that
    // another test would refuse.
    bool Checks()
    {
        const QString name = edtLongName->Text().trimmed();
        const bool renamed = FAdding || name != FOriginalName;
        // With BreedPlan off, a BreedPlan trait can hold the wanted name while the task dialog's
        // list leaves it out. It has to go before the uniqueness test below, which looks at the
        // same table and column.
        if (renamed && !ProgramOptions.SA_BreedPlan) {
            const int old = GetIntegerFromSQL(QStringLiteral("SELECT TraitID FROM SA_TraitList WHERE (TraitLongName = :Name) AND (IsBreedPlan <> 0)"),
                                              {{"Name", name, ftString}}, -1);
            if (old >= 0) {
                // Use is counted over both animal records and task records. The question appears
                // only when the sum is above zero; an unused trait makes way without one.
                const int used = GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM SA_TraitRecs WHERE (TraitID = :ID)"), {{"ID", old}}, 0)
                               + GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM SA_TaskRecs WHERE (TraitID = :ID)"), {{"ID", old}}, 0);
                if (used > 0
                    && AskYesNoCancelDefaultNo(Caption(), QStringLiteral("Confirmation"),
                                               QStringLiteral("A BreedPlan Trait item already exists with this name and has already been used to record traits for "
                                                              "animals.\n\nDo you wish to remove this BreedPlan Trait item and its associated records before "
                                                              "adding this new Trait item?"))
                           != mrYes)
                    return false;
                DeleteTraitItem(old);
            }
        }
        // An existing trait that keeps its name is not tested. For a new trait the ID passed along
        // is still negative.
        if (renamed
            && !CheckNameUnique(QStringLiteral("SA_TraitList"), QStringLiteral("TraitLongName"), edtLongName, Caption(),
                                QStringLiteral("The trait name \"%1\" already exists.\r\n\r\nPlease enter another name for this trait.").arg(name),
                                QStringLiteral("TraitID"), FTraitID))
            return false;
        if (EditTextMissing(edtLongName, Caption(), QStringLiteral("\"Long Name\" must have a value."))
            || EditTextMissing(edtShortName, Caption(), QStringLiteral("\"Short Name\" must have a value.")))
            return false;
        // The bounds matter only for a numeric trait with the range applied; otherwise they may be
        // blank or reversed.
        if (TypeIndex() == 0 && chkApplyRange->Checked()) {
            if (EditTextMissing(edtRangeFrom, Caption(), QStringLiteral("\"Range From\" must have a value."))
                || EditTextMissing(edtRangeTo, Caption(), QStringLiteral("\"Range To\" must have a value.")))
                return false;
            // Equal bounds are refused too: 1 to 5 passes and 5 to 5 does not. The defaults of a
            // new trait, 0.0 to 0.0, must therefore be changed before its range can be applied.
            if (From() >= To())
                return Refuse(edtRangeFrom, QStringLiteral("Error"),
                              QStringLiteral("Invalid range entered\r\n\r\n\"Range From\" cannot be bigger or equal to \"Range To\"."));
        }
        if (FAdding && ComboSelectionMissing(cbxCreateType, Caption(), QStringLiteral("Trait's Create Type must either be 'Single' or 'Multiple'")))
            return false;
        // A new trait has no records to mark. For an existing one a disabled box means the range
        // choice is locked, so its records are left as they are.
        if (!FAdding && TypeIndex() == 0 && chkApplyRange->Enabled())
            return Remark();
        return true;
    }

    // A decimal comma is turned into a point first, so "2,5" and "2.5" both give 2.5. Text that
    // can't be read as a number counts as 0.
    double From() const { return SafeStrToFloat(edtRangeFrom->Text().replace(QLatin1Char(','), QLatin1Char('.')), 0); }
    double To() const { return SafeStrToFloat(edtRangeTo->Text().replace(QLatin1Char(','), QLatin1Char('.')), 0); }

    // The records of the trait marked again when its range is cleared or its bounds change.
    bool Remark()
    {
        // Clearing matters only if the stored trait had its range applied. The marks are counted
        // first, so the user is asked with real numbers, or not at all when there are none.
        if (!chkApplyRange->Checked()) {
            if (!FStoredApply)
                return true;
            const TRemarkCounts marks = CountTraitMarks(FTraitID);
            if (marks.ToInvalid == 0 && marks.ToValid == 0)
                return true;
            if (AskYesNoCancel(Caption(), QStringLiteral("Clear range for traits"),
                               QStringLiteral("Are you sure you want to clear the status of %1 invalid trait records and %2 valid trait records?")
                                   .arg(marks.ToInvalid)
                                   .arg(marks.ToValid))
                != mrYes)
                return false;
            // Reached only after a yes; any other answer returns false, which stops the saving and
            // leaves the dialog open.
            ClearTraitMarks(FTraitID);
            return true;
        }
        // With the same value as lower and upper limit, InRange is a test for equality. Stored
        // bounds of 1 and 5 with 1 and 5 entered end here; with 1 and 6 entered, the records are
        // counted against the new range.
        if (InRange(From(), FStoredFrom, FStoredFrom) && InRange(To(), FStoredTo, FStoredTo))
            return true;
        const TRemarkCounts counts = CountTraitRemarks(FTraitID, From(), To());
        // The bounds changed, but no record would change its state, so there is nothing to
        // confirm.
        if (counts.ToInvalid == 0 && counts.ToValid == 0)
            return true;
        if (AskYesNoCancel(Caption(), QStringLiteral("Valid && Invalid Traits"),
                           QStringLiteral("Are you sure you want to set %1 Trait records from valid to invalid and %2 Trait records from invalid to valid?")
                               .arg(counts.ToInvalid)
                               .arg(counts.ToValid))
            != mrYes)
            return false;
        RemarkTraitRecords(FTraitID, From(), To());
        // The stored bounds now match the marks on the records, so another pass with the same
        // input returns early instead of asking again.
        FStoredFrom = From();
        FStoredTo = To();
        return true;
    }

    // Relies on Checks having passed and tests nothing again. The trait row and its use in the
    // client are written in one transaction, and the members are updated only after the commit.
    void Save()
    {
        QStringList items;
        for (int i = 0; i < lbxListItems->Items().Count(); ++i)
            items << lbxListItems->Items().Strings(i);
        const int type = TypeIndex();
        const bool numeric = type == 0;
        TDatabase* db = CurrentDatabase();
        TTransactionScope transaction(db, StartWriteTransaction(db));
        // A new trait's ID is held in a local variable until the commit, so FTraitID doesn't point
        // to a row that was not stored.
        const int id = FAdding ? GetNextPrimaryID() : FTraitID;
        // One parameter list serves both statements. Unit is stored only for numeric traits and
        // the items only for list traits; otherwise they become null. Without an applied range the
        // stored bounds are written back: after unticking a range of 1 to 5, ApplyRange is false
        // but 1 and 5 stay in the row.
        TSQLParams p{{"ID", id},
                     {"LongName", edtLongName->Text().trimmed(), ftString},
                     {"ShortName", edtShortName->Text().trimmed(), ftString},
                     {"IsNotDeletable", chkNotDeletable->Checked(), ftBoolean},
                     {"IsCurrent", chkIsCurrent->Checked(), ftBoolean},
                     {"Comment", memComment->Text().isEmpty() ? Variant() : Variant(memComment->Text()), ftMemo},
                     {"ExportName", edtExportName->Text(), ftString},
                     {"DecimalPlaces", spnDecimalPlaces->Value()},
                     {"ValidateOnImport", chkValidateOnImport->Visible() && chkValidateOnImport->Checked(), ftBoolean},
                     {"IARColumn", chkIARColumn->Checked() && (FAdding ? cbxCreateType->ItemIndex() == 0 : FCreateType == QLatin1String("S")), ftBoolean},
                     {"IARColumnHeading", edtIARColumnHeading->Text(), ftString},
                     {"Unit", numeric ? Variant(edtUnit->Text()) : Variant(), ftString},
                     {"ApplyRange", numeric && chkApplyRange->Checked(), ftBoolean},
                     {"RangeFrom", numeric && chkApplyRange->Checked() ? From() : FStoredFrom, ftFloat},
                     {"RangeTo", numeric && chkApplyRange->Checked() ? To() : FStoredTo, ftFloat},
                     {"ListItem", type == 2 ? Variant(JoinListItems(items)) : Variant(), ftMemo}};
        if (FAdding) {
            // These three values are set only at creation. The UPDATE leaves them out, which is
            // why the form shows type and create type as fixed text for an existing trait.
            p.push_back({"ClientID", CurrentClientID()});
            p.push_back({"TraitType", TypeCodes.at(type), ftString});
            p.push_back({"CreateType", cbxCreateType->ItemIndex() == 0 ? QStringLiteral("S") : QStringLiteral("M"), ftString});
            // Both scheme flags are written as 0, so a trait added here is neither a BreedPlan nor
            // a LambPlan trait.
            ExecuteSQL(QStringLiteral("INSERT INTO SA_TraitList (ClientID, TraitID, TraitLongName, TraitShortName, IsNotDeletable, IsCurrent, Comment, ExportName, "
                                      "DecimalPlaces, ValidateOnImport, IARColumn, IARColumnHeading, TraitType, Unit, ApplyRange, RangeFrom, RangeTo, ListItem, "
                                      "CreateType, IsBreedPlan, IsLambPlan) VALUES (:ClientID, :ID, :LongName, :ShortName, :IsNotDeletable, :IsCurrent, :Comment, "
                                      ":ExportName, :DecimalPlaces, :ValidateOnImport, :IARColumn, :IARColumnHeading, :TraitType, :Unit, :ApplyRange, :RangeFrom, "
                                      ":RangeTo, :ListItem, :CreateType, 0, 0)"),
                       p);
        } else
            ExecuteSQL(QStringLiteral("UPDATE SA_TraitList SET TraitLongName = :LongName, TraitShortName = :ShortName, IsNotDeletable = :IsNotDeletable, "
                                      "IsCurrent = :IsCurrent, Comment = :Comment, ExportName = :ExportName, DecimalPlaces = :DecimalPlaces, ValidateOnImport = "
                                      ":ValidateOnImport, IARColumn = :IARColumn, IARColumnHeading = :IARColumnHeading, Unit = :Unit, ApplyRange = :ApplyRange, "
                                      "RangeFrom = :RangeFrom, RangeTo = :RangeTo, ListItem = :ListItem WHERE (TraitID = :ID)"),
                       p);
        // Where the box is hidden it gives no answer: a new trait is then marked as used, and an
        // existing one keeps its present state.
        SetTraitUsedInClient(id, !chkUsedInClient->Visible() ? (FAdding || IsTraitUsedInClient(id)) : chkUsedInClient->Checked());
        transaction.Commit();
        FTraitID = id;
        SavedName = edtLongName->Text().trimmed();
    }

    void OKClick()
    {
        // A refused check leaves the form open with the user's input intact.
        if (!Checks())
            return;
        Save();
        SetModalResult(mrOk);
    }

    // Negative until a new trait has been saved.
    int FTraitID;
    // Fixed when the form is built, so it still says true after Save has given a new trait its ID.
    bool FAdding;
    // Used only for existing traits; see TypeIndex.
    int FTypeIndex = 0;
    // Loaded for existing traits, where Save needs it to decide on the IAR column; for new ones
    // the combo box is read instead.
    QString FCreateType = QStringLiteral("S");
    QString FOriginalName;
    // Kept in step with renames and deletions that have already been carried through to the
    // records.
    QStringList FOriginalItems;
    bool FStoredApply = false;
    // Remain 0 for a new trait, so one saved without an applied range is stored with the bounds 0
    // and 0.
    double FStoredFrom = 0, FStoredTo = 0;
    bool FBreedingScheme = false;
};

} // namespace

// On cancel it returns false and leaves longName untouched. The task dialog uses the returned name
// to find the new trait in its grid.
bool AddTraitItem(QString& longName)
{
    TfmTraitListEdit form(-1);
    if (form.ShowModal() != mrOk)
        return false;
    longName = form.SavedName;
    return true;
}

// Returns the long name after a confirmed edit, whether or not it was changed, so callers can
// refresh what they show.
bool EditTraitItem(int traitID, QString& longName)
{
    TfmTraitListEdit form(traitID);
    if (form.ShowModal() != mrOk)
        return false;
    longName = form.SavedName;
    return true;
}
