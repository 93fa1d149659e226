#pragma once

// The results of a pest and disease recommendation run: one coloured status per target, the two
// result files on request, and per target the chemical database browser on that pest or disease.

#include "Shared/Shell/BaseForms.h"
#include "Viticulture/TendroPestRecmd.h"

class TButton;
class TkxPanel;
class TStaticText;

class TfmTendroRecmd : public T_KeyForm {
public:
    explicit TfmTendroRecmd(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfmTendroRecmd"); }

    TkxPanel* pnlTitle = nullptr;
    // By target ID - 1: the status texts and the chemical database buttons (Tag the target ID).
    TStaticText *stBS = nullptr, *stBot = nullptr, *stDM = nullptr, *stLBAM = nullptr, *stPM = nullptr, *stMB = nullptr;
    TButton *btnBS = nullptr, *btnBot = nullptr, *btnDM = nullptr, *btnLBAM = nullptr, *btnPM = nullptr, *btnMB = nullptr;
    TButton *btnOk = nullptr, *MoreDetBtn = nullptr, *SummaryBtn = nullptr;
    QString RecommendationsFile, ExplanationsFile;

    TStaticText* Status(int targetID) const;
    TButton* ChemDBButton(int targetID) const;
    // Shows each entry of the summary in its target's status.
    void Fill(const TPestSummary& summary);
    void MoreDetBtnClick();
    void SummaryBtnClick();
    void btnBSClick(TButton* sender);
};

// The browser's own number of a target's pest or disease: 1, 2, 3, 5, 4, 6 for the targets 1 to 6,
// 0 for any other.
int ChemDBTargetType(int targetID);
// The status a risk text shows (targets 1 and 5): "NIL", "LOW", "HIGH" or "Unavailable", looked for
// in that order within the text in any case.
QString RiskStatusText(const QString& text);
// The status of a botrytis conclusion: "No action required" for none, "unknown" as it is, any other
// "Refer to explanation".
QString BotrytisStatusText(const QString& text);

void ShowTendroRecommendations(const TPestSummary& summary, const QString& recommendationsFile, const QString& explanationsFile);
