#pragma once

// The steps around the application of the main schema file to the current dataset: before it, the
// columns the new structure no longer has are dropped (each step once per dataset, its done-flag in
// location 6); after it, the standard master rows the new structure expects are copied from the
// stored-query database (every time). A failed step is reported at the end and the hook ends with
// the silent abort; a failed before-step stays undone, so nothing of the structure changes.
void BeforeTAVDDF();
void AfterTAVDDF();

// Progress of database-structure processing at start-up (kind 0 maximum, 1 position, 2 one more,
// 3 hide); the start-up routine plugs its splash or progress bar in, nothing is shown without it.
using TInitDDFProgress = void (*)(int kind, int value);
void SetInitDDFProgress(TInitDDFProgress handler);
void InitDDFProgressIfAny(int kind, int value);
