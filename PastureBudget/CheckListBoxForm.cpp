/*
 * Builds a modal-style list dialog in code and keeps its column of four buttons in place. The
 * constructor makes the controls, then PlaceButtons sets the button positions, and each later
 * resize runs the base class's layout before placing them again. The two extra buttons both go
 * through SetAllChecked.
 */
#include "PastureBudget/CheckListBoxForm.h"

#include "src/Global/GlobalTools.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

TCheckListBoxForm::TCheckListBoxForm(TComponent* owner, const QString& name) : T_KeyDlgForm(owner, name)
{
    SetCaption(QStringLiteral("Choose Your Own Title"));
    SetDialogLook(*this, 400, 300);
    SetBorderIcons(0);
    btHelp->SetVisible(false);
    btHelp->SetEnabled(false);
    // The buttons stand on the right, one under the other.
    paKeyButtons->SetAlign(alRight);
    paKeyButtons->SetWidth(100);
    btAll = new TButton(paKeyButtons, QStringLiteral("btAll"), QStringLiteral("&All"));
    btNone = new TButton(paKeyButtons, QStringLiteral("btNone"), QStringLiteral("&None"));
    btAll->OnClick = [this](TObject*) { SetAllChecked(true); };
    btNone->OnClick = [this](TObject*) { SetAllChecked(false); };

    PanelTitle = new TPanel(this, QStringLiteral("PanelTitle"), QStringLiteral("Choose Your Own Caption"));
    PanelTitle->SetAlign(alTop);
    PanelTitle->SetHeight(30);
    PanelTitle->SetColor(TColor(4227200));
    TFont title;
    title.Name = QStringLiteral("Arial");
    title.Size = 10;
    title.Style = fsBold;
    title.Color = clWhite;
    PanelTitle->SetFont(title);

    auto* body = new TPanel(this, QStringLiteral("pnlBody"));
    body->SetAlign(alClient);
    body->SetBevelOuter(bvNone);
    edtInfo = new TMarkupLabel(body, QStringLiteral("edtInfo"));
    edtInfo->SetAlign(alBottom);
    edtInfo->SetHeight(40);
    edtInfo->SetWordWrap(true);
    edtInfo->SetAutoSize(false);
    edtInfo->SetColor(clInfoBk);
    edtInfo->SetTransparent(false);
    edtInfo->SetEnabled(false);
    lstBox = new TCheckListBox(body, QStringLiteral("lstBox"));
    lstBox->SetAlign(alClient);
    SetActiveControl(lstBox);
    PlaceButtons();
}

// Works on the items in the list at the time of the call, so items added later keep their own
// state; an empty list is left as it is.
void TCheckListBoxForm::SetAllChecked(bool checked)
{
    for (int i = 0; i < lstBox->Items().Count(); ++i)
        lstBox->SetChecked(i, checked);
}

void TCheckListBoxForm::PlaceButtons()
{
    // A resize can arrive before the constructor has made btAll, which is null until then.
    if (!btAll)
        return;
    int top = 8;
    for (TButton* b : {btOK, btCancel, btAll, btNone}) {
        b->SetBounds(8, top, 83, 24);
        // The larger step after Cancel sets the two list buttons apart: the tops come out at 8,
        // 38, 82 and 112.
        top += b == btCancel ? 44 : 30;
    }
}

void TCheckListBoxForm::resizeEvent(QResizeEvent* event)
{
    T_KeyDlgForm::resizeEvent(event);
    PlaceButtons();
}
