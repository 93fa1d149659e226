/*
 * Edits the client's pasture stock classes in a memory table and writes them to PB_StockClasses
 * when OK is pressed. LoadClasses reads the classes of every livestock type, and a filter on the
 * table shows the chosen type. The table's events set up new rows, refuse bad names and guard the
 * classes that are not the user's own. Deleted IDs wait in FDeleted until Save, which lifts the
 * filter and writes the rows and the deletions in one transaction.
 */
#include "PastureBudget/fmPBStockClasses.h"

#include "PastureBudget/ColorPickForm.h"
#include "PastureBudget/PBGlobals.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbListsLivestock.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <memory>

namespace {

const QString StockClassesCaption = QStringLiteral("Pasture Budgeting Stock Classes");

} // namespace

TfmPBStockClasses::TfmPBStockClasses(TComponent* owner) : T_KeyDlgForm(owner, QStringLiteral("fmPBStockClasses"))
{
    SetCaption(StockClassesCaption);
    SetDialogLook(*this, 340, 330);
    btHelp->SetVisible(false);
    // With case ignored, looking up "cows" finds "Cows", which is what the duplicate test in
    // BeforePost needs.
    FNames.SetSorted(true);
    FNames.SetCaseSensitive(false);

    lblLivestockType = new TLabel(this, QStringLiteral("lblLivestockType"), QStringLiteral("&Livestock Type"));
    lblLivestockType->SetBounds(8, 12, 90, 16);
    cbxLivestockType = new TComboBox(this, QStringLiteral("cbxLivestockType"));
    cbxLivestockType->SetStyle(csDropDownList);
    cbxLivestockType->SetBounds(104, 8, 228, 22);
    lblLivestockType->SetFocusControl(cbxLivestockType);
    memSC = new TMemTable(this);
    memSC->SetName(QStringLiteral("memSC"));
    // LoadClasses appends its values by position, so the order of these five fields must match the
    // order of the values there.
    memSC->FieldDefs().Add(QStringLiteral("StockClass"), ftString, 20);
    memSC->FieldDefs().Add(QStringLiteral("Color"), ftInteger);
    memSC->FieldDefs().Add(QStringLiteral("LivestockType"), ftInteger);
    memSC->FieldDefs().Add(QStringLiteral("StockClassID"), ftInteger);
    memSC->FieldDefs().Add(QStringLiteral("UserDefined"), ftBoolean);
    memSC->CreateTable();
    // These three fields steer the filter, the locking and the saving; the user does not see them.
    for (const char* hidden : {"LivestockType", "StockClassID", "UserDefined"})
        memSC->FieldByName(hidden)->SetVisible(false);
    // The colour cell shows the colour only.
    memSC->FieldByName("Color")->OnGetText = [](TField*, QString& text, bool) { text.clear(); };
    dsSC = new TDataSource(this);
    dsSC->SetDataSet(memSC);
    DBNavigator1 = new TDBNavigator(this, QStringLiteral("DBNavigator1"));
    DBNavigator1->SetVisibleButtons((1u << nbInsert) | (1u << nbDelete) | (1u << nbPost) | (1u << nbCancel));
    DBNavigator1->SetConfirmDelete(false);
    DBNavigator1->SetDataSource(dsSC);
    DBNavigator1->SetBounds(8, 38, 120, 25);
    grdSC = new TDBGrid(this, QStringLiteral("grdSC"));
    grdSC->SetBounds(8, 68, 324, 220);
    // The titles of the columns below are split over these two lines at the ~ character.
    grdSC->SetTitleLines(2);
    grdSC->SetDataSource(dsSC);
    TColumn* name = grdSC->Columns().Add(QStringLiteral("StockClass"));
    name->SetTitle(QStringLiteral("Stock~Class"));
    name->SetWidth(140);
    TColumn* colour = grdSC->Columns().Add(QStringLiteral("Color"));
    colour->SetTitle(QStringLiteral("Highlight~Color"));
    colour->SetWidth(80);
    // Nothing can be typed into the colour cell. A click or a key opens the picker instead, and
    // ChooseColour sets the field in code.
    colour->SetReadOnly(true);
    grdSC->OnCalcTitleAttributes = [](TObject*, TField*, TColor& color, TFont&, TAlignment&) { color = kxGlobal()->DBGrid.Title.Color; };
    grdSC->OnCalcCellColors = [this](TObject*, TField* field, bool, TColor& color, TFont& font) {
        // Cells are painted for many rows while the table stands on one, so the values are taken
        // by the painted row and not from the current record.
        const int row = grdSC->PaintingRow();
        if (!field || row < 0)
            return;
        const Variant id = memSC->RowValue(row, memSC->FieldByName("StockClassID"));
        const bool userDefined = memSC->RowValue(row, memSC->FieldByName("UserDefined")).toBool();
        if (field->FieldName() == QLatin1String("Color")) {
            color = TColor(memSC->RowValue(row, memSC->FieldByName("Color")).toInt());
            font.Color = color;
        } else {
            // Uses the same test as RowChanged, so the rows drawn as read-only are the ones whose
            // name is locked. A new row has ID -1 and gets the normal colour.
            color = id.toInt() > 0 && !userDefined ? kxGlobal()->DBGrid.ReadOnly.Color : kxGlobal()->DBGrid.Normal.Color;
        }
    };
    grdSC->OnCellClick = [this](TObject*, TColumn* column) {
        if (column && column->FieldName() == QLatin1String("Color"))
            ChooseColour();
    };
    grdSC->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
        TColumn* column = grdSC->CurrentColumn();
        // F4 and Alt+Down open the picker, as they would drop down a list. The key is then set to
        // 0 so that the grid does not act on it too.
        if (column && column->FieldName() == QLatin1String("Color") && (key == VK_F4 || (key == VK_DOWN && (shift & ssAlt)))) {
            key = 0;
            ChooseColour();
        }
    };
    memSC->OnNewRecord = [this](TDataSet*) { NewRecord(); };
    memSC->BeforePost = [this](TDataSet*) { BeforePost(); };
    memSC->AfterPost = [this](TDataSet*) { AfterPost(); };
    memSC->BeforeDelete = [this](TDataSet*) { BeforeDelete(); };
    // A change without a field means that the current row may be another one. Edits of a single
    // field need no new locking.
    dsSC->OnDataChange = [this](TDataSource*, TField* field) {
        if (!field)
            RowChanged();
    };
    btOK->OnClick = [this](TObject*) {
        // The result is cleared first, so the dialog stays open when Save returns false.
        SetModalResult(mrNone);
        if (Save())
            SetModalResult(mrOk);
    };
    cbxLivestockType->OnChange = [this](TObject*) { LivestockTypeChange(); };

    // The types must be listed and one selected before LoadClasses, which builds its filter from
    // the selected type.
    FillLivestockTypes(cbxLivestockType);
    if (cbxLivestockType->Items().Count() > 0)
        cbxLivestockType->SetItemIndex(0);
    LoadClasses();
    SetActiveControl(grdSC);
    DoCreate();
}

TfmPBStockClasses::~TfmPBStockClasses()
{
    // The handlers capture this form, and the table and its source are destroyed only by the base
    // class, after FNames and FDeleted are gone. Detaching them here keeps a late event from
    // reaching a form that is partly destroyed.
    memSC->OnNewRecord = nullptr;
    memSC->BeforePost = nullptr;
    memSC->AfterPost = nullptr;
    memSC->BeforeDelete = nullptr;
    dsSC->OnDataChange = nullptr;
}

// The type's ID travels as the object of its list entry, so the position in the list has no
// meaning of its own.
int TfmPBStockClasses::ChosenType() const
{
    const int index = cbxLivestockType->ItemIndex();
    return index < 0 ? -1 : int(ObjToInt(cbxLivestockType->Items().Objects(index)));
}

void TfmPBStockClasses::LoadClasses()
{
    // Appending a record raises the same events as a user's insert. While this flag is set,
    // NewRecord, BeforePost and AfterPost do nothing; otherwise loaded IDs would be reset and the
    // table sorted again for each row. The guard clears the flag even if the query raises.
    FLoading = true;
    const auto done = qScopeGuard([this] { FLoading = false; });
    auto q = OpenQuery(QStringLiteral("SELECT *\r\nFROM PB_StockClasses\r\nWHERE ClientID = :ClientID\r\nORDER BY LivestockType, StockClass"),
                       {{"ClientID", CurrentClientID()}}, ooReRaise);
    memSC->DisableControls();
    for (; !q->Eof(); q->Next())
        memSC->AppendRecord({q->FieldByName(QStringLiteral("StockClass"))->AsString(), q->FieldByName(QStringLiteral("Color"))->AsInteger(),
                             q->FieldByName(QStringLiteral("LivestockType"))->AsInteger(), q->FieldByName(QStringLiteral("StockClassID"))->AsInteger(),
                             q->FieldByName(QStringLiteral("UserDefined"))->AsBoolean()});
    memSC->SortOn(QStringLiteral("LivestockType;StockClass"), mtcoCaseInsensitive);
    // The rows of the other types stay in the table and are only hidden, so edits made under one
    // type survive a switch to another and are still there for Save.
    memSC->SetFilter(QStringLiteral("LivestockType = %1").arg(ChosenType()));
    memSC->SetFiltered(true);
    memSC->First();
    memSC->EnableControls();
    RebuildNames();
}

void TfmPBStockClasses::LivestockTypeChange()
{
    // An open edit belongs to a row of the old type, so it is posted before the filter hides that
    // row.
    PostIfEditing(memSC);
    memSC->SetFilter(QStringLiteral("LivestockType = %1").arg(ChosenType()));
    memSC->First();
    RebuildNames();
}

// Walks the filtered rows, so FNames holds the names of the chosen type only. The same name may
// therefore be used under two types, say "Weaners" for both cattle and sheep. The bookmark brings
// the user's row back after the walk.
void TfmPBStockClasses::RebuildNames()
{
    FNames.Clear();
    if (memSC->IsEmpty())
        return;
    const TBookmark mark = memSC->Bookmark();
    memSC->DisableControls();
    for (memSC->First(); !memSC->Eof(); memSC->Next())
        FNames.Add(memSC->FieldByName("StockClass")->AsString());
    memSC->SetBookmark(mark);
    memSC->EnableControls();
}

void TfmPBStockClasses::NewRecord()
{
    if (FLoading)
        return;
    if (ChosenType() < 0) {
        ShowInfoMessage(Caption(), QStringLiteral("Problem"), QStringLiteral("Please select a Livestock Type first"), 1, 2);
        Abort();
    }
    // Read-only is set on a field, not on a row. RowChanged may have left both fields locked for
    // the row that was current before, so they are opened before they are filled.
    memSC->FieldByName("StockClass")->SetReadOnly(false);
    memSC->FieldByName("LivestockType")->SetReadOnly(false);
    memSC->FieldByName("LivestockType")->SetAsInteger(ChosenType());
    // -1 marks a row that is not in the database yet. Save inserts such a row and fetches its real
    // ID then.
    memSC->FieldByName("StockClassID")->SetAsInteger(-1);
    memSC->FieldByName("Color")->SetAsInteger(0xFFFF);
    memSC->FieldByName("UserDefined")->SetAsBoolean(false);
}

// Abort stops the post and leaves the row in editing. A name of blanks alone counts as empty. The
// comparison with FNames is made for new rows, because the name of a stored class is itself in
// that list.
void TfmPBStockClasses::BeforePost()
{
    if (FLoading)
        return;
    const QString name = memSC->FieldByName("StockClass")->AsString().trimmed();
    if (name.isEmpty())
        Abort();
    if (memSC->FieldByName("StockClassID")->AsInteger() == -1 && FNames.IndexOf(name) >= 0) {
        ShowInfoMessage(Caption(), QStringLiteral("Problem"), QStringLiteral("Stock Class already exists"), 1, 2);
        Abort();
    }
}

void TfmPBStockClasses::AfterPost()
{
    if (FLoading)
        return;
    // Sorting may move the posted row, so its key is noted first and used to find it again. New
    // rows all share ID -1, which is why the name is part of the key.
    const int id = memSC->FieldByName("StockClassID")->AsInteger();
    const QString name = memSC->FieldByName("StockClass")->AsString();
    memSC->SortOn(QStringLiteral("LivestockType;StockClass"), mtcoCaseInsensitive);
    memSC->Locate(QStringLiteral("StockClassID;StockClass"), VarArrayOf({id, name}));
}

void TfmPBStockClasses::BeforeDelete()
{
    // Only the user's own classes go; a class of the dataset, or one added since the dialog opened,
    // stays without a word.
    if (!memSC->FieldByName("UserDefined")->AsBoolean())
        Abort();
    // The row leaves the memory table now, but the database delete waits for Save. Cancelling the
    // dialog therefore leaves the class as it was.
    FDeleted << QString::number(memSC->FieldByName("StockClassID")->AsInteger());
}

void TfmPBStockClasses::RowChanged()
{
    // During an edit or insert the locks stay as they are; they are set again when the table is
    // back to browsing.
    if (memSC->State() != dsBrowse || memSC->IsEmpty())
        return;
    const bool locked = memSC->FieldByName("StockClassID")->AsInteger() >= 1 && !memSC->FieldByName("UserDefined")->AsBoolean();
    memSC->FieldByName("StockClass")->SetReadOnly(locked);
    memSC->FieldByName("LivestockType")->SetReadOnly(locked);
}

void TfmPBStockClasses::ChooseColour()
{
    // An empty table has no row to colour, unless a first row is just being inserted.
    if (memSC->IsEmpty() && memSC->State() == dsBrowse)
        return;
    TColor colour = 0;
    if (!PickColour(colour))
        return;
    // A row already being edited or inserted keeps that state. The post below runs BeforePost, so
    // a new row without a name is refused here as well.
    if (memSC->State() == dsBrowse)
        memSC->Edit();
    memSC->FieldByName("Color")->SetAsInteger(int(colour));
    memSC->Post();
}

bool TfmPBStockClasses::Save()
{
    // The open row is posted while the filter is still on. If that fails, nothing has been written
    // and the dialog stays.
    if (!PostIfEditing(memSC))
        return false;
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    memSC->DisableControls();
    // Every type has to be written, not only the one shown. The guard below puts the filter back
    // on each way out, also when an exception passes through.
    memSC->SetFiltered(false);
    const auto restore = qScopeGuard([this] {
        memSC->SetFiltered(true);
        memSC->First();
        memSC->EnableControls();
    });
    try {
        TDatabase* db = CurrentDatabase();
        TTransactionScope transaction(db, StartWriteTransaction(db));
        const TSQLParam client{"ClientID", CurrentClientID()};
        for (memSC->First(); !memSC->Eof(); memSC->Next()) {
            const int id = memSC->FieldByName("StockClassID")->AsInteger();
            const int type = memSC->FieldByName("LivestockType")->AsInteger();
            const QString name = memSC->FieldByName("StockClass")->AsString();
            const int colour = memSC->FieldByName("Color")->AsInteger();
            // Three cases: ID -1 is inserted as the user's own class, a user's class is updated in
            // full, and for any other class only the colour is written.
            if (id == -1)
                ExecuteSQL(QStringLiteral("INSERT INTO PB_StockClasses (ClientID, LivestockType, StockClassID, StockClass, Color, UserDefined) "
                                          "VALUES (:ClientID, :LivestockType, :StockClassID, :StockClass, :Color, 1)"),
                           {client, {"LivestockType", type}, {"StockClassID", GetNextPrimaryID()}, {"StockClass", name, ftString}, {"Color", colour}});
            else if (memSC->FieldByName("UserDefined")->AsBoolean())
                ExecuteSQL(QStringLiteral("UPDATE PB_StockClasses SET LivestockType = :LivestockType, StockClass = :StockClass, Color = :Color "
                                          "WHERE (StockClassID = :StockClassID) AND (ClientID = :ClientID)"),
                           {{"LivestockType", type}, {"StockClass", name, ftString}, {"Color", colour}, {"StockClassID", id}, client});
            else
                ExecuteSQL(QStringLiteral("UPDATE PB_StockClasses SET Color = :Color WHERE (StockClassID = :StockClassID) AND (ClientID = :ClientID)"),
                           {{"Color", colour}, {"StockClassID", id}, client});
        }
        // Deleted rows are no longer in the table, so the loop above did not touch them.
        for (const QString& deleted : FDeleted)
            DeletePBStockClass(deleted.toInt());
        transaction.Commit();
        return true;
    } catch (const EAbort&) {
        // Abort is a deliberate stop and passes on without a message; other errors are shown
        // below. In both cases the transaction object has already been destroyed without a commit.
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TfmPBStockClasses.OK_BtnClick"));
        return false;
    }
}

bool ShowPBStockClasses()
{
    auto form = std::make_unique<TfmPBStockClasses>();
    return form->ShowModal() == mrOk;
}
