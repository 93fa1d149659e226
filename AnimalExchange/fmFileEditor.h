#pragma once

#include "src/Controls/CellGrid.h"
#include "src/Platform/Vcl/Forms.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TButton;
class TOpenDialog;
class TPanel;
class TSaveDialog;

// The file editor's format flags.
constexpr int fefDelimited = 1;
constexpr int fefFixedWidth = 2;

// Comma-separated text as rows of cells and back: a field between double quotes may hold commas, line
// breaks and quotes written twice; a line end outside quotes ends the row (CR LF, LF or CR), and the
// line end after the last row makes no row of its own.
QList<QStringList> ReadCSVCells(const QString& text);
// Every row with the same number of cells (the widest row's); a cell holding a comma, a double quote or
// a line break is written between quotes with its quotes doubled; CR LF after every row.
QString WriteCSVCells(const QList<QStringList>& rows);
// The text of a file for the editor: refused (false with the message) when it cannot be read, is too
// large to be a text file of records or holds binary data. UTF-8, else single-byte text; latin1 says
// which, so that the file is written back as it was read.
bool ReadEditorFile(const QString& fileName, QString& text, bool& latin1, QString& message);
constexpr qint64 MaxEditorFileSize = 8 * 1024 * 1024;

// The editor's grid: cells edited in place once editing is on, Insert putting a row in above the current
// one, Ctrl+Delete taking the current row out, Down on the last row adding one below.
class TFileEditorGrid : public TkxCellGrid {
public:
    TFileEditorGrid(TComponent* owner, const QString& name);
    bool RowEditing = false;
    // A row put in, added or taken out by the keys.
    std::function<void()> OnRowsChanged;
    QList<QStringList> Rows() const;
    void SetRows(const QList<QStringList>& rows);

protected:
    void KeyDown(Word& key, TShiftState shift) override;

private:
    // Every row of the grid, empty ones included.
    QList<QStringList> AllRows() const;
    void InsertRow(int at);
    void DeleteRow(int at);
};

// "File Editor": a delimited text file as a grid of cells, looked at before an import and mended where
// needed (a stray heading, a mistyped tag, a row to drop): Edit lets the cells and rows change, Save
// writes the grid under the file's own or another name.
class TfmFileEditor : public TForm {
public:
    explicit TfmFileEditor(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TfmFileEditor"); }

    TPanel* pnlTitle = nullptr;
    TPanel* pnlToolbar = nullptr;
    TButton* btnOpenFile = nullptr;
    TButton* btnSave = nullptr;
    TButton* btnEdit = nullptr;
    TButton* btnPrint = nullptr;
    TFileEditorGrid* grd1 = nullptr;
    TButton* btnOK = nullptr;
    TButton* btnCancel = nullptr;
    TOpenDialog* OpenDialog1 = nullptr;
    TSaveDialog* SaveDialog1 = nullptr;

    QString FileName;
    int FormatFlags = fefDelimited;
    bool Edited() const { return FEdited; }
    bool Modified() const { return FModified; }

    void btnOpenFileClick();
    void btnSaveClick();
    void btnEditClick();
    void grd1CellsChanged();
    void grdAutoInsertRow();

private:
    void FormCreate();
    void FormActivate();
    bool LoadFile();
    bool SaveFile(const QString& fileName);
    void UpdateButtons();
    bool HasContent() const;

    bool FEdited = false;
    bool FActivatedOnce = false;
    bool FLoading = false;
    bool FModified = false;
    bool FLatin1 = false;
};

// Shows the editor on the file (empty: it asks for one); true when it was closed with OK after Edit was
// pressed. A fixed-width file has no editor yet: the notice, false.
bool ShowFileEditor(const QString& fileName, int formatFlags);
