#pragma once

#include <QString>

class QTextEdit;
class TStringList;

// Job notes: every job (one saved activity, cropping or livestock) can carry notes, free text lines
// and linked documents (rich text, stored as RTF), in at most one JobNotes row; a job without notes has
// none. Paddock-seasons and paddocks keep their notes in their own rows.

// The job's notes text; empty when it has none.
QString GetJobNotesText(int JobNo);
// Whether the job has a notes row.
bool JobHasNotes(int JobNo);
// Empties the lines and the control given (either may be nullptr), then fills them from the job's row:
// the lines from its notes, the control from its linked documents when there are any.
void LoadJobNotes(int JobNo, TStringList* Lines, QTextEdit* RichText);
void LoadJobNotesLines(int JobNo, TStringList* Lines);
// Writes the job's notes: the row is added, rewritten or, when neither lines nor linked documents are
// given, deleted. Its client is the one given when above 0, else the current client; lines left out
// (nullptr) keep the stored notes; the linked documents are always replaced by the control's (so
// saving without a control removes them). Errors are shown and leave the notes as they were.
void SaveJobNotes(int JobNo, TStringList* Lines, QTextEdit* RichText, int ClientID);
void SaveJobNotesLines(int JobNo, TStringList* Lines, int ClientID);
// Edits in the notes editor the notes of a job (a job number text), else of a paddock-season (the
// current budget's row in budget mode), else of a paddock; the paddock text counts as 0 when it is no
// number, and a job text that is no number finds no job. The job's linked documents are saved with its
// notes; a paddock-season's or paddock's only their notes. True when the notes were saved.
bool ShowNotesEditorDlgForKey(const QString& PdkText, const QString& SeasonText, const QString& JobText, int Options);
