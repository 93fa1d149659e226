/*
 * Turns animals the user picks into comma-separated movement lines and saves them to a text file.
 * The filter fills FAnimals and the list box in the same order, and the export relies on that
 * match to get from a selected row to its animal. MovementLines does the real work without
 * touching the form or the database: it takes copies of the picked animals, the sales read by
 * ReadSaleMovements and the property code. An animal whose fields cannot be written is set aside
 * by its visual ID and named in the closing message.
 */
#include "AnimalExchange/fmExportBreedPlan.h"

#include "AnimalExchange/AnimalExportWriter.h"
#include "Animals/sa_ExportLookups.h"
#include "Animals/sa_Global.h"
#include "Animals/sa_Objects.h"
#include "Animals/sa_ShowLists.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalLists.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QFileInfo>
#include <QItemSelectionModel>
#include <QScopeGuard>
#include <cmath>

namespace {

// The combo box index is used directly as the movement kind, so these texts must stay in the order
// of TMovementKind: index 2, "Animals Died on Farm", is mkDied.
const char* const MovementKindTexts[] = {"Sales to Non-EU Buyers", "Sales to EU Buyers", "Animals Died on Farm", "Replaced Tags", "Breeding Bulls"};

// A field the scheme's format cannot hold: it has no quoting, so these would make the fields slide.
bool SlidesFields(const QString& text)
{
    // A comma would start a new field and a line break a new line, and the format has no way to
    // mark either as part of the text.
    return text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

// Writes one animal as five fields in fixed order. Empty fields keep their commas, so a dead
// animal A1 of property P1 without a status date gives "A1,P1,DECEASED,,".
void AddLine(TMovementLines& out, const TMovementAnimal& a, const QString& property, const QString& destination, const QString& declaration)
{
    // One bad field drops the whole line rather than altering the text. The visual ID is not
    // tested, since it is never written to the line and only names the animal to the user.
    if (SlidesFields(a.NLISID) || SlidesFields(property) || SlidesFields(destination) || SlidesFields(declaration)) {
        out.LeftOut << a.VisualID;
        return;
    }
    QString line = a.NLISID + QLatin1Char(',') + property + QLatin1Char(',') + destination + QLatin1Char(',') + declaration + QLatin1Char(',');
    // Zero stands for no date; the line then ends with the comma before the empty date field.
    if (a.StatusDate != 0)
        line += FormatDateTime(QStringLiteral("dd/mm/yyyy"), a.StatusDate);
    out.Lines << line;
}

bool MaleWanted(const TMovementAnimal& a, bool malesOnly)
{
    // The comparison is exact, so with malesOnly set an animal whose sex text is empty or anything
    // but "Male" gets no line.
    return !malesOnly || a.SexText == QLatin1String("Male");
}

void SoldLines(TMovementLines& out, const std::vector<TMovementAnimal>& animals, const std::vector<TSaleMovement>& sales, const QString& property,
               bool malesOnly)
{
    for (const TMovementAnimal& a : animals) {
        // An animal of another status is passed over silently: it gets no line and is not added to
        // LeftOut either.
        if ((a.Status != 6 && a.Status != 7) || !MaleWanted(a, malesOnly))
            continue;
        // Stays null when no sale fits; the animal still gets its line, with the fields taken from
        // the sale left empty.
        const TSaleMovement* sale = nullptr;
        // A sale belongs to the animal when both fall on the same day. The whole part of a
        // TDateTime is the day and the fraction the time, so 45000.25 and 45000.75 match while
        // 45001.0 does not. With several sales on that day the first in the vector wins.
        for (const TSaleMovement& s : sales)
            if (s.AnimalID == a.AnimalID && std::floor(s.TheDate) == std::floor(a.StatusDate)) {
                sale = &s;
                break;
            }
        // Status 6 names the buyer as destination, while 7 has the fixed word there; both take the
        // declaration from the matching sale.
        if (a.Status == 6)
            AddLine(out, a, property, sale ? sale->BuyerCode : QString(), sale ? sale->Declaration : QString());
        else
            AddLine(out, a, property, QStringLiteral("DECEASED"), sale ? sale->Declaration : QString());
    }
}

void DeadLines(TMovementLines& out, const std::vector<TMovementAnimal>& animals, const QString& property, bool malesOnly)
{
    // Deaths need no sale record, so the declaration is left empty here.
    for (const TMovementAnimal& a : animals)
        if (a.Status == 3 && MaleWanted(a, malesOnly))
            AddLine(out, a, property, QStringLiteral("DECEASED"), QString());
}

} // namespace

TMovementLines MovementLines(int kind, const std::vector<TMovementAnimal>& animals, const std::vector<TSaleMovement>& sales, const QString& propertyCode)
{
    TMovementLines out;
    // The kinds that join sold and dead animals write all sold lines first, then the dead ones,
    // each group in the order of the animals passed in. No animal can appear twice, because one
    // group takes statuses 6 and 7 and the other only 3.
    switch (kind) {
    case mkSalesNonEU:
    case mkSalesEU: SoldLines(out, animals, sales, propertyCode, false); break;
    case mkDied: DeadLines(out, animals, propertyCode, false); break;
    case mkReplacedTags:
        SoldLines(out, animals, sales, propertyCode, false);
        DeadLines(out, animals, propertyCode, false);
        break;
    case mkBreedingBulls:
        SoldLines(out, animals, sales, propertyCode, true);
        DeadLines(out, animals, propertyCode, true);
        break;
    // An unknown kind, such as the -1 of a combo box without a selection, gives no lines and
    // nothing left out.
    default: break;
    }
    return out;
}

std::vector<TSaleMovement> ReadSaleMovements()
{
    std::vector<TSaleMovement> sales;
    // The inner join with SA_Jobs gives one row for each animal of a sold job, which is how a
    // mob's sale reaches the single animal. The left join keeps a sale whose supplier has no
    // record; its PID is then null. Newest first also settles which sale SoldLines meets first.
    auto q = OpenQuery(QStringLiteral("SELECT LS_MobStats.JobNo, LS_MobStats.TheDate, LS_MobStats.Sales, LS_MobStats.SupplierID, LS_MobStats.VendorDEC, "
                                      "SA_Jobs.AnimalID, InvSuppliers.Supplier, InvSuppliers.SupplierNumber AS PID FROM (LS_MobStats INNER JOIN SA_Jobs ON "
                                      "LS_MobStats.JobNo = SA_Jobs.JobNo) LEFT JOIN InvSuppliers ON LS_MobStats.SupplierID = InvSuppliers.SupplierID WHERE "
                                      "(LS_MobStats.Sales > 0) AND (LS_MobStats.SupplierID > 0) AND (LS_MobStats.ClientID = :ClientID) ORDER BY "
                                      "LS_MobStats.TheDate DESC, SA_Jobs.AnimalID"),
                       {{"ClientID", CurrentClientID()}}, ooReRaise);
    for (; !q->Eof(); q->Next()) {
        TSaleMovement s;
        s.AnimalID = q->FieldByName("AnimalID")->AsInteger();
        // Nulls become the struct's own empty values, so SoldLines needs no separate test for
        // missing data.
        s.TheDate = q->FieldByName("TheDate")->IsNull() ? 0 : q->FieldByName("TheDate")->AsDateTime();
        s.BuyerCode = q->FieldByName("PID")->IsNull() ? QString() : q->FieldByName("PID")->AsString();
        s.Declaration = q->FieldByName("VendorDEC")->IsNull() ? QString() : q->FieldByName("VendorDEC")->AsString();
        sales.push_back(s);
    }
    return sales;
}

TfmExportBreedPlan::TfmExportBreedPlan(TComponent* owner) : TForm(owner, QStringLiteral("fmExportBreedPlan"))
{
    SetCaption(QStringLiteral("Export NLIS Files"));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(440);
    SetClientHeight(452);
    pnlTitle = new TPanel(this, QStringLiteral("pnlTitle"), QStringLiteral("Export Data to NLIS"));
    pnlTitle->SetBounds(0, 0, 440, 30);
    lbStep1 = new TLabel(this, QStringLiteral("lbStep1"), QStringLiteral("Step &1) Select Data to Export"));
    lbStep1->SetBounds(8, 40, 220, 16);
    cbxDataType = new TComboBox(this, QStringLiteral("cbxDataType"), csDropDownList);
    cbxDataType->SetBounds(230, 36, 200, 24);
    for (const char* text : MovementKindTexts)
        cbxDataType->Items().Add(QString::fromLatin1(text));
    // Done before the OnChange handler is attached further down, while the controls that
    // actExportUpdate reads do not exist yet.
    cbxDataType->SetItemIndex(0);
    lbStep1->setBuddy(cbxDataType);
    lbStep2 = new TLabel(this, QStringLiteral("lbStep2"), QStringLiteral("Step 2) Filter Animal List..."));
    lbStep2->SetBounds(8, 72, 220, 16);
    btnFilter = new TButton(this, QStringLiteral("btnFilter"), QStringLiteral("Filter..."));
    btnFilter->SetBounds(230, 68, 90, 25);
    lbStep3 = new TLabel(this, QStringLiteral("lbStep3"), QStringLiteral("Step &3) Select Animals"));
    lbStep3->SetBounds(8, 102, 220, 16);
    lbxAnimals = new TListBox(this, QStringLiteral("lbxAnimals"));
    lbxAnimals->SetMultiSelect(true);
    lbxAnimals->SetBounds(8, 120, 330, 210);
    lbStep3->setBuddy(lbxAnimals);
    btnTools = new TButton(this, QStringLiteral("btnTools"), QStringLiteral("T&ools"));
    btnTools->SetBounds(346, 120, 86, 25);
    pmTools = new TPopupMenu(this, QStringLiteral("pmTools"));
    // Tags carry the meaning of an item to its handler. The selection items pass theirs to
    // SetAllSelected as the mode, the display items to SetIDDisplayOption as the option number.
    // The two ranges overlap, so an item must be wired to the handler of its own group.
    const auto item = [this](const char* name, const char* caption, int tag) {
        auto* i = new TMenuItem(pmTools, QString::fromLatin1(name), QString::fromLatin1(caption));
        i->SetTag(tag);
        pmTools->Items()->Add(i);
        return i;
    };
    SelectAll1 = item("SelectAll1", "Select All", 0);
    UnSelectAll1 = item("UnSelectAll1", "Un-Select All", 1);
    InvertSelection1 = item("InvertSelection1", "Invert Selection", 2);
    item("N1", "-", -1);
    ShowNickname = item("ShowNickname", "Show Nickname", 1);
    ShowOtherID = item("ShowOtherID", "Show Other ID", 2);
    ShowTattoo = item("ShowTattoo", "Show Tattoo", 3);
    ShowEID = item("ShowEID", "Show Electronic ID", 4);
    ShowSex = item("ShowSex", "Show Sex", 5);
    lbStep4 = new TLabel(this, QStringLiteral("lbStep4"), QStringLiteral("Step &4) Export File to..."));
    lbStep4->SetBounds(8, 342, 220, 16);
    txtFileLocation = new TEdit(this, QStringLiteral("txtFileLocation"));
    txtFileLocation->SetBounds(8, 360, 386, 24);
    lbStep4->setBuddy(txtFileLocation);
    btnFileLocation = new TButton(this, QStringLiteral("btnFileLocation"), QStringLiteral("..."));
    btnFileLocation->SetBounds(400, 360, 32, 24);
    btnFileLocation->SetHint(QStringLiteral("Click to choose the location of the export file"));
    lbStep5 = new TLabel(this, QStringLiteral("lbStep5"), QStringLiteral("Step 5) Click on Export button"));
    lbStep5->SetBounds(8, 396, 220, 16);
    lbProgress = new TLabel(this, QStringLiteral("lbProgress"), QString());
    lbProgress->SetBounds(8, 418, 250, 16);
    pbProgress = new TProgressBar(this, QStringLiteral("pbProgress"));
    pbProgress->SetBounds(8, 434, 250, 12);
    btnExport = new TButton(this, QStringLiteral("btnExport"), QStringLiteral("Export"));
    btnExport->SetBounds(272, 416, 75, 25);
    btnExport->SetDefault(true);
    btnCancel = new TButton(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"));
    btnCancel->SetBounds(357, 416, 75, 25);
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);
    SaveDialog1 = new TSaveDialog(this, QStringLiteral("SaveDialog1"));
    SaveDialog1->SetTitle(QStringLiteral("Save Export File To..."));
    SaveDialog1->SetFilter(QStringLiteral("NLIS Export File|*.txt|All Types|*.*"));
    SaveDialog1->SetDefaultExt(QStringLiteral("dat"));

    btnFilter->OnClick = [this](TObject*) { actFilterExecute(); };
    btnExport->OnClick = [this](TObject*) { actExportExecute(); };
    btnFileLocation->OnClick = [this](TObject*) { btnFileLocationClick(); };
    btnTools->OnClick = [this](TObject*) {
        // The checks are loaded again each time the menu opens, so they follow the stored options.
        // Sex comes before the electronic ID in this call, unlike in the menu; all five arguments
        // have the same type, so the compiler would not notice a swap.
        LoadIDDisplayChecks(ShowNickname, ShowOtherID, ShowTattoo, ShowSex, ShowEID);
        PopupMenuBelow(pmTools, btnTools);
    };
    for (TMenuItem* i : {SelectAll1, UnSelectAll1, InvertSelection1})
        i->OnClick = [this, i](TObject*) {
            SetAllSelected(lbxAnimals, i->Tag());
            actExportUpdate();
        };
    for (TMenuItem* i : {ShowNickname, ShowOtherID, ShowTattoo, ShowEID, ShowSex})
        i->OnClick = [this, i](TObject*) { DisplayIDsClick(i); };
    // The hint repeats the path, so one longer than the box can still be read in full.
    txtFileLocation->OnChange = [this](TObject*) {
        txtFileLocation->SetHint(txtFileLocation->Text());
        actExportUpdate();
    };
    cbxDataType->OnChange = [this](TObject*) { actExportUpdate(); };
    // Covers each way the selection can change, by mouse, keyboard or code, so the Export button
    // follows it.
    QObject::connect(lbxAnimals->selectionModel(), &QItemSelectionModel::selectionChanged, lbxAnimals, [this] { actExportUpdate(); });
    // Read once when the form is built and used for all exports made from it; without a setting
    // the property field of the lines is empty.
    PropertyCode = GetConfigString(clDataset, QStringLiteral("SA_PropertyID"), QString());
    LoadIDDisplayChecks(ShowNickname, ShowOtherID, ShowTattoo, ShowSex, ShowEID);
    SetActiveControl(cbxDataType);
    DoCreate();
    actExportUpdate();
}

// Defined here and not in the header, because deleting the TAnimalObj entries of FAnimals needs
// the complete type, which the header only declares.
TfmExportBreedPlan::~TfmExportBreedPlan() = default;

void TfmExportBreedPlan::actExportUpdate()
{
    // Needs a kind, at least one selected animal and a path that is more than blanks.
    // actExportExecute reads the button's state as its own precondition, so a new condition
    // belongs here.
    btnExport->SetEnabled(cbxDataType->ItemIndex() >= 0 && lbxAnimals->SelCount() > 0 && !txtFileLocation->Text().trimmed().isEmpty());
}

// Row i of the list must show FAnimals[i], so nothing is skipped or sorted here. Clearing the list
// also loses the selection; a caller that wants to keep it must save it first.
void TfmExportBreedPlan::ShowAnimalTexts()
{
    lbxAnimals->Items().BeginUpdate();
    // Ends the update also when building a text throws; otherwise the list would stay in its
    // update state.
    const auto done = qScopeGuard([this] { lbxAnimals->Items().EndUpdate(); });
    lbxAnimals->Clear();
    for (const auto& a : FAnimals)
        lbxAnimals->Items().Add(GetAnimalDisplayText(a.get()));
}

void TfmExportBreedPlan::actFilterExecute()
{
    QString statement, description;
    if (!ShowSearchAnimal(true, statement, description))
        return;
    PushBusyCursor();
    const auto busy = qScopeGuard([] { PopBusyCursor(); });
    // The filter's criteria over the current client's animals.
    const QString condition = FilterConditionOf(statement);
    QString sql = QStringLiteral("SELECT * FROM SA_AllAnimalsDetails WHERE (ClientID = :ClientID)");
    // The brackets keep an OR inside the condition from widening the query. AND binds tighter, so
    // without them "ClientID = 1 AND A OR B" would also return animals of other clients that meet
    // B.
    if (!condition.isEmpty())
        sql += QStringLiteral(" AND (") + condition + QLatin1Char(')');
    sql += QStringLiteral(" ORDER BY VisualID");
    auto q = OpenQuery(sql, {{"ClientID", CurrentClientID()}}, ooReRaise);
    // Read into a local vector first: if the query or a record fails, FAnimals and the rows on
    // screen stay as they were and still match.
    std::vector<std::unique_ptr<TAnimalObj>> animals;
    for (; !q->Eof(); q->Next()) {
        auto a = std::make_unique<TAnimalObj>();
        a->LoadFromDataset(q.get());
        animals.push_back(std::move(a));
    }
    FAnimals = std::move(animals);
    ShowAnimalTexts();
    actExportUpdate();
}

void TfmExportBreedPlan::DisplayIDsClick(TMenuItem* item)
{
    // The option is stored before the rows are rebuilt, so that the new texts can take it into
    // account.
    item->SetChecked(!item->Checked());
    SetIDDisplayOption(item->Tag(), item->Checked());
    // Rebuilding drops the selection, so it is saved by row number and put back. That works
    // because FAnimals does not change in between and each animal keeps its row.
    std::vector<bool> selected;
    for (int i = 0; i < lbxAnimals->Count(); ++i)
        selected.push_back(lbxAnimals->Selected(i));
    ShowAnimalTexts();
    for (int i = 0; i < int(selected.size()) && i < lbxAnimals->Count(); ++i)
        lbxAnimals->SetSelected(i, selected[size_t(i)]);
}

void TfmExportBreedPlan::btnFileLocationClick()
{
    const QString path = txtFileLocation->Text().trimmed();
    // With no path typed, the dialog keeps the folder and name it had.
    if (!path.isEmpty()) {
        SaveDialog1->SetInitialDir(QFileInfo(path).absolutePath());
        SaveDialog1->SetFileName(QFileInfo(path).fileName());
    }
    if (SaveDialog1->Execute())
        txtFileLocation->SetText(SaveDialog1->FileName());
}

void TfmExportBreedPlan::actExportExecute()
{
    // Brings the button's state up to date before it is tested, so a call that does not come from
    // a click meets the same conditions.
    actExportUpdate();
    if (!btnExport->Enabled())
        return;
    const QString path = txtFileLocation->Text().trimmed();
    // Any answer but Yes, Cancel included, ends the export before anything is read or written.
    if (QFileInfo::exists(path) &&
        AskYesNoCancel(Caption(), QStringLiteral("Please Note"),
                       QStringLiteral("Export file \"%1\" already exists.\n\nDo you want to overwrite this file?").arg(path), 3, 2) != mrYes)
        return;
    const int kind = cbxDataType->ItemIndex();
    std::vector<TMovementAnimal> picked;
    for (int i = 0; i < lbxAnimals->Count() && i < int(FAnimals.size()); ++i) {
        if (!lbxAnimals->Selected(i))
            continue;
        const TAnimalObj& a = *FAnimals[size_t(i)];
        // The values fill TMovementAnimal by position. The scheme ID and the visual ID are both
        // strings, so exchanging them would compile and put the wrong one in the file.
        picked.push_back({a.AnimalID, a.NLISID, a.VisualID, SexCodeText(a.SexLetter), a.Status, a.StatusDate});
    }
    lbProgress->SetCaption(QStringLiteral("Exporting NLIS Data..."));
    pbProgress->SetMax(lbxAnimals->Count());
    pbProgress->SetPosition(0);
    // Runs when the function is left, by return or by exception, so the progress text stays up
    // until the closing message is dismissed.
    const auto clear = qScopeGuard([this] {
        lbProgress->SetCaption(QString());
        pbProgress->SetPosition(0);
    });
    TMovementLines lines;
    {
        // The inner block ends the busy cursor before the message box opens.
        PushBusyCursor();
        const auto busy = qScopeGuard([] { PopBusyCursor(); });
        // Deaths are written without sale data, so the query is skipped for them.
        const bool sold = kind != mkDied;
        lines = MovementLines(kind, picked, sold ? ReadSaleMovements() : std::vector<TSaleMovement>(), PropertyCode);
        pbProgress->SetPosition(lbxAnimals->Count());
        SaveExportLines(path, lines.Lines);
    }
    // Counts lines, not picked animals. With 10 picked, 3 of an unsuitable status and 1 with a
    // comma in its ID, the message says 6 and names the one; the 3 are not mentioned.
    QString text = QStringLiteral("%1 Records Exported.").arg(lines.Lines.size());
    if (!lines.LeftOut.isEmpty())
        text += QStringLiteral("\n\nLeft out, since a field holds a comma, a quote or a line break: ") + lines.LeftOut.join(QStringLiteral(", "));
    ShowInfoMessage(cbxDataType->Text(), QStringLiteral("Export Complete"), text, 5, 2);
}

void ShowNLISExport()
{
    // The form lives on the stack, so the form and the animals it loaded are freed when the dialog
    // closes.
    TfmExportBreedPlan form(nullptr);
    form.ShowModal();
}
