#pragma once

// "Valves Allocated to Paddocks": the paddocks an irrigation valve waters (ValvePdks), chosen on the
// two-list chooser with a search that narrows the master list; and the emitter count of a paddock that
// this form and the valve page of the environment lists give its rows.

#include "Rainfall/fmDualList2.h"

class TButton;
class TEdit;
class TLabel;
class TTimer;

class TfmPdkValves : public TfmDualList2 {
public:
    explicit TfmPdkValves(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfmPdkValves"); }

    int ValveID = 0;
    TLabel* lbQuickFilter = nullptr;
    TEdit* eQuickFilter = nullptr;
    TButton* btnClear = nullptr;
    TLabel* lbFilterHint = nullptr;
    TTimer* tmrQuickFilter = nullptr;

    // The master list: the current client's paddocks this valve does not water yet (those of other
    // valves among them); the chosen list: those it waters. Items "Farm / Paddock" carrying the PdkID.
    void LoadLists() override;
    // In one transaction: each chosen paddock not yet stored gets its row with the area and emitters of
    // CalcValveEmitters (stored rows keep theirs), and the valve's other rows go; nothing is written
    // when one fails.
    void SaveLists() override;
    // The master list again: the unallocated paddocks whose "Farm / Paddock" holds the search text
    // anywhere (without regard to case; every character typed, "*", "?" and "%" among them, matched as
    // itself).
    void QuickFilter();
};

// Opens the chooser on the valve, titled "Paddocks serviced by" and the valve's name; the choice is in
// ValvePdks when it returns (after OK).
void ShowValvePaddocks(const QString& valveName, int valveID);
// The emitters of a paddock (its PdkStats TotalEmmitters outside viticulture-only mode; in that mode
// from the spacings of its perennial plantings over the area). An area not above 0 on entry takes the
// first planting's area, else the paddock's arable area (with 0 emitters).
int CalcValveEmitters(int clientID, int pdkID, double& area);
