#pragma once

#include "src/Map/View/MapView.h"
#include "src/Platform/Vcl/Forms.h"

#include <vector>

// Checkpoints: named, dated marks in a map's history. The "Checkpoints" tool window lists those of a
// view's map, shows the map as it stood at one of them, makes new ones and hides old ones; the "New
// Checkpoint" dialog makes one. Both are for map administrators only.

class TCheckBox;
class TListView;

// One entry of the list: the checkpoint's key (0 for the two fixed entries) and the date shown.
struct TCheckpointInfo {
    int CheckpointID = 0;
    TDateTime Date = 0;
};

class TMapCheckpointsForm : public TForm {
public:
    TMapCheckpointsForm();
    ~TMapCheckpointsForm() override;

    // Takes the view (remembering whether it is read-only now) and lists its map's checkpoints.
    void SetView(TMapView* view);
    TMapView* View() const { return FView; }
    // "Now!", the checkpoints newest first (the hidden ones only with "Show All"), "Start".
    void RefreshList();
    // The view's map as at the date (a date not after 0: the current map).
    void ShowCheckpoint(TDateTime date);
    const std::vector<TCheckpointInfo>& Entries() const { return FEntries; }

    TListView* lvCheckpoints;
    TCheckBox* cbShowAll;
    TCheckBox* cbHighlight;

private:
    void ShowSelected();
    void HideSelected();
    void CreateCheckpoint();
    void RestoreView();
    TMapView* FView = nullptr;
    bool FWasReadOnly = false;
    std::vector<TCheckpointInfo> FEntries;
};

// Shows the tool window for the view (one at a time, kept until its view goes); true. Raises the
// administrator error for a user who is not a map administrator.
bool ShowMapCheckpointsForm(TMapView* view);
// The tool window while it exists, else nullptr.
TMapCheckpointsForm* MapCheckpointsForm();
// The "New Checkpoint" dialog for the loaded map of that ID; on OK the new checkpoint's key.
bool ShowMapNewCheckpointForm(int mapID, int& checkpointID, TMapManager* manager = nullptr);
