#pragma once

#include "Shared/Shell/BaseForms.h"

#include <QString>
#include <QStringList>

class TButton;
class TCheckBox;
class TDatePanel;
class TGroupBox;
class TMultiOutline;
class TPanel;
class TRadioGroup;

// The options of the inventory transactions reports: the period, the items (all when none is chosen)
// and the report style. Kinds: 0 stored harvest transactions and 1 stored harvest inventory records
// (stored standard reports over the crops and varieties), 2 consumables transactions, 3 the stock-take
// report of the main window, which prints nothing.
class TInventoryReportForm : public T_KeyDlgForm {
public:
    TInventoryReportForm(TComponent* owner, int kind);
    ~TInventoryReportForm() override;
    QString ClassName() const override { return QStringLiteral("TInventoryReportForm"); }

    // The keys of the chosen item nodes; every keyed item node when none is chosen.
    QStringList SelectedItems() const;
    // The report's SQL for the period and boxes (kinds 0 to 2; empty for kind 3).
    QString ReportSQL() const;
    // Runs the report of the kind.
    void btDoItClick();

    TPanel* paData = nullptr;
    TPanel* paDates = nullptr;
    TDatePanel* DatePanel1 = nullptr;
    TGroupBox* gbItems = nullptr;
    TMultiOutline* mo = nullptr;
    TButton* btnAll = nullptr;
    TButton* btnNone = nullptr;
    TButton* btnInvert = nullptr;
    TPanel* paPurchases = nullptr;
    TCheckBox* cbxShowPurchasesAndAdjOnly = nullptr;
    TPanel* paDeliveries = nullptr;
    TCheckBox* cbxShowHarvestDeliveries = nullptr;
    TPanel* paStyle = nullptr;
    TRadioGroup* rgFullOrSummary = nullptr;
    TButton* btDoIt = nullptr;

private:
    void btnAllClick(int tag);

    int FKind = 0;
};

// Opens the options of the report kind modally.
void ShowInventoryTransactionsReport(int kind);
