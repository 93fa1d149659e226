#pragma once

#include "Shared/Shell/BaseForms.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class TButton;
class TCheckBox;
class TCheckedComboBox;
class TDateTimePicker;
class TLabel;
class TMultiOutline;
class TRadioButton;

// The options of the stock-on-hand report: the date, the items (all when none is chosen), prices,
// summary, zero stock, and the grouping by type or by storage location (all locations when none is
// ticked). It stays open after each report until cancelled.
class TInv_SOHDate : public T_KeyDlgForm {
public:
    TInv_SOHDate(TComponent* owner, bool byBatch);
    QString ClassName() const override { return QStringLiteral("TInv_SOHDate"); }

    // The report's options from the controls, and the items and locations chosen.
    int Options() const;
    QStringList ChosenItems() const;
    QList<QPair<QString, int>> ChosenLocations() const;

    TLabel* lblTitle = nullptr;
    TDateTimePicker* dDate = nullptr;
    TMultiOutline* mo = nullptr;
    TButton* btnSelAll = nullptr;
    TButton* btnSelNone = nullptr;
    TButton* btnInvert = nullptr;
    TButton* btnExpand = nullptr;
    TButton* btnCollapse = nullptr;
    TCheckBox* ShowCosts = nullptr;
    TCheckBox* cbxSummaryReport = nullptr;
    TCheckBox* cbxExcludeZeroSOH = nullptr;
    TRadioButton* rbType = nullptr;
    TRadioButton* rbLocation = nullptr;
    TLabel* lblLocations = nullptr;
    TCheckedComboBox* cbLocations = nullptr;

private:
    void btnSelAllClick(int tag);
    void rbTypeClick();
    void btOKClick();

    bool FByBatch = false;
    QList<int> FLocationIDs;
};

// Shows the options dialog of the stock-on-hand report (by batch number when asked).
void ShowStockOnHandReportOptions(bool byBatchNumber);
