// The Lifetime Traits page of the set-up screen.

#include "Livestock/Traits/LifetimePage.h"

#include "Animals/sa_Columns.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/CellGrid.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/StdCtrls.h"

namespace {

// Keeps the fields, their display names and ticks in one list of rows, and treats the grid as a
// view of it. Load fills the list from the settings; typing, clicks and the tick buttons change
// it, and each change ends in Refresh, which redraws the ticks and the selected names. Names and
// ticks reach the settings only through ApplyChanges, which then takes the rows as the new
// snapshot that later edits are compared with. Grid row n stands for list entry n - 1, because row
// 0 is the heading.
enum { colField = 0, colDisplay, colType, colVisible };

const QChar NoBreakSpace(160);

// The grid whose display names alone are typed: a name left empty takes the field name back.
class TLifetimeGrid : public TkxCellGrid {
public:
    using TkxCellGrid::TkxCellGrid;
    std::function<void(int row, const QString& text)> OnDisplayName;
    // The base method is not called, so text typed in the field, type or tick column goes nowhere;
    // only display names are passed on.
    void SetEditText(int col, int row, const QString& value) override
    {
        if (col == colDisplay && OnDisplayName)
            OnDisplayName(row, value);
    }
};

// The fields whose ticks go together.
QString PairedField(const QString& field)
{
    // Looked up in both directions and without regard to case, so either field of a pair finds the
    // other; a field outside the pairs gives an empty string.
    static const QList<std::pair<QString, QString>> pairs = {{"flagged", "flaggedcomment"}, {"fatename", "fatedate"}};
    for (const auto& [a, b] : pairs) {
        if (field.compare(a, Qt::CaseInsensitive) == 0)
            return b;
        if (field.compare(b, Qt::CaseInsensitive) == 0)
            return a;
    }
    return QString();
}

} // namespace

TLifetimePage::TLifetimePage(TForm* form, QWidget* page)
{
    auto* grid = new TLifetimeGrid(page, QStringLiteral("grdLT"));
    grdLT = grid;
    grdLT->SetBounds(8, 8, 400, 390);
    grdLT->SetColCount(4);
    grdLT->SetRowCount(2);
    grdLT->SetFixedRows(1);
    grdLT->SetFixedCols(1);
    grdLT->SetEditing(true);
    const char* titles[] = {"Field Name", "Display Name", "Type", "Visible?"};
    const int widths[] = {140, 147, 56, 50};
    for (int c = 0; c < 4; ++c) {
        grdLT->SetCells(c, 0, QString::fromLatin1(titles[c]));
        grdLT->SetColWidths(c, widths[c]);
    }
    const auto button = [&](const char* name, const char* caption, int left) {
        auto* b = new TButton(page, QString::fromLatin1(name), QString::fromLatin1(caption));
        b->SetBounds(left, 404, 95, 25);
        return b;
    };
    btnSelectAll = button("btnSelectAllLT", "Select All", 8);
    btnUnselectAll = button("btnUnselectAllLT", "Unselect All", 108);
    btnInvert = button("btnInvertLT", "Invert Selection", 208);
    btnApply = button("btnApplyLT", "Apply Changes", 308);
    btnApply->SetEnabled(false);
    // The system fields over the selected traits, the line between them dragged to share the height.
    auto* side = new TPanel(page, QStringLiteral("pnlLifetimeLists"));
    side->SetBevelOuter(bvNone);
    side->SetBounds(420, 8, 180, 390);
    pnlSystemFields = new TPanel(side, QStringLiteral("pnlSystemFields"));
    pnlSystemFields->SetBevelOuter(bvNone);
    pnlSystemFields->SetAlign(alTop);
    pnlSystemFields->SetHeight(DesignedSystemFieldsHeight);
    auto* label = new TLabel(pnlSystemFields, QStringLiteral("lblSystemFields"), QStringLiteral("System Fields"));
    label->SetAlign(alTop);
    lbxSystemFields = new TListBox(pnlSystemFields, QStringLiteral("lbxSystemFields"));
    lbxSystemFields->SetAlign(alClient);
    // The splitter takes the same alignment as the panel above it, which is the one it resizes;
    // the client-aligned panel below gets the height that is left.
    splSystemFields = new TSplitter(side, QStringLiteral("splSystemFields"));
    splSystemFields->SetAlign(alTop);
    auto* selected = new TPanel(side, QStringLiteral("pnlSelectedLT"));
    selected->SetBevelOuter(bvNone);
    selected->SetAlign(alClient);
    label = new TLabel(selected, QStringLiteral("lblSelectedLT"), QStringLiteral("Selected Lifetime Traits"));
    label->SetAlign(alTop);
    lbxSelected = new TListBox(selected, QStringLiteral("lbxSelectedLT"));
    lbxSelected->SetAlign(alClient);
    Q_UNUSED(form);
    // The handlers capture this page, so it has to live as long as its controls can raise events.
    grid->OnDisplayName = [this](int row, const QString& text) {
        if (row < 1 || row > FRows.size())
            return;
        // A name of blanks only falls back to the field name; other text is kept as typed, outer
        // spaces included.
        FRows[row - 1].Display = text.trimmed().isEmpty() ? FRows.at(row - 1).Field : text;
        grdLT->SetCells(colDisplay, row, FRows.at(row - 1).Display);
        Refresh();
    };
    // A click in the heading also arrives here; Toggle turns row 0 away.
    grdLT->OnClick = [this](TObject*) {
        if (grdLT->Col() == colVisible)
            Toggle(grdLT->Row());
    };
    btnSelectAll->OnClick = [this](TObject*) { TickAll(1); };
    btnUnselectAll->OnClick = [this](TObject*) { TickAll(0); };
    btnInvert->OnClick = [this](TObject*) { TickAll(-1); };
    btnApply->OnClick = [this](TObject*) { ApplyChanges(); };
}

void TLifetimePage::RestoreLayout()
{
    // The default of -1 means no height was stored, and the designed height then stays. A stored 0
    // is still applied.
    const int stored = GetConfigInteger(clUser, QStringLiteral("pnlSystemFieldsHeight"), -1);
    if (stored >= 0)
        pnlSystemFields->SetHeight(stored);
}

void TLifetimePage::SaveLayout()
{
    SetConfigInteger(clUser, QStringLiteral("pnlSystemFieldsHeight"), pnlSystemFields->Height());
}

void TLifetimePage::Load()
{
    FRows.clear();
    QStringList fields;
    for (const TAnimalColumn& c : LoadAnimalFieldList(false, true))
        if (!IsFixedAnimalColumn(c.FieldName))
            fields << c.FieldName;
    fields.sort(Qt::CaseInsensitive);
    // Opened for its field definitions, which supply the type column; no record is read from it.
    auto q = OpenQuery(QStringLiteral("SELECT * FROM SA_AllAnimalsDetails WHERE (AnimalID = -1)"), ooReRaise);
    // At least one row stays under the heading even without fields: 0 fields give 2 rows, 5 fields
    // give 6.
    grdLT->SetRowCount(std::max(2, int(fields.size()) + 1));
    for (int i = 0; i < fields.size(); ++i) {
        TRow row;
        row.Field = fields.at(i);
        QString visible, v3, v4, v5;
        row.Display = GetConfigStringMultiple(clSystem, QStringLiteral("LT_") + row.Field, row.Field, visible, v3, v4, v5);
        if (row.Display.isEmpty())
            row.Display = row.Field;
        // Only the exact text "True" ticks the row, so a field with no stored setting starts
        // unticked.
        row.Visible = visible == QLatin1String("True");
        FRows << row;
        // The no-break space goes into the cell only. The row keeps the plain field name, from
        // which the settings key is built.
        grdLT->SetCells(colField, i + 1, row.Field == QLatin1String("Pdk") ? row.Field + NoBreakSpace : row.Field);
        grdLT->SetCells(colDisplay, i + 1, row.Display);
        TField* field = q->FindField(row.Field);
        grdLT->SetCells(colType, i + 1, field ? GetFieldTypeText(field) : QString());
    }
    // Taken before Refresh, so that the comparison there finds no difference and Apply starts
    // disabled.
    FSnapshot = FRows;
    lbxSystemFields->Clear();
    QStringList system = {"Visual ID", "Electronic ID", "Sex", "Comments", "External Animal", "Sire Visual ID", "Dam Visual ID", "Age", "Age Days",
                          "Primary Breed", "Draft", "Recipient DAM Visual ID", "Set"};
    system.sort();
    for (const QString& name : system)
        lbxSystemFields->Items().Add(name);
    Refresh();
}

void TLifetimePage::TickAll(int how)
{
    // Pairs need no handling here: two fields with equal ticks are still equal after every row is
    // set or inverted.
    for (TRow& row : FRows)
        row.Visible = how < 0 ? !row.Visible : how == 1;
    Refresh();
}

void TLifetimePage::Toggle(int row)
{
    if (row < 1 || row > FRows.size())
        return;
    TRow& r = FRows[row - 1];
    r.Visible = !r.Visible;
    // The partner takes the clicked row's new state instead of being flipped itself. With
    // "flagged" off and "flaggedcomment" on, a click on "flagged" leaves both on.
    const QString pair = PairedField(r.Field);
    for (TRow& other : FRows)
        if (!pair.isEmpty() && other.Field.compare(pair, Qt::CaseInsensitive) == 0)
            other.Visible = r.Visible;
    Refresh();
}

void TLifetimePage::Refresh()
{
    lbxSelected->Clear();
    bool changed = false;
    for (int i = 0; i < FRows.size(); ++i) {
        const TRow& row = FRows.at(i);
        grdLT->SetCells(colVisible, i + 1, row.Visible ? QStringLiteral("Yes") : QStringLiteral("No"));
        if (row.Visible)
            lbxSelected->Items().Add(row.Display);
        // Rows are compared by position, which works because the list is not reordered between
        // Load and ApplyChanges. The size test comes first and keeps the index within the
        // snapshot. Undoing an edit by hand disables Apply again.
        changed = changed || i >= FSnapshot.size() || row.Visible != FSnapshot.at(i).Visible || row.Display != FSnapshot.at(i).Display;
    }
    btnApply->SetEnabled(changed);
}

void TLifetimePage::ApplyChanges()
{
    QStringList used;
    for (int i = 0; i < FRows.size(); ++i) {
        TRow& row = FRows[i];
        bool taken = false;
        for (const QString& name : used)
            taken = taken || name.compare(row.Display, Qt::CaseInsensitive) == 0;
        // The earlier row keeps a name that two rows share, and case does not tell names apart:
        // after "Fleece", a later row called "fleece" goes back to its own field name. The
        // corrected name is then shown in the grid and saved.
        if (row.Display.trimmed().isEmpty() || taken)
            row.Display = row.Field;
        used << row.Display;
        grdLT->SetCells(colDisplay, i + 1, row.Display);
        SetConfigStringMultiple(clSystem, QStringLiteral("LT_") + row.Field, row.Display, row.Visible ? QStringLiteral("True") : QStringLiteral("False"),
                                QString(), QString(), QString());
    }
    // The rows now match what was written, so Refresh disables Apply and lists the corrected
    // names.
    FSnapshot = FRows;
    Refresh();
}
