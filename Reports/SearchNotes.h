#pragma once

#include "Reports/StdListingForm.h"

#include <memory>

class TButton;
class TComboBox;
class TEdit;
class TLabel;
class TListBox;
class TkxQuery;

// The searched-words report: each note with the record it belongs to (FoundIn), either the notes
// holding the searched words (every occurrence marked "*word*") or the notes of the chosen records.
class TSearchedWordsForm : public T_StdListingForm {
public:
    explicit TSearchedWordsForm(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TSearchedWordsForm"); }

    TQRLabel* lblFoundIn = nullptr;
    TQRLabel* lblText = nullptr;
    TQRDBText* dbFoundIn = nullptr;
    TQRDBText* dbNotes = nullptr;

    // The searched words (empty when the report prints notes).
    QString Words;
    // The chosen FoundIn entries when the report prints notes; absent for a search.
    std::unique_ptr<TStringList> Chosen;

    // Lays out the FoundIn heading and, for a width above 0, the two columns.
    void SetFoundInColumn(const QString& heading, int width);
    void QryFilterRecord(TDataSet* dataSet, bool& accept);
    // The note text as printed: for a search every occurrence of the words, in any case, as
    // "*" + the words as entered + "*".
    QString MarkedNote(const QString& note) const;
};

// Searches the notes of one kind for key words ("Search Notes"); Preselect is the kind chosen first
// (one of the notes module's queries, or none).
class TSearchNotesForm : public TForm {
public:
    explicit TSearchNotesForm(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TSearchNotesForm"); }

    TLabel* lblHeading = nullptr;
    TListBox* lbNotes = nullptr;
    TEdit* edWords = nullptr;
    TButton* btnSearch = nullptr;
    TButton* btnClose = nullptr;
    TButton* btnHelp = nullptr;

    // Lists the kinds of notes the program's settings offer and selects Preselect's (else the first).
    void Fill(TkxQuery* preselect);
    void btnSearchClick();
};

// Prints the notes of one kind for chosen records ("Print Notes").
class TPrintNotes : public TForm {
public:
    explicit TPrintNotes(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TPrintNotes"); }

    TLabel* lblHeading = nullptr;
    TComboBox* cbDataSet = nullptr;
    TListBox* lbFoundIn = nullptr;
    TButton* btnGenerate = nullptr;
    TButton* btnCancel = nullptr;
    TButton* btnHelp = nullptr;

    // The copied text of the chosen kind's query, the FoundIn heading and width it prints with.
    QString SqlText;
    QString FoundInHeading;
    int FoundInWidth = 0;

    void Fill(TkxQuery* preselect);
    void DataSetChange();
    void btnGenerateClick();
};

void ShowSearchNotes(TkxQuery* preselect = nullptr);
void ShowPrintNotes(TkxQuery* preselect = nullptr);
// The report of a search: the notes the SQL gives, the words marked. An empty heading keeps the
// designed one; a width of 0 keeps the designed width.
void ShowSearchedWordsReport(const QString& words, const QString& sqlText, const QString& titleItem, const QString& foundInHeading,
                             int foundInWidth);
// The report of the notes of the chosen FoundIn entries (the list is copied).
void ShowNotesReport(const QString& sqlText, const QString& titleItem, const TStringList& chosen, const QString& foundInHeading,
                     int foundInWidth);
