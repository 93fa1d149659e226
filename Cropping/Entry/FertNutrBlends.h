#pragma once

#include "Shared/Shell/BaseForms.h"

class TButton;
class TCheckBox;
class TLabel;
class TMultiOutline;
class TPanel;

// Nutrient Blends: the special blends with their nutrients, to pick one. True when a blend was chosen,
// with its key in ConID and the text shown for it (the blend's name after a blank) in chosenText.
bool PickNutrientBlend(int& ConID, QString& chosenText);

// The blends as an outline, a node per blend with its nutrients below; once-off blends only while
// the per-user setting says so.
class TFertNutrBlendsForm : public T_KeyForm {
public:
    explicit TFertNutrBlendsForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TFertNutrBlendsForm"); }

    TCheckBox* cbShowOnceOff = nullptr;
    TMultiOutline* moBlends = nullptr;
    TLabel* lbSelected = nullptr;
    TPanel* paSelected = nullptr;   // a blank and the chosen blend's name
    TButton* btNewBlend = nullptr;  // administrators only
    TButton* btUseBlend = nullptr;
    TButton* btClose = nullptr;

    // The chosen blend's key, -1 when none.
    int ConID = -1;

    void FillBlends();
    void ReadSelection();
    void btUseBlendClick();
    void btNewBlendClick();
    void cbShowOnceOffClick();
};
