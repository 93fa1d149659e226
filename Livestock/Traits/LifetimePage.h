#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TButton;
class TForm;
class TListBox;
class TPanel;
class TSplitter;
class TkxCellGrid;
class QWidget;

// The Lifetime Traits page of the set-up screen: which animal detail fields are offered as lifetime
// traits and under what names (system-wide settings "LT_" + field name: the display name and "True"
// or "False").
class TLifetimePage {
public:
    TLifetimePage(TForm* form, QWidget* page);
    // Fills the grid once (the fields of the animal details less the fixed ones).
    void Load();
    bool Loaded() const { return FRows.size() > 0; }
    // Ticks (1), unticks (0) or inverts (-1) every row.
    void TickAll(int how);
    // The tick of a row flipped as a click does; its paired field follows.
    void Toggle(int row);
    // Writes every row's display name and tick.
    void ApplyChanges();
    // The height the user gave the system fields (per user, in the screen's own pixels): restored once
    // the screen is laid out for its font, kept as it closes.
    void RestoreLayout();
    void SaveLayout();
    static constexpr int DesignedSystemFieldsHeight = 168;

    TkxCellGrid* grdLT = nullptr;
    TListBox *lbxSystemFields = nullptr, *lbxSelected = nullptr;
    TPanel* pnlSystemFields = nullptr;
    TSplitter* splSystemFields = nullptr;
    TButton *btnSelectAll = nullptr, *btnUnselectAll = nullptr, *btnInvert = nullptr, *btnApply = nullptr;

private:
    struct TRow {
        QString Field, Display;
        bool Visible = false;
    };
    void Refresh();
    QList<TRow> FRows;
    QList<TRow> FSnapshot;
};
