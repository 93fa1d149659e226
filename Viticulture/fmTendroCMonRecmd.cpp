#include "Viticulture/fmTendroCMonRecmd.h"

#include "Shared/Common/ChemDBLink.h"
#include "Shared/Shell/ImportLog.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Vcl/Graphics.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <memory>

namespace {

struct TStatusRow {
    const char* Label;
    const char* Status;
    const char* Button;
};
const TStatusRow Rows[] = {{"Black Spot spray need :", "stBS", "btnBS"},
                           {"Botrytis action :", "stBot", "btnBot"},
                           {"Downy Mildew action :", "stDM", "btnDM"},
                           {"Light Brown Apple Moth event :", "stLBAM", "btnLBAM"},
                           {"Powdery Mildew spray need :", "stPM", "btnPM"},
                           {"Mealy Bugs action :", "stMB", "btnMB"}};

void Paint(TStaticText* status, TColor back, TColor text, bool bold)
{
    status->SetColor(back);
    TFont font = status->Font();
    font.Color = text;
    font.Style = bold ? TFontStyles(fsBold) : TFontStyles(0);
    status->SetFont(font);
}

} // namespace

int ChemDBTargetType(int targetID)
{
    static const int types[] = {1, 2, 3, 5, 4, 6};
    return targetID >= 1 && targetID <= 6 ? types[targetID - 1] : 0;
}

QString RiskStatusText(const QString& text)
{
    const QString upper = text.toUpper();
    for (const char* word : {"NIL", "LOW", "HIGH"})
        if (upper.contains(QLatin1String(word)))
            return QLatin1String(word);
    return QStringLiteral("Unavailable");
}

QString BotrytisStatusText(const QString& text)
{
    if (text.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("No action required");
    if (text.compare(QLatin1String("unknown"), Qt::CaseInsensitive) == 0)
        return text;
    return QStringLiteral("Refer to explanation");
}

TfmTendroRecmd::TfmTendroRecmd(TComponent* owner) : T_KeyForm(owner, QStringLiteral("fmTendroRecmd"))
{
    SetCaption(QStringLiteral("Pests and Diseases"));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(470);
    SetClientHeight(270);
    pnlTitle = new TkxPanel(this, QStringLiteral("pnlTitle"));
    pnlTitle->SetAlign(alTop);
    pnlTitle->SetHeight(28);
    pnlTitle->SetCaption(QStringLiteral("Tendro Recommendations"));
    TStaticText** statuses[] = {&stBS, &stBot, &stDM, &stLBAM, &stPM, &stMB};
    TButton** buttons[] = {&btnBS, &btnBot, &btnDM, &btnLBAM, &btnPM, &btnMB};
    for (int i = 0; i < 6; ++i) {
        const int top = 40 + i * 30;
        auto* label = new TLabel(this, QStringLiteral("lbl") + QLatin1String(Rows[i].Status).mid(2), QLatin1String(Rows[i].Label));
        label->SetBounds(10, top + 3, 190, 16);
        auto* status = new TStaticText(this, QLatin1String(Rows[i].Status), QStringLiteral("Not processed"));
        status->SetAutoSize(false);
        status->SetAlignment(taCenter);
        status->SetBorderStyle(sbsSunken);
        status->SetBounds(204, top, 200, 21);
        *statuses[i] = status;
        auto* button = new TButton(this, QLatin1String(Rows[i].Button), QStringLiteral("..."));
        button->SetBounds(410, top, 40, 21);
        button->SetTag(i + 1);
        button->SetHint(QStringLiteral("Chemical Database for this Pest/Disease"));
        button->SetShowHint(true);
        button->SetCursor(crHandPoint);
        button->SetEnabled(false);
        button->OnClick = [this, button](TObject*) { btnBSClick(button); };
        *buttons[i] = button;
    }
    MoreDetBtn = new TButton(this, QStringLiteral("MoreDetBtn"), QStringLiteral("&More Details"));
    MoreDetBtn->SetBounds(10, 230, 110, 27);
    SummaryBtn = new TButton(this, QStringLiteral("SummaryBtn"), QStringLiteral("&Explanations"));
    SummaryBtn->SetBounds(128, 230, 110, 27);
    btnOk = new TButton(this, QStringLiteral("btnOk"), QStringLiteral("&OK"));
    btnOk->SetBounds(370, 230, 80, 27);
    btnOk->SetModalResult(mrOk);
    btnOk->SetDefault(true);
    MoreDetBtn->OnClick = [this](TObject*) { MoreDetBtnClick(); };
    SummaryBtn->OnClick = [this](TObject*) { SummaryBtnClick(); };
    DoCreate();
}

TStaticText* TfmTendroRecmd::Status(int targetID) const
{
    const TStaticText* const list[] = {stBS, stBot, stDM, stLBAM, stPM, stMB};
    return targetID >= 1 && targetID <= 6 ? const_cast<TStaticText*>(list[targetID - 1]) : nullptr;
}

TButton* TfmTendroRecmd::ChemDBButton(int targetID) const
{
    const TButton* const list[] = {btnBS, btnBot, btnDM, btnLBAM, btnPM, btnMB};
    return targetID >= 1 && targetID <= 6 ? const_cast<TButton*>(list[targetID - 1]) : nullptr;
}

void TfmTendroRecmd::Fill(const TPestSummary& summary)
{
    for (const auto& [target, text] : summary) {
        TStaticText* status = Status(target);
        if (!status)
            continue;
        if (target == 1 || target == 5) {
            const QString risk = RiskStatusText(text);
            status->SetCaption(risk);
            if (risk == QLatin1String("NIL"))
                Paint(status, clSilver, clBlack, true);
            else if (risk == QLatin1String("LOW"))
                Paint(status, clYellow, clBlack, true);
            else if (risk == QLatin1String("HIGH"))
                Paint(status, clRed, clWhite, true);
            else
                Paint(status, clWhite, clGray, true);
        } else {
            const QString shown = target == 2 ? BotrytisStatusText(text) : text;
            status->SetCaption(shown);
            const QString lower = shown.toLower();
            if (lower.contains(QLatin1String("apply")) || lower.contains(QLatin1String("take action")))
                Paint(status, clRed, clWhite, true);
            else
                Paint(status, status->Color(), clBlack, true);
        }
        ChemDBButton(target)->SetEnabled(ProgramOptions.ChemDBEnabled);
    }
}

void TfmTendroRecmd::MoreDetBtnClick()
{
    ShowLogFile(RecommendationsFile, pnlTitle->Caption(), 705, 520, true, 0);
}

void TfmTendroRecmd::SummaryBtnClick()
{
    ShowLogFile(ExplanationsFile, pnlTitle->Caption(), 705, 520, true, 0);
}

void TfmTendroRecmd::btnBSClick(TButton* sender)
{
    if (!ProgramOptions.ChemDBEnabled || !sender)
        return;
    const TChemDBSettings& s = ChemDBSettings();
    ShowChemDBDlg(s.OperatingModes, QStringLiteral("Chemical Database"), s.CompanyCodes, s.IndustryTypes, s.ChemTypes, ChemDBTargetType(sender->Tag()),
                  QString(), QString(), QString());
    RefreshChemDBCompanyCode(ProgramFlags.ViticultureOnlyFlag);
}

void ShowTendroRecommendations(const TPestSummary& summary, const QString& recommendationsFile, const QString& explanationsFile)
{
    auto form = std::make_unique<TfmTendroRecmd>(nullptr);
    form->RecommendationsFile = recommendationsFile;
    form->ExplanationsFile = explanationsFile;
    form->Fill(summary);
    form->ShowModal();
}
