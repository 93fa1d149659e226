#pragma once

#include "Shared/db/DataModule.h"

// The notes module: one query per kind of note of the current client dataset (paddock seasons,
// paddocks, list entries, test records, diary job notes, mobs, jottings), each giving FoundIn (the
// record holding the note) and Notes. The notes search and print dialogs copy a query's text and add
// their conditions; queries of client data keep to the current client's rows.
class TNotesDataModule : public TDataModule {
public:
    explicit TNotesDataModule(TComponent* owner);
};

// The notes module while it exists, else nullptr.
TNotesDataModule* NotesDataModule();
