// Nutrient Blends: the special blends with their nutrients, to pick one.

#include "Cropping/Entry/FertNutrBlends.h"

#include "Cropping/Entry/FertBlendWizard.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/dbListsConsumables.h"
#include "src/Db/ConfigFiler.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

// Shows the nutrient blends in an outline and hands the chosen one back as a key and a text.
// FillBlends rebuilds the outline, and ReadSelection turns the current node into ConID, the
// caption and the state of the Use button. PickNutrientBlend reads those two results from the form
// after it closes with mrOk. The once-off filter is kept in the configuration between uses.
const QString ShowOnceOffKey = QStringLiteral("FertBlendShowOnceOff");

} // namespace

TFertNutrBlendsForm::TFertNutrBlendsForm(TComponent* owner)
    : T_KeyForm(owner, QStringLiteral("FertNutrBlendsForm"))
{
    SetCaption(QStringLiteral("Nutrient Blends"));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(380);
    SetClientHeight(380);
    cbShowOnceOff = new TCheckBox(this, QStringLiteral("cbShowOnceOff"), QStringLiteral("&Show \"Once Off\" blends?"));
    cbShowOnceOff->SetBounds(10, 8, 360, 20);
    moBlends = new TMultiOutline(this);
    moBlends->setObjectName(QStringLiteral("moBlends"));
    moBlends->SetBounds(10, 32, 360, 270);
    lbSelected = new TLabel(this, QStringLiteral("lbSelected"), QStringLiteral("Selected :"));
    lbSelected->SetBounds(10, 314, 70, 16);
    paSelected = new TPanel(this, QStringLiteral("paSelected"));
    paSelected->SetBounds(84, 310, 286, 22);
    paSelected->SetAlignment(taLeftJustify);
    btNewBlend = new TButton(this, QStringLiteral("btNewBlend"), QStringLiteral("&New Blend..."));
    btNewBlend->SetBounds(10, 346, 100, 25);
    btUseBlend = new TButton(this, QStringLiteral("btUseBlend"), QStringLiteral("&Use Blend"));
    btUseBlend->SetBounds(200, 346, 80, 25);
    btUseBlend->SetDefault(true);
    btClose = new TButton(this, QStringLiteral("btClose"), QStringLiteral("&Close"));
    btClose->SetBounds(290, 346, 80, 25);
    btClose->SetModalResult(mrCancel);
    btClose->SetCancel(true);
    // Only admin users can start a new blend from here.
    btNewBlend->SetVisible(IsAdminUser());

    // Restored before the handler is connected, so that loading the setting does not write it back
    // or fill the outline early.
    cbShowOnceOff->SetChecked(GetConfigBoolean(clUserOrSystem, ShowOnceOffKey, false));
    cbShowOnceOff->OnClick = [this](TObject*) { cbShowOnceOffClick(); };
    // Both events may fire for one action; that does no harm, as ReadSelection only derives its
    // results from the current selection.
    moBlends->OnSelect = [this](TObject*) { ReadSelection(); };
    moBlends->OnChange = [this](TObject*, TOutlineNode*) { ReadSelection(); };
    btUseBlend->OnClick = [this](TObject*) { btUseBlendClick(); };
    btNewBlend->OnClick = [this](TObject*) { btNewBlendClick(); };
    DoCreate();

    FillBlends();
}

void TFertNutrBlendsForm::FillBlends()
{
    FillFertNutrBlends(moBlends, cbShowOnceOff->Checked());
    // Items count from 1, so this selects the first blend. ReadSelection is then called directly,
    // so an empty outline also clears the previous choice.
    if (moBlends->ItemCount() > 0)
        moBlends->SetSelectedItem(1);
    ReadSelection();
}

void TFertNutrBlendsForm::ReadSelection()
{
    // An index of 0 or less means no selection and leads to ConID -1, an empty caption and a
    // disabled Use button.
    const int index = moBlends->SelectedItem();
    TOutlineNode* node = index > 0 ? moBlends->Items(index) : nullptr;
    if (!node) {
        ConID = -1;
        paSelected->SetCaption(QString());
    } else {
        // A nutrient row stands for its blend.
        TOutlineNode* blend = node->GetLevel() > 1 && node->Parent() ? node->Parent() : node;
        // The key sits in the Data of the blend's node. With a nutrient selected at level 2, its
        // level 1 parent supplies both key and text.
        ConID = int(ObjToInt(blend->Data));
        paSelected->SetCaption(QStringLiteral(" ") + blend->Text());
    }
    btUseBlend->SetEnabled(node && ConID >= 1 && !paSelected->Caption().isEmpty());
}

void TFertNutrBlendsForm::btUseBlendClick()
{
    if (paSelected->Caption().isEmpty()) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), QStringLiteral("Please select a Nutrient blend before proceeding."), 5, 2);
        return;
    }
    SetModalResult(mrOk);
}

void TFertNutrBlendsForm::btNewBlendClick()
{
    int conID = -1;
    // After a save the outline is rebuilt and the selection returns to the first blend; the new
    // key is not used to select the new one.
    if (MakeSpecialBlend(conID))
        FillBlends();
}

void TFertNutrBlendsForm::cbShowOnceOffClick()
{
    FillBlends();
    SetConfigBoolean(clUserOrSystem, ShowOnceOffKey, cbShowOnceOff->Checked());
}

bool PickNutrientBlend(int& ConID, QString& chosenText)
{
    // Both results are reset first, so a cancelled dialog leaves -1 and an empty text.
    ConID = -1;
    chosenText.clear();
    TFertNutrBlendsForm form;
    if (form.ShowModal() != mrOk || form.ConID < 1)
        return false;
    ConID = form.ConID;
    // This is the panel's caption, so it begins with the space that ReadSelection puts before the
    // blend's text.
    chosenText = form.paSelected->Caption();
    return true;
}
