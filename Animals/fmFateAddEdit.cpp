/*
 * Runs the modal dialog that picks a fate for one animal and returns its FateID, entry text and
 * date. The choice narrows step by step: the kind fills the disposal types, a type fills the fate
 * names, and a name unlocks the date. Both lists keep their database IDs as item objects, and
 * LoadedTypeID remembers which type the names belong to, so they are queried again only when
 * needed. UpdateOK judges the whole state after each change. AddAnimalFate starts empty, while
 * EditAnimalFate preselects the given fate in that same order.
 */
#include "Animals/fmFateAddEdit.h"

#include "Animals/FatesForm.h"
#include "Shared/db/dbListsFill.h"
#include "Shared/db/dbUtil.h"
#include "Shared/Shell/ProgramFlags.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

// The ID travels as the item's object, so the entry text can be freely formatted. With nothing
// selected the result is -1, which callers test as "not chosen".
int ItemID(const TComboBox* combo)
{
    const int i = combo->ItemIndex();
    return i < 0 ? -1 : static_cast<int>(ObjToInt(combo->Items().Objects(i)));
}

// An ID that is not in the list gives index -1 and so clears the selection; callers check
// ItemIndex afterwards.
void SelectItemID(TComboBox* combo, int id)
{
    combo->SetItemIndex(combo->Items().IndexOfObject(IntToObj(id)));
}

// The comparison of InPickList that picks the fates of a kind: causes of death (kind 0) or culling
// reasons (kind 1).
QString KindTest(int kind)
{
    // The result goes in front of a 0 in the SQL: kind 0 gives "InPickList <> 0", and any other
    // value, even -1 for no choice, gives "InPickList = 0".
    return kind == 0 ? QStringLiteral("<>") : QStringLiteral("=");
}

} // namespace

TfmFateAddEdit::TfmFateAddEdit(TComponent* owner) : T_KeyForm(owner, QStringLiteral("fmFateAddEdit"))
{
    SetCaption(QStringLiteral("Add Fate Details"));
    SetDialogLook(*this, 420, 250);
    SetPosition(poOwnerFormCenter);
    lbTitle = new TLabel(this, QStringLiteral("lbTitle"), QStringLiteral("Culling an Animal"));
    lbTitle->SetBounds(8, 8, 404, 18);
    TFont font = lbTitle->Font();
    font.Style = font.Style | fsBold;
    lbTitle->SetFont(font);
    rgKind = new TRadioGroup(this, QStringLiteral("rgKind"), QStringLiteral(" Recording a ... "));
    rgKind->SetBounds(8, 32, 404, 44);
    rgKind->SetColumns(2);
    rgKind->Items().Add(QStringLiteral("Death, or a ... "));
    rgKind->Items().Add(QStringLiteral("Culling"));
    auto label = [this](const char* name, const char* caption, int top) {
        (new TLabel(this, QLatin1String(name), QLatin1String(caption)))->SetBounds(8, top + 3, 110, 16);
    };
    label("lbDisposalType", "&Disposal Type", 88);
    cbDisposalType = new TComboBox(this, QStringLiteral("cbDisposalType"));
    cbDisposalType->SetStyle(csDropDownList);
    cbDisposalType->SetBounds(124, 88, 288, 22);
    label("lbFateName", "Fate &Name", 118);
    cbFateName = new TComboBox(this, QStringLiteral("cbFateName"));
    cbFateName->SetStyle(csDropDownList);
    cbFateName->SetBounds(124, 118, 288, 22);
    // Stays disabled until TypeChange, because the names depend on a disposal type.
    cbFateName->SetEnabled(false);
    label("lbFateDate", "&Fate Date", 148);
    dtFateDate = new TDateTimePicker(this, QStringLiteral("dtFateDate"));
    dtFateDate->SetBounds(124, 148, 120, 22);
    dtFateDate->SetDate(Date());
    dtFateDate->SetEnabled(false);
    btConfigure = new TButton(this, QStringLiteral("btConfigure"), QStringLiteral("Co&nfigure Fates"));
    btConfigure->SetBounds(8, 214, 120, 25);
    btConfigure->SetVisible(!ProgramFlags.CropOnlyEditionFlag);
    btOK = new TButton(this, QStringLiteral("btOK"), QStringLiteral("&OK"));
    btOK->SetBounds(246, 214, 80, 25);
    btOK->SetModalResult(mrOk);
    btOK->SetDefault(true);
    btOK->SetEnabled(false);
    btCancel = new TButton(this, QStringLiteral("btCancel"), QStringLiteral("&Cancel"));
    btCancel->SetBounds(332, 214, 80, 25);
    btCancel->SetModalResult(mrCancel);
    btCancel->SetCancel(true);

    rgKind->OnClick = [this](TObject*) { KindClick(); };
    cbDisposalType->OnChange = [this](TObject*) { TypeChange(); };
    cbFateName->OnDropDown = [this](TObject*) { LoadNames(); };
    cbFateName->OnChange = [this](TObject*) {
        dtFateDate->SetEnabled(true);
        UpdateOK();
    };
    dtFateDate->OnChange = [this](TObject*) { UpdateOK(); };
    btConfigure->OnClick = [this](TObject*) {
        // Taken before SetKind empties the type list. The lists are reloaded since the fates form
        // may have changed them, and the type is selected again if it is still offered.
        const int type = ChosenTypeID();
        ShowFatesList();
        SetKind(rgKind->ItemIndex());
        if (type > 0)
            SelectType(type);
    };
    rgKind->SetItemIndex(1);
    DoCreate();
}

void TfmFateAddEdit::KindClick()
{
    SetKind(rgKind->ItemIndex());
}

void TfmFateAddEdit::SetKind(int kind)
{
    cbDisposalType->Items().Clear();
    // Only types with at least one matching fate of this kind are offered, so switching the kind
    // can change the type list as well as the names.
    FillObjectFromSQL(cbDisposalType,
                      QStringLiteral("SELECT DisplayValue, TypeID FROM KX_TYPE where Name = 'LS_DisposalType' and TypeID in (  SELECT DISTINCT "
                                     "DisposalType FROM LS_Fates  WHERE ((AdminOnly <> 0) OR (AdminOnly IS NULL)) AND (InPickList %1 0)) ORDER BY "
                                     "DisplayValue")
                          .arg(KindTest(kind)),
                      QStringLiteral("DisplayValue"), QStringLiteral("TypeID"));
    cbFateName->Items().Clear();
    // Marks the names as not loaded. Without it, choosing the same type under the other kind would
    // look already loaded and leave the name list empty.
    LoadedTypeID = -1;
    UpdateOK();
}

int TfmFateAddEdit::ChosenTypeID() const
{
    return ItemID(cbDisposalType);
}

int TfmFateAddEdit::ChosenFateID() const
{
    return ItemID(cbFateName);
}

void TfmFateAddEdit::TypeChange()
{
    if (!cbFateName->Enabled())
        cbFateName->SetEnabled(true);
    // Choosing the loaded type again keeps the names and the selected fate.
    if (ChosenTypeID() != LoadedTypeID) {
        cbFateName->Items().Clear();
        LoadNames();
    }
    UpdateOK();
}

void TfmFateAddEdit::SelectType(int typeID)
{
    SelectItemID(cbDisposalType, typeID);
    TypeChange();
}

void TfmFateAddEdit::LoadNames()
{
    const int type = ChosenTypeID();
    // Makes repeated calls cheap: each drop-down of the name list comes here, and a reload would
    // lose the selected name.
    if (type <= 0 || type == LoadedTypeID)
        return;
    cbFateName->Items().Clear();
    // The entry text starts with the code padded to three digits, so code 7 named Age reads "007 -
    // Age"; the order is by name, not by code.
    FillObjectFromSQL(cbFateName,
                      QStringLiteral("SELECT Format(disposalcode, \"###000\") + ' - ' + Name AS PrefixName, FateID FROM LS_Fates WHERE DisposalType = %1 "
                                     "AND (InPickList %2 0) ORDER BY Name")
                          .arg(type)
                          .arg(KindTest(rgKind->ItemIndex())),
                      QStringLiteral("PrefixName"), QStringLiteral("FateID"));
    LoadedTypeID = type;
}

void TfmFateAddEdit::UpdateOK()
{
    const int fate = ChosenFateID();
    // Dates are compared as whole days, the fraction being the time: 45000.75 against 45000.0 is
    // no change. A given fate without a date (0) differs from the day shown in the picker, so OK
    // is available at once.
    if (GivenFateID < 0)
        btOK->SetEnabled(ChosenTypeID() > 0 && fate >= 0 && dtFateDate->Date() > 0);
    else
        btOK->SetEnabled(fate >= 0 && (fate != GivenFateID || static_cast<int>(dtFateDate->Date()) != static_cast<int>(GivenDate)));
}

int AddAnimalFate(QString& fateName, TDateTime& fateDate)
{
    TfmFateAddEdit form(nullptr);
    // On this path fateName and fateDate keep the caller's values.
    if (form.ShowModal() != mrOk || form.ChosenFateID() < 0)
        return -1;
    fateName = form.cbFateName->Text();
    fateDate = form.dtFateDate->Date();
    return form.ChosenFateID();
}

int EditAnimalFate(int fateID, const QString& title, QString& fateName, TDateTime& fateDate)
{
    TfmFateAddEdit form(nullptr);
    form.SetCaption(QStringLiteral("Edit Fate Details"));
    form.lbTitle->SetText(title);
    // Set before UpdateOK runs below, since a value of 0 or more switches it from the rule for a
    // new fate to the rule for a changed one.
    form.GivenFateID = fateID;
    form.GivenDate = fateDate;
    form.dtFateDate->SetDate(fateDate > 0 ? fateDate : Date());
    form.dtFateDate->SetEnabled(true);
    const int type = GetIntegerFromSQL(QStringLiteral("SELECT DisposalType FROM ls_Fates WHERE FateID = :FateID"), {{"FateID", fateID}}, 0);
    // The same test as KindTest: a non-zero InPickList is a death. A FateID that is not found
    // falls back to 0, a culling.
    const bool death = GetIntegerFromSQL(QStringLiteral("SELECT InPickList FROM ls_Fates WHERE FateID = :FateID"), {{"FateID", fateID}}, 0) != 0;
    form.rgKind->SetItemIndex(death ? 0 : 1);
    form.SetKind(death ? 0 : 1);
    SelectItemID(form.cbDisposalType, type);
    // The names must be loaded before the fate can be selected by its ID. If the type is not
    // offered, the name list stays disabled and OK too, until the user picks a type and a name.
    if (form.cbDisposalType->ItemIndex() >= 0) {
        form.cbFateName->SetEnabled(true);
        form.LoadNames();
        SelectItemID(form.cbFateName, fateID);
    }
    form.UpdateOK();
    if (form.ShowModal() != mrOk || form.ChosenFateID() < 0)
        return fateID;
    fateName = form.cbFateName->Text();
    fateDate = form.dtFateDate->Date();
    return form.ChosenFateID();
}
