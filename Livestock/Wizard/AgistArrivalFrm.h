#pragma once

#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/Forms.h"

#include <QString>
#include <memory>

class TButton;
class TComboBox;
class TLabel;
class TListBox;
class TMobObj;
class TMultiOutline;
class TNotebook;
class TPanel;

// The agisted-mob dialog ("Select Arrival Date..."), with two faces: the arrivals of an agisted-in mob,
// of which the user picks the one whose income the leaving stock earned, and the farm's own mobs away
// on agistment, grouped under their stations, of which the user picks the one coming back.
class TAgistArrivalForm : public TForm {
public:
    explicit TAgistArrivalForm(TComponent* owner = nullptr);
    ~TAgistArrivalForm() override;
    QString ClassName() const override { return QStringLiteral("TAgistArrivalForm"); }

    TPanel* paHeading = nullptr;
    TNotebook* Notebook1 = nullptr;
    TListBox* lbArrivals = nullptr;
    TLabel* lbHerds = nullptr;
    TComboBox* cbHerds = nullptr;
    TMultiOutline* moMobs = nullptr;
    TLabel* stTip = nullptr;
    TButton* btOK = nullptr;
    TButton* btCancel = nullptr;
    TButton* btHelp = nullptr;

    // The arrivals face: the mob's agistment-in records on or before the date, newest first.
    void FillArrivals(int mobID, TDateTime date);
    // The agisted-away face: the categories of stock on the agistment farm, the category given (locked
    // while notices are in use), and the outline of that category's mobs.
    void ShowAgistedAway(const QString& category, TDateTime date);
    void cbHerdsChange();
    // The job number of the chosen arrival; 0 when none is chosen.
    int ChosenArrivalJob() const;
    // The mob object of the chosen mob node; nullptr when no mob is chosen.
    const TMobObj* ChosenMob();
    void UpdateOK();

private:
    TDateTime FDate = 0;
};

// The arrival of the agisted-in mob the user picks: its income per head per week and the whole days
// from its arrival to the activity date. True when the user confirmed an arrival and it was read.
bool GetArrivalData(double& incomePerHead, int& daysIn, int mobID, TDateTime activityDate);

// The farm's own mob away on agistment that the user picks (a copy the caller owns; empty when the
// node carries none). True when the user confirmed a mob. The internal-agistment flag changes nothing.
bool SelectAgistedAwayMob(std::unique_ptr<TMobObj>& mob, const QString& category, bool internalAgistment, TDateTime activityDate);
