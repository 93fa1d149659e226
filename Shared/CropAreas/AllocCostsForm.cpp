/*
 * Asks how a cost is spread in percent over five consecutive years. Leaving an edit, or pressing
 * OK, passes the five texts through the cascade, which hands what is left of 100 to the first
 * empty year, and then refreshes the total. The dialog closes with OK only at exactly 100, and
 * only then are the caller's percentages overwritten.
 */
#include "Shared/CropAreas/AllocCostsForm.h"

#include "Shared/Shell/TavMessage.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/PictureMask.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>

// Works in place on at least five texts; the first is read as it stands and never changed. From 60
// and four blanks, one pass gives 60, 40 and three blanks, and the next turns the blanks into 0.
void CascadeCostTexts(QStringList& Texts)
{
    while (Texts.size() < 5)
        Texts << QString();
    int remaining = 100 - StrToInt(Texts.at(0));
    for (int i = 1; i < 5; ++i) {
        // Once 100 is used up, later years are overwritten with 0. An overshoot stays visible: 60,
        // 30, 30 becomes 60, 30, 30, 0, 0, a total of 120.
        if (remaining <= 0) {
            Texts[i] = QStringLiteral("0");
            continue;
        }
        const int value = StrToIntDef(Texts.at(i).trimmed(), 0);
        // Blank, zero and unreadable texts all count as a free year, which takes the whole
        // remainder. The pass stops here, so later years keep their texts until another pass.
        if (value == 0) {
            Texts[i] = QString::number(remaining);
            break;
        }
        remaining -= value;
    }
}

int AllocatedCostTotal(const QStringList& Texts)
{
    int total = 0;
    for (const QString& text : Texts)
        total += StrToIntDef(text.trimmed(), 0);
    return total;
}

TAllocCostsForm::TAllocCostsForm(TComponent* owner) : T_KeyDlgForm(owner, QStringLiteral("AllocCostsForm"))
{
    SetCaption(QStringLiteral("Costs..."));
    SetDialogLook(*this, 300, 272);
    SetKeyPreview(true);
    paTitle = new TkxPanel(this, QStringLiteral("paTitle"));
    paTitle->SetTag(1);
    paTitle->SetAlign(alTop);
    paTitle->SetHeight(32);
    paTitle->SetBevelOuter(bvNone);
    paTitle->SetCaption(QStringLiteral("Allocate Costs"));
    auto* prompt = new TLabel(this, QStringLiteral("laPrompt"), QStringLiteral("Enter the % amount to allocate to each year:"));
    prompt->SetBounds(16, 42, 268, 16);
    for (int i = 0; i < 5; ++i) {
        const int top = 66 + i * 26;
        Years[size_t(i)] = new TLabel(this, QStringLiteral("Year%1").arg(i));
        Years[size_t(i)]->SetBounds(40, top + 3, 80, 16);
        TEdit* edit = new TEdit(this, QStringLiteral("Costs%1").arg(i));
        edit->SetTag(i);
        edit->SetBounds(130, top, 50, 22);
        edit->SetAlignment(taRightJustify);
        // The mask takes one to three digits, so neither a sign nor a decimal point can be typed.
        edit->setValidator(new TPictureValidator(QStringLiteral("#[#][#]"), edit));
        edit->OnExit = [this](TObject*) { CascadeCosts(); };
        Costs[size_t(i)] = edit;
        auto* percent = new TLabel(this, QStringLiteral("laPercent%1").arg(i), QStringLiteral("%"));
        percent->SetBounds(186, top + 3, 16, 16);
    }
    laTotal = new TLabel(this, QStringLiteral("laTotal"), QStringLiteral("Total  Costs Allocated"));
    laTotal->SetBounds(16, 202, 130, 16);
    Total = new TkxPanel(this, QStringLiteral("Total"));
    Total->SetBounds(150, 198, 70, 24);
    Total->SetCaption(QStringLiteral("100%"));
    btHelp->SetVisible(false);
    // Without a modal result of its own the button cannot close the dialog; OKClick does that once
    // the total is right.
    btOK->SetModalResult(mrNone);
    btOK->OnClick = [this](TObject*) { OKClick(); };
    OnKeyDown = [this](TObject*, Word& key, TShiftState) { FormKeyDown(key); };
    Costs[0]->SetText(QStringLiteral("100"));
    DoCreate();
}

QStringList TAllocCostsForm::CostTexts() const
{
    QStringList texts;
    for (const TEdit* edit : Costs)
        texts << edit->Text();
    return texts;
}

void TAllocCostsForm::CascadeCosts()
{
    // The total is shown whether or not the cascade could run.
    const auto show = qScopeGuard([this] { ShowTotal(); });
    QStringList texts = CostTexts();
    CascadeCostTexts(texts);
    // Only texts that the cascade changed are written back to the edits.
    for (int i = 0; i < 5; ++i)
        if (Costs[size_t(i)]->Text() != texts.at(i))
            Costs[size_t(i)]->SetText(texts.at(i));
}

void TAllocCostsForm::ShowTotal()
{
    const int total = AllocatedCostTotal(CostTexts());
    Total->SetCaption(QString::number(total) + QStringLiteral("%"));
    TFont font = Total->Font();
    font.Color = total == 100 ? clWindowText : clRed;
    Total->SetFont(font);
}

void TAllocCostsForm::OKClick()
{
    // One pass stops at the year it fills, so a further pass is needed to zero the years after it.
    // With 60, blank, 10 the first pass gives 60, 40, 10 and the second 60, 40, 0.
    for (int i = 0; i < 5; ++i)
        CascadeCosts();
    if (AllocatedCostTotal(CostTexts()) == 100) {
        SetModalResult(mrOk);
        return;
    }
    ShowInfoMessage(Caption(), QStringLiteral("Please Note"), QStringLiteral("Allocation of costs does not add up to 100%?"));
}

void TAllocCostsForm::FormKeyDown(Word& key)
{
    if (key != VK_UP && key != VK_DOWN)
        return;
    focusNextPrevChild(key == VK_DOWN);
    // Zeroing the key marks it as handled, so the arrow only moves the focus.
    key = 0;
}

bool AllocateCosts(int Season, TCostAllocation& Percentages)
{
    TAllocCostsForm form;
    for (int i = 0; i < 5; ++i) {
        form.Years[size_t(i)]->SetCaption(QString::number(Season + i));
        form.Costs[size_t(i)]->SetText(FloatToStr(Percentages[size_t(i)]));
    }
    // Filling the edits does not run the cascade, so the total is brought up to date here before
    // the dialog shows.
    form.ShowTotal();
    if (form.ShowModal() != mrOk)
        return false;
    for (int i = 0; i < 5; ++i)
        Percentages[size_t(i)] = StrToFloatDef(form.Costs[size_t(i)]->Text(), 0);
    return true;
}
