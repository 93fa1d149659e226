#pragma once

#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Vcl/Controls.h"

#include <QTableView>
#include <memory>
#include <vector>

class TDBGrid;
class TDataSetTableModel;

enum TDBGridOption : unsigned {
    dgEditing = 1u << 0,
    dgAlwaysShowEditor = 1u << 1,
    dgTitles = 1u << 2,
    dgIndicator = 1u << 3,
    dgColumnResize = 1u << 4,
    dgColLines = 1u << 5,
    dgRowLines = 1u << 6,
    dgTabs = 1u << 7,
    dgRowSelect = 1u << 8,
    dgAlwaysShowSelection = 1u << 9,
    dgConfirmDelete = 1u << 10,
    dgCancelOnExit = 1u << 11,
    dgMultiSelect = 1u << 12,
};
using TDBGridOptions = unsigned;
constexpr TDBGridOptions DefaultDBGridOptions = dgEditing | dgTitles | dgIndicator | dgColumnResize | dgColLines
                                                | dgRowLines | dgTabs | dgConfirmDelete | dgCancelOnExit;
// Keys of the grid: Enter moves like Tab; Insert and Ctrl+Delete add and remove records.
enum TDBGridKeyOption : unsigned { dgEnterToTab = 1u << 0, dgAllowDelete = 1u << 1, dgAllowInsert = 1u << 2 };
using TDBGridKeyOptions = unsigned;

// How a column's cells are edited: as text, as a check box, or with a drop-down list.
enum TColumnControl { ccText, ccCheckBox, ccCombo };

// One column of a data grid: the field it shows, its title, width in pixels and editing.
class TColumn {
public:
    QString FieldName() const { return FFieldName; }
    void SetFieldName(const QString& name);
    TField* Field() const;
    // The title; the field's display label when none was given.
    QString Title() const;
    void SetTitle(const QString& title);
    // A title was given (by the column or by Selected), not taken from the field.
    bool TitleGiven() const { return !FTitle.isEmpty(); }
    int Width() const { return FWidth; }
    void SetWidth(int width);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly) { FReadOnly = readOnly; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);
    // The field's alignment unless one was given.
    TAlignment Alignment() const;
    void SetAlignment(TAlignment alignment);
    int Index() const;

    TColumnControl ControlType() const { return FControl; }
    // A check-box column: a Boolean field, or a field whose text is CheckedValue or UncheckedValue.
    void SetCheckBox(const QString& checkedValue = QString(), const QString& uncheckedValue = QString());
    QString CheckedValue() const { return FChecked; }
    QString UncheckedValue() const { return FUnchecked; }
    // A drop-down column: the choices are PickList (with MapList, "display<TAB>value" items), or the
    // items of the control of the form named EditorName (a combo box or lookup combo box).
    void SetCombo(const QString& editorName = QString());
    TStrings& PickList() { return FPickList; }
    bool MapList() const { return FMapList; }
    void SetMapList(bool mapList) { FMapList = mapList; }
    QString EditorName() const { return FEditorName; }
    // The choices of a drop-down column: what is shown and what is stored, item by item.
    void Choices(QStringList& displays, QVariantList& values) const;

private:
    friend class TDBGridColumns;
    friend class TDBGrid;
    TDBGrid* FGrid = nullptr;
    QString FFieldName;
    QString FTitle;
    int FWidth = 64;
    bool FReadOnly = false;
    bool FVisible = true;
    bool FAlignmentSet = false;
    TAlignment FAlignment = taLeftJustify;
    TColumnControl FControl = ccText;
    QString FChecked;
    QString FUnchecked;
    TStringList FPickList;
    bool FMapList = false;
    QString FEditorName;
};

// The columns of a grid, in display order.
class TDBGridColumns {
public:
    int Count() const { return int(FItems.size()); }
    TColumn* Items(int index) const;
    TColumn* operator[](int index) const { return Items(index); }
    // A column of the field; the first one added ends the columns made from the dataset's fields.
    TColumn* Add(const QString& fieldName = QString());
    void Delete(int index);
    void Clear();
    // The column of a field (without case), nullptr when none.
    TColumn* Find(const QString& fieldName) const;
    // Replaces the columns by one per visible field of the dataset.
    void RebuildColumns();

private:
    friend class TDBGrid;
    void Changed();
    TDBGrid* FGrid = nullptr;
    std::vector<std::unique_ptr<TColumn>> FItems;
};

using TCalcCellColorsEvent = std::function<void(TObject* Sender, TField* Field, bool Highlight, TColor& Color, TFont& Font)>;
// The look of a column title: its colour, font and alignment (centred unless the handler says).
using TCalcTitleAttributesEvent =
    std::function<void(TObject* Sender, TField* Field, TColor& Color, TFont& Font, TAlignment& TitleAlignment)>;
using TColumnEvent = std::function<void(TObject* Sender, TColumn* Column)>;
using TTitleButtonClickEvent = std::function<void(TObject* Sender, const QString& FieldName)>;

// The data-aware grid: one row per visible record of its DataSource's dataset, the current row
// following the current record both ways. Columns come from the dataset's visible fields unless
// Columns or Selected give them; Boolean fields show as check boxes; ControlType entries ("Apply;CheckBox;1;0",
// "ConID;CustomEdit;dbcConsumables") make check-box and drop-down columns. Editing a cell puts the
// dataset in edit mode and writes the field; moving to another row posts the record.
class TDBGrid : public QTableView, public TControl {
public:
    explicit TDBGrid(QWidget* parent = nullptr, const QString& name = QString());
    ~TDBGrid() override;
    QString ClassName() const override { return QStringLiteral("TDBGrid"); }

    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* source);
    TDataSet* DataSet() const;
    TDBGridColumns& Columns() { return FColumns; }
    // The columns follow the dataset's fields (until columns are set by hand or by Selected).
    bool DefaultColumns() const { return FDefaultColumns; }
    void SetDefaultColumns(bool useFields);
    // Column lines "FieldName<TAB>width in characters<TAB>title" (a fourth item "T" makes the column
    // read-only); changing the list rebuilds the columns.
    TStrings& Selected() { return FSelected; }
    void ApplySelected();
    // Field-to-editor lines "Field;CheckBox;checked;unchecked" and "Field;CustomEdit;ControlName".
    TStrings& ControlType() { return FControlType; }
    void ApplyControlTypes();

    TDBGridOptions Options() const { return FOptions; }
    void SetOptions(TDBGridOptions options);
    TDBGridKeyOptions KeyOptions() const { return FKeyOptions; }
    void SetKeyOptions(TDBGridKeyOptions options) { FKeyOptions = options; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly);
    bool TitleButtons() const { return FTitleButtons; }
    void SetTitleButtons(bool buttons) { FTitleButtons = buttons; }
    // Lines of text the titles have room for; longer titles wrap.
    int TitleLines() const { return FTitleLines; }
    void SetTitleLines(int lines);

    // The current column among the visible ones, and its field.
    int SelectedIndex() const;
    void SetSelectedIndex(int index);
    TField* SelectedField() const;
    void SetSelectedField(TField* field);
    TColumn* CurrentColumn() const;
    // The visible columns in display order.
    int VisibleColumnCount() const;
    TColumn* VisibleColumn(int index) const;
    // The rows chosen with dgMultiSelect, as bookmarks of their records.
    QList<TBookmark> SelectedRows() const;

    // Edits a cell as a person does (moves to the record, puts it in edit mode, writes the field);
    // a check-box cell takes true or false, a drop-down cell the stored value. False when refused.
    bool EditCell(int row, const QString& fieldName, const QVariant& value);
    // The text a cell shows.
    QString CellText(int row, const QString& fieldName) const;

    bool WantsKey(Word key) const override;
    void SetColor(TColor color) override;

    TNotifyEvent OnColEnter;
    TNotifyEvent OnColExit;
    TColumnEvent OnCellClick;
    TTitleButtonClickEvent OnTitleButtonClick;
    TCalcCellColorsEvent OnCalcCellColors;
    // The row whose cell is being drawn while OnCalcCellColors runs (-1 otherwise), so that a handler
    // can read that row's values (TDataSet::RowValue).
    int PaintingRow() const { return FPaintingRow; }
    void SetPaintingRow(int row) { FPaintingRow = row; }
    TCalcTitleAttributesEvent OnCalcTitleAttributes;
    // The title attributes of a visible column as OnCalcTitleAttributes gives them (false without a
    // handler: the titles keep the grid's own look).
    bool TitleAttributes(int column, TColor& color, TFont& font, TAlignment& alignment) const;

    // --- used by the model and the editors ---------------------------------------------------------
    bool CanEditColumn(const TColumn* column) const;
    // Moves to the row's record and puts it in edit mode; false when that is refused.
    bool BeginCellEdit(int row);
    bool WriteCell(int row, TColumn* column, const QVariant& value);
    void ColumnsChanged();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool ClickOnMouseUp() const override { return false; }

private:
    void DataSetChanged();
    void SyncCurrent();
    void MoveToRow(int row);
    void ApplyOptions();
    std::unique_ptr<TCallbackDataLink> FLink;
    TDataSetTableModel* FModel;
    TDBGridColumns FColumns;
    TStringList FSelected;
    TStringList FControlType;
    TDBGridOptions FOptions = DefaultDBGridOptions;
    TDBGridKeyOptions FKeyOptions = dgAllowDelete | dgAllowInsert;
    bool FReadOnly = false;
    bool FTitleButtons = false;
    int FTitleLines = 1;
    bool FDefaultColumns = true;
    bool FSyncing = false;
    int FRowCount = -1;
    int FPaintingRow = -1;
};

// The grid of the system's component pack: the same grid under its own class name.
class TwwDBGrid : public TDBGrid {
public:
    explicit TwwDBGrid(QWidget* parent = nullptr, const QString& name = QString()) : TDBGrid(parent, name) {}
    QString ClassName() const override { return QStringLiteral("TwwDBGrid"); }
};

// Where a grid finds the ControlType lines of a dataset that carries them (the system's tables and
// queries install this); the grid's own list comes first.
extern std::function<const TStringList*(TDataSet* dataSet)> DataSetControlTypes;
