#pragma once

#include "src/Platform/Rtl/Object.h"

#include <QString>
#include <memory>
#include <vector>

class TDataSet;
class TMenuItem;

// Saved mixes: named sets of items with their rates that an item page of a wizard saves and later
// loads in one step. Each kind of page has its own table, the rows of one mix sharing its MixName.
// The kind is the activity of the page (the livestock wizard's activity type).
enum TMixKind : int {
    mkChemicals = 3,
    mkCmonWeeds = 6,         // crop monitoring, weeds (monitoring type 2, crop 0)
    mkFertilisers = 7,
    mkMachinery = 12,
    mkSowing = 15,
    mkCmonPests = 17,        // crop monitoring, pests and diseases (type 1, crop 0)
    mkCmonObservations = 18, // crop monitoring, observations (type 0, the areas' common crop)
    mkLSBirths = 106,
    mkLSSuppFeeds = 117,
    mkLSTreatments = 122,
    mkLSTransport = -100,
    mkSANOtherCharges = -200,
};

// One item to be saved in a mix: the item's key (a consumable, machine method, variety or monitoring
// item) with its rates. A value that was not taken stays 0.
struct TMixInfo {
    virtual ~TMixInfo() = default;
    int ItemID = 0;
    bool MainCrop = false;
    double Rate = 0;
    double RowSpacing = 0;
    double SowDepth = 0;
    double ConcentrationFactor = 0;
    double UnitsPer100Ltrs = 0;
};

// An item of a livestock mix: treatments and feeds carry the activity, consumable, method and rate per
// head; births, transport and other charges the fields of their table's row.
struct TLSMixInfo : TMixInfo {
    int ActivityID = 0, ConID = 0, MethodID = 0;
    double RateHD = 0;
    int MobID = 0, BreedID = 0, MarketCategoryID = 0, Tally = 0;
    double MinWeight = 0, AvgWeight = 0, MaxWeight = 0;
    int TransportModeID = 0, CarrierID = 0, SourceYardID = 0, DestinationYardID = 0, CombinationID = 0;
    double Decks = 0;
    int OtherChargeID = 0, OCSupplierID = 0;
    bool IsCostPerHead = false;
    double OCCost = 0;
    bool StationPaysCosts = false;
};

using TMixItems = std::vector<std::unique_ptr<TMixInfo>>;

// The mix table of a kind (the direct records module's dataset name), empty for a kind without mixes.
QString MixTableName(int kind);

// Saves the items as a mix of the kind through the "Mixes" dialog; true when the user saved. No items
// raises "You have no selected items to save as a Mix!"; a kind without mixes raises "Unknown mix type
// in Mixes form!". The dialog lists the kind's mixes; the crop observation mixes (kind 18) of crop 0
// and of the crop all the wizard's areas share (GetCommonCropID; -1 when none).
bool SaveSelectionsAsMix(const TMixItems& items, int kind, int commonCropID = -1);
// The "Mixes" dialog to browse, rename and delete the mixes of the kind.
void BrowseMixes(int kind, int commonCropID = -1);

// What an item page's Tools menu does with mixes; the page passes its work table, its kind and the
// wizard's total selected area.

// Fills the "Pre-saved Mixes" menu item with one entry per mix of the kind (monitoring kinds: of the
// kind's type and of crop 0 or the areas' common crop), each clicking onClick; a kind without mixes
// disables the item. True when the kind has mixes.
bool FillMixesMenu(TMenuItem* menu, int kind, int commonCropID, const TNotifyEvent& onClick);
// The mix name a menu entry stands for: its caption without accelerator marks ("&&" gives "&").
QString MixNameOfMenuCaption(const QString& caption);
// One mix item per row of the page's work table, by the first of its fields that fits: MethodID on a
// table other than the sowing page's (hours per area unit of totalWorkedArea), ConID (with the rate,
// concentration factor and PCWater), VarietyID of the sowing page's table, the one with SowRate (sow
// rate, row spacing, sow depth, main crop), ProblemID. The table's current row is kept.
TMixItems CollectMixItems(TDataSet* workDataset, double totalWorkedArea);
// Loads the named mix of the kind into the page's work table: rows of the mix's items already there
// are updated, others appended; asks first whether to add to or replace rows already there (Cancel
// loads nothing). Machinery hours are scaled to totalWorkedArea for machines costed by time. False when
// nothing was loaded (the pending row could not be posted, the question was cancelled, the kind has no
// mixes).
bool LoadMixIntoWorkTable(TDataSet* workDataset, int kind, const QString& mixName, double totalWorkedArea, int commonCropID);

// The "Mixes" dialog: saves the items as a mix of the kind (save mode), or lists the kind's mixes to
// rename and delete them (browse mode).
#include "Shared/Shell/BaseForms.h"

class TButton;
class TEdit;
class TLabel;
class TMultiOutline;
class TPanel;

class TMixesForm : public T_KeyDlgForm {
public:
    // A kind without mixes raises "Unknown mix type in Mixes form!".
    TMixesForm(TComponent* owner, int kind, const TMixItems* items, bool browse, int commonCropID = -1);
    QString ClassName() const override { return QStringLiteral("TMixesForm"); }

    TPanel* paTitle = nullptr;
    TLabel* lbMixName = nullptr;
    TEdit* MixName = nullptr;
    TLabel* lbExisting = nullptr;
    TMultiOutline* moMixes = nullptr;
    TButton* btDelete = nullptr;
    TButton* btRename = nullptr;

    void FillMixList();
    void moMixesSelect();
    void btSaveClick();
    void btDeleteClick();
    void btRenameClick();

private:
    // The selected mix's name (an item row stands for its mix); empty when none.
    QString SelectedMix();
    int FKind;
    const TMixItems* FItems;
    bool FBrowse;
    int FCommonCropID;
};
