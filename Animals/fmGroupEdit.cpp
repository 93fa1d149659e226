// "Group Edit Details": one detail of many animals, typed into the grid or copied into the chosen rows,
// written together when saved.

#include "Animals/fmGroupEdit.h"

#include "Animals/FateRoutines.h"
#include "Animals/fmIARMain.h"
#include "Animals/sa_Columns.h"
#include "Animals/sa_Global.h"
#include "Animals/sa_Objects.h"
#include "Animals/sa_SearchAnimal.h"
#include "Shared/Common/LivestockRoutines.h"
#include "Shared/Shell/About.h"
#include "Shared/Shell/Country.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/MemoEdit.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxDateDlg.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Vcl.h"

#include <QApplication>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QScopeGuard>

namespace {

// One way an animal can be born: Code is what the BornBy column holds, Text is what the pick list
// and the grid show. BornByCodeOfText and BornByTextOfCode translate between the two.
struct TBornByEntry {
    const char* Code;
    const char* Text;
};
// The texts must stay distinct, because the save finds the code again from the text in the cell.
// "A" and "AI" therefore have separate entries: a stored "AI" is shown as "AI Sired (AI)" and goes
// back as "AI", not as "A".
constexpr TBornByEntry BornByEntries[] = {
    {"N", "Natural (N)"}, {"A", "AI Sired (A)"}, {"AI", "AI Sired (AI)"}, {"ET", "Embryo Transfer (ET)"}, {"AE", "AI and ET (AE)"}};

// The details whose editor is a text box, with its limit (0 none) and the column the text is stored in.
struct TTextDetail {
    // The detail's key in upper case. It also serves as the column name, both when LoadGrid looks
    // up the field and when SaveChanges builds its UPDATE.
    const char* Key;
    // A negative limit stands for the configured number of tag digits, which DetailChange reads
    // from the dataset setting SA_VIDTagDigits, with 5 as the default.
    int Limit;
};
// Being in this table decides more than the editor: SaveChanges writes these details as strings
// under their own key and stores an empty cell as null. A new entry needs a column of the same
// name in SA_AllAnimals.
constexpr TTextDetail TextDetails[] = {{"NICKNAME", 66},   {"TATTOO", 20},         {"OTHERID", 20},      {"FLOCKCODE", 10},       {"LICID", 20},
                                       {"SOCIETYNAME", 20}, {"HERDCODE", 20},      {"SHORTCOMMENT", 20}, {"EYEPIGMENT1", 2},      {"EYEPIGMENT2", 2},
                                       {"BREDBY", -1},      {"BREEDERCODE", -1},   {"BREEDSOCIETYID", 21}, {"BREEDCODE", 8},      {"CALVINGEASESCORE", 1},
                                       {"MATCHSTATUS", 1},  {"REGISTRATIONSTATUS", 0}, {"BIRTHFARM", 0}, {"COMMENTS", 0},      {"DRAFT", 0}};
// Details saved as whole numbers under their own key. An empty cell becomes null, and text that is
// no number ends the save through GroupEditInteger.
const QStringList GroupEditIntegerKeys{"YEAROFBIRTH", "BIRTHRANK", "WEANRANK", "BIRTHSILFLOCKID", "CURRENTSILFLOCKID", "SET"};
// Details chosen from a list. A key added here also needs its entries in ListFor and a branch of
// its own in SaveChanges, since what is stored differs from the text shown.
const QStringList GroupEditListKeys{"SEX", "REARTYPE", "INTRODUCTIONCODE", "BORNBY", "BREEDNAME", "OFFFARM", "FATENAME"};
// Lifetime traits that are not offered for editing even when the configuration switches them on.
// The comparison is exact, so the entries must be in upper case, as BuildDetailList makes its
// keys.
const QStringList GroupEditLeftOut{"PDK",          "MOBCODE",         "AGE",           "AGEDAYS",           "ELECTRONICID",  "BULLTATTOO",       "ANIMALID",
                                   "SAFEDATE",     "SILFATECODE",     "STATUS",        "STATUSDATE",        "FATECODE",      "FATEDATE",         "FLAGGEDCOMMENT",
                                   "PREGNANCYSTATUS", "BULLSOCIETYID", "CALFNAME",     "DEERSELECTFATECODE", "BREEDPLANFATECODE", "MISSINGIMPORTDATA", "MATINGTYPE",
                                   "CURRENTSTATION", "BIRTHSTATION",  "CURRENTPERFORMANCEGROUP", "CURRENTFARM"};

// Returns null for a detail that is not edited as text. Callers use the result both as a yes or no
// answer and for the limit.
const TTextDetail* FindTextDetail(const QString& key)
{
    for (const TTextDetail& d : TextDetails)
        if (key == QLatin1String(d.Key))
            return &d;
    return nullptr;
}

// Tick details hold CheckedText or an empty string in the grid cell; the box itself is only
// painted. FLAGGED also has a comment in a third column.
bool IsCheckKey(const QString& key)
{
    return key == QLatin1String("BLUP") || key == QLatin1String("FLAGGED");
}

// Details whose own value is a date. The date that goes with a fate is not covered here, since it
// sits in the second value column; IsDateCell knows both.
bool IsDateKey(const QString& key)
{
    return key == QLatin1String("BIRTHDATE") || key == QLatin1String("INTRODUCTIONDATE");
}

// For the parents the grid shows a visual ID, but the save uses the animal ID kept in the row's
// Animal object. Code that changes one has to change the other.
bool IsParentKey(const QString& key)
{
    return key == QLatin1String("SIREVID") || key == QLatin1String("DAMVID");
}

// A whole number of a rank cell; -1 when the text is not one.
int GroupEditRank(const QString& text)
{
    // Callers test for v >= 0 before they compare ranks, so an empty or unreadable cell takes no
    // part in the birth and wean rank check.
    int v = -1;
    return TryStrToInt(text.trimmed(), v) ? v : -1;
}

// A whole number of a stored cell: null when empty; a text that is none stops the save.
Variant GroupEditInteger(const QString& text)
{
    // Null is kept apart from zero: an emptied cell clears the column instead of storing 0.
    if (text.trimmed().isEmpty())
        return Variant();
    int v = 0;
    // The exception leaves SaveChanges before its commit, so one bad number, such as "12a" for
    // YEAROFBIRTH, holds back the whole save and not just its own row.
    if (!TryStrToInt(text.trimmed(), v))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return Variant(v);
}

// The cell text of a ticked box. Loading, the mouse toggle, painting and saving compare against
// this one constant, so a cell holding other text counts as unticked.
const QString CheckedText = QStringLiteral("True");

// The grid: a press on the visual ID column chooses rows; a press on a tick cell flips it.
class TGroupEditGrid : public TkxStringGrid {
public:
    using TkxStringGrid::TkxStringGrid;
    // Called after the grid has handled a left press, with the cell under the pointer. The
    // receiver has to check the row, as a press may fall on the header or outside the cells.
    std::function<void(int col, int row, TShiftState shift)> OnPress;
    // A person's typing or choice in a cell.
    std::function<void(int col, int row)> OnEdited;
    // Reports an edit only when the text differs from what the cell held, so that putting the same
    // text in again does not mark the row as changed.
    void SetEditText(int col, int row, const QString& value) override
    {
        // The comparison has to come before the base class takes in the new value; afterwards the
        // old text could no longer be compared.
        const bool changed = value != Cells(col, row);
        TkxStringGrid::SetEditText(col, row, value);
        if (changed && OnEdited)
            OnEdited(col, row);
    }
    // The keys of the current cell, and of its in-place editor, before the grid's own: a character
    // cleared is not typed; true from OnCellKey takes the key.
    std::function<void(QChar& key)> OnCellChar;
    // Asked before the grid's own key handling, so that F4 and Alt+Down in a date cell can open
    // the calendar instead of acting on the grid.
    std::function<bool(Word key, TShiftState shift)> OnCellKey;
    // The cell whose in-place editor started last (the grid's first current cell is edited without
    // having been entered, so the grid names no cell being left).
    QPoint EditedCell{-1, -1};
    // Records the cell being edited for OnCellExit, which falls back on it when the grid passes a
    // negative old column or row.
    void EditorStarted() override
    {
        TkxStringGrid::EditorStarted();
        EditedCell = QPoint(Col(), Row());
    }
    // The form's filter sees the character first and may set it to null; a null character is not
    // handed on to the grid.
    void KeyPress(QChar& key) override
    {
        if (OnCellChar)
            OnCellChar(key);
        if (!key.isNull())
            TkxStringGrid::KeyPress(key);
    }
    void KeyDown(Word& key, TShiftState shift) override
    {
        if (OnCellKey && OnCellKey(key, shift)) {
            // A key taken by the handler is set to zero and not passed to the base class, so it is
            // not acted on twice.
            key = 0;
            return;
        }
        TkxStringGrid::KeyDown(key, shift);
    }
    // The base class handles the press before the form hears of it, so the selection or tick
    // change made by OnPress comes after the grid's own reaction to the click.
    void GridMouseDown(TMouseButton button, TShiftState shift, int x, int y) override
    {
        TkxStringGrid::GridMouseDown(button, shift, x, y);
        int col = -1, row = -1;
        MouseToCell(x, y, col, row);
        if (button == mbLeft && OnPress)
            OnPress(col, row, shift);
    }
};

} // namespace

// The text must match an entry exactly. An empty or unknown text gives an empty code, which
// SaveChanges stores as null.
QString BornByCodeOfText(const QString& text)
{
    for (const TBornByEntry& e : BornByEntries)
        if (text == QLatin1String(e.Text))
            return QString::fromLatin1(e.Code);
    return QString();
}

// Letter case is ignored here, so a stored "et" is shown as "Embryo Transfer (ET)". An unknown
// code gives an empty text and the cell appears blank.
QString BornByTextOfCode(const QString& code)
{
    for (const TBornByEntry& e : BornByEntries)
        if (code.compare(QLatin1String(e.Code), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(e.Text);
    return QString();
}

// Reads a date in the user's format and leaves the caller's date untouched on failure. Day numbers
// of zero and below are refused too, because zero is used throughout this form for "no date".
bool ReadGroupEditDate(const QString& text, TDateTime& date)
{
    TDateTime read = 0;
    if (!TryStrToDate(text.trimmed(), read) || read <= 0)
        return false;
    date = read;
    return true;
}

// Hands out a reference to one shared function, so that a caller can put another replay in its
// place. Unless replaced, it rebuilds the stocked paddocks from the given date. ShowGroupEdit
// calls it after a save that wrote dated fates.
std::function<void(TDateTime)>& GroupEditReplay()
{
    static std::function<void(TDateTime)> replay = [](TDateTime from) { RebuildStockedPaddocks(0, nullptr, nullptr, from, nullptr, true, false); };
    return replay;
}

// Builds the controls and their handlers and fills the lists, but loads no animals: that waits for
// the first showEvent. The detail list has to be built before then, because the grid's columns,
// editors and saving depend on the key chosen in it.
TfmGroupEdit::TfmGroupEdit(TComponent* owner, const QStringList& visualIDs, bool allRows)
    : T_KeyForm(owner, QStringLiteral("fmGroupEdit")), PassedVIDs(visualIDs), PassedAll(allRows)
{
    PassedVIDs.sort(Qt::CaseInsensitive);
    SetCaption(QStringLiteral("Group Edit Details"));
    SetDialogLook(*this, 640, 600);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // This word is part of the "On ..." and "Off ..." texts that LoadGrid writes into the cells
    // and SaveChanges compares, so it is settled once for the life of the form.
    FarmWord = FarmTerm.isEmpty() ? QStringLiteral("Farm") : FarmTerm;

    btnSave = new TButton(this, QStringLiteral("btnSave"), QStringLiteral("&Save Changes"));
    btnSave->SetBounds(8, 6, 110, 27);
    // The enabled state of this button doubles as the form's "unsaved changes" flag: MarkChanged
    // and the grid buttons switch it on, SaveChanges switches it off, and DetailChange and
    // CloseClick read it.
    btnSave->SetEnabled(false);
    btnHelp = new TButton(this, QStringLiteral("btnHelp"), QStringLiteral("&Help"));
    btnHelp->SetBounds(124, 6, 78, 27);
    btnClose = new TButton(this, QStringLiteral("btnClose"), QStringLiteral("&Close"));
    btnClose->SetBounds(208, 6, 78, 27);
    btnClose->SetCancel(true);
    ProgressBar1 = new TProgressBar(this, QStringLiteral("ProgressBar1"));
    ProgressBar1->SetBounds(300, 10, 330, 18);
    ProgressBar1->SetVisible(false);

    grpEdit = new TGroupBox(this, QStringLiteral("grpEdit"), QStringLiteral("Edit detail of multiple animals"));
    grpEdit->SetBounds(8, 40, 624, 112);
    auto* lblDetail = new TLabel(grpEdit, QStringLiteral("lblDetail"), QStringLiteral("&Edit"));
    lblDetail->SetBounds(10, 24, 60, 18);
    cbDetail = new TComboBox(grpEdit, QStringLiteral("cbDetail"));
    cbDetail->SetStyle(csDropDownList);
    cbDetail->SetDropDownCount(50);
    cbDetail->SetBounds(76, 20, 220, 24);
    auto* lblValue = new TLabel(grpEdit, QStringLiteral("lblValue"), QStringLiteral("&Value"));
    lblValue->SetBounds(10, 54, 60, 18);
    // The value editors below share one place on the form. DetailChange shows the one that suits
    // the detail, and UpdateGridClick later asks which of them is visible to know where to read
    // the value.
    edtValue = new TEdit(grpEdit, QStringLiteral("edtValue"));
    edtValue->SetBounds(76, 50, 220, 24);
    dtpValue = new TDateTimePicker(grpEdit, QStringLiteral("dtpValue"));
    dtpValue->SetBounds(76, 50, 130, 24);
    edtParent = new TEdit(grpEdit, QStringLiteral("edtParent"));
    edtParent->SetBounds(76, 50, 188, 24);
    edtParent->SetReadOnly(true);
    btnParent = new TButton(grpEdit, QStringLiteral("btnParent"), QStringLiteral("..."));
    btnParent->SetBounds(268, 50, 28, 24);
    cbValue = new TComboBox(grpEdit, QStringLiteral("cbValue"));
    cbValue->SetStyle(csDropDownList);
    cbValue->SetBounds(76, 50, 220, 24);
    chkValue = new TCheckBox(grpEdit, QStringLiteral("chkValue"), QString());
    chkValue->SetBounds(76, 52, 20, 20);
    lblValue2 = new TLabel(grpEdit, QStringLiteral("lblValue2"), QStringLiteral("&Value"));
    lblValue2->SetBounds(10, 84, 60, 18);
    dtpValue2 = new TDateTimePicker(grpEdit, QStringLiteral("dtpValue2"));
    dtpValue2->SetBounds(76, 80, 130, 24);
    edtComment = new TEdit(grpEdit, QStringLiteral("edtComment"));
    edtComment->SetBounds(76, 80, 220, 24);
    btnUpdateGrid = new TButton(grpEdit, QStringLiteral("btnUpdateGrid"), QStringLiteral("Update &Grid"));
    btnUpdateGrid->SetBounds(320, 48, 130, 27);
    btnClearGrid = new TButton(grpEdit, QStringLiteral("btnClearGrid"), QStringLiteral("C&lear Grid Values"));
    btnClearGrid->SetBounds(456, 48, 150, 27);

    btnSelectAll = new TButton(this, QStringLiteral("btnSelectAll"), QStringLiteral("&Select All"));
    btnUnselectAll = new TButton(this, QStringLiteral("btnUnselectAll"), QStringLiteral("&Un-Select All"));
    btnInvert = new TButton(this, QStringLiteral("btnInvert"), QStringLiteral("&Invert Selection"));
    int left = 8;
    for (TButton* b : {btnSelectAll, btnUnselectAll, btnInvert}) {
        b->SetBounds(left, 158, 120, 25);
        left += 126;
    }
    auto* grid = new TGroupEditGrid(this, QStringLiteral("grdAnimals"));
    grdAnimals = grid;
    grdAnimals->SetBounds(8, 190, 624, 300);
    // Column 0 holds the visual ID and row 0 the captions, so grid row r belongs to Rows[r - 1].
    // Every method that takes a row number relies on this offset.
    grdAnimals->SetFixedCols(1);
    grdAnimals->SetFixedRows(1);
    grdAnimals->SetColCount(2);
    grdAnimals->SetRowCount(2);
    grdAnimals->SetEditing(true);
    auto* source = new TGroupBox(this, QStringLiteral("grpSource"), QStringLiteral("Show Unassigned Animals From"));
    source->SetBounds(8, 496, 624, 50);
    rbMainSelected = new TRadioButton(source, QStringLiteral("rbMainSelected"), QStringLiteral("IAR Main Selected"));
    rbMainSelected->SetBounds(10, 20, 180, 20);
    rbMainAll = new TRadioButton(source, QStringLiteral("rbMainAll"), QStringLiteral("IAR Main All"));
    rbMainAll->SetBounds(200, 20, 180, 20);
    rbMainAll->SetChecked(true);
    // Limiting the list to the passed animals makes sense only if the caller passed some and they
    // are not already the full list.
    rbMainSelected->SetEnabled(!PassedVIDs.isEmpty() && !PassedAll);
    StatusBar1 = new TStatusBar(this, QStringLiteral("StatusBar1"));
    // UpdateStatus addresses the two panels by index: 0 shows the number of animals, 1 the number
    // selected.
    StatusBar1->Panels().Add()->SetWidth(200);
    StatusBar1->Panels().Add()->SetWidth(200);

    btnSave->OnClick = [this](TObject*) {
        // The in-place editor is closed first, so that the current cell is complete before it is
        // checked and saved.
        grdAnimals->HideEditor();
        if (grdAnimals->CanCellExit())
            SaveChanges();
    };
    btnClose->OnClick = [this](TObject*) { CloseClick(); };
    btnHelp->OnClick = [this](TObject*) {
        QStringList lines;
        for (const char* line :
             {"You may either: ", "", "1) edit one animal at a time (enter values directly into the grid); or ",
              "2) edit multiple animals:(to select several animals use Ctrl & Click, to select a contiguous set of animals, click on the first then use Shift & "
              "Click on the last animal. Then: ",
              "(a) select the field you want to edit; ",
              "(b) enter the Value and click on Update Grid. If you wish to clear the value instead, click on Clear after step (b) ", "", "Important: ", "",
              "- Changing an animal's sex or location will remove that animal from its current Mob and Paddock; ",
              "- Changing visual id components will also change the visual id. ",
              "- Some traits displayed on the Main Screen are not those which can be edited in the Group Edit screen: ( E.g. Those which are shown on the Main "
              "Screen grid for your convenience only - like \"Current Performance Group\") ",
              "- If an animal is already dead, you will not be able to change it's fate in this screen"})
            lines << QString::fromLatin1(line);
        ShowTip(QStringLiteral("Group Edit Help"), QStringLiteral("Group Edit Help"), QStringLiteral("Group Edit Help"), lines.join(QLatin1Char('\n')), false,
                QString(), QString());
    };
    cbDetail->OnChange = [this](TObject*) { DetailChange(); };
    for (TRadioButton* r : {rbMainSelected, rbMainAll})
        r->OnClick = [this](TObject*) {
            // Before the form is shown, the first DetailChange is still to come and will load the
            // grid, so a click at that stage must not load it.
            if (Shown)
                LoadGrid();
        };
    btnUpdateGrid->OnClick = [this](TObject*) {
        grdAnimals->HideEditor();
        if (grdAnimals->CanCellExit())
            UpdateGridClick();
    };
    btnClearGrid->OnClick = [this](TObject*) {
        grdAnimals->HideEditor();
        ClearGridClick();
    };
    // The argument is a small code: 1 selects every row, 0 none, and 2 inverts the selection.
    btnSelectAll->OnClick = [this](TObject*) { SetAllSelected(1); };
    btnUnselectAll->OnClick = [this](TObject*) { SetAllSelected(0); };
    btnInvert->OnClick = [this](TObject*) { SetAllSelected(2); };
    btnParent->OnClick = [this](TObject*) {
        int id = -1;
        QString text;
        // The search is limited to males for a sire and to females for a dam. The result is only
        // remembered here; it reaches the grid when Update Grid is pressed and each selected
        // animal has passed its parentage check.
        if (SearchParentAnimal(CurrentKey() == QLatin1String("SIREVID") ? QStringLiteral("M") : QStringLiteral("F"), id, text, 0)) {
            ParentAID = id;
            ParentText = text;
            edtParent->SetText(text);
        }
    };
    // A comment belongs to a flag, so it can be typed only while the box is ticked.
    chkValue->OnClick = [this](TObject*) { edtComment->SetEnabled(chkValue->Checked()); };
    // A press on a visual ID changes the selection. A press anywhere else drops it, since the user
    // is then working on a single cell, and on a tick cell it also flips the value.
    grid->OnPress = [this](int col, int row, TShiftState shift) {
        if (row >= 1 && col == 0) {
            SelectRows(row, shift & ssCtrl, shift & ssShift);
        } else {
            SetAllSelected(0);
            // The grid keeps one blank row when there are no animals, so the row must be checked
            // against Rows and not just against the grid.
            if (row >= 1 && row - 1 < int(Rows.size()) && col == 1 && IsCheckKey(CurrentKey())) {
                const bool ticked = grdAnimals->Cells(1, row) == CheckedText;
                grdAnimals->SetCells(1, row, ticked ? QString() : CheckedText);
                // Removing the flag also empties its comment, as UpdateGridClick does when the box
                // is unticked.
                if (ticked && CurrentKey() == QLatin1String("FLAGGED"))
                    grdAnimals->SetCells(2, row, QString());
                MarkChanged(row);
            }
        }
    };
    // While LoadGrid fills the cells, the Loading flag keeps its own writes from counting as
    // edits.
    grid->OnEdited = [this](int col, int row) {
        if (!Loading && col >= 1)
            MarkChanged(row);
    };
    // A date cell takes digits and the date separator, and opens the calendar on F4 or Alt+Down.
    grid->OnCellChar = [this](QChar& key) {
        // Codes below 32 are control characters such as Backspace and must get through, or the
        // cell could not be corrected.
        if (IsDateCell(grdAnimals->Col(), grdAnimals->Row()) && key.unicode() >= 32 && !key.isDigit() && key != FormatSettings.DateSeparator) {
            key = QChar();
            QApplication::beep();
        }
    };
    grid->OnCellKey = [this](Word key, TShiftState shift) {
        if (!IsDateCell(grdAnimals->Col(), grdAnimals->Row()) || !(key == VK_F4 || (key == VK_DOWN && (shift & ssAlt))))
            return false;
        PickCellDate(grdAnimals->Col(), grdAnimals->Row());
        return true;
    };
    // Only the first value column has a pick list. The blank entry put in front lets the user
    // empty a cell, and an empty result tells the grid that the detail has no list.
    grdAnimals->OnGetPickList = [this](int col, int row) -> QStringList {
        if (col != 1 || row < 1)
            return {};
        const QStringList list = ListFor(CurrentKey());
        return list.isEmpty() ? QStringList() : QStringList{QString()} + list;
    };
    // A negative old position means that the grid names no cell being left, so the cell recorded
    // by EditorStarted is checked instead. Without this, an edit in the first current cell would
    // go unchecked.
    grdAnimals->OnCellExit = [this, grid](TObject*, int oldCol, int oldRow, int, int, bool& accept) {
        const QPoint left = oldCol >= 0 && oldRow >= 0 ? QPoint(oldCol, oldRow) : grid->EditedCell;
        accept = ValidateCell(left.x(), left.y());
    };
    grdAnimals->OnEllipseClick = [this](TObject*) { ParentSearchClick(grdAnimals->Row()); };
    // Selection is not known to the grid itself: it lives in Rows and becomes visible here, so a
    // change of selection needs a repaint, which UpdateStatus asks for.
    grdAnimals->OnDrawCell = [this](TObject*, int col, int row, const QRect& rect, TkxCellStates) {
        QPainter* p = grdAnimals->Canvas();
        const bool selected = row >= 1 && row - 1 < int(Rows.size()) && Rows[size_t(row - 1)].Selected;
        p->fillRect(rect, row == 0 || col == 0 ? (selected ? QColor(Qt::darkBlue) : QColor(0xE0, 0xE0, 0xE0)) : selected ? QColor(Qt::darkBlue) : QColor(Qt::white));
        p->setPen(selected ? Qt::white : Qt::black);
        QString text = grdAnimals->Cells(col, row);
        // The tick box is drawn from the cell's text, which itself stays "True" or empty for
        // saving. An empty cell is therefore painted as an unticked box and not left blank.
        if (row >= 1 && col == 1 && IsCheckKey(CurrentKey()))
            text = text == CheckedText ? QStringLiteral("\u2611") : QStringLiteral("\u2610");
        p->drawText(rect.adjusted(3, 0, -3, 0), (row == 0 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter), text);
    };
    // One editor at a time stands in the value's place; the detail shown chooses it.
    for (QWidget* w : std::initializer_list<QWidget*>{dtpValue, edtParent, btnParent, cbValue, chkValue, lblValue2, dtpValue2, edtComment})
        w->setVisible(false);
    BuildDetailList();
    BuildPickLists();
    DoCreate();
}

TfmGroupEdit::~TfmGroupEdit() = default;

// A form can receive this event more than once. Only the first one loads the grid, so showing the
// form again does not throw away edits or the selection.
void TfmGroupEdit::showEvent(QShowEvent* event)
{
    T_KeyForm::showEvent(event);
    if (Shown)
        return;
    Shown = true;
    DetailChange();
}

// Fills Keys and Captions, which run in parallel, from the lifetime traits switched on in the
// configuration, and then offers most of them in the combo box. The box may hold fewer entries
// than Keys, so its items carry their own index into the lists.
void TfmGroupEdit::BuildDetailList()
{
    const std::unique_ptr<TkxQuery> q = OpenCBQuery(
        QStringLiteral("SELECT Domain, Value1, Value2, Value3 FROM Config WHERE (Domain LIKE %1) ORDER BY DOMAIN").arg(QuotedSQLStr(QStringLiteral("LT_*"))));
    for (q->First(); !q->Eof(); q->Next()) {
        // Value2 is the trait's on or off setting, kept as text; anything but "True" leaves the
        // trait out.
        if (q->FieldByName("Value2")->AsString() != QLatin1String("True"))
            continue;
        // The first three characters are the "LT_" the query asked for. "LT_BirthDate" becomes
        // "BIRTHDATE", the form in which keys are compared throughout the form.
        const QString key = q->FieldByName("Domain")->AsString().trimmed().mid(3).toUpper();
        // Besides the fixed exceptions, a key containing DAM or SIRE is dropped unless it is
        // DAMVID or SIREVID: of the details about parents, only the choice of the parent itself
        // can be edited here.
        if (GroupEditLeftOut.contains(key) || (key.contains(QLatin1String("DAM")) && key != QLatin1String("DAMVID"))
            || (key.contains(QLatin1String("SIRE")) && key != QLatin1String("SIREVID")))
            continue;
        Keys << key;
        Captions << q->FieldByName("Value1")->AsString();
    }
    // These two are offered whatever the configuration says. They are added after the query's
    // rows, so they stand last in the list.
    Keys << QStringLiteral("DRAFT") << QStringLiteral("SET");
    Captions << QStringLiteral("Draft") << QStringLiteral("Set");
    // With no current country the answer is false, and the two flock ID details checked below stay
    // hidden.
    const bool nz = CurrentCountry() && CurrentCountry()->IsCountry(1);
    for (int i = 0; i < Keys.size(); ++i) {
        const QString& k = Keys[i];
        // The parts of the visual ID keep their place in Keys and Captions but are not offered for
        // editing.
        if (k == QLatin1String("VIDTAG") || k == QLatin1String("VIDYEAR") || k == QLatin1String("VIDNUMBER"))
            continue;
        if (!nz && (k == QLatin1String("BIRTHSILFLOCKID") || k == QLatin1String("CURRENTSILFLOCKID")))
            continue;
        // The object slot carries the index into Keys as a plain number, not a pointer to an
        // object, and must not be dereferenced or freed. If Keys[1] is skipped, the item at
        // position 1 holds 2, and CurrentKey gets the right key from it.
        cbDetail->Items().AddObject(Captions[i], reinterpret_cast<TObject*>(qintptr(i)));
    }
    cbDetail->SetItemIndex(cbDetail->Items().Count() > 0 ? 0 : -1);
}

// Loads the names and IDs of fates and breeds as parallel lists. A name and its ID have the same
// position, so neither list of a pair may be sorted or filtered alone.
void TfmGroupEdit::BuildPickLists()
{
    // Fates not marked for the pick list are left out, so looking up such a name later in Fates
    // finds nothing.
    const std::unique_ptr<TkxQuery> fates =
        OpenQuery(QStringLiteral("SELECT Name, FateID FROM LS_Fates WHERE (InPickList <> 0 AND (InPickList IS NOT NULL)) ORDER BY NAME"), ooReRaise);
    for (fates->First(); !fates->Eof(); fates->Next()) {
        Fates << fates->FieldByName("Name")->AsString();
        FateIDs << fates->FieldByName("FateID")->AsInteger();
    }
    const std::unique_ptr<TkxQuery> breeds = OpenQuery(QStringLiteral("SELECT BreedID, Breed FROM QV_Breeds ORDER BY Breed"), ooReRaise);
    for (breeds->First(); !breeds->Eof(); breeds->Next()) {
        Breeds << breeds->FieldByName("Breed")->AsString();
        BreedIDs << breeds->FieldByName("BreedID")->AsInteger();
    }
}

// Supplies both the value box and the pick list of the grid cells. For FATENAME the order must
// remain that of Fates, because UpdateGridClick uses the position in the box directly as an index
// into FateIDs. A key without a list gives an empty one.
QStringList TfmGroupEdit::ListFor(const QString& key) const
{
    // SaveChanges stores just the first letter, so "Female" becomes "F". The words must keep
    // different first letters, and the same holds for the rearing types below.
    if (key == QLatin1String("SEX"))
        return {"Male", "Female", "Neuter", "Unknown"};
    if (key == QLatin1String("REARTYPE"))
        return {"Natural", "Hand", "Fostered"};
    if (key == QLatin1String("INTRODUCTIONCODE"))
        return {"B", "D", "P", "L", "S", "A", "E"};
    if (key == QLatin1String("BORNBY")) {
        QStringList texts;
        for (const TBornByEntry& e : BornByEntries)
            texts << QString::fromLatin1(e.Text);
        return texts;
    }
    if (key == QLatin1String("BREEDNAME"))
        return Breeds;
    // SaveChanges recognises the "Off" text by comparing the whole string, so the wording here, in
    // LoadGrid and in SaveChanges must stay the same.
    if (key == QLatin1String("OFFFARM"))
        return {QStringLiteral("On ") + FarmWord, QStringLiteral("Off ") + FarmWord};
    if (key == QLatin1String("FATENAME"))
        return Fates;
    return {};
}

// Gives the key of the detail chosen in the combo box, or an empty string when nothing is chosen.
// The methods ask for it anew each time, so nothing has to be kept in step with the box.
QString TfmGroupEdit::CurrentKey() const
{
    const int index = cbDetail->ItemIndex();
    if (index < 0)
        return QString();
    // The item's object slot holds the index into Keys set by BuildDetailList. An index outside
    // the list gives an empty key.
    return Keys.value(int(reinterpret_cast<qintptr>(cbDetail->Items().Objects(index))));
}

void TfmGroupEdit::DetailChange()
{
    if (btnSave->Enabled()) {
        if (AskYesNoCancelDefaultNo(Caption(), QStringLiteral("Problem"), QStringLiteral("Save Current Changes?")) == mrYes)
            SaveChanges();
        btnSave->SetEnabled(false);
    }
    if (Keys.isEmpty() || cbDetail->Items().Count() == 0) {
        ShowInfoMessage(Caption(), QStringLiteral("Problem"),
                        QStringLiteral("No Traits selected - You need to set up your \"Lifetime Traits\" under Configuration"));
        return;
    }
    const QString key = CurrentKey();
    edtValue->SetText(QString());
    edtParent->SetText(QString());
    // A parent picked for an earlier detail must not carry over, or a sire could be entered as a
    // dam.
    ParentAID = -1;
    ParentText.clear();
    dtpValue->SetDate(Date());
    dtpValue2->SetDateTime(Now());
    const TTextDetail* text = FindTextDetail(key);
    const bool number = GroupEditIntegerKeys.contains(key) || key == QLatin1String("PARENTALPROBABILITY");
    // The visibility set here is more than appearance: UpdateGridClick chooses its source by
    // asking whether edtValue or cbValue is visible.
    edtValue->SetVisible(text || number);
    dtpValue->SetVisible(IsDateKey(key));
    edtParent->SetVisible(IsParentKey(key));
    btnParent->SetVisible(IsParentKey(key));
    cbValue->SetVisible(GroupEditListKeys.contains(key));
    chkValue->SetVisible(IsCheckKey(key));
    lblValue2->SetVisible(key == QLatin1String("FATENAME") || key == QLatin1String("FLAGGED"));
    dtpValue2->SetVisible(key == QLatin1String("FATENAME"));
    edtComment->SetVisible(key == QLatin1String("FLAGGED"));
    edtComment->SetEnabled(chkValue->Checked());
    cbValue->Items().Clear();
    for (const QString& entry : ListFor(key))
        cbValue->Items().Add(entry);
    cbValue->SetItemIndex(cbValue->Items().Count() > 0 ? 0 : -1);
    // Zero means no limit. NICKNAME gets its own 66, BREDBY with its -1 gets the configured tag
    // digits, YEAROFBIRTH gets 4 and a rank gets 1.
    int limit = 0;
    if (text)
        limit = text->Limit < 0 ? GetConfigInteger(clDataset, QStringLiteral("SA_VIDTagDigits"), 5) : text->Limit;
    else if (key == QLatin1String("YEAROFBIRTH") || key == QLatin1String("BIRTHSILFLOCKID") || key == QLatin1String("CURRENTSILFLOCKID"))
        limit = 4;
    else if (key == QLatin1String("BIRTHRANK") || key == QLatin1String("WEANRANK") || key == QLatin1String("SET"))
        limit = 1;
    edtValue->SetMaxLength(limit);
    // The box accepts only digits for ranks and flock IDs, and digits and points for the
    // probability. Other number details, such as SET, are first checked when they are saved, by
    // GroupEditInteger.
    if (key == QLatin1String("BIRTHRANK") || key == QLatin1String("WEANRANK") || key.endsWith(QLatin1String("SILFLOCKID")))
        edtValue->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtValue));
    else if (key == QLatin1String("PARENTALPROBABILITY"))
        edtValue->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), edtValue));
    else
        edtValue->setValidator(nullptr);
    // An empty OFFFARM cell would be saved as "On", since anything but the Off text is, so
    // clearing is not offered for it, nor for the sex.
    btnClearGrid->SetEnabled(key != QLatin1String("OFFFARM") && key != QLatin1String("SEX"));
    LoadGrid();
}

// Reads the list table anew and rebuilds rows and cells for the current detail. Selection, anchor
// and unsaved values are lost, so callers must settle pending changes beforehand. The rows are
// collected first and written to the grid at the end, when their number is known.
void TfmGroupEdit::LoadGrid()
{
    TCursorGuard busy;
    Loading = true;
    // The flag is reset on leaving by an exception too. If it stayed set, later edits would be
    // neither marked nor checked.
    const auto done = qScopeGuard([this] { Loading = false; });
    const QString key = CurrentKey();
    const bool threeColumns = key == QLatin1String("FATENAME") || key == QLatin1String("FLAGGED");
    grdAnimals->HideEditor();
    Rows.clear();
    // The anchor is a row number of the old list and would point at another animal after loading.
    Anchor = -1;
    grdAnimals->SetColCount(threeColumns ? 3 : 2);
    grdAnimals->SetColWidths(0, 125);
    grdAnimals->SetColWidths(1, 100);
    grdAnimals->SetCells(0, 0, QStringLiteral("Visual ID"));
    const int captionIndex = Keys.indexOf(key);
    grdAnimals->SetCells(1, 0, captionIndex >= 0 ? Captions[captionIndex] : key);
    if (threeColumns) {
        grdAnimals->SetColWidths(2, 100);
        grdAnimals->SetCells(2, 0, key == QLatin1String("FLAGGED") ? QStringLiteral("Comment") : QStringLiteral("Date"));
    }
    // Only the parent details get the search button in the cell; -1 switches the column off.
    grdAnimals->SetEllipseColumn(IsParentKey(key) ? 1 : -1);
    grdAnimals->SetEllipseWidth(IsParentKey(key) ? 18 : 0);
    const bool onlyPassed = rbMainSelected->Checked();
    const std::unique_ptr<TkxQuery> q = OpenQuery(QStringLiteral("SELECT * FROM ") + IARMainTableName() + QStringLiteral(" ORDER BY VisualID"), ooReRaise);
    ProgressBar1->SetVisible(true);
    // At least 1, so that the bar has a valid range for an empty table.
    ProgressBar1->SetMax(std::max(1, q->RecordCount()));
    ProgressBar1->SetPosition(0);
    struct TLoadedCells {
        QString VisualID, Col1, Col2;
    };
    // Cell texts wait here until the rows are counted. An entry is added together with its entry
    // in Rows, so both lists have the same order and length.
    QList<TLoadedCells> cells;
    for (q->First(); !q->Eof(); q->Next()) {
        ProgressBar1->StepIt();
        const QString vid = q->FieldByName("VisualID")->AsString();
        if (onlyPassed && !PassedVIDs.contains(vid, Qt::CaseInsensitive))
            continue;
        TGroupEditRow row;
        row.Animal = std::make_unique<TAnimalObj>();
        row.Animal->LoadFromDataset(q.get());
        // Gives -1 for a missing column as well as for null, the value the rank checks and the
        // breed lookup treat as "none".
        const auto intOf = [&q](const char* name) {
            TField* f = q->FindField(name);
            return !f || f->IsNull() ? -1 : f->AsInteger();
        };
        // Both ranks are kept whichever detail is shown, because each one limits the other when it
        // is edited.
        row.BirthRank = intOf("BirthRank");
        row.WeanRank = intOf("WeanRank");
        if (TField* sex = q->FindField("Sex"))
            row.StoredSex = sex->AsString();
        // An animal whose stored fate is a cause of death is protected: UpdateGridClick leaves its
        // row alone even when it is selected.
        if (key == QLatin1String("FATENAME"))
            row.Protected = row.Animal->FateID > 0 && IsDeathCauseFate(row.Animal->FateID);
        QString c1, c2;
        TField* f = q->FindField(key);
        if (key == QLatin1String("OFFFARM")) {
            TField* off = q->FindField("OffFarm");
            // A null or a missing column counts as being on the farm.
            c1 = (off && !off->IsNull() && off->AsBoolean() ? QStringLiteral("Off ") : QStringLiteral("On ")) + FarmWord;
        } else if (key == QLatin1String("BREEDNAME")) {
            // The breed name comes from the loaded list by its ID; an ID that is not in the list
            // shows as blank.
            const int at = BreedIDs.indexOf(intOf("BreedID"));
            c1 = at >= 0 ? Breeds[at] : QString();
        } else if (key == QLatin1String("BORNBY")) {
            TField* code = q->FindField("BornBy");
            c1 = code ? BornByTextOfCode(code->AsString()) : QString();
        } else if (f && !f->IsNull() && IsDateKey(key)) {
            // A date column of the list table may come as a day number (the server engine's copy).
            c1 = f->AsFloat() > 0 ? DateToStr(f->AsFloat()) : QString();
        } else if (f && !f->IsNull()) {
            switch (f->DataType()) {
            case ftDate:
            case ftDateTime:
                c1 = f->AsFloat() > 0 ? DateToStr(f->AsDateTime()) : QString();
                break;
            case ftSmallint:
            case ftInteger:
            case ftLargeint:
            case ftAutoInc:
            case ftWord:
                // Zero and negative numbers are shown as blank, so a stored 0 appears empty while
                // a 3 appears as "3".
                c1 = f->AsInteger() > 0 ? QString::number(f->AsInteger()) : QString();
                break;
            case ftBoolean:
                c1 = f->AsBoolean() ? CheckedText : QString();
                break;
            case ftFloat:
            case ftCurrency:
                // Here zero is a real value and is shown. -1 stands for "none", which is also what
                // SaveChanges writes for a probability it cannot read.
                c1 = f->AsFloat() > -1 ? FloatToStr(f->AsFloat()) : QString();
                break;
            default:
                c1 = f->AsString();
            }
        }
        if (key == QLatin1String("FLAGGED")) {
            if (TField* comment = q->FindField("FlaggedComment"))
                c2 = comment->AsString();
        } else if (key == QLatin1String("FATENAME")) {
            if (TField* date = q->FindField("FateDate"); date && !date->IsNull() && date->AsFloat() > 0)
                c2 = DateToStr(date->AsDateTime());
        }
        cells.push_back({vid, c1, c2});
        Rows.push_back(std::move(row));
    }
    ProgressBar1->SetVisible(false);
    // One header row and at least one data row are kept even if no animal was loaded. The blank
    // row then has no entry in Rows, which is why the other methods check against Rows.
    grdAnimals->SetRowCount(std::max(2, int(Rows.size()) + 1));
    // Row 1 is emptied so that text from the previous list does not remain when the new list has
    // no animals.
    for (int c = 0; c < grdAnimals->ColCount(); ++c)
        grdAnimals->SetCells(c, 1, QString());
    for (int r = 0; r < cells.size(); ++r) {
        grdAnimals->SetCells(0, r + 1, cells[r].VisualID);
        grdAnimals->SetCells(1, r + 1, cells[r].Col1);
        if (threeColumns)
            grdAnimals->SetCells(2, r + 1, cells[r].Col2);
    }
    UpdateStatus();
}

// Recounts the selection and repaints the grid. Call it after changing Selected in a row, because
// the highlight is drawn from that field and the grid would not repaint by itself.
void TfmGroupEdit::UpdateStatus()
{
    int selected = 0;
    for (const TGroupEditRow& r : Rows)
        selected += r.Selected ? 1 : 0;
    StatusBar1->Panels()[0]->SetText(QStringLiteral(" Number of Animals: %1").arg(Rows.size()));
    StatusBar1->Panels()[1]->SetText(QStringLiteral(" Number Selected: %1").arg(selected));
    grdAnimals->viewport()->update();
}

// Works like the usual list selection: a plain click selects one row, Ctrl flips a row and keeps
// the others, Shift takes the range from the anchor. The row is the grid's number, from 1; rows
// without an animal are ignored.
void TfmGroupEdit::SelectRows(int row, bool ctrl, bool shift)
{
    if (row < 1 || row - 1 >= int(Rows.size()))
        return;
    if (!ctrl)
        for (TGroupEditRow& r : Rows)
            r.Selected = false;
    // Shift without an earlier click has no starting point and acts like a click without it. Only
    // this branch moves the anchor.
    if (!shift || Anchor < 0) {
        Rows[size_t(row - 1)].Selected = ctrl ? !Rows[size_t(row - 1)].Selected : true;
        Anchor = row;
    } else {
        // With the anchor at 5, a Shift click on row 2 selects rows 2 to 5. The anchor stays at 5,
        // so another on row 7 then selects 5 to 7. With Ctrl held as well, the range is added to
        // what was selected.
        for (int r = std::min(Anchor, row); r <= std::max(Anchor, row); ++r)
            Rows[size_t(r - 1)].Selected = true;
    }
    UpdateStatus();
}

void TfmGroupEdit::SetAllSelected(int how)
{
    for (TGroupEditRow& r : Rows)
        r.Selected = how == 2 ? !r.Selected : how == 1;
    UpdateStatus();
}

// Marks the row for SaveChanges, which skips rows without the mark, and enables the Save button.
// Code that changes a cell on the user's behalf has to call this or set Changed itself, or the
// value is not written.
void TfmGroupEdit::MarkChanged(int row)
{
    if (row >= 1 && row - 1 < int(Rows.size()))
        Rows[size_t(row - 1)].Changed = true;
    btnSave->SetEnabled(true);
}

// Says which cells follow the date rules for typing, the calendar and checking: the value column
// of a date detail, and the third column when the fate is edited. The header and the blank row are
// excluded.
bool TfmGroupEdit::IsDateCell(int col, int row) const
{
    if (row < 1 || row - 1 >= int(Rows.size()))
        return false;
    const QString key = CurrentKey();
    return (col == 1 && IsDateKey(key)) || (col == 2 && key == QLatin1String("FATENAME"));
}

// Returns true when the cell is empty or holds a date, which is then rewritten in the grid's
// format. Otherwise it tells the user, restores the former text and returns false.
bool TfmGroupEdit::ReadDateCell(int col, int row)
{
    const QString typed = grdAnimals->Cells(col, row).trimmed();
    if (typed.isEmpty())
        return true;
    TDateTime date = 0;
    if (ReadGroupEditDate(typed, date)) {
        // Shown as every date of the grid is, in the short date format.
        grdAnimals->SetCells(col, row, DateToStr(date));
        return true;
    }
    ShowInfoMessage(Caption(), QStringLiteral("Invalid Date"),
                    QStringLiteral("\"%1\" is not a valid date. Please type the date as %2, or press F4 to pick it.").arg(typed, FormatSettings.ShortDateFormat));
    grdAnimals->SetCells(col, row, grdAnimals->SavedText());
    return false;
}

// Opens the calendar on the cell's date, or on today when the cell holds none, and writes the
// chosen date back.
void TfmGroupEdit::PickCellDate(int col, int row)
{
    if (!IsDateCell(col, row))
        return;
    // The editor is closed first, so that a half-typed date is in the cell before it is read and
    // is not left lying over the picked one.
    grdAnimals->HideEditor();
    TDateTime shown = 0;
    if (!ReadGroupEditDate(grdAnimals->Cells(col, row), shown))
        shown = Date();
    TkxCalender calendar(nullptr);
    calendar.SetDate(shown);
    // Under the cell, as the date boxes open it.
    const QRect cell = grdAnimals->CellRect(col, row);
    const QPoint below = grdAnimals->viewport()->mapToGlobal(cell.bottomLeft());
    // The designed position makes the form use the Left and Top given next instead of placing
    // itself.
    calendar.SetPosition(poDesigned);
    calendar.SetLeft(below.x());
    calendar.SetTop(below.y() + 1);
    if (calendar.ShowModal() != mrOk)
        return;
    const QString picked = DateToStr(calendar.PickedDate());
    // Picking the date that is already there is no change, so the row is not marked.
    if (picked == grdAnimals->Cells(col, row))
        return;
    grdAnimals->SetCells(col, row, picked);
    MarkChanged(row);
}

// Checks the cell being left and brings the row's object into line with its text. Every path
// returns true: a refused value is replaced by the former one, with a message, and does not hold
// the user in the cell.
bool TfmGroupEdit::ValidateCell(int col, int row)
{
    if (Loading || row < 1 || row - 1 >= int(Rows.size()) || col < 1)
        return true;
    TGroupEditRow& r = Rows[size_t(row - 1)];
    const QString key = CurrentKey();
    if (IsDateCell(col, row) && grdAnimals->Cells(col, row) != grdAnimals->SavedText()) {
        // The typed text is taken in and read as a date of the user's format; text that is none
        // goes back to what the cell held.
        grdAnimals->HideEditor();
        if (!ReadDateCell(col, row))
            return true;
    }
    // Read again here, because ReadDateCell may have rewritten the date in the standard format.
    const QString text = grdAnimals->Cells(col, row);
    // A row already marked is checked further even if the text equals the saved one, since typing
    // marks the row before the cell is left.
    if (text == grdAnimals->SavedText() && !r.Changed)
        return true;
    if (col == 1 && (key == QLatin1String("BIRTHRANK") || key == QLatin1String("WEANRANK"))) {
        // The typed text is taken in before it is judged, so that a refused rank can be put back.
        grdAnimals->HideEditor();
        const int v = GroupEditRank(text);
        const bool birth = key == QLatin1String("BIRTHRANK");
        // The wean rank may not exceed the birth rank. With a wean rank of 2, a birth rank of 1 is
        // refused and the former one shown again, while 2 or 3 is accepted. If either rank is
        // missing, nothing is compared.
        if (birth && v >= 0 && r.WeanRank >= 0 && r.WeanRank > v) {
            ShowInfoMessage(Caption(), QStringLiteral("Invalid Birth Rank"),
                            QStringLiteral("Birth Rank [%1] must be greater than or equal to Wean Rank [%2]").arg(v).arg(r.WeanRank));
            grdAnimals->SetCells(col, row, r.BirthRank >= 0 ? QString::number(r.BirthRank) : QString());
            return true;
        }
        if (!birth && v >= 0 && r.BirthRank >= 0 && r.BirthRank < v) {
            ShowInfoMessage(Caption(), QStringLiteral("Invalid Wean Rank"),
                            QStringLiteral("Wean Rank [%1] must be less than or equal to Birth Rank [%2]").arg(v).arg(r.BirthRank));
            grdAnimals->SetCells(col, row, r.WeanRank >= 0 ? QString::number(r.WeanRank) : QString());
            return true;
        }
        (birth ? r.BirthRank : r.WeanRank) = v;
    }
    if (col == 1 && key == QLatin1String("FATENAME")) {
        // The save takes the fate's ID from the Animal object, so the ID must follow the name in
        // the cell. An empty or unknown name gives -1, meaning no fate.
        const int at = Fates.indexOf(text);
        r.Animal->FateID = at >= 0 ? FateIDs[at] : -1;
    }
    if (text != grdAnimals->SavedText())
        MarkChanged(row);
    return true;
}

// Lets the user pick the sire or dam for one row. The choice is accepted only after the parentage
// check; then the visible text and the stored ID are set together.
void TfmGroupEdit::ParentSearchClick(int row)
{
    if (row < 1 || row - 1 >= int(Rows.size()))
        return;
    // The row is marked before the search. If the user cancels, the parent's ID is unchanged and
    // SaveChanges, which compares it with the stored one, writes no parent.
    MarkChanged(row);
    const bool sire = CurrentKey() == QLatin1String("SIREVID");
    int id = -1;
    QString text;
    if (!SearchParentAnimal(sire ? QStringLiteral("M") : QStringLiteral("F"), id, text, 0))
        return;
    TGroupEditRow& r = Rows[size_t(row - 1)];
    int reason = 0;
    if (!CheckParentage(r.Animal->AnimalID, id, 0, reason)) {
        // The reason set by CheckParentage picks the message: 1 for an ancestor loop, 2 for the
        // animal itself, and the rest for a parent that is too young.
        const QString message = reason == 1   ? QStringLiteral("%1 is the ancestor of %2.\n\nAn animal cannot be an ancestor of itself.").arg(r.Animal->VisualID, text)
                                : reason == 2 ? QStringLiteral("An animal cannot be a parent of itself")
                                              : QStringLiteral("A parent cannot be younger than it's offspring");
        ShowInfoMessage(Caption(), QStringLiteral("Error"), message);
        return;
    }
    grdAnimals->SetCells(1, row, text);
    (sire ? r.Animal->SireAID : r.Animal->DamAID) = id;
}

// Copies the value from the editor into the selected rows, without writing to the database. Rows
// that fail a check keep their value: refused ranks are listed in a log, refused parents are
// counted and reported once at the end.
void TfmGroupEdit::UpdateGridClick()
{
    TCursorGuard busy;
    const QString key = CurrentKey();
    // For these three details an empty box changes nothing; emptying them is left to the Clear
    // button.
    if ((key == QLatin1String("NICKNAME") || key == QLatin1String("TATTOO") || key == QLatin1String("OTHERID")) && edtValue->Text().isEmpty())
        return;
    // The four heading lines are there from the start, so the list holds real problems only when
    // it is longer than four.
    QStringList problems{QStringLiteral("The following animals could not be updated"), QString(), QStringLiteral("Visual ID: Error Message"), QString()};
    int refused = 0;
    for (int i = 0; i < int(Rows.size()); ++i) {
        TGroupEditRow& r = Rows[size_t(i)];
        if (!r.Selected || r.Protected)
            continue;
        const int row = i + 1;
        if (IsParentKey(key)) {
            // No parent has been picked, so ParentAID holds no usable ID.
            if (edtParent->Text().isEmpty())
                continue;
            int reason = 0;
            // The check is made per animal, since one parent may suit some of the selected animals
            // and be a descendant of, or younger than, others.
            if (!CheckParentage(r.Animal->AnimalID, ParentAID, 0, reason)) {
                ++refused;
                continue;
            }
            r.Changed = true;
            grdAnimals->SetCells(1, row, ParentText);
            (key == QLatin1String("SIREVID") ? r.Animal->SireAID : r.Animal->DamAID) = ParentAID;
            continue;
        }
        r.Changed = true;
        if (key == QLatin1String("BIRTHRANK") || key == QLatin1String("WEANRANK")) {
            const QString text = edtValue->Text();
            const int v = GroupEditRank(text);
            // The same rule as in ValidateCell, but a refusal is collected instead of shown, so
            // that a large selection does not bring up one message after another. With a new birth
            // rank of 1, an animal with wean rank 2 is listed and one with wean rank 1 is updated.
            if (key == QLatin1String("BIRTHRANK") && v >= 0 && r.WeanRank >= 0 && v < r.WeanRank)
                problems << QStringLiteral("%1: Birth Rank [%2] must be greater than or equal to Wean Rank [%3]").arg(r.Animal->VisualID, text).arg(r.WeanRank);
            else if (key == QLatin1String("WEANRANK") && v >= 0 && r.BirthRank >= 0 && r.BirthRank < v)
                problems << QStringLiteral("%1: Wean Rank [%2] must be less than or equal to Birth Rank [%3]").arg(r.Animal->VisualID, text).arg(r.BirthRank);
            else if (v >= 0) {
                // The cell and the remembered rank change together, so that a later edit of the
                // same row is checked against the new value.
                grdAnimals->SetCells(1, row, text);
                (key == QLatin1String("BIRTHRANK") ? r.BirthRank : r.WeanRank) = v;
            }
        } else if (key == QLatin1String("PARENTALPROBABILITY")) {
            // Text that is no number, and -1 itself, leave the cell as it was, because -1 stands
            // for "no value".
            double v = -1;
            if (TryStrToFloat(edtValue->Text(), v) && v != -1)
                grdAnimals->SetCells(1, row, edtValue->Text());
        } else if (edtValue->isVisibleTo(this)) {
            grdAnimals->SetCells(1, row, edtValue->Text());
        } else if (IsDateKey(key)) {
            grdAnimals->SetCells(1, row, dtpValue->Date() > 0 ? DateToStr(dtpValue->Date()) : QString());
        } else if (key == QLatin1String("FATENAME")) {
            const int at = cbValue->ItemIndex();
            if (at < 0)
                continue;
            grdAnimals->SetCells(1, row, cbValue->Items()[at]);
            grdAnimals->SetCells(2, row, DateToStr(dtpValue2->Date()));
            // The box was filled from Fates in the same order, so its position is also the
            // position in FateIDs.
            r.Animal->FateID = FateIDs[at];
        } else if (cbValue->isVisibleTo(this)) {
            grdAnimals->SetCells(1, row, cbValue->Text());
        } else if (IsCheckKey(key)) {
            grdAnimals->SetCells(1, row, chkValue->Checked() ? CheckedText : QString());
            if (key == QLatin1String("FLAGGED"))
                grdAnimals->SetCells(2, row, chkValue->Checked() ? edtComment->Text() : QString());
        }
    }
    if (problems.size() > 4) {
        TStringList lines;
        for (const QString& line : problems)
            lines.Add(line);
        ShowNotesEditor(&lines, neSaveToFile | nePrint | neReadOnly | neWordWrap, nullptr, QStringLiteral("AnimalDetailsGroupEdit.log"));
    }
    btnSave->SetEnabled(true);
    grdAnimals->viewport()->update();
    if (refused > 0)
        ShowInfoMessage(Caption(), QStringLiteral("Error"), QStringLiteral("The parent selected was not valid to one or more of the selected animal(s)."));
}

// Empties the value in the selected rows. As elsewhere in the form, nothing reaches the database
// until the changes are saved.
void TfmGroupEdit::ClearGridClick()
{
    TCursorGuard busy;
    const QString key = CurrentKey();
    for (int i = 0; i < int(Rows.size()); ++i) {
        TGroupEditRow& r = Rows[size_t(i)];
        if (!r.Selected)
            continue;
        r.Changed = true;
        grdAnimals->SetCells(1, i + 1, QString());
        // For parents and fate the ID must be cleared along with the text. SaveChanges takes the
        // parents from these IDs, and an old one would leave the parent in place.
        if (key == QLatin1String("SIREVID"))
            r.Animal->SireAID = -1;
        else if (key == QLatin1String("DAMVID"))
            r.Animal->DamAID = -1;
        else if (key == QLatin1String("FATENAME"))
            r.Animal->FateID = -1;
        if (grdAnimals->ColCount() > 2)
            grdAnimals->SetCells(2, i + 1, QString());
    }
    btnSave->SetEnabled(true);
}

namespace {

// The sex change of one animal as the single edit makes it: the animal leaves its mob by a move of its
// own, and no animal keeps it as a parent of the sex it no longer has.
void GroupEditSexChanged(int animalID)
{
    int mobID = 0, pdkID = 0;
    TDateTime moveDate = 0;
    // The location is taken as of the end of today, so moves already made today count.
    GetAnimalLocationAtID(animalID, SeqEndOfDay, Date(), mobID, pdkID, moveDate);
    // An animal that is in neither a mob nor a paddock has nothing to leave, and no move is
    // written for it.
    if (mobID > 0 || pdkID > 0)
        InsertAnimalMove(animalID, -2, 0, -1, Date(), mobID, pdkID, SaLocation::None, SaLocation::None);
    // Each IIf clears only the parent field that names this animal; the other parent of the
    // offspring is kept. The same ID is bound under four names, one for each place in the
    // statement.
    ExecuteSQL(QStringLiteral("UPDATE SA_AllAnimals SET SireAID = IIf(SireAID=:A1,0,SireAID), DamAID = IIf(DamAID=:A2,0,DamAID) WHERE (SireAID=:A3) OR "
                              "(DamAID=:A4)"),
               {{"A1", animalID}, {"A2", animalID}, {"A3", animalID}, {"A4", animalID}});
    UpdateAnimalWhereabouts(animalID);
}

} // namespace

// Writes the changed rows of the current detail in one transaction, so either all of them are
// stored or none. Returns true after the commit and false after an error that was shown; an abort
// is passed on to the caller.
bool TfmGroupEdit::SaveChanges()
{
    TCursorGuard busy;
    const QString key = CurrentKey();
    TDatabase* db = CurrentDatabase();
    // Worked out in a local copy and handed to EarliestFateDate after the commit, so a failed save
    // does not cause a replay for fates that were not stored.
    TDateTime earliest = EarliestFateDate;
    bool any = false;
    ProgressBar1->SetVisible(true);
    ProgressBar1->SetMax(std::max<int>(1, Rows.size()));
    ProgressBar1->SetPosition(0);
    const auto hideBar = qScopeGuard([this] { ProgressBar1->SetVisible(false); });
    try {
        TTransactionScope transaction(db, StartWriteTransaction(db));
        for (int i = 0; i < int(Rows.size()); ++i) {
            ProgressBar1->StepIt();
            TGroupEditRow& r = Rows[size_t(i)];
            if (!r.Changed)
                continue;
            const int id = r.Animal->AnimalID;
            const QString c1 = grdAnimals->Cells(1, i + 1);
            const QString c2 = grdAnimals->ColCount() > 2 ? grdAnimals->Cells(2, i + 1) : QString();
            // Writes one column of this animal. A column name cannot be a bound parameter, so it
            // goes into the statement's text and must come from the form's own keys or constants;
            // the value is bound with its type, which also lets a null be written.
            const auto set = [id](const QString& column, const Variant& value, TFieldType type) {
                ExecuteSQL(QStringLiteral("UPDATE SA_AllAnimals SET [%1] = :Value WHERE AnimalID = :AnimalID").arg(column), {{"Value", value, type}, {"AnimalID", id}});
            };
            const auto textOrNull = [](const QString& text) { return text.isEmpty() ? Variant() : Variant(text); };
            if (FindTextDetail(key)) {
                set(key, textOrNull(c1), ftString);
            } else if (GroupEditIntegerKeys.contains(key)) {
                set(key, GroupEditInteger(c1), ftInteger);
            } else if (key == QLatin1String("PARENTALPROBABILITY")) {
                double v = -1;
                // The number is set back to -1 after a failed conversion, so an unreadable
                // probability is stored as -1, which LoadGrid shows as blank. An empty cell is
                // stored as null.
                if (!c1.isEmpty() && !TryStrToFloat(c1, v))
                    v = -1;
                set(key, c1.isEmpty() ? Variant() : Variant(v), ftFloat);
            } else if (IsDateKey(key)) {
                TDateTime d = 0;
                set(key, !c1.isEmpty() && TryStrToDate(c1, d) ? Variant(d) : Variant(), ftDateTime);
            } else if (IsParentKey(key)) {
                const bool sire = key == QLatin1String("SIREVID");
                const int chosen = sire ? r.Animal->SireAID : r.Animal->DamAID;
                // A parent is written only if it differs from the stored one, with a stored null
                // read as 0. A cleared parent, -1 in the row, is written as null and not as a
                // number.
                const int stored = GetIntegerFromSQL(QStringLiteral("SELECT %1 FROM SA_AllAnimals WHERE AnimalID = :AnimalID").arg(sire ? "SireAID" : "DamAID"),
                                                     {{"AnimalID", id}}, 0);
                if (chosen != stored)
                    set(sire ? QStringLiteral("SireAID") : QStringLiteral("DamAID"), chosen > 0 ? Variant(chosen) : Variant(), ftInteger);
            } else if (key == QLatin1String("SEX")) {
                const QString letter = c1.left(1);
                set(QStringLiteral("Sex"), textOrNull(letter), ftString);
                // A real change of sex takes the animal out of its mob and away from its
                // offspring. A difference in letter case is no change, and an emptied sex does not
                // trigger these steps.
                if (!letter.isEmpty() && letter.compare(r.StoredSex, Qt::CaseInsensitive) != 0) {
                    GroupEditSexChanged(id);
                    // Remembered so that saving the same row again does not repeat the move.
                    r.StoredSex = letter;
                }
            } else if (key == QLatin1String("REARTYPE")) {
                set(QStringLiteral("RearType"), textOrNull(c1.left(1)), ftString);
            } else if (key == QLatin1String("INTRODUCTIONCODE")) {
                set(QStringLiteral("IntroductionCode"), textOrNull(c1), ftString);
            } else if (key == QLatin1String("BORNBY")) {
                set(QStringLiteral("BornBy"), textOrNull(BornByCodeOfText(c1)), ftString);
            } else if (key == QLatin1String("BREEDNAME")) {
                // The cell holds the breed's name, so the ID is looked up in the list; an empty or
                // unlisted name stores null.
                const int at = Breeds.indexOf(c1);
                set(QStringLiteral("BreedID"), at >= 0 ? Variant(BreedIDs[at]) : Variant(), ftInteger);
            } else if (key == QLatin1String("OFFFARM")) {
                set(QStringLiteral("OffFarm"), Variant(c1 == QStringLiteral("Off ") + FarmWord), ftBoolean);
            } else if (key == QLatin1String("BLUP")) {
                set(QStringLiteral("BLUP"), Variant(c1 == CheckedText), ftBoolean);
            } else if (key == QLatin1String("FLAGGED")) {
                set(QStringLiteral("Flagged"), Variant(c1 == CheckedText), ftBoolean);
                set(QStringLiteral("FlaggedComment"), textOrNull(c2), ftString);
            } else if (key == QLatin1String("FATENAME")) {
                // Fate and status must be read before the updates below, because ApplyFateChange
                // needs the old values to work out what the change means.
                const std::unique_ptr<TkxQuery> stored =
                    OpenQuery(QStringLiteral("SELECT FateID, Status FROM SA_AllAnimals WHERE AnimalID = :AnimalID"), {{"AnimalID", id}}, ooReRaise);
                const int oldFate = stored->FieldByName("FateID")->IsNull() ? -1 : stored->FieldByName("FateID")->AsInteger();
                const int status = stored->FieldByName("Status")->AsInteger();
                // An empty name wins over the ID still held in the row, so emptying the cell
                // removes the fate.
                const int newFate = c1.isEmpty() ? -1 : r.Animal->FateID;
                TDateTime fateDate = 0;
                const bool dated = !c2.isEmpty() && TryStrToDate(c2, fateDate);
                set(QStringLiteral("FateID"), newFate >= 0 ? Variant(newFate) : Variant(), ftInteger);
                set(QStringLiteral("FateDate"), dated ? Variant(fateDate) : Variant(), ftDateTime);
                // Turns the change from the old to the new fate into its consequences and gives
                // back the animal's new status, which is why Status is written last. Without a
                // readable date it receives an empty string.
                const TFateChangeResult result = ApplyFateChange(id, oldFate, newFate, status, dated ? DateToStr(fateDate) : QString());
                set(QStringLiteral("Status"), Variant(result.Status), ftInteger);
                // Keeps the earliest date for which a job was written. If fates dated 3 May and 10
                // May are saved, the later replay has to start at 3 May to cover both.
                if (result.JobWritten && dated && fateDate < earliest)
                    earliest = fateDate;
            }
            transaction.CheckOpen();
            any = true;
        }
        transaction.Commit();
    } catch (const EAbort&) {
        // An abort passes on without a message here. The button is switched off first, so the form
        // no longer counts the changes as pending.
        btnSave->SetEnabled(false);
        throw;
    } catch (const std::exception& e) {
        // Nothing of this save stays: the rows already written went back with the transaction.
        btnSave->SetEnabled(false);
        ShowError(e, QStringLiteral("Group Edit Details - Save Changes"));
        return false;
    }
    EarliestFateDate = earliest;
    // Stays true once a save has written something, so a later save without changed rows does not
    // hide it from ShowGroupEdit.
    Saved = Saved || any;
    btnSave->SetEnabled(false);
    return true;
}

// Offers to save pending changes and then closes the form. Only Yes saves; the other answers close
// it without writing.
void TfmGroupEdit::CloseClick()
{
    grdAnimals->HideEditor();
    if (btnSave->Enabled() && grdAnimals->CanCellExit()) {
        if (AskYesNoCancelDefaultNo(Caption(), QStringLiteral("Problem"), QStringLiteral("Save Current Changes?")) == mrYes) {
            try {
                SaveChanges();
            } catch (const EAbort&) {
            }
        }
    }
    SetModalResult(mrOk);
}

// Runs the form modally and returns whether something was stored, so that the caller can tell
// whether its own view is out of date. The visual IDs of the passed animals limit the list when
// "IAR Main Selected" is chosen; allRows says that they are the full list.
bool ShowGroupEdit(const std::vector<std::unique_ptr<TAnimalObj>>& animals, bool allRows)
{
    QStringList vids;
    for (const auto& a : animals)
        vids << a->VisualID;
    bool saved = false;
    TDateTime earliest = 999999;
    {
        // The inner block destroys the form before the replay starts, so its results are copied
        // out first.
        TfmGroupEdit form(nullptr, vids, allRows);
        form.ShowModal();
        saved = form.Saved;
        earliest = form.EarliestFateDate;
    }
    // 999999 marks that no dated fate was written. The replay runs once here for the whole
    // session, from the earliest date, and not after each save.
    if (saved && earliest < 999999)
        GroupEditReplay()(earliest);
    Application->ProcessMessages();
    return saved;
}
