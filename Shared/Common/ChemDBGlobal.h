#pragma once

#include <QString>
#include <functional>

class QObject;
class TComponent;
class TDataSet;
class TkxQuery;
class TStringList;

// The depth of the busy cursor: the hourglass shows while it is above 0.
extern int gCursorStackIndex;

// The chemical database's own general routines that its data module and its forms share: datasets
// opened and closed with a reported failure, ad-hoc queries on the chemical database, conditions put
// into SQL text, quoting for captions, filling lists, the counted busy cursor and the library's
// message box. They live in the program's core beside the data module, which the program's lists
// create; the chemical database library (ChemDB) adds its forms and the rest of its routines.
namespace ChemDB {

// The message types and alignments of the library's message box.
enum TChemDBMessageType { pmWarning = 0, pmError = 1, pmNone = 2, pmDelete = 3, pmConfirm = 4, pminfo = 5 };
enum TpmAlignment { pmLeft = 0, pmRight = 1, pmCenter = 2 };

// The library's message box with OK (caption: the window title; title: the heading). Until the library
// installs its own box, the program's message box shows it.
void ShowChemDBMessage(const QString& caption, const QString& title, const QString& message, TChemDBMessageType type, TpmAlignment align);
using TChemDBMessageRoutine =
    std::function<void(const QString& caption, const QString& title, const QString& message, TChemDBMessageType type, TpmAlignment align)>;
void SetChemDBMessageRoutine(TChemDBMessageRoutine routine);
// An error of the library: the application's title, the title "Error", centred.
void ShowChemDBError(const QString& message);

// --- Datasets -----------------------------------------------------------------------------------------
// Opens a closed dataset; a failure is shown ("Open Dataset", the error, and for a query its name and
// SQL) and leaves it closed. True when it is open.
bool OpenTb(TDataSet* dataSet);
// Closes the dataset (unpreparing a query); a failure resets the busy cursor and is shown.
void CloseTb(TDataSet* dataSet);
void PostIfEditing(TDataSet* dataSet);
void CancelIfEditing(TDataSet* dataSet);
// A new query on the chemical database, opened with OpenTb; a text not beginning "SELECT" is a table's
// name. The caller owns it.
TkxQuery* CreateQuery(const QString& sql, bool requestLive = false);
// Opens (OpenTb) or closes every dataset among the owner's components.
void SetFormTableActive(TComponent* owner, bool active);
// Closes every connection of the alias (any case).
void CloseDatabase(const QString& aliasName);

// --- SQL text ---------------------------------------------------------------------------------------
// The text in single quotes, or in double quotes when it holds a single quote; both kinds raise. For
// captions and logs: every value the library puts into SQL is bound.
QString Quote(const QString& text);
QString SQLLike(const QString& text);
// Adds a condition to the SQL text, joined by AND to its WHERE condition, before GROUP BY (or PIVOT)
// and ORDER BY; the SQL text is upper-cased, the condition kept as given. On failure the SQL text
// comes back upper-cased without the condition.
void InsertSQLWhere(QString& sql, const QString& condition);

// --- Lists ----------------------------------------------------------------------------------------
// Fills a list box, combo box, data-aware combo box, outline or string list with the text field of
// every row (the identifier attached); another target raises "Fill Object : Unknown Object Type".
// The SQL runs on a new query of the chemical database; the dataset form reopens the dataset.
void FillObject(QObject* target, const QString& sql, const QString& textField, const QString& idField, bool mappedList = false);
void FillObject(QObject* target, TDataSet* dataSet, const QString& textField, const QString& idField, bool mappedList = false);
void FillObject(TStringList& target, const QString& sql, const QString& textField);

// --- The busy cursor --------------------------------------------------------------------------------
void PushCursorWait();
void PopCursorWait();
void ForceDefaultCursor();

} // namespace ChemDB
