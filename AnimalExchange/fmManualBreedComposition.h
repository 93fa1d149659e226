#pragma once

#include "src/Controls/CellGrid.h"
#include "src/Platform/Vcl/Forms.h"

#include <QList>
#include <QString>
#include <QStringList>

class TButton;
class TCheckBox;
class TPanel;

// One breed of a composition: its BreedID and the percentage as typed.
struct TBreedShareEntry {
    int BreedID = 0;
    QString Percentage;
};

// One row of the composition grid as typed: the breed's name and the percentage.
struct TBreedShareRow {
    QString Breed;
    QString Percentage;
};
// The first refusal of OK: the title line and the message; empty when the composition may be kept. The
// shares of the rows with both a breed and a percentage must add up to 100 within one (read in single
// precision, a text that is no number counting 0), and no breed may stand in two rows (without case).
QString CheckManualBreedComposition(const QList<TBreedShareRow>& rows, QString& title);

// The grid of breeds and percentages: a breed picked from the list, a percentage above 0; Down or Right
// on a whole last row adds a row.
class TBreedCompositionGrid : public TkxCellGrid {
public:
    explicit TBreedCompositionGrid(QWidget* parent, const QString& name);
    QString ClassName() const override { return QStringLiteral("TBreedCompositionGrid"); }
    QStringList BreedNames;
    // Empties the cell when its text may not stand there: a breed not in the list, a percentage that
    // is not a number above 0.
    void ValidateCell(int col, int row);
    bool SelectCell(int col, int row) override;
    QStringList PickList(int col, int row) const override;
    void KeyDown(Word& key, TShiftState shift) override;
};

// "Manual Breed Composition": one imported animal's breeds and their percentages.
class TfmManualBreedComposition : public TForm {
public:
    explicit TfmManualBreedComposition(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TfmManualBreedComposition"); }

    TPanel* pnlTitle = nullptr;
    TBreedCompositionGrid* grdBreedComposition = nullptr;
    TCheckBox* chkApplyToAll = nullptr;
    TButton* btnOK = nullptr;
    TButton* btnCancel = nullptr;

    void SetVisualID(const QString& visualID);
    // The grid's rows whose breed and percentage are both filled and whose breed is in the list.
    QList<TBreedShareEntry> Result() const;

private:
    void btnOKClick();
    void chkApplyToAllClick();
    void FormCloseQuery(bool& canClose);
    QStringList FNames;
    QList<int> FIDs;
    bool FSettingApplyToAll = false;
};

// Shows the dialog for the animal; true on OK with the breeds and the Apply To All choice.
bool ShowManualBreedComposition(int animalID, const QString& visualID, bool& applyToAll, QList<TBreedShareEntry>& breeds);
