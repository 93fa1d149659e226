#pragma once

#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <functional>

class TwwDBDateEdit;

// Numbers of the periods of the choice list.
enum TDatePanelPeriod {
    dpThisMonthToDate = 100,
    dpThisQuarterToDate = 101,
    dpThisYearToDate = 102,
    dpThisFinancialYearToDate = 103,
    dpLastMonth = 104,
    dpLastWeek = 105,
    dpLastYear = 106,
    dpLastQuarter = 107,
    dpLast12Months = 108,
    dpLast4Weeks = 109,
    dpLastFinancialYear = 110,
    dpCustom = 111,
};

// The dates a period gives on a day (the financial year runs from July to June). False for a number
// that is no period (and for the custom period, whose dates are remembered, not computed): then only
// the end date is set, to the day itself.
bool DatePanelPeriodDates(int period, TDateTime today, TDateTime& from, TDateTime& to);

// The custom dates that every date-range panel of the process shares: the first day of the current
// month and today when the program starts.
TDateTime DatePanelCustomStart();
TDateTime DatePanelCustomEnd();
void SetDatePanelCustomDates(TDateTime start, TDateTime end);

// The day the panels compute their periods from: today unless a test or a scripted run sets another
// (an empty function puts today back).
void SetDatePanelClock(std::function<TDateTime()> clock);

// The hidden design form whose controls a date-range panel takes over.
class TDatePanelForm : public TForm {
public:
    explicit TDatePanelForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TDatePanelForm"); }
    TLabel* laDateSelection;
    TComboBox* cbDate;
    TLabel* laStartingDate;
    TwwDBDateEdit* edFromDate;
    TLabel* laEndingDate;
    TwwDBDateEdit* edToDate;
};

// The date-range picker of the report selectors and filters: a choice list of named periods beside a
// start and an end date. Choosing a period fills both dates from today; the user may then type
// others. The owner reads the range through FromDate, ToDate and Valid when it needs it. A panel
// starts on "Custom" with the range the user last gave in any panel of the program.
class TDatePanel : public TPanel {
public:
    explicit TDatePanel(QWidget* owner, const QString& name = QString());
    ~TDatePanel() override;
    QString ClassName() const override { return QStringLiteral("TDatePanel"); }

    // The dates written in the edits; a text that is no date raises EConvertError.
    TDateTime FromDate() const;
    TDateTime ToDate() const;
    TDateTime GetFromDate() const { return FromDate(); }
    TDateTime GetToDate() const { return ToDate(); }
    // Shows a date in the short date format.
    void SetFromDate(TDateTime date);
    void SetToDate(TDateTime date);
    // Both edits hold dates.
    bool Valid() const;

    void SetEnabled(bool enabled) override;
    const QString& DateSelectionCaption() const { return FDateSelectionCaption; }
    void SetDateSelectionCaption(const QString& caption);
    const QString& StartingDateCaption() const { return FStartingDateCaption; }
    void SetStartingDateCaption(const QString& caption);
    const QString& EndingDateCaption() const { return FEndingDateCaption; }
    void SetEndingDateCaption(const QString& caption);
    // The texts of the choice list, each carrying its period number as its object.
    const TStringList& DateSelectionItems() const { return FItems; }
    void SetDateSelectionItems(const TStringList& items);
    void ApplyDateSelectionItems();
    // Index of the first choice carrying the number, -1 when none.
    int FindID(int number) const;

    // Selects "Custom" (or the first choice) and shows the custom dates, without computing a period.
    void Loaded() override;
    // Fills the dates from the selected period.
    void cbDateChange(TObject* sender);

    TLabel* laDateSelection = nullptr;
    TComboBox* cbDate = nullptr;
    TLabel* laStartingDate = nullptr;
    TwwDBDateEdit* edFromDate = nullptr;
    TLabel* laEndingDate = nullptr;
    TwwDBDateEdit* edToDate = nullptr;

    // Lays the controls out again when the panel's size changed (shown or not).
    void ControlsAligned() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ArrangeControls();
    void ArrangeLayout();
    // Who writes into the date edits: the user (typing, the pop-up, the spin keys), the owner through
    // SetFromDate and SetToDate, or the panel itself (a period's dates).
    enum TWriter { wrUser, wrOwner, wrPanel };
    void WriteDate(TwwDBDateEdit* edit, TDateTime date, TWriter writer);
    void edFromDateChange(TObject* sender);
    void edToDateChange(TObject* sender);
    void RememberCustomDates();
    int SelectedPeriod() const;

    TDatePanelForm* FForm = nullptr;
    TStringList FItems;
    QString FDateSelectionCaption;
    QString FStartingDateCaption;
    QString FEndingDateCaption;
    bool FChangeAttached = true;
    bool FArranging = false;
    TWriter FWriter = wrUser;
};
