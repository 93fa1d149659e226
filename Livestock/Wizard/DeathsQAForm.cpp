/*
 * Runs a grid page on which several mobs get number changes at once, one line per mob, held in the
 * work table LS_QuickAdd until Finish turns each line with a mob into a job of its own. LineNo
 * ties a line to its causes in LSDeathCausesWork, its animals in SADeathsQuickADD and its mob copy
 * in glsWizardData.MobList, so these are created and removed together. Choosing mobs fills lines,
 * typing counts or using the cause and animal dialogs changes them, and these paths end in
 * UpdateFinish, which lets CheckAllLines decide the Finish button. PostLines repeats that check
 * before it writes.
 */
#include "Livestock/Wizard/DeathsQAForm.h"

#include "Livestock/Entry/ls_Globals.h"
#include "Animals/sa_Global.h"
#include "Livestock/Wizard/AnimalPostings.h"
#include "Livestock/Wizard/DeathCausesForm.h"
#include "Livestock/Wizard/DeathsFrm.h"
#include "Livestock/Wizard/ls_SelectAnimal.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BaseForms.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/db/Formulae.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxWizard.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Data/MemTable.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <memory>

using ItemPage::AddField;

namespace {

const QString QuickAddCaption = QStringLiteral("Alter Mob Numbers");

// The counts of a line; the first seven may not be negative.
const char* const NonNegativeCounts[] = {"Tally", "RDeaths", "KFD", "KFH", "RRations", "Lost", "Found"};
// Columns that describe the mob rather than the change. ChooseMobs lifts their read-only state
// while it copies a mob in and restores it afterwards, so the user cannot edit them in the grid.
const char* const ReadOnlyFields[] = {"MobCode", "Pdk", "MobTally", "DSE", "CS", "BW", "Days"};
// Fields whose OnChange goes to CountChanged. A new count column must be added here, in
// LineCounts, in RemainingTally and in PostLines, or the check and the posted change will
// disagree.
const char* const AllCounts[] = {"Tally", "Add", "Remove", "RDeaths", "KFD", "KFH", "RRations", "Lost", "Found"};

// Reads a count as 0 when the field is missing or null, so untouched cells need no special case.
// It serves both the grid's dataset and the plain queries on the work table.
int LineInt(TDataSet* line, const char* name)
{
    TField* f = line->FindField(QString::fromLatin1(name));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

// The counts of a line as the kinds of a number change see them (rations both columns).
TMobNumberChange LineCounts(TDataSet* line)
{
    TMobNumberChange c;
    c.Add = LineInt(line, "Add");
    c.Remove = LineInt(line, "Remove");
    c.Deaths = LineInt(line, "Tally");
    c.ReinstDeaths = LineInt(line, "RDeaths");
    c.Rations = LineInt(line, "KFD") + LineInt(line, "KFH");
    c.ReinstRations = LineInt(line, "RRations");
    c.Losses = LineInt(line, "Lost");
    c.Found = LineInt(line, "Found");
    return c;
}

// The line's head without an identity: its tally less its individually recorded animals.
int LineUnidentified(TDataSet* line)
{
    // IARTally is filled when individual animals are in use and otherwise reads as 0, which leaves
    // the whole tally unidentified. A mob of 50 with 47 recorded animals gives 3.
    return LineInt(line, "MobTally") - LineInt(line, "IARTally");
}

// Gives the mob behind an outline node, or null for a missing node or one whose Data is not a mob.
// The test must precede the cast because Data carries no type of its own.
TMobObj* QuickAddMobOfNode(TOutlineNode* node)
{
    return node && TMobObj::IsMobObj(node->Data) ? static_cast<TMobObj*>(node->Data) : nullptr;
}

} // namespace

// --- the mob dialog ----------------------------------------------------------------------------------

TQuickAddMobsForm::TQuickAddMobsForm(TComponent* owner) : TForm(owner, QStringLiteral("QuickAddMobs"))
{
    SetDialogLook(*this, 420, 360);
    SetCaption(QStringLiteral("Select Mobs"));
    moMobs = new TMultiOutline(this, QStringLiteral("moMobs"));
    moMobs->SetBounds(10, 10, 300, 340);
    moMobs->SetMultiSelect(true);
    btOK = new TButton(this, QStringLiteral("btOK"), QStringLiteral("&OK"));
    btOK->SetBounds(325, 10, 85, 25);
    btOK->SetModalResult(mrOk);
    btOK->SetDefault(true);
    btCancel = new TButton(this, QStringLiteral("btCancel"), QStringLiteral("&Cancel"));
    btCancel->SetBounds(325, 42, 85, 25);
    btCancel->SetModalResult(mrCancel);
    btCancel->SetCancel(true);
}

TQuickAddMobsForm::~TQuickAddMobsForm()
{
    // The outline's nodes point to mob objects, so the list is cleared through ClearMobList while
    // the outline still exists.
    ClearMobList(moMobs);
}

// Lists the farm's mobs as they stand at the wizard's date, time and sequence, so the tallies
// offered belong to the moment the jobs will be posted for.
void TQuickAddMobsForm::Fill(const QString& farm)
{
    FillMobPaddockListAnySex(moMobs, farm, QStringLiteral("All"), false, glsWizardData.GetTheDate(), glsWizardData.GetTheTime(), glsWizardData.Sequence,
                             0, false, false, false);
    moMobs->FullExpand();
}

// Returns copies of the selected mobs, because the dialog's destructor clears the outline they
// came from while the caller goes on using them after the dialog is gone.
TMobObjList TQuickAddMobsForm::Chosen() const
{
    TMobObjList chosen;
    // Outline items count from 1 up to and including ItemCount. Selected nodes without a mob are
    // passed over.
    for (int i = 1; i <= moMobs->ItemCount(); ++i)
        if (TMobObj* mob = QuickAddMobOfNode(moMobs->Items(i)); mob && moMobs->Items(i)->Select())
            chosen.emplace_back(CopyMobObj(mob));
    return chosen;
}

// --- the page ---------------------------------------------------------------------------------------------

TDeathsQAForm::TDeathsQAForm(TComponent* owner) : TMultiPanelForm(owner, QStringLiteral("DeathsQAForm"))
{
    SetCaption(QuickAddCaption);
    ShowsTotalCost = false;
    for (TMenuItem* item : {NewConsumable, AllocateCosts1, ChooseMix, SaveAsMix1, BrowseRenameDeleteMixes1})
        item->SetVisible(false);
    auto* paFarm = new TPanel(DialogBody, QStringLiteral("paFarm"));
    paFarm->SetAlign(alTop);
    paFarm->SetHeight(34);
    lbFarms = new TLabel(paFarm, QStringLiteral("lbFarms"), QStringLiteral("Farm"));
    lbFarms->SetBounds(8, 9, 60, 16);
    cbFarms = new TComboBox(paFarm, QStringLiteral("cbFarms"));
    cbFarms->SetStyle(csDropDownList);
    cbFarms->SetBounds(70, 5, 220, 24);
    btnMobs = new TButton(paFarm, QStringLiteral("btnMobs"), QStringLiteral("&Mobs..."));
    btnMobs->SetBounds(300, 5, 80, 24);
    // The cell being typed is finished first, so its value is in the dataset before ChooseMobs
    // posts or reuses the current line.
    btnMobs->OnClick = [this](TObject*) {
        EndGridEdits(this);
        ChooseMobs();
    };
    auto* tip = new TLabel(paFarm, QStringLiteral("lbTip"), QStringLiteral("Space or F2 in \"Mob Code\" chooses mobs; in \"Deaths\" their causes."));
    tip->SetBounds(390, 9, 360, 16);

    // The fields are declared in code and must carry the column names of LS_QuickAdd, since
    // CheckAllLines and PostLines read the same names back by SQL.
    NewRecs->SetTableName(QStringLiteral("LS_QuickAdd"));
    AddField<TIntegerField>(NewRecs, this, "ClientID", "ClientID", false);
    AddField<TIntegerField>(NewRecs, this, "LineNo", "LineNo", false);
    AddField<TIntegerField>(NewRecs, this, "MobID", "MobID", false);
    AddField<TStringField>(NewRecs, this, "MobCode", "Mob Code")->SetSize(15);
    AddField<TStringField>(NewRecs, this, "Group", "Group", false)->SetSize(50);
    AddField<TIntegerField>(NewRecs, this, "PdkID", "PdkID", false);
    AddField<TStringField>(NewRecs, this, "Pdk", "Paddock")->SetSize(50);
    AddField<TIntegerField>(NewRecs, this, "CatID", "CatID", false);
    AddField<TIntegerField>(NewRecs, this, "MobTally", "Mob Tally");
    AddField<TIntegerField>(NewRecs, this, "IARTally", "IAR Tally", false);
    for (const char* f : {"DSE", "CS", "BW", "Days"})
        AddField<TFloatField>(NewRecs, this, f, f, false)->SetReadOnly(true);
    // Tally holds the deaths of the line, not the size of the mob; that is MobTally. The same name
    // is used for deaths in LineCounts, LineValid and PostLines.
    AddField<TIntegerField>(NewRecs, this, "Tally", "Deaths");
    AddField<TIntegerField>(NewRecs, this, "Add", "Adjustment~Add");
    AddField<TIntegerField>(NewRecs, this, "Remove", "Adjustment~Remove");
    AddField<TIntegerField>(NewRecs, this, "RDeaths", "Reinstated~Deaths");
    // KFD is not among the grid's columns, but it is added to KFH wherever rations are counted, so
    // a stored value still lowers the tally.
    AddField<TIntegerField>(NewRecs, this, "KFD", "KFD", false);
    AddField<TIntegerField>(NewRecs, this, "KFH", "Rations");
    AddField<TIntegerField>(NewRecs, this, "RRations", "Reinstated~Rations");
    AddField<TIntegerField>(NewRecs, this, "Lost", "Lost");
    AddField<TIntegerField>(NewRecs, this, "Found", "Found");
    auto* animals = AddField<TBooleanField>(NewRecs, this, "IAREntered", "IAR~Details", false);
    animals->SetDisplayValues(QStringLiteral("Valid;Invalid"));
    // A line waiting for its mob has no animals to judge: its cell stays empty.
    animals->OnGetText = [](TField* f, QString& text, bool) {
        TField* mob = f->DataSet()->FindField(QStringLiteral("MobID"));
        text = !mob || mob->IsNull() || mob->AsInteger() <= 0 ? QString() : f->AsBoolean() ? QStringLiteral("Valid") : QStringLiteral("Invalid");
    };
    AddField<TBooleanField>(NewRecs, this, "MobIsInternalAgistment", "MobIsInternalAgistment", false);
    AddField<TStringField>(NewRecs, this, "YearGroup", "Year Group", false)->SetSize(4);
    AddField<TFloatField>(NewRecs, this, "Weight", "Avg LW", false);
    AddField<TIntegerField>(NewRecs, this, "BreedID", "Breed", false);
    AddField<TIntegerField>(NewRecs, this, "MarketCategoryID", "Market Category", false);
    AddField<TIntegerField>(NewRecs, this, "DestMobID", "DestMobID", false);
    AddField<TStringField>(NewRecs, this, "Season", "Season", false)->SetSize(4);
    for (const char* f : {"FeedLotLotNo", "ZEZCode", "DestZEZCode"})
        AddField<TStringField>(NewRecs, this, f, f, false)->SetSize(255);
    AddField<TIntegerField>(NewRecs, this, "MobCount", "MobCount", false);
    for (const char* f : ReadOnlyFields)
        NewRecs->FieldByName(QString::fromLatin1(f))->SetReadOnly(true);
    for (const char* f : AllCounts)
        NewRecs->FieldByName(QString::fromLatin1(f))->OnChange = [this](TField* field) { CountChanged(field); };

    // Gives a new line the next number after the highest stored one, 1 for an empty table. The
    // number is read from the table, so an earlier new line must be posted before the next is
    // appended, or both would get the same LineNo and share causes and animals.
    NewRecs->OnNewRecord = [this](TDataSet*) {
        const int last = GetIntegerFromSQLAlias(QStringLiteral("SELECT MAX(LineNo) FROM LS_QuickAdd"), 0, TavWorkDBName);
        NewRecs->FieldByName("ClientID")->SetAsInteger(CurrentClientID());
        NewRecs->FieldByName("LineNo")->SetAsInteger(last + 1);
        NewRecs->FieldByName("IAREntered")->SetAsBoolean(false);
        NewRecs->FieldByName("MobIsInternalAgistment")->SetAsBoolean(false);
    };
    NewRecs->BeforePost = [this](TDataSet*) { BeforeLinePost(); };
    // Removes what hangs on the line while its LineNo can still be read. Rows left behind would
    // attach themselves to a later line that is given the same number.
    NewRecs->BeforeDelete = [this](TDataSet*) {
        const int line = LineInt(NewRecs, "LineNo");
        ExecuteWorkSQL(QStringLiteral("DELETE FROM LSDeathCausesWork WHERE [LineNo] = :LineNo"), {{"LineNo", line}});
        ExecuteWorkSQL(QStringLiteral("DELETE FROM SADeathsQuickADD WHERE [LineNo] = :LineNo"), {{"LineNo", line}});
        RemoveLineMob(line);
    };
    // Deleting or cancelling a line can make the page valid or invalid just as posting can, so all
    // three events recompute the Finish button.
    auto revalidate = [this](TDataSet*) {
        UpdateFinish();
    };
    NewRecs->AfterPost = revalidate;
    NewRecs->AfterDelete = revalidate;
    NewRecs->AfterCancel = revalidate;

    Selections->SetDefaultColumns(false);
    for (const char* f : {"MobCode", "Pdk", "MobTally", "Tally", "Add", "Remove", "RDeaths", "KFH", "RRations", "Lost", "Found"})
        Selections->Columns().Add(QString::fromLatin1(f));
    // Keys with a meaning of their own in a column are set to 0 once handled, so the grid does not
    // also act on them. Whatever is not handled goes on to SelectionsKeyDown.
    Selections->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
        TField* field = Selections->currentIndex().isValid() ? Selections->SelectedField() : nullptr;
        const QString name = field ? field->FieldName() : QString();
        if ((key == VK_SPACE || key == VK_F2) && name == QLatin1String("MobCode")) {
            key = 0;
            ChooseMobs();
            return;
        }
        if ((key == VK_SPACE || key == VK_F2) && name == QLatin1String("IAREntered")) {
            key = 0;
            LineAnimals();
            return;
        }
        if ((key == VK_SPACE || key == VK_F2) && name == QLatin1String("Tally") && ProgramOptions.DeathCauses) {
            key = 0;
            LineCauses();
            return;
        }
        // With causes in use the deaths are the total of the causes, so clearing the cell also
        // deletes the line's causes. Zeroing the count alone would leave causes to be posted for
        // deaths that no longer exist.
        if (key == VK_DELETE && name == QLatin1String("Tally") && shift == 0 && ProgramOptions.DeathCauses) {
            key = 0;
            ExecuteWorkSQL(QStringLiteral("DELETE FROM LSDeathCausesWork WHERE [LineNo] = :LineNo"), {{"LineNo", LineInt(NewRecs, "LineNo")}});
            // A line already being edited or inserted keeps its state; calling Edit is needed just
            // when the dataset is browsing. The zero stays unposted until the line is posted.
            if (NewRecs->State() == dsBrowse)
                NewRecs->Edit();
            NewRecs->FieldByName("Tally")->SetAsInteger(0);
            return;
        }
        SelectionsKeyDown(key, shift);
    };
    Selections->OnDblClick = [this](TObject*) {
        TField* field = Selections->SelectedField();
        if (field && field->FieldName() == QLatin1String("MobCode"))
            ChooseMobs();
    };
    // The page has no next page: the user leaves it forwards by finishing, and OnCanFinish asks
    // the same CheckAllLines that drives the button.
    kxWizardPanel1->OnCanChange = [](TObject*, bool& forwards, bool&) { forwards = false; };
    kxWizardPanel1->OnCanFinish = [this](TObject*, bool& canFinish) { canFinish = CheckAllLines(); };
    // Runs last, when the fields, grid columns and handlers above are in place.
    DoCreate();
}

TDeathsQAForm::~TDeathsQAForm() = default;

// The mob's head after the line is posted. A tally of 100 with 5 added, 1 death reinstated, 2
// removed, 3 deaths, 2 rations and 1 lost leaves 98. It must stay equal to MobTally plus the
// change computed in PostLines.
int TDeathsQAForm::RemainingTally(TDataSet* line)
{
    return LineInt(line, "MobTally") + LineInt(line, "Add") + LineInt(line, "RDeaths") + LineInt(line, "RRations") + LineInt(line, "Found") -
           LineInt(line, "Remove") - LineInt(line, "Tally") - LineInt(line, "KFD") - LineInt(line, "KFH") - LineInt(line, "Lost");
}

// Discards every line with its causes, animals and mob copies. The rows are deleted by SQL behind
// the dataset's back, so an edit in progress is cancelled and the dataset closed first, then
// reopened if it was open, to keep it from showing deleted rows.
void TDeathsQAForm::EmptyLines()
{
    CancelIfEditing(NewRecs);
    const bool open = NewRecs->Active();
    NewRecs->Close();
    for (const char* table : {"LS_QuickAdd", "SADeathsQuickADD", "SADeathsQuickAddTot", "LSDeathCausesWork"})
        ExecuteWorkSQL(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
    glsWizardData.MobList.Clear();
    if (open)
        NewRecs->Open();
}

// Sets up farms and columns for a new run. The visibility of the fields is set before the grid's
// columns are rebuilt, because the rebuild takes just the visible ones.
void TDeathsQAForm::kxWizardPanel1New()
{
    TMultiPanelForm::kxWizardPanel1New();
    ShowWizardJobCaption();
    FillFarmCombo(cbFarms, !ProgramFlags.KelmCompanyFlag);
    if (cbFarms->Items().Count() > 0)
        cbFarms->SetItemIndex(0);
    const bool kelm = ProgramFlags.KelmCompanyFlag;
    // With KelmCompanyFlag set, the year group and weight take the place of adjustments and
    // reinstated rations, and RDeaths is shown under another label though it is still counted as
    // reinstated deaths.
    for (const char* f : {"YearGroup", "Weight", "BreedID", "MarketCategoryID"})
        NewRecs->FieldByName(QString::fromLatin1(f))->SetVisible(kelm);
    for (const char* f : {"Add", "Remove", "RRations"})
        NewRecs->FieldByName(QString::fromLatin1(f))->SetVisible(!kelm);
    NewRecs->FieldByName("RDeaths")->SetDisplayLabel(kelm ? QStringLiteral("Recoveries") : QStringLiteral("Reinstated~Deaths"));
    Selections->Columns().Clear();
    for (const char* f : {"MobCode", "Pdk", "MobTally", "Tally", "Add", "Remove", "RDeaths", "KFH", "RRations", "Lost", "Found", "YearGroup", "Weight"})
        if (NewRecs->FieldByName(QString::fromLatin1(f))->Visible())
            Selections->Columns().Add(QString::fromLatin1(f));
    // Each line's individual animals, chosen in the stock-adjustment dialog (space or F2).
    if (AnimalStepsInUse())
        Selections->Columns().Add(QStringLiteral("IAREntered"));
    EmptyLines();
    NewRecs->Open();
}

// Empties the lines again on entry and, where editing is allowed, starts a blank one. That blank
// line has no mob, so the checks and the posting pass over it if it is never filled.
void TDeathsQAForm::kxWizardPanel1Entry()
{
    TMultiPanelForm::kxWizardPanel1Entry();
    // A run starts with no lines.
    EmptyLines();
    if (!NewRecs->Active())
        NewRecs->Open();
    // The first line waits for its mob.
    if (LivestockEditAllowed)
        NewRecs->Append();
    ShowWizardJobCaption();
}

void TDeathsQAForm::kxWizardPanel1Destroy()
{
    TMultiPanelForm::kxWizardPanel1Destroy();
    EmptyLines();
}

// Drops the mob copy kept under the line's number. A line that has no mob yet has no entry, which
// is not an error.
void TDeathsQAForm::RemoveLineMob(int lineNo)
{
    const int at = glsWizardData.MobList.IndexOf(QString::number(lineNo));
    if (at >= 0)
        glsWizardData.MobList.Delete(at);
}

// Puts the chosen mobs into lines and posts each line at once, before any count is typed.
// BeforeLinePost accepts such a line, while LineValid keeps Finish off until it has a count.
void TDeathsQAForm::ChooseMobs()
{
    // The inner block destroys the dialog before the lines are filled; the copies from Chosen live
    // on in this list.
    TMobObjList chosen;
    {
        TQuickAddMobsForm dialog;
        dialog.Fill(cbFarms->Text());
        if (dialog.ShowModal() != mrOk)
            return;
        chosen = dialog.Chosen();
    }
    if (chosen.empty())
        return;
    bool first = true;
    for (const auto& mob : chosen) {
        // In the Kelm mode a line's year group is its mob's year born; a mob of mixed years has none and
        // is refused, its line left as it was.
        QString yearGroup;
        if (ProgramFlags.KelmCompanyFlag) {
            yearGroup = mob->YearBorn.trimmed();
            if (yearGroup.isEmpty())
                yearGroup = GetValueFromSQL(QStringLiteral("SELECT YearBorn FROM LS_MobsList WHERE (MobID = :MobID)"), {{"MobID", mob->MobID}}, Variant(QString()))
                                .toString()
                                .trimmed();
            if (yearGroup.compare(QLatin1String("MX"), Qt::CaseInsensitive) == 0) {
                ShowInfoMessage(glsWizardData.ActivityName, mob->MobCode.trimmed(),
                                QStringLiteral("There appears to be no Stock Return Year Groups for this Stock Class"));
                // The flag first stays true here, so if the first chosen mob is refused, the next
                // accepted one still takes the waiting line.
                continue;
            }
        }
        // The first mob takes the current line while it has none; the others new lines.
        const bool current = first && (NewRecs->State() == dsInsert || (!NewRecs->IsEmpty() && LineInt(NewRecs, "MobID") <= 0));
        if (current) {
            if (NewRecs->State() == dsBrowse)
                NewRecs->Edit();
        } else {
            // The line in hand is stored before another is appended, so that the new line's number
            // is taken from a table that already holds it.
            PostIfEditing(NewRecs);
            NewRecs->Append();
        }
        first = false;
        // The read-only fields take the mob's values, then are read-only again.
        for (const char* f : ReadOnlyFields)
            NewRecs->FieldByName(QString::fromLatin1(f))->SetReadOnly(false);
        NewRecs->FieldByName("MobID")->SetAsInteger(mob->MobID);
        // Cut to the field's size of 15 characters.
        NewRecs->FieldByName("MobCode")->SetAsString(mob->MobCode.left(15));
        NewRecs->FieldByName("Group")->SetAsString(mob->Group);
        NewRecs->FieldByName("PdkID")->SetAsInteger(mob->PdkID);
        NewRecs->FieldByName("Pdk")->SetAsString(mob->Pdk);
        NewRecs->FieldByName("CatID")->SetAsInteger(mob->CatID);
        NewRecs->FieldByName("MobTally")->SetAsInteger(mob->Tally);
        // Recorded animals are counted for this mob in this paddock up to the end of the wizard's
        // day. LineUnidentified later subtracts the result from MobTally.
        if (ProgramOptions.IndividualAnimalsInUse)
            NewRecs->FieldByName("IARTally")->SetAsInteger(
                CountMobAnimals(mob->MobID, mob->PdkID, SeqEndOfDay, 0, 0, 0, false, false, glsWizardData.GetTheDate()));
        NewRecs->FieldByName("DSE")->SetAsFloat(mob->DSE);
        NewRecs->FieldByName("CS")->SetAsFloat(mob->CS);
        NewRecs->FieldByName("BW")->SetAsFloat(mob->BodyWgt);
        NewRecs->FieldByName("Days")->SetAsFloat(mob->DaysIn);
        if (ProgramFlags.KelmCompanyFlag)
            NewRecs->FieldByName("YearGroup")->SetAsString(yearGroup.left(4));
        for (const char* f : ReadOnlyFields)
            NewRecs->FieldByName(QString::fromLatin1(f))->SetReadOnly(true);
        const int line = LineInt(NewRecs, "LineNo");
        // The old entry goes first, so choosing a mob for a line leaves one copy under its number
        // rather than two. The list gets a copy of its own because the chosen list is released at
        // the end of this method.
        RemoveLineMob(line);
        glsWizardData.MobList.AddObject(QString::number(line), CopyMobObj(mob.get()));
        NewRecs->Post();
    }
    UpdateFinish();
}

// Lets the user enter the causes of the line's deaths and sets the Deaths count to their total.
// Lines without a mob and mobs on agistment are left alone, as CountChanged also refuses counts
// for the latter.
void TDeathsQAForm::LineCauses()
{
    const int mobID = LineInt(NewRecs, "MobID");
    if (mobID <= 0 || IsMobOnAgistment(mobID))
        return;
    // Stores the line first, so that its causes are saved under the number of a line that is in
    // the table.
    PostIfEditing(NewRecs);
    const int line = LineInt(NewRecs, "LineNo");
    const int pdkID = LineInt(NewRecs, "PdkID");
    std::unique_ptr<TMemTable> causes(NewDeathCausesTable(nullptr));
    LoadDeathCausesWork(causes.get(), line);
    int total = 0;
    if (EditDeathCauses(line, mobID, pdkID, total, causes.get(), 0, 0)) {
        SaveDeathCausesWork(causes.get(), line, mobID, pdkID, 0);
        // Keeps CountChanged out while the total is written. The guard resets the flag even when
        // Post is aborted because the tally would go negative; otherwise later typing would no
        // longer be checked.
        FSettingDeaths = true;
        const auto done = qScopeGuard([this] { FSettingDeaths = false; });
        NewRecs->Edit();
        NewRecs->FieldByName("Tally")->SetAsInteger(total);
        NewRecs->Post();
    }
    UpdateFinish();
}

// Lets the user choose the individual animals behind the line's counts. The choice is saved when
// the dialog is accepted, but the line's validity is worked out afresh in either case.
void TDeathsQAForm::LineAnimals()
{
    const int mobID = LineInt(NewRecs, "MobID");
    if (mobID <= 0 || !AnimalStepsInUse())
        return;
    PostIfEditing(NewRecs);
    const int line = LineInt(NewRecs, "LineNo");
    const int pdkID = LineInt(NewRecs, "PdkID");
    // The dialog works on lists prepared from the counts as they stand now. Changing a count later
    // makes BeforeLinePost judge the saved animals against the new counts.
    PrepareLineAdjustmentAnimals(line, mobID, pdkID, NewRecs->FieldByName("Pdk")->AsString(), LineUnidentified(NewRecs), LineCounts(NewRecs));
    if (MobPdkList() && !MobPdkList()->empty() && ShowStockAdjustmentAnimals())
        SaveLineAdjustmentAnimals(line, mobID, pdkID);
    FreeAnimalSelectionLists();
    // Nothing is changed between Edit and Post: the pair exists to run BeforeLinePost, which
    // recomputes IAREntered from the animals just saved.
    NewRecs->Edit();
    NewRecs->Post();
    UpdateFinish();
}

// Runs on a change of any count. A nonzero count for a mob on agistment is cleared again; the null
// that remains fails the same test, so a change event from the clearing cannot clear a second
// time.
void TDeathsQAForm::CountChanged(TField* field)
{
    if (FSettingDeaths)
        return;
    const int mobID = LineInt(NewRecs, "MobID");
    if (mobID > 0 && !field->IsNull() && field->AsInteger() != 0 && IsMobOnAgistment(mobID))
        field->Clear();
    UpdateFinish();
}

// Decides whether a line may be posted: it needs a mob, at least one count above 0, no negative
// value among NonNegativeCounts, a remaining tally of 0 or more and, where animals are in use,
// animals that fit the counts. The problem text is filled in for a negative tally alone; the other
// refusals give no text.
bool TDeathsQAForm::LineValid(TDataSet* line, QString* problem) const
{
    if (LineInt(line, "MobID") < 1)
        return false;
    bool any = LineInt(line, "Add") > 0 || LineInt(line, "Remove") > 0;
    for (const char* f : NonNegativeCounts) {
        if (LineInt(line, f) < 0)
            return false;
        any = any || LineInt(line, f) > 0;
    }
    // A mob of 10 with 12 deaths leaves -2 and is refused, but with 2 added in the same line it
    // leaves 0 and passes.
    if (RemainingTally(line) < 0) {
        if (problem)
            *problem = QStringLiteral("\r\nCannot create transaction for %1 because tally will be negative.\r\n").arg(line->FieldByName("MobCode")->AsString());
        return false;
    }
    // Unidentified head is passed along with the counts, since part of a change may fall on
    // animals without a record.
    if (AnimalStepsInUse() && !LineAdjustmentAnimalsValid(LineInt(line, "LineNo"), LineUnidentified(line), LineCounts(line)))
        return false;
    return any;
}

// Runs before a line is stored. It is more lenient than LineValid, because a line with a mob and
// no counts must be storable while the user is still filling it in.
void TDeathsQAForm::BeforeLinePost()
{
    // A line that would leave its mob with fewer than none is not posted (adjustments counted too).
    if (LineInt(NewRecs, "MobID") > 0 && RemainingTally(NewRecs) < 0) {
        ShowInfoMessage(glsWizardData.ActivityName, QStringLiteral("Please Note"),
                        QStringLiteral("\r\nCannot create transaction for Mob Code because tally will be negative.\r\n"));
        // Abort raises the silent exception, so the post stops with the message above as its sole
        // notice and the line stays open for correction.
        Abort();
    }
    if (LineInt(NewRecs, "MobID") > 0)
        NewRecs->FieldByName("DestMobID")->SetAsInteger(0);
    // Stored with the line so the grid can show it. CheckAllLines does not rely on this value but
    // asks LineAdjustmentAnimalsValid again.
    if (AnimalStepsInUse())
        NewRecs->FieldByName("IAREntered")->SetAsBoolean(LineAdjustmentAnimalsValid(LineInt(NewRecs, "LineNo"), LineUnidentified(NewRecs), LineCounts(NewRecs)));
}

// True when at least one line has a mob and all lines with a mob are valid. One bad line blocks
// the whole page, while lines still waiting for a mob are ignored.
bool TDeathsQAForm::CheckAllLines()
{
    if (!NewRecs->Active())
        return false;
    TDataSet* data = NewRecs;
    if (data->State() == dsEdit || data->State() == dsInsert) {
        // The line being typed counts as it stands.
        if (LineInt(data, "MobID") > 0 && !LineValid(data))
            return false;
    }
    // Every line is checked, not only the current one.
    const auto lines = OpenWorkQueryEx(QStringLiteral("SELECT * FROM LS_QuickAdd"), ooReRaise);
    int good = 0;
    // The table holds the line being edited in its old form, or not at all when it is new. It is
    // therefore judged from the dataset above and its stored copy is skipped here, so a corrected
    // value counts before it is posted.
    const int current = LineInt(data, "LineNo");
    const bool editing = data->State() == dsEdit || data->State() == dsInsert;
    for (lines->First(); !lines->Eof(); lines->Next()) {
        if (editing && LineInt(lines.get(), "LineNo") == current)
            continue;
        if (LineInt(lines.get(), "MobID") <= 0)
            continue;
        if (!LineValid(lines.get()))
            return false;
        ++good;
    }
    if (editing && LineInt(data, "MobID") > 0)
        ++good;
    return good > 0;
}

void TDeathsQAForm::kxWizardPanel1Post()
{
    if (!LivestockEditAllowed)
        return;
    // Any failure, ignored or not, reaches the frame, which rolls every line's job back.
    PostJobPart([this] { PostLines(); }, [](const std::exception& e) { ShowError(e, QStringLiteral("Alter Mob Numbers Post")); });
}

// Writes one job per line with a mob, in line order. It must run inside PostJobPart, since an
// exception on a later line has to undo the jobs already written for earlier ones.
void TDeathsQAForm::PostLines()
{
    // The loop reads from the table, so the line still being typed has to be stored before it or
    // it would be left out.
    PostIfEditing(NewRecs);
    if (!CheckAllLines())
        throw Exception(QStringLiteral("A line of the page cannot be posted."));
    const TDateTime date = glsWizardData.GetTheDate();
    const TDateTime time = glsWizardData.GetTheTime();
    const bool kelm = ProgramFlags.KelmCompanyFlag;
    const auto lines = OpenWorkQueryEx(QStringLiteral("SELECT * FROM LS_QuickAdd ORDER BY LineNo"), ooReRaise);
    for (lines->First(); !lines->Eof(); lines->Next()) {
        TDataSet* line = lines.get();
        const int mobID = LineInt(line, "MobID");
        if (mobID <= 0)
            continue;
        const int lineNo = LineInt(line, "LineNo");
        const int pdkID = LineInt(line, "PdkID");
        const QString group = line->FieldByName("Group")->AsString();
        // Each line gets a job number and a sequence of its own. They are set before anything is
        // written, because the statistics, notice and causes below use the current job from
        // glsWizardData.
        glsWizardData.JobNo = GetNextPrimaryID();
        glsWizardData.SetSequence(GetNextPrimaryID());
        const int deaths = LineInt(line, "Tally");
        const int reinstDeaths = LineInt(line, "RDeaths");
        const int rations = LineInt(line, "KFD") + LineInt(line, "KFH");
        const int reinstRations = LineInt(line, "RRations");
        const int lost = LineInt(line, "Lost");
        const int found = LineInt(line, "Found");
        const int add = LineInt(line, "Add");
        const int remove = LineInt(line, "Remove");
        // With KelmCompanyFlag set, no statistics, notice or causes are written; the tally change
        // and the animals are still posted.
        if (!kelm) {
            TLSMobStatistics s;
            s.Group = group;
            s.CurrentMobTally = LineInt(line, "MobTally");
            // Net figures stand beside their two parts: 5 deaths and 2 reinstated give Deaths 3,
            // DeathsSA 5 and DeathsReinst 2. Rations, corrections and losses follow the same
            // pattern.
            s.Deaths = deaths - reinstDeaths;
            s.DeathsSA = deaths;
            s.DeathsReinst = reinstDeaths;
            s.Rations = rations - reinstRations;
            s.RationsSA = rations;
            s.RationsReinst = reinstRations;
            s.Corrections = add - remove;
            s.Add = add;
            s.Remove = remove;
            s.Losses = lost - found;
            s.LossesSA = lost;
            s.Found = found;
            UpdateMobStatistics(glsWizardData.JobNo, glsWizardData.Sequence, glsWizardData.ActivityID, date, mobID, pdkID, s, CurrentClientID());
            if (NoticesEnabled()) {
                int display = 0;
                AssignSANToJob(glsWizardData.JobNo, 11, QStringLiteral("LS_MobStats"), date, display);
            }
            // Causes with no deaths are not copied. The paddock comes from the line, the mob from
            // the cause row, which LineCauses saved with the line's mob.
            const auto causes = OpenWorkQueryEx(
                QStringLiteral("SELECT MobID, FateID, NumberOfDeaths FROM LSDeathCausesWork WHERE ([LineNo] = %1) AND (NumberOfDeaths > 0)").arg(lineNo),
                ooReRaise);
            for (causes->First(); !causes->Eof(); causes->Next())
                ExecuteSQL(QStringLiteral("INSERT INTO LS_DeathCauses (ClientID, JobNo, MobID, PdkID, FateID, NumberOfDeaths) VALUES (:ClientID, :JobNo, "
                                          ":MobID, :PdkID, :FateID, :NumberOfDeaths)"),
                           {{"ClientID", CurrentClientID()},
                            {"JobNo", glsWizardData.JobNo},
                            {"MobID", LineInt(causes.get(), "MobID")},
                            {"PdkID", pdkID},
                            {"FateID", LineInt(causes.get(), "FateID")},
                            {"NumberOfDeaths", LineInt(causes.get(), "NumberOfDeaths")}});
        }
        // The signed change of the tally, negative for a loss of head. Add 5, remove 2, 3 deaths
        // with 1 reinstated, 2 rations and 1 lost give -2. Lost 2 and found 2 give 0, yet the line
        // is still posted and its statistics keep both figures.
        const int change = add - remove - (deaths - reinstDeaths) - (rations - reinstRations) - (lost - found);
        // Raises the count to at least 1 and keeps a higher value that is already there.
        glsWizardData.PostedCount = std::max(1, glsWizardData.PostedCount);
        // The line's animals under its own job; a death takes the line's first cause.
        if (AnimalStepsInUse()) {
            const auto cause = OpenWorkQueryEx(QStringLiteral("SELECT FateID FROM LSDeathCausesWork WHERE ([LineNo] = %1)").arg(lineNo), ooReRaise);
            // A line without causes, or with a null one, passes 0 as the cause.
            PostLineAdjustmentAnimals(lineNo, cause->Eof() || cause->FieldByName("FateID")->IsNull() ? 0 : cause->FieldByName("FateID")->AsInteger());
        }
        // Source and destination are the same paddock, so the mob stays where it is and its tally
        // there changes by the amount worked out above.
        MoveTheseIn(pdkID, pdkID, mobID, date, time, change, group, line->FieldByName("DSE")->AsFloat(),
                    line->FieldByName("BW")->AsFloat(), line->FieldByName("CS")->AsFloat(), line->FieldByName("Days")->AsFloat(), QStringLiteral("N"), 0, 0, 0,
                    0, 0, false, 0);
    }
    glsWizardData.NumbersChanged = true;
}

// Recomputes whether the page can be finished. The wizard's button is touched just while this page
// is the current one, because line events can also fire when another page is showing or no wizard
// exists.
void TDeathsQAForm::UpdateFinish()
{
    const bool may = CheckAllLines();
    if (WizardForm && WizardForm->CurrentForm == this) {
        WizardForm->CanFinish = may;
        WizardForm->SetButtonStatus();
    }
}
