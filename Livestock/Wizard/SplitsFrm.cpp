#include "Livestock/Wizard/SplitsFrm.h"

#include "Livestock/Entry/ls_Globals.h"
#include "Livestock/View/NewExistingMobFrm.h"
#include "Livestock/Wizard/AnimalPostings.h"
#include "Livestock/Wizard/BreedingParts.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/FarmFilter.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Terminology.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Controls/kxWizard.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/RtlMath.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <algorithm>
#include <set>

namespace {

const QString PleaseNote = QStringLiteral("Please Note");

class TSplitsGrid : public TkxStringGrid {
public:
    using TkxStringGrid::TkxStringGrid;
    std::function<void(int row)> OnTallyEdited;

protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        const int row = Row(), col = Col();
        TkxStringGrid::closeEditor(editor, hint);
        if (OnTallyEdited && row >= FixedRows() && col == TSplitsForm::ColTally)
            OnTallyEdited(row);
    }
};

} // namespace

std::vector<std::vector<int>> SplitShares(const std::vector<int>& sourceTallies, const std::vector<int>& lineTallies)
{
    long long total = 0;
    for (int t : sourceTallies)
        total += std::max(0, t);
    std::vector<std::vector<int>> shares(sourceTallies.size(), std::vector<int>(lineTallies.size(), 0));
    if (total <= 0)
        return shares;
    for (size_t s = 0; s < sourceTallies.size(); ++s)
        for (size_t l = 0; l < lineTallies.size(); ++l)
            shares[s][l] = lineTallies[l] > 0 && sourceTallies[s] > 0 ? int(Round(double(sourceTallies[s]) / double(total) * lineTallies[l])) : 0;
    return shares;
}

TSplitsForm::TSplitsForm(TComponent* owner) : TForm(owner, QStringLiteral("SplitsForm"))
{
    SetCaption(QStringLiteral("Split or Join Mobs"));
    SelectedMobs.SetOwnsObjects(true);
    const TBreedPageTop top = MakeBreedPageTop(this, QStringLiteral("Split and Join Stock Classes (Mob Code)"));
    kxWizardPanel1 = top.Panel;
    paTitle = top.Title;
    stOnlyView = top.OnlyView;
    auto* body = new TPanel(kxWizardPanel1, QStringLiteral("paBody"));
    body->SetAlign(alClient);
    body->SetBevelOuter(bvNone);
    // The mobs at the left, the lines at the right, within the wizard's 780-pixel page.
    const TBreedMobPicker picker = MakeMobPicker(body, 6, 340, 420);
    lbFarm = picker.lbFarm;
    cbFarm = picker.cbFarm;
    cbStock = picker.cbStock;
    MO = picker.MO;
    PageLabel(body, "lbInstructions", QStringLiteral("Tick the mob to split (or the mobs to join), then add the mobs they go to."), 356, 9, 418);
    btnAddLine = new TButton(body, QStringLiteral("btnAddLine"), QStringLiteral("&Add Mob..."));
    btnAddLine->SetBounds(356, 34, 110, 25);
    btnDeleteLine = new TButton(body, QStringLiteral("btnDeleteLine"), QStringLiteral("&Remove Line"));
    btnDeleteLine->SetBounds(474, 34, 110, 25);
    PageLabel(body, "lbDestination", QStringLiteral("Destination Paddock"), 356, 68, 130);
    cbDestination = new TComboBox(body, QStringLiteral("cbDestination"));
    cbDestination->SetStyle(csDropDownList);
    cbDestination->SetBounds(490, 64, 284, 24);
    auto* grid = new TSplitsGrid(body, QStringLiteral("grdSplits"));
    grdSplits = grid;
    grdSplits->SetBounds(356, 94, 418, 330);
    SetupLineGrid(grdSplits, {"Mob Code", "Description", "Number", "Destination Paddock"}, {ColMobCode, ColGroup, ColPaddock}, {"%s", "%s", "%d", "%s"});
    grdSplits->SetColWidths(ColMobCode, 90);
    grdSplits->SetColWidths(ColGroup, 120);
    grdSplits->SetColWidths(ColTally, 70);
    grdSplits->SetColWidths(ColPaddock, 130);
    grid->OnTallyEdited = [this](int row) { TallyEdited(row); };
    lblTotalMobs = PageLabel(body, "lblTotalMobs", QStringLiteral("Total Mobs: 0"), 356, 460, 110);
    lblSourceTotal = PageLabel(body, "lblSourceTotal", QStringLiteral("Total to be split from original tally [0]"), 468, 460, 240);
    lblDestinationTotal = PageLabel(body, "lblDestinationTotal", QStringLiteral("0"), 714, 460, 60);
    // What the page still needs before it can finish, while it cannot.
    lblFinishNeeds = PageLabel(body, "lblFinishNeeds", QString(), 356, 428, 418);
    lblFinishNeeds->SetWordWrap(true);
    lblFinishNeeds->SetHeight(30);
    lblFinishNeeds->SetVisible(false);

    kxWizardPanel1->OnNew = [this](TObject*) { New(); };
    kxWizardPanel1->OnActivate = [this](TObject*) { FLoading = false; };
    kxWizardPanel1->OnEntry = [this](TObject*) {
        paTitle->SetCaption(glsWizardData.ActivityName);
        ShowWizardJobCaption();
        CheckCanFinish();
    };
    kxWizardPanel1->OnExit = [this](TObject*) {
        if (grdSplits->EditorMode())
            grdSplits->HideEditor();
        if (WizardForm && WizardForm->MovingForward) {
            SaveWizFromFarm(cbFarm);
            SaveWizStockType(cbStock);
            CheckCanFinish();
            if (!FEntryValid)
                Abort();
            // A split's animals are given their lines on the page that follows.
            if (AnimalsFollow())
                PrepareSplitAnimals(SourceMobs(), AnimalLines());
        }
    };
    kxWizardPanel1->OnPost = [this](TObject*) { Post(); };
    kxWizardPanel1->OnCanChange = [this](TObject*, bool& forwards, bool&) { forwards = AnimalsFollow() && FEntryValid; };
    kxWizardPanel1->OnCanFinish = [this](TObject*, bool& canFinish) { canFinish = CheckCanFinish(); };
    kxWizardPanel1->OnDestroy = [this](TObject*) {
        ClearMobList(MO);
        SelectedMobs.Clear();
    };
    const auto filterChanged = [this](TObject*) {
        if (!FLoading)
            FillOutline();
    };
    cbFarm->OnChange = filterChanged;
    cbStock->OnChange = filterChanged;
    MO->OnSelect = [this](TObject*) {
        if (!FLoading)
            BuildSourceSelection();
    };
    btnAddLine->OnClick = [this](TObject*) { AddLines(); };
    btnDeleteLine->OnClick = [this](TObject*) { DeleteLine(); };
    cbDestination->OnChange = [this](TObject*) {
        if (!FLoading)
            DestinationChosen();
    };
    DoCreate();
}

TSplitsForm::~TSplitsForm()
{
    ClearMobList(MO);
}

void TSplitsForm::New()
{
    FLoading = true;
    const auto loaded = qScopeGuard([this] { FLoading = false; });
    stOnlyView->SetVisible(!LivestockEditAllowed);
    SelectedMobs.Clear();
    Lines.clear();
    if (!StartBreedingJob({lbFarm, cbFarm, cbStock, MO}, false))
        return;
    FillDestinations();
    if (glsWizardData.IsEdit) {
        LoadEditedSplit();
        glsWizardData.EntryState = 2;
        glsWizardData.NumbersChanged = false;
        FLoading = false;
        CheckCanFinish();
        return;
    }
    FLoading = false;
    FillOutline();
}

void TSplitsForm::LoadEditedSplit()
{
    const auto rows = OpenQuery(QStringLiteral("SELECT S.MobID, S.PdkID, S.GoneToMobID, S.GoneToPdkID, S.Tally, S.[Group], S.SubCatID, S.SRYearBorn, M.MobCode "
                                               "FROM LS_Splits S LEFT JOIN LS_MobsList M ON (M.MobID = S.GoneToMobID) WHERE (S.JobNo = :JobNo) AND "
                                               "(S.ClientID = :ClientID) ORDER BY S.GoneToMobID, S.GoneToPdkID, S.MobID, S.PdkID"),
                                {{"JobNo", glsWizardData.JobNo}, {"ClientID", CurrentClientID()}}, ooReRaise);
    std::vector<std::pair<int, int>> sources;
    std::vector<TLine> lines;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        auto num = [&](const char* name) { TField* f = rows->FieldByName(QString::fromLatin1(name)); return f->IsNull() ? 0 : f->AsInteger(); };
        auto text = [&](const char* name) { return rows->FieldByName(QString::fromLatin1(name))->AsString(); };
        const std::pair<int, int> source{num("MobID"), num("PdkID")};
        if (std::find(sources.begin(), sources.end(), source) == sources.end())
            sources.push_back(source);
        auto line = std::find_if(lines.begin(), lines.end(),
                                 [&](const TLine& l) { return l.MobID == num("GoneToMobID") && l.DestinationPdkID == num("GoneToPdkID"); });
        if (line == lines.end()) {
            TLine l;
            l.LineNo = int(lines.size()) + 1;
            l.MobID = num("GoneToMobID");
            l.MobCode = text("MobCode").trimmed();
            l.Group = text("Group");
            l.SubCatID = text("SubCatID");
            l.YearBorn = text("SRYearBorn").trimmed();
            l.DestinationPdkID = num("GoneToPdkID");
            QString farm;
            GetPaddockAndFarmName(l.DestinationPdkID, farm, l.Destination);
            lines.push_back(l);
            line = lines.end() - 1;
        }
        line->Tally += num("Tally");
    }
    // The sources as they stand at the job's point without it.
    LoadWithoutEditedJob(40, [&] { OpenJobMobs({lbFarm, cbFarm, cbStock, MO}, sources, [this] { FillOutline(); }); });
    Lines = lines;
    BuildSourceSelection();
    stOnlyView->SetVisible(!LivestockEditAllowed);
    for (QWidget* w : std::initializer_list<QWidget*>{MO, grdSplits, btnAddLine, btnDeleteLine, cbDestination, cbFarm, cbStock})
        w->setEnabled(LivestockEditAllowed);
}

void TSplitsForm::FillDestinations()
{
    // Every current livestock paddock and the yards; in the pastoral firm's mode those of the chosen farm.
    TSQLParams params{{"ClientID", CurrentClientID()}};
    QString sql = QStringLiteral("SELECT PdkID, Pdk, Farm FROM LSPaddockListAll WHERE (IsCurrent <> 0) AND (FarmID <> -10) AND (ClientID = :ClientID)");
    if (ProgramFlags.KelmCompanyFlag && cbFarm->ItemIndex() >= 0) {
        sql += QStringLiteral(" AND ((FarmID = :FarmID) OR (PdkID = -1))");
        params.push_back({"FarmID", int(ObjToInt(cbFarm->Items().Objects(cbFarm->ItemIndex())))});
    }
    const auto paddocks = OpenQuery(sql + QStringLiteral(" ORDER BY Farm, Pdk"), params, ooReRaise);
    cbDestination->Items().Clear();
    for (paddocks->First(); !paddocks->Eof(); paddocks->Next()) {
        if (!FarmPassesFilter(paddocks->FieldByName(QStringLiteral("Farm"))->AsString()))
            continue;
        cbDestination->Items().AddObject(paddocks->FieldByName(QStringLiteral("Pdk"))->AsString(),
                                         IntToObj(paddocks->FieldByName(QStringLiteral("PdkID"))->AsInteger()));
    }
}

void TSplitsForm::FillOutline()
{
    TCursorGuard busy;
    const bool loading = FLoading;
    FLoading = true;
    Lines.clear();
    ExecuteWorkSQL(QStringLiteral("DELETE FROM LSAttributes"));
    if (ProgramFlags.KelmCompanyFlag)
        FillDestinations();
    FillMobPaddockListAnySex(MO, cbFarm->Text(), cbStock->Text(), false, glsWizardData.GetTheDate(), glsWizardData.GetTheTime(), glsWizardData.Sequence,
                             0, false, false, false);
    MO->FullExpand();
    FLoading = loading;
    FillGrid();
    BuildSourceSelection();
}

bool TSplitsForm::TallyReadOnly() const
{
    return !ProgramFlags.KelmCompanyFlag && SelectedMobs.Count() > 1;
}

int TSplitsForm::DestinationTotal() const
{
    int total = 0;
    for (const TLine& l : Lines)
        total += l.Tally;
    return total;
}

int TSplitsForm::DestinationMobCount() const
{
    std::set<int> mobs;
    for (const TLine& l : Lines)
        if (l.MobID != -1)
            mobs.insert(l.MobID);
    return int(mobs.size());
}

void TSplitsForm::BuildSourceSelection()
{
    SelectedMobs.Clear();
    int ticked = 0;
    for (int i = 1; i <= MO->ItemCount(); ++i)
        if (OutlineNodeMob(MO->Items(i)) && MO->Items(i)->Select())
            ++ticked;
    if (DestinationMobCount() >= 2 && ticked >= 2) {
        ShowInfoMessage(Caption(), PleaseNote, QStringLiteral("You can only split one mob into several mobs"));
        // The node just ticked is the one beyond the first.
        const bool loading = FLoading;
        FLoading = true;
        int seen = 0;
        for (int i = 1; i <= MO->ItemCount(); ++i)
            if (OutlineNodeMob(MO->Items(i)) && MO->Items(i)->Select() && ++seen > 1)
                MO->Items(i)->SetSelect(false);
        FLoading = loading;
    }
    SourceTotal = CopyTickedMobs(MO, SelectedMobs);
    lblSourceTotal->SetCaption(QStringLiteral("Total to be split from original tally [%1]").arg(SourceTotal));
    // A join takes the whole sources.
    if (TallyReadOnly() && DestinationMobCount() == 1 && !Lines.empty()) {
        Lines.front().Tally = SourceTotal;
        for (size_t i = 1; i < Lines.size(); ++i)
            Lines[i].Tally = 0;
    }
    glsWizardData.NumbersChanged = true;
    FillGrid();
    CheckCanFinish();
}

void TSplitsForm::AddLines()
{
    if (!LivestockEditAllowed || SelectedMobs.Count() == 0)
        return;
    TNewExistingMobOptions options;
    options.Category = cbStock->Text();
    options.ActivityID = glsWizardData.ActivityID;
    options.TheDate = glsWizardData.GetTheDate();
    // In the pastoral firm's mode a single source is the template of the new mob (a source of mixed
    // years offers the years its class holds off the farm).
    if (ProgramFlags.KelmCompanyFlag && SelectedMobs.Count() == 1)
        options.SourceMob = static_cast<TMobObj*>(SelectedMobs.Objects(0));
    TMobObjList mobs;
    if (!SelectNewOrExistingMobs(mobs, options, false))
        return;
    const auto* lastSource = static_cast<TMobObj*>(SelectedMobs.Objects(SelectedMobs.Count() - 1));
    for (const auto& mob : mobs) {
        if (SelectedMobs.Count() > 1) {
            const int count = DestinationMobCount();
            const bool other = count >= 2 || (count == 1 && std::none_of(Lines.begin(), Lines.end(), [&](const TLine& l) { return l.MobID == mob->MobID; }));
            if (other) {
                ShowInfoMessage(Caption(), PleaseNote, QStringLiteral("You cannot join several mobs into more than one mob"));
                continue;
            }
        }
        TLine line;
        line.LineNo = 1;
        for (const TLine& l : Lines)
            line.LineNo = std::max(line.LineNo, l.LineNo + 1);
        line.MobID = mob->MobID;
        line.MobCode = mob->MobCode.trimmed();
        line.Group = mob->Group;
        line.SubCatID = mob->SubCatID;
        line.YearBorn = mob->YearBorn.trimmed();
        line.DestinationPdkID = lastSource->PdkID;
        line.Destination = lastSource->Pdk;
        line.Tally = TallyReadOnly() ? SourceTotal : 0;
        Lines.push_back(line);
    }
    glsWizardData.NumbersChanged = true;
    FillGrid();
    if (!Lines.empty())
        grdSplits->MoveCurrent(ColTally, int(Lines.size()));
    CheckCanFinish();
}

void TSplitsForm::DeleteLine()
{
    const int row = grdSplits->Row();
    if (!LivestockEditAllowed || row < 1 || row > int(Lines.size()))
        return;
    ExecuteWorkSQL(QStringLiteral("DELETE FROM LSAttributes WHERE [LineNo] = :LineNo"), {{"LineNo", Lines[size_t(row - 1)].LineNo}});
    Lines.erase(Lines.begin() + (row - 1));
    glsWizardData.NumbersChanged = true;
    FillGrid();
    CheckCanFinish();
}

void TSplitsForm::FillGrid()
{
    grdSplits->SetRowCount(std::max<int>(2, int(Lines.size()) + 1));
    for (int c = 0; c < grdSplits->ColCount(); ++c)
        grdSplits->SetCells(c, 1, QString());
    for (size_t i = 0; i < Lines.size(); ++i) {
        const int row = int(i) + 1;
        grdSplits->SetCells(ColMobCode, row, Lines[i].MobCode);
        grdSplits->SetCells(ColGroup, row, Lines[i].Group);
        grdSplits->SetCells(ColTally, row, QString::number(Lines[i].Tally));
        grdSplits->SetCells(ColPaddock, row, Lines[i].Destination);
    }
    TStringList readOnly;
    for (int c : {ColMobCode, ColGroup, ColPaddock})
        readOnly.Add(QString::number(c));
    if (TallyReadOnly())
        readOnly.Add(QString::number(ColTally));
    grdSplits->SetReadOnlyColumns(readOnly);
    lblTotalMobs->SetCaption(QStringLiteral("Total Mobs: %1").arg(DestinationMobCount()));
    lblDestinationTotal->SetCaption(QString::number(DestinationTotal()));
}

void TSplitsForm::TallyEdited(int row)
{
    if (row < 1 || row > int(Lines.size()) || TallyReadOnly())
        return;
    bool ok = false;
    const int number = grdSplits->Cells(ColTally, row).trimmed().toInt(&ok);
    Lines[size_t(row - 1)].Tally = ok ? std::clamp(number, 0, 1000000) : 0;
    glsWizardData.NumbersChanged = true;
    FillGrid();
    CheckCanFinish();
}

void TSplitsForm::DestinationChosen()
{
    const int row = grdSplits->Row();
    const int index = cbDestination->ItemIndex();
    if (row < 1 || row > int(Lines.size()) || index < 0)
        return;
    Lines[size_t(row - 1)].DestinationPdkID = int(ObjToInt(cbDestination->Items().Objects(index)));
    Lines[size_t(row - 1)].Destination = cbDestination->Items()[index];
    glsWizardData.NumbersChanged = true;
    FillGrid();
    CheckCanFinish();
}

QString TSplitsForm::FinishNeeds() const
{
    const int n = SelectedMobs.Count();
    const int destinationTotal = DestinationTotal();
    const int mobs = DestinationMobCount();
    if (n < 1)
        return QStringLiteral("Tick the mob to split, or the mobs to join.");
    if (mobs < 1 || destinationTotal < 1)
        return n < 2 ? QStringLiteral("Add the mobs the head go to, with their numbers.") : QStringLiteral("Add the mob the joined mobs go into.");
    if (n >= 2 && mobs != 1)
        return QStringLiteral("Mobs joined go into one mob: the lines name %1 mobs.").arg(mobs);
    if (n < 2 && SourceTotal < destinationTotal)
        return QStringLiteral("The lines take %1 head, more than the %2 of the mob split.").arg(destinationTotal).arg(SourceTotal);
    if (n >= 2 && destinationTotal != SourceTotal)
        return QStringLiteral("A join takes its mobs whole: the line holds %1 head of the %2 joined.").arg(destinationTotal).arg(SourceTotal);
    for (const TLine& l : Lines)
        if (l.MobID <= 0)
            return QStringLiteral("Every line needs its mob: pick one in its Mob Code.");
    for (int k = 0; k < n; ++k) {
        const auto* source = static_cast<TMobObj*>(SelectedMobs.Objects(k));
        if (source->Tally <= 0)
            return QStringLiteral("The mob %1 has no head here to move.").arg(source->MobCode.trimmed());
        for (const TLine& l : Lines)
            if (l.MobID == source->MobID) {
                const bool kelmMixed = ProgramFlags.KelmCompanyFlag && l.MobCode.contains(QStringLiteral("-MX-"))
                                       && source->YearBorn.trimmed().compare(QStringLiteral("MX"), Qt::CaseInsensitive) == 0 && l.YearBorn != source->YearBorn;
                if (!kelmMixed)
                    return n < 2 ? QStringLiteral("The head go to other mobs than the one split: %1 is the mob ticked. Pick or make another mob for its line.")
                                       .arg(l.MobCode.trimmed())
                                 : QStringLiteral("Mobs are joined into a mob of their own: %1 is one of the mobs ticked. Pick or make another mob for "
                                                  "the line, or untick %1 and add its head to the line's mob by a move.")
                                       .arg(l.MobCode.trimmed());
            }
    }
    return QString();
}

bool TSplitsForm::CheckCanFinish()
{
    bool result = false;
    QString needs;
    try {
        needs = FinishNeeds();
        result = LivestockEditAllowed && needs.isEmpty();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Mob Splits - Error Testing Exit Status (CanFinish)"));
        result = false;
    }
    // Without the edit right the page says "View Mode Only" already.
    lblFinishNeeds->SetCaption(LivestockEditAllowed ? needs : QString());
    lblFinishNeeds->SetVisible(LivestockEditAllowed && !needs.isEmpty());
    btnAddLine->SetEnabled(LivestockEditAllowed && SelectedMobs.Count() > 0);
    FEntryValid = result;
    // With individual animals a split goes on to its animals (Next); a join finishes here.
    const bool animalsFollow = AnimalsFollow();
    if (WizardForm && WizardForm->CurrentForm == this) {
        WizardForm->CanFinish = result && !animalsFollow;
        WizardForm->Commit->SetEnabled(result && !animalsFollow);
        WizardForm->Next->SetEnabled(result && animalsFollow);
    }
    if (animalsFollow)
        return false;
    return result;
}

bool TSplitsForm::AnimalsFollow() const
{
    return AnimalStepsInUse() && SelectedMobs.Count() < 2;
}

std::vector<const TMobObj*> TSplitsForm::SourceMobs() const
{
    std::vector<const TMobObj*> sources;
    for (int k = 0; k < SelectedMobs.Count(); ++k)
        sources.push_back(static_cast<TMobObj*>(SelectedMobs.Objects(k)));
    return sources;
}

std::vector<TSplitAnimalLine> TSplitsForm::AnimalLines() const
{
    std::vector<TSplitAnimalLine> lines;
    for (const TLine& l : Lines)
        lines.push_back({l.MobCode, l.MobID, l.DestinationPdkID, l.Tally});
    return lines;
}

void TSplitsForm::Post()
{
    if (!LivestockEditAllowed || SelectedMobs.Count() == 0)
        return;
    // A saved split nothing changed keeps its rows.
    if (glsWizardData.IsEdit && !glsWizardData.NumbersChanged) {
        glsWizardData.PostedCount = std::max(1, glsWizardData.PostedCount);
        // The animals chosen on the split's animal page may have changed all the same.
        if (AnimalStepsInUse() && AnimalsFollow())
            PostJobPart([] { PostSplitAnimals(); },
                        [](const std::exception& e) { ShowError(e, QStringLiteral("Error occurred in Mob Splits Post... data not saved, please report")); });
        return;
    }
    PostJobPart(
        [this] {
            TCursorGuard busy;
            if (glsWizardData.IsEdit)
                DeleteLSJobRows(glsWizardData.JobNo, CurrentClientID());
            TakeJobNumbers();
            const TDateTime date = glsWizardData.GetTheDate();
            const TDateTime time = glsWizardData.GetTheTime();
            // The lines of one mob and destination paddock go as one.
            std::vector<TLine> groups;
            for (const TLine& l : Lines) {
                auto same = std::find_if(groups.begin(), groups.end(),
                                         [&](const TLine& g) { return g.MobID == l.MobID && g.DestinationPdkID == l.DestinationPdkID; });
                if (same == groups.end())
                    groups.push_back(l);
                else
                    same->Tally += l.Tally;
            }
            std::vector<int> sourceTallies, groupTallies;
            for (int k = 0; k < SelectedMobs.Count(); ++k)
                sourceTallies.push_back(static_cast<TMobObj*>(SelectedMobs.Objects(k))->Tally);
            for (const TLine& g : groups)
                groupTallies.push_back(g.Tally);
            const auto shares = SplitShares(sourceTallies, groupTallies);
            for (int k = 0; k < SelectedMobs.Count(); ++k) {
                const auto* s = static_cast<TMobObj*>(SelectedMobs.Objects(k));
                for (size_t g = 0; g < groups.size(); ++g) {
                    const int moved = shares[size_t(k)][g];
                    if (moved <= 0)
                        continue;
                    const TLine& d = groups[g];
                    MoveTheseOutCurrentJob(s->PdkID, d.DestinationPdkID, s->MobID, date, time, s->Group, moved, -1, false, false, glsWizardData.SelectByIAR);
                    MoveTheseIn(s->PdkID, d.DestinationPdkID, d.MobID, date, time, moved, d.Group, s->DSE, s->BodyWgt, s->CS, 0, QStringLiteral("#"), 0, 0, 0,
                                glsWizardData.JobNo, glsWizardData.Sequence, false, 0);
                    Update_Moves(true, d.MobID, d.Group, date, time, glsWizardData.JobNo, glsWizardData.Sequence, s->PdkID, d.DestinationPdkID, moved,
                                 glsWizardData.SelectByIAR);
                    AddSplitRecord(glsWizardData.JobNo, glsWizardData.Sequence, s->MobID, date, d.MobID, moved, s->Tally, s->PdkID, d.DestinationPdkID, d.Group,
                                   QString(), d.SubCatID, d.YearBorn, 0, 0, 0, 0);
                    glsWizardData.PostedCount = std::max(1, glsWizardData.PostedCount);
                }
            }
            // The animals: a join takes every animal of its sources to its one line; a split's were
            // given their lines on the animal page.
            if (AnimalStepsInUse()) {
                if (!AnimalsFollow())
                    PrepareSplitAnimals(SourceMobs(), AnimalLines());
                PostSplitAnimals();
            }
        },
        [](const std::exception& e) { ShowError(e, QStringLiteral("Error occurred in Mob Splits Post... data not saved, please report")); });
}
