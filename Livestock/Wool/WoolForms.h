#pragma once

#include "src/Platform/Rtl/DateTime.h"

#include <QString>

// The wool dialogs the Wool System view opens; each works on the view's current shearing.

// The current shearing of the Wool System view (-1: none) and its name; the dialogs read it.
int CurrentWoolShearing();
QString CurrentWoolShearingName();
void SetCurrentWoolShearing(int shearingID, const QString& name);

// "Allocate": bale numbers, brands and weights of a range (fmBaleAllocation).
void ShowBaleAllocation();
// "Bale Range": true and the numbers on OK.
bool PickBaleRange(int& first, int& last);
// "Allocate Wool to Mobs" (TfmAllocateWoolMobs).
void ShowAllocateWoolToMobs();
// "Select Wool Bales to allocate to Lots" (TSetupLotsForm); the recalculation after a save.
void ShowWoolLotSetup();
// The lot dialog (Tls_NewLotForm): adds a lot (its ID) or edits one.
bool AddWoolLotDialog(int& lotID);
bool EditWoolLotDialog(int lotID);
// "Wool Lots Test Results" (TWoolTestsForm) on the lot; true when a lot was saved.
bool ShowWoolTestResults(int lotID);
// "New Wool Sale ..." (TWoolSaleForm): true and the new sale's ID on OK.
bool ShowNewWoolSaleDialog(int& saleID);
// "Wool Sale by Sale Details..." (TfmWoolSalesdetails).
void ShowWoolSaleDetails(const QString& shearingName);
// "Custom Wool Lot Summary..." (TfmWoolLotSummary).
void ShowWoolLotSummary(const QString& shearingName);
