#pragma once

// The growing season's first and last months, with the potential-yield settings (default yield,
// runoff, share of summer rain) and whether the paddock-season view shows the season's total rain.

#include "Shared/Shell/BaseForms.h"

class TCheckBox;
class TComboBox;
class TEdit;
class TLabel;

class TSetGSMonths : public T_KeyDlgForm {
public:
    explicit TSetGSMonths(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TSetGSMonths"); }

    TkxPanel* paTitle = nullptr;
    TLabel* lbStart = nullptr;
    TComboBox* StartMonth = nullptr;
    TLabel* lbEnd = nullptr;
    TComboBox* EndMonth = nullptr;
    TLabel* lbPotential = nullptr;
    TEdit* edtPotential = nullptr;
    TLabel* lbRunOff = nullptr;
    TEdit* edtRunOff = nullptr;
    TLabel* lbPercentage = nullptr;
    TEdit* edtPercentage = nullptr;
    TLabel* reExplain = nullptr;
    TCheckBox* cboSeasonViewTotal = nullptr;
};

// The dialog on the values: true and the new values on OK, false and the values as they were
// otherwise. The season-view box is stored as it is clicked, whatever the answer.
bool ShowGrowingSeasonMonths(int& startMonth, int& stopMonth, int& potentialYield, int& runOff, int& summerRain);
