#pragma once

// Pairing the values an imported file names (its paddocks) with the dataset's own items: the user
// moves each imported value onto a master item; the pairs are remembered per import type, so that the
// next file of the type arrives matched. Values left unmatched are not imported.

#include "Shared/Shell/BaseForms.h"

#include <QStringList>

class TButton;
class TkxStringGrid;
class TLabel;
class TListBox;

class TfmImportListMatch : public T_KeyForm {
public:
    explicit TfmImportListMatch(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfmImportListMatch"); }

    TLabel* lblimportfrom = nullptr;
    TLabel* lblimportto = nullptr;
    TListBox* lb = nullptr;
    TkxStringGrid* grd = nullptr;
    TButton *btnUp = nullptr, *btnDown = nullptr, *btok = nullptr, *btnCancel = nullptr;

    // Fills the lists and restores the remembered pairs; then shows the dialog.
    int Run(int importType, const QStringList& values, const QString& caption, bool ownList);
    // The key (PdkID) of the master item the value is matched to, compared without regard to case;
    // 0 when it is unmatched.
    int MatchedKey(const QString& value) const;

    // Moves the list box's current value to the first master row without a match.
    void MatchCurrentValue();
    // Puts the grid row's matched value back into the list box.
    void UnmatchRow(int row);
    // Exchanges the matched values of two grid rows.
    void SwapMatches(int row, int other);

private:
    void FillPaddocks();
    void RestorePairs();
    void SavePairs();
    void btokClick();
    void MoveRow(bool down);
    void DropFromList(const QPoint& global);
    void DropFromGrid(int fromRow, const QPoint& global);
    int GridRowAt(const QPoint& global) const;

    int FImportType = 0;
    bool FOwnList = false;
    int FDragRow = -1;
};

// Shows the dialog (made on the first call and kept in holder for the rest of the import) and gives
// its modal result.
int ShowImportListMatch(TfmImportListMatch*& holder, int importType, const QStringList& values, const QString& caption, bool ownList);
