#pragma once

#include "Shared/Shell/BaseForms.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QList>
#include <QString>
#include <memory>

class TButton;
class TCheckBox;
class TCheckedComboBox;
class TGroupBox;
class TkxQuery;
class TLabel;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TProgressBar;
class TShape;
class TwwDBGrid;

// The stock take: the calculated stock on hand of every consumable (by batch and location as they are
// tracked) beside the counted quantity; each difference becomes an inventory adjustment. In the
// consumable-interfacing mode a stock take is kept (InvStockTake), decided line by line against
// tolerances, saved, reopened and finally submitted with its adjustments passed to the interface
// database.

// What the stock take tells above Generate: the lists still to tick (those shown), or, after a Generate
// that listed nothing, that the ticked lists hold nothing; empty when nothing is missing.
QString StockTakeGenerateNeeds(bool locationsShown, bool locationTicked, bool typesShown, bool typeTicked, bool generatedEmpty);

// The variances of a counted line, as the stock take shows them.
struct TStockTakeVariance {
    double Quantity = 0; // to one decimal
    double Value = 0;    // to two decimals
    double Percent = 0;  // to two decimals; 100 for a count against nothing calculated
};
TStockTakeVariance StockTakeVariance(double calculated, double observed, double cost);
// The decision a line gets after its variances: one set other than "I" stays; within both tolerances
// "I"; outside either an "I" is taken away.
QString DefaultStockTakeDecision(const QString& decision, const TStockTakeVariance& variance, double percentTolerance, double valueTolerance);
// Whether "Ignore" may be chosen: the variance's percentage and its absolute value are within their
// tolerances.
bool StockTakeIgnoreAllowed(double calculated, double observed, double cost, double percentTolerance, double valueTolerance);
// Whether a line is resolved: counted, decided, its variance worked out, and a reason given unless it
// is ignored.
bool StockTakeLineResolved(bool counted, const QString& decision, bool varianceKnown, const QString& reason);
// The value and percentage tolerances of an item: its own when set, else its type's (and chemical
// type's) in InvTolerances, else 0.
void StockTakeTolerances(int conID, double& valueTolerance, double& percentTolerance);

class TInvSOHMaintenance : public T_KeyForm {
public:
    explicit TInvSOHMaintenance(TComponent* owner = nullptr);
    ~TInvSOHMaintenance() override;
    QString ClassName() const override { return QStringLiteral("TInvSOHMaintenance"); }

    TPanel* paTitle = nullptr;
    TGroupBox* gbFilter = nullptr;
    TLabel* lblLocations = nullptr;
    TCheckedComboBox* cbLocations = nullptr;
    TLabel* lblTypes = nullptr;
    TCheckedComboBox* cbTypes = nullptr;
    TCheckBox* cbxShowAllItems = nullptr;
    TCheckBox* cbxHideFinishedItems = nullptr;
    TShape* shpFinished = nullptr;
    TButton* btnApplyFilter = nullptr;
    TPanel* pnlGrid = nullptr;
    TwwDBGrid* grd = nullptr;
    TLabel* lblInfo = nullptr;
    TLabel* lblGenerateNeeds = nullptr;
    TPanel* pnlProgress = nullptr;
    TLabel* lblSOH = nullptr;
    TProgressBar* pg = nullptr;
    TPanel* pnlButtons = nullptr;
    TButton* btnClose = nullptr;
    TButton* btnApply = nullptr;
    TButton* btnViewBy = nullptr;
    TButton* btnPrintForm = nullptr;
    TButton* btnReport = nullptr;
    TButton* btnCalcVariance = nullptr;
    TButton* btnDelete = nullptr;
    TPopupMenu* ViewByMenu = nullptr;
    std::unique_ptr<TkxQuery> qrySOHWork;

    // The interfacing mode's state.
    bool Interfacing() const { return FInterfacing; }
    int StockTakeID() const { return FStockTakeID; }
    bool Resolved() const { return FResolved; }
    TDateTime StockTakeDate() const { return FStockTakeDate; }

    // Generates the list of the ticked locations and types.
    void btnApplyFilterClick();
    // Plain mode: the adjustments of every counted line, in one transaction, then the list again.
    void btnApplyClick();
    // Interfacing mode.
    bool SaveStockTake(bool submitting);
    void SubmitStockTake();
    void CalculateVariances();
    void DeleteStockTake();
    void CloseStockTake();
    void PrintReport(bool save);
    // Sets the line's variance columns (the row must be in edit or insert state).
    void SetVarianceWorkTableValues();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormActivate();
    void FillLists();
    void ReadSettings();
    void WriteSettings();
    void Layout();
    // The words of StockTakeGenerateNeeds for the lists as they stand (after a Generate when generated).
    void ShowGenerateNeeds(bool generated);
    void SetSort(int tag);
    int SortTag() const;
    QString OrderColumns() const;
    void SetupColumns();
    bool RecordFilter(TDataSet* dataSet);
    void OpenWork(bool filtered);
    QString ItemQuery(QList<std::pair<QString, QVariant>>& params) const;
    void ApplyConsumptionChanges();
    void WriteAdjustments(TDateTime adjustmentDate, bool interfaced, int transactionID);
    void SetButtons(bool listed);
    void RefreshResolution();
    bool LineResolved() const;
    bool MayWrite() const;
    void ShowProgress(const QString& text, bool visible);
    void TrySetFocusGrid();

    bool FInterfacing = false;
    bool FActivated = false;
    bool FCancel = false;
    bool FGenerating = false;
    int FStockTakeID = 0;
    bool FOpen = false;
    TDateTime FStockTakeDate = 0;
    TDateTime FSubmitTime = 0;
    bool FResolved = false;
    bool FChanged = false;
    bool FSaved = false;
    QList<int> FLocationIDs;
    QList<int> FTypeCodes;
};

// Opens the stock take of every item modally; true when it was closed with the plain mode's "Close"
// (the list of records then refreshes).
bool ShowStockTake(int itemID);
