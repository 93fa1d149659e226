#pragma once

// The farm filter: each user can leave farms of the current client dataset out of reports, pick lists
// and the docked views. Table FarmFilter holds the excluded farms (UserName NULL: for every user);
// RefreshFarmFilter reads them into memory after the dialog closes and whenever the dataset or its
// farms change. Until the first refresh no farm passes.

#include "src/Platform/Vcl/Forms.h"

class TButton;
class TkxCellGrid;
class TLabel;
class TSpeedButton;
class TStringList;

// Whether the farm is shown: every farm when none is excluded, else whether its name (trimmed, without
// regard to case) is among the included farms.
bool FarmPassesFilter(const QString& FarmName);
// Reads the included farms again from the table (see the farm filter's state below).
void RefreshFarmFilter();
// Forgets the state read, as before the first refresh: no farm passes until the next refresh.
void ForgetFarmFilter();
// Shows the "Farm Filter" dialog, then reads the filter again.
void ShowFarmFilter();
// Stores an exclusion of the farm for the current user.
void ExcludeFarm(int FarmID);
// Fills the list with the client's farms that are included (mode 0) or excluded (mode 1) for the
// user, names trimmed and carrying their FarmID, by name (the general-overheads farm -20 last, when
// overheads are recorded); returns the number of the client's farms.
int ListFarmsByFilter(int Mode, TStringList& List);

// The farm filter's state after the last refresh.
// The included farms' names, trimmed and in lower case.
const TStringList& IncludedFarmNames();
// The included farms' names as stored, joined by " / ", each "&" doubled (for captions).
QString FarmFilterCaption();
// True when every farm of the client passes.
bool NoFarmExcluded();
// Whether any crop is cotton (the main window's cotton menu entries depend on it).
bool CottonCropsPresent();

// The "Farm Filter" dialog: the excluded farms on the left, the included on the right, and the
// buttons that move one or all farms between them.
class TfrmFarmFilt : public TForm {
public:
    explicit TfrmFarmFilt(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfrmFarmFilt"); }

    TLabel* lblMaster = nullptr;
    TkxCellGrid* grdMaster = nullptr;
    TLabel* lblSelect = nullptr;
    TkxCellGrid* grdSelect = nullptr;
    TSpeedButton* btnInclude = nullptr;
    TSpeedButton* btnIncAll = nullptr;
    TSpeedButton* btnExclude = nullptr;
    TSpeedButton* btnExAll = nullptr;
    TButton* btnClose = nullptr;
    TButton* btnHelp = nullptr;

    // Fills both grids from the table and enables the buttons that have farms to move.
    void Refill();
    void btnIncludeClick();
    void btnIncAllClick();
    void btnExcludeClick();
    void btnExAllClick();

private:
    // Moves the farm selected in the grid to the other list; the row before it is selected then.
    void MoveSelectedFarm(TkxCellGrid* from, void (*move)(int farmID));
};
