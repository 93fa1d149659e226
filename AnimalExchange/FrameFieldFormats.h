#pragma once

#include "src/Platform/Vcl/ExtCtrls.h"

#include <QList>
#include <QString>
#include <vector>

class TButton;
class TDataSet;
class TLabel;
class TListBox;

// The saved column layouts of animal files: for each kind of file which columns it has and what each
// means (name, type, field and, for fixed-width files, positions), saved by name in the client dataset
// (SA_CSVFormats with its columns SA_CSVColumns) so that a file imported every season is mapped once.
// A layout belongs to the imports or the exports and to one kind of file.

// One row of a column grid as the checks read it.
struct TLayoutGridRow {
    QString Title, Type, Field;
    bool HasStart = false, HasEnd = false;
    int Start = 0, End = 0;
};
// The rows of a column grid (its fields Title, Type, Field, StartingPosition and EndingPosition), in order.
std::vector<TLayoutGridRow> LayoutGridRows(TDataSet* grid);

// The checks of a column grid; each gives the message of the first fault, empty when the grid passes.
QString CheckCSVColumns(const std::vector<TLayoutGridRow>& rows, bool allowEmptyNames);
QString CheckFixedColumns(const std::vector<TLayoutGridRow>& rows, bool allowEmptyNames);
QString CheckEmptyStart(const std::vector<TLayoutGridRow>& rows);
QString CheckEmptyEnd(const std::vector<TLayoutGridRow>& rows);
QString CheckEndsNotBeforeStartsText(const std::vector<TLayoutGridRow>& rows);
QString CheckNoOverlapText(const std::vector<TLayoutGridRow>& rows);
QString CheckStartsAscendingText(const std::vector<TLayoutGridRow>& rows);
QString CheckEndsAscendingText(const std::vector<TLayoutGridRow>& rows);
QString CheckPositionsPositiveText(const std::vector<TLayoutGridRow>& rows);

// Which layouts a list shows: the kind, imports (0) or exports (-1), and the export's variant (empty or
// "default" for the ordinary layouts).
struct TLayoutKind {
    int CSVType = 0;
    int IsExport = 0;
    QString ExportKind;
};
struct TSavedLayout {
    int FormatID = 0;
    QString Name;
};
// The layouts of the kind, by name.
QList<TSavedLayout> SavedLayouts(const TLayoutKind& kind);
bool LayoutNameExists(const TLayoutKind& kind, const QString& name);
// A new layout of the kind with the defaults of a new layout; its FormatID.
int AddFormat(const TLayoutKind& kind, const QString& name);
// One column of a layout; nothing for an empty field. The type is a caption or a number as text.
void AddFormatColumn(int formatID, const QString& type, const QString& field, int fieldID, const QString& title, bool quoteField,
                     const QString& defaultValue, int fieldOrder, const QString& tableFieldName, int start, int end);
// The layout under a new key and name with its columns (not their animal table column, nor the
// electronic-ID spacing); the copy's FormatID. One transaction.
int CopyFormat(int sourceFormatID, const QString& name);
// The layout and its columns; one transaction.
void DeleteFormatRows(int formatID);
// The layout's columns into the grid in their order: appended to an emptied grid, or with merge each into
// the grid row of its name (without case), a column without such a row left out. The grid ends on its first row.
void LoadFormatColumns(int formatID, TDataSet* grid, bool merge);

// The frame listing a kind's layouts, with New, Copy and Delete below the list.
class TFrameFieldFormats : public TPanel {
public:
    explicit TFrameFieldFormats(QWidget* parent, const QString& name = QStringLiteral("frFormats"));
    QString ClassName() const override { return QStringLiteral("TFrameFieldFormats"); }

    TLabel* lblFormats = nullptr;
    TListBox* lstFormats = nullptr;
    TButton* btnNewFormat = nullptr;
    TButton* btnCopyFormat = nullptr;
    TButton* btnDeleteFormat = nullptr;

    void SetCSVType(int kind) { FKind.CSVType = kind; }
    int CSVType() const { return FKind.CSVType; }
    void SetExportKind(const QString& kind) { FKind.ExportKind = kind; }
    // -1 shows New, Copy and Delete; 0 hides them; any other value leaves them.
    void SetIsExport(int value);
    int IsExport() const { return FKind.IsExport; }
    void SetNewButtonVisible(bool visible);
    bool NewlyCreated = false;

    void RefreshFormats();
    QString SelectedFormatName() const;
    int SelectedFormatID() const;
    int SelectFormat(int formatID);
    int SavedFormatCount() const;
    bool FormatNameExists(const QString& name) const;
    // The name of a new layout, asked until it is neither empty nor used; false when cancelled.
    bool AskFormatName(QString& name);
    void DeleteFormat();

    // The checks of a column grid, each fault shown as a problem: true when the grid passes (the two
    // Has... checks: true when they found a fault).
    bool ValidateCSVColumns(TDataSet* grid, bool allowEmptyNames) const;
    bool ValidateFixedColumns(TDataSet* grid, bool allowEmptyNames) const;
    bool HasEmptyStart(TDataSet* grid) const;
    bool HasEmptyEnd(TDataSet* grid) const;
    bool CheckEndsNotBeforeStarts(TDataSet* grid) const;
    bool CheckNoOverlap(TDataSet* grid) const;
    bool CheckStartsAscending(TDataSet* grid) const;
    bool CheckEndsAscending(TDataSet* grid) const;
    bool CheckPositionsPositive(TDataSet* grid) const;

    void btnNewFormatClick();
    void btnCopyFormatClick();
    void btnDeleteFormatClick();

    // The caption of the window the frame stands on, for its messages.
    QString WindowCaption() const;

private:
    TLayoutKind FKind;
    QList<int> FIDs;
};

// Shows a check's message as a problem of the window; false when there was one.
bool PassesCheck(const QString& caption, const QString& message);
