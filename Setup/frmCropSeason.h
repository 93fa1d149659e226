#pragma once

#include "Shared/Shell/BaseForms.h"

#include <QList>

class TComboBox;
class TDataSet;
class TEdit;
class TLabel;

// The months of a growing season whose harvest month is given (outside 1 to 12 counts as 1), from the
// month after the harvest to the harvest month itself.
QList<int> GrowingSeasonMonths(int harvestMonth);
// Whether a digit may be typed into a month's percentage: the text with the digit is a whole number
// from 0 to 100.
bool GrowingSeasonDigitAllowed(const QString& text, QChar digit);

// Edits the growing-season values of the current crop row: the harvest month, the potential yield per
// mm of available water, the rainfall lost to evaporation or runoff and each month's share of rainfall
// that the crop uses. The percentages are laid out from the month after the harvest month.
class TfrmCropSeason : public T_KeyDlgForm {
public:
    TfrmCropSeason(TComponent* owner, TDataSet* crop);
    QString ClassName() const override { return QStringLiteral("TfrmCropSeason"); }

    TkxPanel* paTitle = nullptr;
    TComboBox* cbHarvestMonth = nullptr;
    TEdit* edPotentialYield = nullptr;
    TLabel* lbYieldUnit = nullptr;
    TEdit* edRunoff = nullptr;
    // The month columns, left to right: the month's short name above its percentage.
    QList<TLabel*> lbMonths;
    QList<TEdit*> edMonths;

    // Lays the columns out for the harvest month.
    void LayoutMonths(int harvestMonth);
    // The percentage box of a calendar month (1 to 12).
    TEdit* MonthEdit(int month) const;

private:
    void FormShow();
    void btOKClick();
    TDataSet* FCrop;
    int FLaidOut = -1;
    QStringList FPercent;   // the percentage text of each calendar month while laid out
};

// Shows the dialog on the dataset's current row; true when closed with OK. The values are written to
// the row, which is left in edit state for the caller to post.
bool ShowGrowingSeasonInformation(TDataSet* crop);
