/*
 * Edits a comma-separated text file as a grid of cells. Opening decodes the bytes, splits them
 * into rows and fills the grid; saving takes the rows back from the grid, quotes them where needed
 * and replaces the file as a whole. FLatin1 carries the encoding found on loading over to the
 * save. The caller must set FileName and FormatFlags before showing the form, because the first
 * activation does the loading. Cell and row changes both end in grd1CellsChanged, which marks the
 * file as changed once loading is over.
 */
#include "AnimalExchange/fmFileEditor.h"

#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/NotImplemented.h"
#include "Shared/Shell/TavMessage.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStringDecoder>
#include <algorithm>

// --- the cells of a delimited file ---------------------------------------------------------------------------------------

QList<QStringList> ReadCSVCells(const QString& text)
{
    // One pass over the text, with quoted as the only mode. The line a,"b,""c""" gives two cells:
    // a and b,"c". Rows may differ in length; nothing is padded here.
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;      // inside a quoted field
    bool rowStarted = false;  // something of the row was read
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        // Inside quotes, commas and line breaks are plain content. A doubled quote stands for one
        // quote, and a single one ends the quoted part. If the closing quote never comes, the rest
        // of the text falls into this field.
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                    field += QLatin1Char('"');
                    ++i;
                } else
                    quoted = false;
            } else
                field += c;
            continue;
        }
        // A quote opens a quoted part in the middle of a field too, so ab"c,d" reads as abc,d. The
        // row counts as started even if the quotes turn out to be empty.
        if (c == QLatin1Char('"')) {
            quoted = true;
            rowStarted = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
            rowStarted = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR LF counts as one line end, and a lone CR or LF also ends a row. An empty line
            // becomes a row with one empty cell, so it keeps its place in the grid.
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            row << field;
            rows << row;
            row.clear();
            field.clear();
            rowStarted = false;
        } else {
            field += c;
            rowStarted = true;
        }
    }
    // Keeps a last line that has no line end. After "a,b" with a line end nothing is pending and
    // no extra row appears, while a final "a," still gives two cells, the second empty.
    if (rowStarted || !field.isEmpty()) {
        row << field;
        rows << row;
    }
    return rows;
}

QString WriteCSVCells(const QList<QStringList>& rows)
{
    // Rows are filled up to the widest one so that all lines have the same number of fields: a,b,c
    // followed by a row with only d is written as "a,b,c" and "d,,".
    qsizetype width = 0;
    for (const QStringList& row : rows)
        width = std::max(width, row.size());
    QString text;
    for (const QStringList& row : rows) {
        for (qsizetype c = 0; c < width; ++c) {
            if (c > 0)
                text += QLatin1Char(',');
            QString cell = c < row.size() ? row.at(c) : QString();
            // Only cells that need quotes get them. The inner quotes are doubled before the outer
            // ones are added, or the outer ones would be doubled as well: 5" pipe becomes "5""
            // pipe".
            if (cell.contains(QLatin1Char(',')) || cell.contains(QLatin1Char('"')) || cell.contains(QLatin1Char('\r')) || cell.contains(QLatin1Char('\n'))) {
                cell.replace(QLatin1String("\""), QLatin1String("\"\""));
                cell = QLatin1Char('"') + cell + QLatin1Char('"');
            }
            text += cell;
        }
        // The last row gets a line end too; ReadCSVCells does not take it for another row.
        text += QLatin1String("\r\n");
    }
    return text;
}

bool ReadEditorFile(const QString& fileName, QString& text, bool& latin1, QString& message)
{
    // The results are reset before anything can fail. The message is set only when false is
    // returned.
    text.clear();
    latin1 = false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        message = QStringLiteral("Unable to open the file named ") + fileName
                  + QStringLiteral("\r\r This file may have been opened by another application, or the file path is invalid.");
        return false;
    }
    // Tested before reading, so an oversized file is never loaded into memory.
    if (file.size() > MaxEditorFileSize) {
        message = QStringLiteral("The file \"%1\" is too large to be edited here.").arg(fileName);
        return false;
    }
    const QByteArray bytes = file.readAll();
    // A zero byte is taken as the sign of a binary file. Ordinary text saved as UTF-16 holds such
    // bytes as well and is refused here.
    if (bytes.contains('\0')) {
        message = QStringLiteral("The file \"%1\" is not a text file.").arg(fileName);
        return false;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    text = utf8.decode(bytes);
    // The error state counts only after the decoding above has run. Latin-1 gives every byte a
    // character and so cannot fail: a byte E9 followed by a comma is invalid UTF-8 and is read as
    // é.
    if (utf8.hasError()) {
        text = QString::fromLatin1(bytes);
        latin1 = true;
    }
    return true;
}

// --- the grid --------------------------------------------------------------------------------------------------------------

TFileEditorGrid::TFileEditorGrid(TComponent* owner, const QString& name) : TkxCellGrid(dynamic_cast<QWidget*>(owner), name) {}

// Gives the grid as it stands, with empty rows at the end included. Row edits work from this,
// since a row the user has just added must survive the next insert or delete.
QList<QStringList> TFileEditorGrid::AllRows() const
{
    QList<QStringList> rows;
    for (int r = 0; r < RowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < ColCount(); ++c)
            row << Cells(c, r);
        rows << row;
    }
    return rows;
}

QList<QStringList> TFileEditorGrid::Rows() const
{
    QList<QStringList> rows = AllRows();
    // Rows added at the end and left empty are not part of the file.
    while (!rows.isEmpty() && std::all_of(rows.last().cbegin(), rows.last().cend(), [](const QString& s) { return s.isEmpty(); }))
        rows.removeLast();
    return rows;
}

void TFileEditorGrid::SetRows(const QList<QStringList>& rows)
{
    BeginUpdate();
    ClearCells();
    // The grid keeps at least one column and one row, so an empty list leaves a single blank cell.
    // LoadFile uses that to clear the grid.
    qsizetype width = 1;
    for (const QStringList& row : rows)
        width = std::max(width, row.size());
    // No fixed cells: the first line of the file is data like the others and can be edited.
    SetFixedRows(0);
    SetFixedCols(0);
    SetColCount(int(width));
    SetRowCount(std::max(1, int(rows.size())));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            SetCells(c, r, rows[r][c]);
    EndUpdate();
}

void TFileEditorGrid::InsertRow(int at)
{
    QList<QStringList> rows = AllRows();
    // A position past the end appends and a negative one inserts at the top. The new row has no
    // cells of its own; SetRows leaves it blank at the width of the others.
    rows.insert(std::clamp(at, 0, int(rows.size())), QStringList());
    SetRows(rows);
}

void TFileEditorGrid::DeleteRow(int at)
{
    QList<QStringList> rows = AllRows();
    if (at >= 0 && at < rows.size())
        rows.removeAt(at);
    SetRows(rows);
}

void TFileEditorGrid::KeyDown(Word& key, TShiftState shift)
{
    // Row keys work only after Edit was pressed and while no cell editor is open; within a cell,
    // Insert, Delete and Down keep their usual meaning.
    if (RowEditing && !EditorMode()) {
        // Noted before the change, because inserting or deleting rebuilds the whole grid.
        const int col = Col(), row = Row();
        if (key == VK_INSERT && shift == 0) {
            InsertRow(row);
            FocusCell(col, row);
        } else if (key == VK_DELETE && shift == ssCtrl && RowCount() > 1) {
            DeleteRow(row);
            // After deleting the last of 5 rows, index 4, only 0 to 3 remain, so the focus moves
            // up to 3.
            FocusCell(col, std::min(row, RowCount() - 1));
        } else if (key == VK_DOWN && shift == 0 && row == RowCount() - 1) {
            // Down on the last row adds a blank one. If it stays empty at the end, Rows() leaves
            // it out when saving.
            SetRowCount(RowCount() + 1);
            FocusCell(col, row + 1);
        } else {
            TkxCellGrid::KeyDown(key, shift);
            return;
        }
        // A zero key marks the key as handled, so the grid does not act on it a second time.
        key = 0;
        if (OnRowsChanged)
            OnRowsChanged();
        return;
    }
    TkxCellGrid::KeyDown(key, shift);
}

// --- the form --------------------------------------------------------------------------------------------------------------

namespace {

const QString CSVFilter = QStringLiteral("Comma Separated Values (*.CSV)|*.csv|All Files (*.*)|*.*");

} // namespace

TfmFileEditor::TfmFileEditor(TComponent* owner) : TForm(owner, QStringLiteral("fmFileEditor"))
{
    SetCaption(QStringLiteral("File Editor"));
    SetPosition(poOwnerFormCenter);
    SetClientWidth(640);
    SetClientHeight(420);
    setMinimumSize(470, 115);
    pnlTitle = new TPanel(this, QStringLiteral("pnlTitle"), QStringLiteral("CSV File Editor"));
    pnlTitle->SetBounds(8, 8, 624, 24);
    pnlTitle->SetAnchors(akLeft | akTop | akRight);
    pnlToolbar = new TPanel(this, QStringLiteral("pnlToolbar"), QString());
    pnlToolbar->SetBounds(8, 38, 536, 32);
    btnOpenFile = new TButton(pnlToolbar, QStringLiteral("btnOpenFile"), QStringLiteral("&Open"));
    btnOpenFile->SetBounds(4, 4, 75, 24);
    btnSave = new TButton(pnlToolbar, QStringLiteral("btnSave"), QStringLiteral("&Save"));
    btnSave->SetBounds(84, 4, 75, 24);
    btnEdit = new TButton(pnlToolbar, QStringLiteral("btnEdit"), QStringLiteral("&Edit"));
    btnEdit->SetBounds(164, 4, 75, 24);
    btnPrint = new TButton(pnlToolbar, QStringLiteral("btnPrint"), QStringLiteral("&Print"));
    btnPrint->SetBounds(244, 4, 75, 24);
    btnPrint->SetVisible(false);
    grd1 = new TFileEditorGrid(this, QStringLiteral("grd1"));
    grd1->SetBounds(8, 76, 536, 336);
    grd1->SetAnchors(akLeft | akTop | akRight | akBottom);
    grd1->SetFixedRows(0);
    grd1->SetFixedCols(0);
    grd1->SetColCount(1);
    grd1->SetRowCount(1);
    btnOK = new TButton(this, QStringLiteral("btnOK"), QStringLiteral("OK"));
    btnOK->SetBounds(556, 76, 75, 25);
    btnOK->SetAnchors(akTop | akRight);
    btnOK->SetDefault(true);
    btnOK->SetModalResult(mrOk);
    btnCancel = new TButton(this, QStringLiteral("btnCancel"), QStringLiteral("&Cancel"));
    btnCancel->SetBounds(556, 107, 75, 25);
    btnCancel->SetAnchors(akTop | akRight);
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);
    OpenDialog1 = new TOpenDialog(this, QStringLiteral("OpenDialog1"));
    SaveDialog1 = new TSaveDialog(this, QStringLiteral("SaveDialog1"));

    btnOpenFile->OnClick = [this](TObject*) { btnOpenFileClick(); };
    btnSave->OnClick = [this](TObject*) { btnSaveClick(); };
    btnEdit->OnClick = [this](TObject*) { btnEditClick(); };
    grd1->OnEditDone = [this](int, int) { grd1CellsChanged(); };
    grd1->OnRowsChanged = [this] { grdAutoInsertRow(); };
    // Must be assigned before DoCreate below, which fires it.
    OnCreate = [this](TObject*) { FormCreate(); };
    OnActivate = [this](TObject*) { FormActivate(); };
    SetActiveControl(grd1);
    DoCreate();
}

void TfmFileEditor::FormCreate()
{
    FEdited = FActivatedOnce = FLoading = FModified = false;
    OpenDialog1->SetInitialDir(GetAppPath());
}

void TfmFileEditor::FormActivate()
{
    // A form is activated again whenever it regains the focus, for instance after a dialog;
    // loading again would throw away the user's edits.
    if (FActivatedOnce)
        return;
    if (FileName.isEmpty())
        btnOpenFileClick();
    else {
        PushBusyCursor();
        const auto busy = qScopeGuard([] { PopBusyCursor(); });
        // Restores the flag on every way out, so an exception cannot leave the editor ignoring
        // changes.
        const QScopedValueRollback<bool> loading(FLoading, true);
        if (!LoadFile())
            FileName.clear();
    }
    // Set after the load: until then grd1CellsChanged ignores changes, so filling the grid does
    // not mark the file as changed.
    FActivatedOnce = true;
    UpdateButtons();
}

bool TfmFileEditor::LoadFile()
{
    // Clears first, so that a failed load leaves no cells of the previous file behind.
    grd1->SetRows({});
    try {
        if (!QFileInfo::exists(FileName)) {
            ShowInfoMessage(Caption(), QStringLiteral("Please Note"), QStringLiteral("Unable to locate file...\r\r\"") + FileName + QLatin1Char('"'), 5, 2);
            return false;
        }
        if ((FormatFlags & fefDelimited) == 0)
            throw Exception(QStringLiteral("Unknown File Format") + QLatin1Char('\n') + FileName);
        QString text, message;
        if (!ReadEditorFile(FileName, text, FLatin1, message))
            throw Exception(message);
        grd1->SetRows(ReadCSVCells(text));
        return true;
    } catch (const EAbort&) {
        // An abort goes on to the caller without an error message, so it is caught ahead of the
        // general handler.
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("FileEditor.LoadFile"));
        return false;
    }
}

bool TfmFileEditor::SaveFile(const QString& fileName)
{
    try {
        if ((FormatFlags & fefDelimited) == 0)
            throw Exception(QStringLiteral("Unknown File Format") + QLatin1Char('\n') + fileName);
        const QString text = WriteCSVCells(grd1->Rows());
        // Writes in the encoding the last load found, so a Latin-1 file does not turn into UTF-8
        // by being saved.
        const QByteArray bytes = FLatin1 ? text.toLatin1() : text.toUtf8();
        // Through a save file: the old file is replaced only by the whole new one.
        QSaveFile file(fileName);
        // The tests run from left to right, so commit() is reached only when all bytes were
        // written. Without it QSaveFile discards its temporary file and the old file stays.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw Exception(QStringLiteral("Cannot overwrite this file: ") + fileName);
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("FileEditor.SaveFile"));
        return false;
    }
}

void TfmFileEditor::btnOpenFileClick()
{
    OpenDialog1->SetTitle(QStringLiteral("Select file to open..."));
    OpenDialog1->SetFilter(CSVFilter);
    OpenDialog1->SetDefaultExt(QStringLiteral("*.csv"));
    OpenDialog1->SetOptions(OpenDialog1->Options() | ofFileMustExist);
    if (OpenDialog1->Execute()) {
        PushBusyCursor();
        const auto busy = qScopeGuard([] { PopBusyCursor(); });
        const QScopedValueRollback<bool> loading(FLoading, true);
        // Set before the load because LoadFile reads it. If loading fails the name is cleared,
        // which matches the grid that is already blank; cancelling the dialog keeps the current
        // file.
        FileName = OpenDialog1->FileName();
        if (LoadFile()) {
            FModified = false;
            // UpdateButtons disables the grid while there is no content, and a disabled control
            // cannot take the focus, so it is enabled first.
            grd1->SetEnabled(true);
            grd1->FocusCell(0, 0);
            grd1->setFocus();
        } else
            FileName.clear();
    }
    UpdateButtons();
}

void TfmFileEditor::btnSaveClick()
{
    // Ends an open cell edit first, because SaveFile reads the cells of the grid and not the
    // editor's text.
    if (grd1->EditorMode())
        grd1->HideEditor();
    SaveDialog1->SetTitle(QStringLiteral("Select file to save...."));
    SaveDialog1->SetFilter(CSVFilter);
    SaveDialog1->SetDefaultExt(QStringLiteral("*.csv"));
    SaveDialog1->SetFileName(FileName);
    // A cancelled or failed save leaves FModified set, so Save stays available. After a success
    // the editor goes on with the name chosen here.
    if (SaveDialog1->Execute() && SaveFile(SaveDialog1->FileName())) {
        FModified = false;
        FileName = SaveDialog1->FileName();
        grd1->setFocus();
    }
    UpdateButtons();
}

void TfmFileEditor::btnEditClick()
{
    // Records that editing was switched on, not that a cell was changed; ShowFileEditor returns
    // true only if this is set.
    FEdited = true;
    grd1->SetEditing(true);
    grd1->RowEditing = true;
    grd1->setFocus();
}

void TfmFileEditor::grd1CellsChanged()
{
    if (FLoading || !FActivatedOnce)
        return;
    FModified = true;
    UpdateButtons();
}

void TfmFileEditor::grdAutoInsertRow()
{
    grd1CellsChanged();
}

bool TfmFileEditor::HasContent() const
{
    return !FileName.isEmpty() && !grd1->Cells(0, 0).isEmpty();
}

void TfmFileEditor::UpdateButtons()
{
    const bool content = HasContent();
    // Saving needs a change as well as content. Code that alters FileName, FModified or the loaded
    // cells must call this method afterwards, or the buttons and the title show the old state.
    btnSave->SetEnabled(content && FModified);
    btnEdit->SetEnabled(content);
    btnPrint->SetEnabled(content);
    grd1->SetEnabled(content);
    pnlTitle->SetCaption(content ? FileName : Caption());
    update();
}

bool ShowFileEditor(const QString& fileName, int formatFlags)
{
    // Refused before a form is built. The test looks at one bit, so it also applies when the
    // delimited flag is set as well.
    if (formatFlags & fefFixedWidth) {
        ShowNotImplemented();
        return false;
    }
    TfmFileEditor editor(nullptr);
    // Both must be set before ShowModal, whose activation loads the file; with an empty name the
    // user is asked for one.
    editor.FileName = fileName;
    editor.FormatFlags = formatFlags;
    // True means the user pressed Edit and closed with OK. OK does not write the file, so the
    // result says nothing about whether it was saved.
    return editor.ShowModal() == mrOk && editor.Edited();
}
