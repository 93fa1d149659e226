#pragma once

#include "Shared/Shell/BaseForms.h"
#include "src/Controls/CellGrid.h"

#include <QList>
#include <QString>

class TLabel;
class TPanel;

// "Alter Mob or Group Descriptions": the group description of every mob standing in a paddock, edited
// in the current rows of the chain (no job recorded). A changed description is written when the user
// moves to another row or presses OK; Cancel drops only the row being edited.

// The grid of the dialog: only the description column takes typing.
class TDescriptionGrid : public TkxCellGrid {
public:
    using TkxCellGrid::TkxCellGrid;
    QString ClassName() const override { return QStringLiteral("TDescriptionGrid"); }
    static constexpr int DescriptionCol = 3;
    // Called with the row being left.
    std::function<void(int row)> OnLeaveRow;
    bool SelectCell(int col, int row) override;
    void KeyPress(QChar& key) override;
    void EditorStarted() override;
};

class TAlterDecriptions : public T_KeyDlgForm {
public:
    explicit TAlterDecriptions(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TAlterDecriptions"); }

    TPanel* paTitle = nullptr;
    TDescriptionGrid* Grid = nullptr;
    TLabel* lblInfo = nullptr;

    // Writes the row's description when it changed.
    void PostRow(int row);
    // OK: the row being edited is written.
    void PostIfEditing();

private:
    struct TRowKey {
        int MobID = 0;
        int PdkID = 0;
        int JobNo = 0;
        QString Group;
    };
    QList<TRowKey> FRows;
};

// Shows the dialog modally.
void ShowAlterDescriptions();
