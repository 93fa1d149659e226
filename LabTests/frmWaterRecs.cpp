/*
 * Runs the water test form on top of the shared test records form. The outline node gives a pump
 * and a year, SetListParams turns them into query limits, and the tests found are edited in place
 * in the live dataset tblRecs. PostTest is the common way to save: the save button, record moves,
 * leaving the date box, adding and closing call it. It takes the text from the boxes, checks it
 * and writes the test, with result rows for a new one, in a transaction. Posted then brings the
 * outline and grid back to that test. The handlers depend on the state of tblRecs, which a
 * declined new pump can change midway.
 */
#include "LabTests/frmWaterRecs.h"

#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/Common/EditOrDelete.h"
#include "Shared/Common/URI.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbListsCropAreas.h"
#include "Shared/db/dbListsFill.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxDBDate.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Data/DataErrors.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Shared/Dates.h"

#include <QScopedValueRollback>

namespace {

// ListSQL has four parameters. SetListParams fills the pump and the two dates, while AddClick
// fills ClientID as well when it has to open the list itself.
TTestRecsForm::TConfig WaterConfig()
{
    TTestRecsForm::TConfig c;
    c.Kind = TTestKind::Water;
    c.FormName = QStringLiteral("frmWaterRecs");
    c.Caption = QStringLiteral("Water Test Records");
    c.HelpContext = 7040;
    // The code below reads grpSortBy index 0 as year first and any other index as pump first, so
    // these two captions have to keep that order.
    c.SortFirst = QStringLiteral("By Year");
    c.SortSecond = QStringLiteral("By Pump");
    c.Separator = QLatin1Char('\\');
    // A year's tests are those before the next 1 January, so a test late on 31 December is one of them.
    c.ListSQL = QStringLiteral("SELECT * FROM WaterRecs WHERE (PumpID = :APumpID) AND ((TheDate >= :ADateFrom) AND (TheDate < :ADateNext)) AND "
                               "(ClientID = :ClientID) ORDER BY TheDate");
    c.FillContext = QStringLiteral("FillMOLWaterRecs");
    c.FilterContext = QStringLiteral("TfrmWaterRecs.FilterRecords()");
    c.SetupPage = 2;
    c.DeleteOneQuestion = QStringLiteral("Are you sure you want to Delete this record?");
    c.DeleteContext = QStringLiteral("TfrmWaterRecs.DeleteWaterRec()");
    c.NotFoundText = QStringLiteral("Unable to locate Water Test record (JobNo : ");
    c.BrowseQuery = QStringLiteral("WaterTests");
    c.CommentWidth = 29;
    return c;
}

// The water source box: a typed name stores its source's key, in any letter case; a name the sources
// lack is never stored as the key: NotInList is asked instead (the form adds the source to the test,
// or gives the test up).
class TPumpComboBox : public TwwDBComboBox {
public:
    using TwwDBComboBox::TwwDBComboBox;
    // Called from UpdateData with the trimmed text when no listed source has that name. The
    // handler may set the field or cancel the record, so callers of UpdateRecord must check the
    // dataset state again. If it is not set, the field keeps its old value.
    std::function<void(const QString& typed)> NotInList;

protected:
    // Turns the typed name into a key before it reaches the field. If the list holds "Bore 1" with
    // key 12, typing " Bore 1 " is trimmed, found, and stored as 12.
    void UpdateData() override
    {
        const QString typed = currentText().trimmed();
        // An empty box is left to the base class, so clearing the source does not raise the
        // question about adding one.
        if (!Field() || typed.isEmpty()) {
            TwwDBComboBox::UpdateData();
            return;
        }
        const QString value = ValueOfDisplay(typed);
        if (!value.isEmpty())
            Field()->SetText(value);
        else if (NotInList)
            NotInList(typed);
    }
};

// Returns the test that decides which items a water test does without. An empty function means
// none is left out, which holds when the firm's flag is off or the water itself is recycled.
TItemLeftOut WaterItemLeftOut(bool recycled)
{
    if (!ProgramFlags.HaldenCompanyFlag || recycled)
        return {};
    return [](TDataSet* item) { return item->FieldByName("IsRecycledWaterTest")->AsBoolean(); };
}

// The calendar year of the test as text, or an empty string for a missing or zero date. Without
// the zero check such a date would count as 1899, the year where TDateTime starts.
QString YearOf(TDataSet* ds)
{
    TField* date = ds->FieldByName("TheDate");
    return date->IsNull() || date->AsFloat() <= 0 ? QString() : QString::number(Year(date->AsDateTime()));
}

} // namespace

// Used by PostTest for a new test, inside the transaction that also writes its header.
// GenerateWaterRecDetails applies the same item rule but is called for a test that is already
// listed.
int WriteWaterRecDetails(int jobNo, bool recycled)
{
    return WriteTestRecDetails(TTestKind::Water, jobNo, QStringLiteral("IsRecycledWaterTest"), WaterItemLeftOut(recycled));
}

int GenerateWaterRecDetails(int jobNo, bool recycled)
{
    return GenerateTestRecDetails(TTestKind::Water, jobNo, QStringLiteral("TfrmWaterRecs.GenerateWaterRecDetails()"),
                                  QStringLiteral("IsRecycledWaterTest"), WaterItemLeftOut(recycled));
}

// The dataset handlers and calculated fields are set up before Start(). The navigator handlers
// come after it because BuildRecordPanel creates those navigators and has to have run by then.
TfrmWaterRecs::TfrmWaterRecs(TComponent* owner) : TTestRecsForm(WaterConfig(), owner)
{
    btRpts->SetVisible(false);
    btnAdd->SetHint(QStringLiteral("Add a Water Test Record"));
    btnDelete->SetHint(QStringLiteral("Delete current record"));
    btBrowse->SetHint(QStringLiteral("Browse Water Test records"));
    // Tests are changed in the record panel and EditRecord returns false here, so the edit menu
    // entry and the outline's double-click are switched off.
    mniEditTestRec->SetVisible(false);
    mol->OnDblClick = nullptr;
    // The panel appends, edits and posts directly on this query, so its result must be updatable.
    tblRecs->SetRequestLive(true);
    // These fields are not in WaterRecs. They have to exist before the query opens, and the
    // handler below fills them for each row.
    for (const char* name : {"Year", "PumpYear", "molFullPath"}) {
        TField* f = CreateFieldOfType(ftString, tblRecs.get(), 50);
        f->SetFieldName(QString::fromLatin1(name));
        f->SetFieldKind(fkCalculated);
        f->SetDataSet(tblRecs.get());
    }
    // For pump "Bore 1" and a date in 2024, PumpYear is "Bore 1 / 2024" and molFullPath is year,
    // separator, pump, or the reverse when sorted by pump. An undated test shows the pump alone in
    // PumpYear. The path must be built the same way as the one Posted searches for.
    tblRecs->OnCalcFields = [this](TDataSet* ds) {
        const QString year = YearOf(ds);
        const QString pump = cbxPump ? cbxPump->DisplayOfValue(QString::number(ds->FieldByName("PumpID")->AsInteger())) : QString();
        ds->FieldByName("Year")->SetAsString(year);
        ds->FieldByName("PumpYear")->SetAsString(year.isEmpty() ? pump : pump + QStringLiteral(" / ") + year);
        const QString sep = mol->ItemSeparator();
        ds->FieldByName("molFullPath")->SetAsString(grpSortBy->ItemIndex() == 0 ? year + sep + pump : pump + sep + year);
    };
    // The key is given as soon as the record is started, not by the database on posting. PostTest
    // relies on this: it reads JobNo before Post and uses it for the result rows.
    tblRecs->OnNewRecord = [](TDataSet* ds) {
        ds->FieldByName("JobNo")->SetAsInteger(GetNextPrimaryID());
        ds->FieldByName("ClientID")->SetAsInteger(CurrentClientID());
        ds->FieldByName("URI")->SetAsString(NewURI());
    };
    // Pairs with the BeforePost call in PostTest, which passes the same table name. That call is
    // made for changed tests and skipped for new ones.
    tblRecs->BeforeEdit = [](TDataSet* ds) { GetEditOrDelete()->BeforeEdit(ds, QStringLiteral("WaterRecs")); };
    mniSetup = AddToolsEntry(QStringLiteral("Water Test Setup"), "mniWaterTestSetup", [this] { SetupClick(); });
    OnClose = [this](TObject*, TCloseAction&) {
        PostIfEditing(qryRecsDet.get());
        PostTest();
    };
    Start();
    // The navigator's save and every way out of a test go through the test's checks.
    DBNavigator2->BeforeAction = [this](TObject*, TNavigateBtn button) {
        if (button == nbPost) {
            // PostTest has already done the saving, so Abort() stops the navigator from posting a
            // second time. Cancel is not caught here and takes its normal course.
            PostTest();
            Abort();
        }
    };
    // Moving off a record makes a dataset post pending changes by itself, which would bypass the
    // checks and the result rows. So the test is saved first, and the move is dropped if that
    // fails.
    DBNavigator1->BeforeAction = [this](TObject*, TNavigateBtn) {
        if (!PostTest())
            Abort();
    };
}

// tblRecs belongs to the base class and outlives this part of the object. The calculation handler
// uses cbxPump, a member of this class, so it must be unhooked before the base class is torn down.
TfrmWaterRecs::~TfrmWaterRecs()
{
    tblRecs->OnCalcFields = nullptr;
    tblRecs->OnNewRecord = nullptr;
    tblRecs->BeforeEdit = nullptr;
}

void TfrmWaterRecs::BuildRecordPanel()
{
    lblFarmPdk->SetDataField(QStringLiteral("PumpYear"));
    auto* pumpLabel = new TLabel(pnl01, QStringLiteral("lblPump"), QStringLiteral("Pump / Water Source"));
    pumpLabel->SetBounds(8, 34, 130, 16);
    auto* pump = new TPumpComboBox(pnl01, QStringLiteral("cbxPump"));
    pump->NotInList = [this](const QString& typed) { AddTypedPump(typed); };
    cbxPump = pump;
    cbxPump->SetBounds(144, 30, 160, 22);
    cbxPump->SetStyle(csDropDown);
    // This also limits the name of a new source, since AddTypedPump stores the typed text as the
    // pump's name.
    cbxPump->SetMaxLength(10);
    // The list pairs names with keys: the box shows the pump's name while the PumpID field holds
    // its key.
    cbxPump->SetMapList(true);
    cbxPump->SetDataSource(dsRecs);
    cbxPump->SetDataField(QStringLiteral("PumpID"));
    pumpLabel->SetFocusControl(cbxPump);
    auto* dateLabel = new TLabel(pnl01, QStringLiteral("lblTheDate"), QStringLiteral("Date"));
    dateLabel->SetBounds(8, 64, 130, 16);
    cbxTheDate = new TkxDBDateEdit(pnl01, QStringLiteral("cbxTheDate"));
    cbxTheDate->SetBounds(144, 60, 110, 22);
    cbxTheDate->SetDataSource(dsRecs);
    cbxTheDate->SetDataField(QStringLiteral("TheDate"));
    cbxTheDate->SetHint(QStringLiteral("Press Space Bar for calendar"));
    dateLabel->SetFocusControl(cbxTheDate);
    DBNavigator1 = new TDBNavigator(pnl01, QStringLiteral("navWater2"));
    DBNavigator1->SetBounds(144, 94, 100, 24);
    DBNavigator1->SetVisibleButtons((1u << nbFirst) | (1u << nbPrior) | (1u << nbNext) | (1u << nbLast));
    DBNavigator1->SetHints({QStringLiteral("First Record "), QStringLiteral("Previous"), QStringLiteral("Next"), QStringLiteral("Last Record")});
    DBNavigator1->SetDataSource(dsRecs);
    DBNavigator2 = new TDBNavigator(pnl01, QStringLiteral("navWater"));
    DBNavigator2->SetBounds(252, 94, 50, 24);
    DBNavigator2->SetVisibleButtons((1u << nbPost) | (1u << nbCancel));
    // Hints go by button position, counting hidden buttons too. The seven empty ones stand for the
    // buttons from First to Edit, so that "Save" and "Cancel" land on the two visible buttons.
    DBNavigator2->SetHints({QString(), QString(), QString(), QString(), QString(), QString(), QString(), QStringLiteral("Save"), QStringLiteral("Cancel")});
    DBNavigator2->SetDataSource(dsRecs);
    cbSiteIsRecycled = new TDBCheckBox(pnl01, QStringLiteral("cbSiteIsRecycled"), QStringLiteral("Source Is Recycled Water"));
    cbSiteIsRecycled->SetBounds(320, 34, 200, 17);
    cbSiteIsRecycled->SetDataSource(dsRecs);
    cbSiteIsRecycled->SetDataField(QStringLiteral("IsRecycledWater"));
    // The same flag governs WaterItemLeftOut, so while the box is hidden its value has no effect
    // on which items a test gets.
    cbSiteIsRecycled->SetVisible(ProgramFlags.HaldenCompanyFlag);
    cbxPump->OnEnter = [this](TObject*) { PumpEnter(); };
    cbxTheDate->OnEnter = [this](TObject*) { DateEnter(); };
    cbxTheDate->OnExit = [this](TObject*) { DateExit(); };
    FillPumpList();
}

// Runs when the panel is built and again after AddTypedPump has inserted a source, so that the new
// key can be shown by its name.
void TfrmWaterRecs::FillPumpList()
{
    FillPumps(cbxPump);
    cbxPump->ApplyList();
}

void TfrmWaterRecs::FillOutline()
{
    FillMOLWaterRecs(mol, grpSortBy->ItemIndex() == 0 ? 3 : 2);
}

// On this form the area's variety fields carry the pump, so a node gives a key such as "Bore
// 1*2024". The key does not depend on the sort order. No area gives an empty string.
QString TfrmWaterRecs::NodeKey(const TAreaInfo* area) const
{
    return area ? area->VarietyName.trimmed() + QStringLiteral("*") + area->Year : QString();
}

// A node for 2024 selects from 1 January 2024 up to, but not including, 1 January 2025. Year text
// that is not a number falls back to 1900. The area must not be null.
void TfrmWaterRecs::SetListParams(const TAreaInfo* area)
{
    bool number = false;
    int year = area->Year.toInt(&number);
    if (!number)
        year = 1900;
    tblRecs->ParamByName("APumpID")->SetAsInteger(area->VarietyID);
    tblRecs->ParamByName("ADateFrom")->SetAsDateTime(EncodeDate(year, 1, 1));
    tblRecs->ParamByName("ADateNext")->SetAsDateTime(EncodeDate(year + 1, 1, 1));
}

void TfrmWaterRecs::AddClick()
{
    // A pending result row is saved before the test it belongs to. If either save is refused, no
    // new test is started.
    if (!FWrite || !PostIfEditing(qryRecsDet.get()) || !PostTest())
        return;
    // A record can only be appended to an open dataset. Pump -1 and an empty date range (from 0
    // and before 0) open the list without rows.
    if (!tblRecs->Active()) {
        tblRecs->ParamByName("APumpID")->SetAsInteger(-1);
        tblRecs->ParamByName("ADateFrom")->SetAsDateTime(0);
        tblRecs->ParamByName("ADateNext")->SetAsDateTime(0);
        tblRecs->ParamByName("ClientID")->SetAsInteger(CurrentClientID());
        tblRecs->Open();
    }
    tblRecs->Append();
    EnableRecordControls(true);
    UpdateButtonStates();
    // Entering the pump box runs PumpEnter, which fills in the pump of the selected node.
    TrySetFocus(cbxPump);
}

// Suggests the selected node's pump, but only for a new test that has none yet, so a choice
// already made is not overwritten. A node without a pump has no positive VarietyID and suggests
// nothing.
void TfrmWaterRecs::PumpEnter()
{
    if (tblRecs->State() != dsInsert || tblRecs->FieldByName("PumpID")->AsInteger() > 0)
        return;
    if (TAreaInfo* area = SelectedArea(); area && area->VarietyID > 0)
        tblRecs->FieldByName("PumpID")->SetAsInteger(area->VarietyID);
}

// A water source typed that is not in the list is added to the sources and the test on Yes; No gives
// up the test being entered.
void TfrmWaterRecs::AddTypedPump(const QString& typed)
{
    if (AskYesNoCancel(Caption(), QStringLiteral("Confirmation"),
                       QStringLiteral("%1 is not in your Water Sources list.\n\nWould you like to add it now?").arg(QuoteForMessage(typed))) != TavMsgYes) {
        // Cancelling takes the dataset out of insert or edit state. PostTest looks for exactly
        // that after updating the boxes and then returns false.
        CancelIfEditing(tblRecs.get());
        UpdateButtonStates();
        TrySetFocus(btnAdd);
        return;
    }
    const int pumpID = GetNextPrimaryID();
    // When PostTest triggers this, its transaction has not started yet. The new source is
    // therefore kept even if the test is later cancelled or fails to save.
    ExecuteSQL(QStringLiteral("INSERT INTO PumpList (ClientID, PumpID, Pump, URI) VALUES (:ClientID, :PumpID, :Pump, :URI)"),
               {{"ClientID", CurrentClientID()}, {"PumpID", pumpID}, {"Pump", typed}, {"URI", NewURI()}});
    FillPumpList();
    // A field can only be set while the record is being edited or inserted.
    if (tblRecs->State() != dsEdit && tblRecs->State() != dsInsert)
        tblRecs->Edit();
    tblRecs->FieldByName("PumpID")->SetAsInteger(pumpID);
}

void TfrmWaterRecs::DateEnter()
{
    // Edit on an empty dataset would start a new record, so entering the date box with no test
    // listed does nothing.
    if (!tblRecs->Active() || tblRecs->IsEmpty())
        return;
    if (tblRecs->State() != dsEdit && tblRecs->State() != dsInsert)
        tblRecs->Edit();
    if (tblRecs->FieldByName("TheDate")->IsNull() || tblRecs->FieldByName("TheDate")->AsFloat() <= 0) {
        cbxTheDate->DblClick();
        cbxTheDate->SetFocus();
    }
}

// Leaving the date box saves a changed test at once. UpdateRecord comes first so that a date just
// typed is in the field before Modified is read.
void TfrmWaterRecs::DateExit()
{
    cbxTheDate->UpdateRecord();
    if (tblRecs->Active() && tblRecs->Modified())
        PostTest();
}

// Expects the box texts to have been passed to the fields already, as PostTest does. The first
// missing entry is reported and gets the focus. Both field and box text are checked, so a value
// left in the field does not pass when its box is empty.
bool TfrmWaterRecs::ValidateWaterRec()
{
    auto refuse = [this](const QString& message, QWidget* focus) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), message, 2, 5);
        TrySetFocus(dynamic_cast<TControl*>(focus));
        return false;
    };
    if (tblRecs->FieldByName("PumpID")->IsNull() || tblRecs->FieldByName("PumpID")->AsInteger() <= 0 || cbxPump->Text().trimmed().isEmpty())
        return refuse(QStringLiteral("Please specify a Pump / Water Source before proceeding."), cbxPump);
    if (tblRecs->FieldByName("TheDate")->IsNull() || tblRecs->FieldByName("TheDate")->AsFloat() <= 0 || cbxTheDate->Text().trimmed().isEmpty())
        return refuse(QStringLiteral("Please specify a Date before proceeding."), cbxTheDate);
    return true;
}

// Returns false when an entry is missing, a new source is declined or writing fails. Callers use
// that to stay on the record.
bool TfrmWaterRecs::PostTest()
{
    if (!tblRecs->Active() || (tblRecs->State() != dsEdit && tblRecs->State() != dsInsert))
        return true;
    // These calls move text still in the boxes to the fields. The first may ask whether to add an
    // unknown source.
    cbxPump->UpdateRecord();
    cbxTheDate->UpdateRecord();
    // A new water source declined gave the test up.
    if (tblRecs->State() != dsEdit && tblRecs->State() != dsInsert)
        return false;
    if (!ValidateWaterRec())
        return false;
    // Post ends the insert state and the list is read again later, so both values are taken now.
    const bool isNew = tblRecs->State() == dsInsert;
    const int jobNo = tblRecs->FieldByName("JobNo")->AsInteger();
    try {
        TCursorGuard busy;
        TDatabase* db = CurrentDatabase();
        TTransactionScope transaction(db, StartWriteTransaction(db));
        if (!isNew)
            GetEditOrDelete()->BeforePost(tblRecs.get(), QStringLiteral("WaterRecs"));
        tblRecs->Post();
        // Only a new test gets result rows here; saving a changed test leaves its existing rows
        // alone. The rows are written before Commit, so a header is not committed without them.
        if (isNew)
            WriteWaterRecDetails(jobNo, tblRecs->FieldByName("IsRecycledWater")->AsBoolean());
        transaction.Commit();
    } catch (const EAbort&) {
        // An abort is a silent cancel and is passed on without a message. This handler has to
        // stand before the general one.
        throw;
    } catch (const std::exception& e) {
        ShowTestRecordError(e, tblRecs.get(), QStringLiteral("TfrmWaterRecs.GenerateWaterRecDetails()"));
        // After a failed write the entry is given up and the node's tests are read again, so the
        // grid shows what is stored.
        CancelIfEditing(tblRecs.get());
        NodeSelected();
        return false;
    }
    // Stands outside the try block, so a problem while refreshing the display is not reported as a
    // failed write.
    Posted(jobNo);
    return true;
}

// After a test is written its node shows it: the selected node's tests are read again when the test
// is one of them, otherwise the outline is rebuilt and the test's node selected.
void TfrmWaterRecs::Posted(int jobNo)
{
    // Pump and year are read before the outline is rebuilt and the tests are read again, while
    // tblRecs still stands on the saved test.
    const QString pump = cbxPump->DisplayOfValue(QString::number(tblRecs->FieldByName("PumpID")->AsInteger()));
    const QString year = YearOf(tblRecs.get());
    TAreaInfo* area = SelectedArea();
    if (!(area && area->VarietyID == tblRecs->FieldByName("PumpID")->AsInteger() && area->Year == year)) {
        const QString sep = mol->ItemSeparator();
        const QString path = grpSortBy->ItemIndex() == 0 ? year + sep + pump : pump + sep + year;
        // FSelecting is set while the outline is rebuilt and the node chosen. It gets its old
        // value back at the end of this block, before NodeSelected() below loads the tests.
        QScopedValueRollback<bool> selecting(FSelecting, true);
        RefreshMOL();
        for (int i = 1; i <= mol->ItemCount(); ++i)
            if (mol->Items(i)->GetFullPath() == path) {
                // The path has two levels, so the parent must be open for the selected node to be
                // seen.
                mol->Items(i)->Parent()->Expand();
                mol->SetSelectedItem(i);
                break;
            }
    }
    NodeSelected();
    // Reading the list again loses the current row, so the test is looked up by its key. A test
    // that was just saved and is not in its node's list is treated as an error.
    if (tblRecs->Active() && !tblRecs->Locate(QStringLiteral("JobNo"), jobNo))
        throw Exception(QStringLiteral("TfrmWaterRecs.qryWaterRecsAfterPost() - Unable to locate Water Test record for JobNo: ") + QString::number(jobNo));
    TrySetFocus(DBGrid1);
}

// The recycled flag comes from the current row, not from jobNo, so jobNo must be the test that
// tblRecs stands on.
int TfrmWaterRecs::GenerateDetails(int jobNo)
{
    return GenerateWaterRecDetails(jobNo, tblRecs->FieldByName("IsRecycledWater")->AsBoolean());
}

void ShowWaterTestRecords()
{
    ShowTestRecordsWith<TfrmWaterRecs>();
}
