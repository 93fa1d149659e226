#include "Livestock/Wizard/EstDeathsFrm.h"

#include "Animals/sa_Global.h"
#include "Livestock/Entry/ls_Globals.h"
#include "Livestock/Wizard/AnimalPostings.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/kxWizard.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <QTextEdit>
#include <cmath>

namespace {

const QString PageTitle = QStringLiteral("Estimated Deaths");
constexpr int Divisor = 12;

TMobObj* EstRowMob(const TkxCellGrid* grid, int row)
{
    TObject* object = row >= grid->FixedRows() && row < grid->RowCount() ? grid->Objects(0, row) : nullptr;
    return TMobObj::IsMobObj(object) ? static_cast<TMobObj*>(object) : nullptr;
}

int CellInt(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

// --- the grid -----------------------------------------------------------------------------------------

void TEstDeathsGrid::SetMarked(int row, bool marked)
{
    if (row < 0)
        return;
    if (row >= int(FMarks.size()))
        FMarks.resize(row + 1, false);
    FMarks[row] = marked;
    for (int col = 0; col < ColCount(); ++col)
        InvalidateCell(col, row);
}

void TEstDeathsGrid::GridMouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TkxStringGrid::GridMouseDown(button, shift, x, y);
    if (ViewOnly || button != mbLeft)
        return;
    int col = -1, row = -1;
    MouseToCell(x, y, col, row);
    if (col >= colMob && col < colDeaths && EstRowMob(this, row))
        SetMarked(row, !Marked(row));
}

void TEstDeathsGrid::KeyDown(Word& key, TShiftState shift)
{
    if (ViewOnly) {
        key = 0;
        return;
    }
    if (key == VK_INSERT && EstRowMob(this, Row())) {
        SetMarked(Row(), !Marked(Row()));
        key = 0;
        return;
    }
    TkxStringGrid::KeyDown(key, shift);
}

void TEstDeathsGrid::SetEditText(int col, int row, const QString& value)
{
    TkxStringGrid::SetEditText(col, row, value);
    if (col != colDeaths || !EstRowMob(this, row))
        return;
    if (!value.trimmed().isEmpty() && !Marked(row))
        SetMarked(row, true);
    if (OnRecompute)
        OnRecompute(row);
}

// --- the page ------------------------------------------------------------------------------------------

TEstDeathsFrm::TEstDeathsFrm(TComponent* owner) : TForm(owner, QStringLiteral("EstDeathsFrm"))
{
    SetCaption(QStringLiteral("Record Estimated Deaths by Percentage"));
    SetClientWidth(760);
    SetClientHeight(520);
    kxWizardPanel1 = new TkxWizardPanel(this, QStringLiteral("kxWizardPanel1"));
    kxWizardPanel1->SetAlign(alClient);
    paTitle = MakeWizardPageTitle(kxWizardPanel1, PageTitle, 600, stOnlyView);

    auto* paTop = new TPanel(kxWizardPanel1, QStringLiteral("paTop"));
    paTop->SetAlign(alTop);
    paTop->SetHeight(72);
    auto* lbStock = new TLabel(paTop, QStringLiteral("lbStock"), QStringLiteral("&Category"));
    lbStock->SetBounds(8, 10, 150, 16);
    cbStock = new TComboBox(paTop, QStringLiteral("cbStock"));
    cbStock->SetStyle(csDropDownList);
    cbStock->SetBounds(160, 6, 200, 24);
    lbStock->SetFocusControl(cbStock);
    auto* lbPerc = new TLabel(paTop, QStringLiteral("lbPerc"), QStringLiteral("&Percentage of Deaths"));
    lbPerc->SetBounds(8, 42, 150, 16);
    edtPerc = new TEdit(paTop, QStringLiteral("edtPerc"));
    edtPerc->SetBounds(160, 38, 80, 24);
    edtPerc->SetText(QStringLiteral("0.000"));
    lbPerc->SetFocusControl(edtPerc);
    btnDiv = new TButton(paTop, QStringLiteral("btnDiv"), QStringLiteral("Divide by %1").arg(Divisor));
    btnDiv->SetBounds(250, 38, 100, 25);
    btnDiv->SetEnabled(false);
    btnApply = new TButton(paTop, QStringLiteral("btnApply"), QStringLiteral("&Apply % to selected Mobs"));
    btnApply->SetBounds(360, 38, 190, 25);
    btnSelectAll = new TButton(paTop, QStringLiteral("btnSelectAll"), QStringLiteral("&Select All mobs"));
    btnSelectAll->SetBounds(560, 38, 140, 25);
    btnClear = new TButton(paTop, QStringLiteral("btnClear"), QStringLiteral("Clear All Changes"));
    btnClear->SetBounds(560, 6, 140, 25);

    auto* paBottom = new TPanel(kxWizardPanel1, QStringLiteral("paBottom"));
    paBottom->SetAlign(alBottom);
    paBottom->SetHeight(28);
    auto* lbTotal = new TLabel(paBottom, QStringLiteral("lbTotal"), QStringLiteral("Total Deaths"));
    lbTotal->SetBounds(8, 6, 120, 16);
    stTotal = new TLabel(paBottom, QStringLiteral("stTotal"), QStringLiteral("0"));
    stTotal->SetBounds(130, 6, 80, 16);

    sel = new TEstDeathsGrid(kxWizardPanel1, QStringLiteral("sel"));
    sel->SetAlign(alClient);
    sel->SetColCount(6);
    sel->SetRowCount(2);
    sel->SetFixedRows(1);
    sel->SetFixedCols(0);
    sel->SetEditing(true);
    {
        TStringList titles;
        for (const char* t : {"Mob Code", "Description", "Paddock", "Tally", "% Change", "Deaths"})
            titles.Add(QString::fromLatin1(t));
        sel->SetTitles(titles);
        TStringList readOnly;
        for (const char* c : {"0", "1", "2", "3", "4"})
            readOnly.Add(QString::fromLatin1(c));
        sel->SetReadOnlyColumns(readOnly);
    }
    const int widths[] = {130, 200, 160, 70, 80, 80};
    for (int c = 0; c < 6; ++c)
        sel->SetColWidths(c, widths[c]);

    reInfo = new QTextEdit(kxWizardPanel1);
    reInfo->setObjectName(QStringLiteral("reInfo"));
    reInfo->setReadOnly(true);
    reInfo->setGeometry(100, 140, 520, 230);
    reInfo->setHtml(QStringLiteral("<ol><li>Choose a category of livestock.</li><li>Enter the percentage of deaths.</li>"
                                   "<li>Choose the mobs: click a row, press Insert, or type a number in \"Deaths\".</li>"
                                   "<li>Apply the percentage to the selected mobs.</li><li>Repeat for other mobs as needed.</li>"
                                   "<li>Press Finish.</li></ol>"));
    reInfo->hide();

    kxWizardPanel1->OnNew = [this](TObject*) { kxWizardPanel1New(); };
    kxWizardPanel1->OnEntry = [this](TObject*) {
        kxWizardPanel1Entry();
        kxWizardPanel1Enter();
    };
    kxWizardPanel1->OnActivate = [this](TObject*) { kxWizardPanel1Activate(); };
    kxWizardPanel1->OnPost = [this](TObject*) { kxWizardPanel1Post(); };
    kxWizardPanel1->OnDestroy = [this](TObject*) { kxWizardPanel1Destroy(); };
    // With individual animals the chosen mobs' animals follow on their own page, so Next takes the place
    // of Finish.
    kxWizardPanel1->OnCanFinish = [this](TObject*, bool& canFinish) { canFinish = Validate() && !AnimalStepsInUse(); };
    kxWizardPanel1->OnCanChange = [this](TObject*, bool& forwards, bool&) { forwards = AnimalStepsInUse() && Validate(); };
    kxWizardPanel1->OnExit = [this](TObject*) { kxWizardPanel1Exit(); };
    cbStock->OnChange = [this](TObject*) { CategoryChange(); };
    btnClear->OnClick = [this](TObject*) { CategoryChange(); };
    btnApply->OnClick = [this](TObject*) { ApplyClick(); };
    btnSelectAll->OnClick = [this](TObject*) { SelectAllClick(); };
    btnDiv->OnClick = [this](TObject*) { DivClick(); };
    edtPerc->OnChange = [this](TObject*) { btnDiv->SetEnabled(Percentage() != 0); };
    sel->OnRecompute = [this](int row) {
        RecomputeRow(row);
        Validate();
        UpdateFinish();
    };
    DoCreate();
}

TEstDeathsFrm::~TEstDeathsFrm()
{
    for (int row = sel->FixedRows(); row < sel->RowCount(); ++row)
        if (TMobObj* mob = EstRowMob(sel, row)) {
            sel->SetObjects(0, row, nullptr);
            delete mob;
        }
}

double TEstDeathsFrm::Percentage() const
{
    bool ok = false;
    const double value = edtPerc->Text().trimmed().toDouble(&ok);
    return ok ? std::clamp(value, -100.0, 100.0) : 0.0;
}

int TEstDeathsFrm::RowDeaths(int row) const
{
    return CellInt(sel->Cells(TEstDeathsGrid::colDeaths, row));
}

int TEstDeathsFrm::TotalDeaths() const
{
    int total = 0;
    for (int row = sel->FixedRows(); row < sel->RowCount(); ++row)
        if (EstRowMob(sel, row))
            total += std::max(0, RowDeaths(row));
    return total;
}

void TEstDeathsFrm::kxWizardPanel1New()
{
    FLoading = true;
    ShowWizardJobCaption();
    edtPerc->SetText(QStringLiteral("0.000"));
    sel->ClearMarks();
    FillCategoryComboWithAll(cbStock, false, 0);
    if (glsWizardData.IsEdit) {
        if (!LoadEditedJob()) {
            if (WizardForm)
                WizardForm->CancelClick();
            return;
        }
        glsWizardData.EntryState = 2;
        // A job that may not be changed is only shown.
        const bool viewOnly = !glsWizardData.CanChange || !LivestockEditAllowed;
        stOnlyView->SetVisible(viewOnly);
        sel->ViewOnly = viewOnly;
        for (TControl* c : std::initializer_list<TControl*>{cbStock, edtPerc, btnDiv, btnApply, btnSelectAll, btnClear})
            c->SetEnabled(!viewOnly);
        sel->SetEditing(!viewOnly);
        stTotal->SetCaption(QString::number(TotalDeaths()));
        Validate();
        return;
    }
    stOnlyView->SetVisible(false);
    cbStock->SetItemIndex(-1);
    Validate();
}

bool TEstDeathsFrm::LoadEditedJob()
{
    FSavedDeaths.clear();
    try {
        const auto rows = OpenQuery(QStringLiteral("SELECT S.MobID, S.PdkID, S.Deaths, S.CurrentMobTally, S.[Group], M.MobCode, M.CatID FROM LS_MobStats S "
                                                   "LEFT JOIN LS_MobsList M ON (M.MobID = S.MobID) AND (M.ClientID = S.ClientID) WHERE (S.JobNo = :JobNo) AND "
                                                   "(S.ClientID = :ClientID) AND (S.Deaths > 0) ORDER BY M.MobCode, S.PdkID"),
                                    {{"JobNo", glsWizardData.JobNo}, {"ClientID", CurrentClientID()}}, ooReRaise);
        for (int row = sel->FixedRows(); row < sel->RowCount(); ++row)
            if (TMobObj* old = EstRowMob(sel, row)) {
                sel->SetObjects(0, row, nullptr);
                delete old;
            }
        sel->SetRowCount(sel->FixedRows() + 1);
        for (int col = 0; col < sel->ColCount(); ++col)
            sel->SetCells(col, sel->FixedRows(), QString());
        int row = sel->FixedRows();
        int catID = 0;
        for (rows->First(); !rows->Eof(); rows->Next()) {
            auto* mob = new TMobObj;
            mob->ClientID = CurrentClientID();
            mob->MobID = rows->FieldByName(QStringLiteral("MobID"))->AsInteger();
            mob->PdkID = rows->FieldByName(QStringLiteral("PdkID"))->AsInteger();
            mob->MobCode = rows->FieldByName(QStringLiteral("MobCode"))->AsString();
            mob->Group = rows->FieldByName(QStringLiteral("Group"))->AsString();
            mob->Pdk = GetPaddockName(mob->PdkID);
            // The head before the deaths: the tally the job was entered against.
            mob->Tally = rows->FieldByName(QStringLiteral("CurrentMobTally"))->AsInteger();
            const int deaths = rows->FieldByName(QStringLiteral("Deaths"))->AsInteger();
            if (catID == 0)
                catID = rows->FieldByName(QStringLiteral("CatID"))->AsInteger();
            FSavedDeaths[{mob->MobID, mob->PdkID}] += deaths;
            if (row >= sel->RowCount())
                sel->SetRowCount(row + 1);
            sel->SetObjects(0, row, mob);
            const QStringList cells = {mob->MobCode, mob->Group, mob->Pdk, QString::number(mob->Tally), QStringLiteral("0.000"), QString::number(deaths)};
            for (int col = 0; col < cells.size(); ++col)
                sel->SetCells(col, row, cells[col]);
            sel->SetMarked(row, true);
            RecomputeRow(row);
            ++row;
        }
        // The category of the job's mobs, shown (choosing it again reloads the grid).
        const QString category = catID > 0 ? GetCategoryName(catID) : QString();
        cbStock->SetItemIndex(category.isEmpty() ? -1 : cbStock->Items().IndexOf(category));
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Error loading Livestock Activity Information ..."));
        return false;
    }
    return true;
}

bool TEstDeathsFrm::RowsChanged() const
{
    std::map<std::pair<int, int>, int> now;
    for (int row = sel->FixedRows(); row < sel->RowCount(); ++row)
        if (const TMobObj* mob = EstRowMob(sel, row); mob && RowDeaths(row) > 0)
            now[{mob->MobID, mob->PdkID}] += RowDeaths(row);
    return now != FSavedDeaths;
}

void TEstDeathsFrm::kxWizardPanel1Entry()
{
    reInfo->setVisible(!glsWizardData.IsEdit && EstRowMob(sel, sel->FixedRows()) == nullptr);
    if (reInfo->isVisible())
        reInfo->raise();
}

void TEstDeathsFrm::kxWizardPanel1Enter()
{
    ShowWizardJobCaption();
    Validate();
    stTotal->SetCaption(QString::number(TotalDeaths()));
}

void TEstDeathsFrm::kxWizardPanel1Activate()
{
    FLoading = false;
    cbStock->setFocus();
}

void TEstDeathsFrm::CategoryChange()
{
    if (!FLoading) {
        reInfo->hide();
        edtPerc->SetText(QStringLiteral("0.000"));
        sel->ClearMarks();
        const int catID = GetCatIDFromCategory(cbStock->Text());
        FillEstDeathsGrid(sel, glsWizardData.Sequence, catID, glsWizardData.GetTheDate());
        edtPerc->setFocus();
        stTotal->SetCaption(QString::number(TotalDeaths()));
    }
    Validate();
    UpdateFinish();
}

void TEstDeathsFrm::ApplyClick()
{
    const double share = SafeDivide(Percentage(), 100.0);
    for (int row = sel->FixedRows(); row < sel->RowCount(); ++row) {
        TMobObj* mob = EstRowMob(sel, row);
        if (!mob || !sel->Marked(row))
            continue;
        sel->SetCells(TEstDeathsGrid::colDeaths, row, QString::number(int(std::trunc(share * mob->Tally))));
        RecomputeRow(row);
    }
    Validate();
    UpdateFinish();
}

void TEstDeathsFrm::SelectAllClick()
{
    for (int row = sel->FixedRows(); row < sel->RowCount(); ++row)
        if (EstRowMob(sel, row) && !sel->Marked(row))
            sel->SetMarked(row, true);
}

void TEstDeathsFrm::DivClick()
{
    edtPerc->SetText(Format(QStringLiteral("%.3f"), {Percentage() / Divisor}));
}

void TEstDeathsFrm::RecomputeRow(int row)
{
    TMobObj* mob = EstRowMob(sel, row);
    if (!mob)
        return;
    sel->SetCells(TEstDeathsGrid::colChange, row, QString());
    int deaths = RowDeaths(row);
    const int tally = CellInt(sel->Cells(TEstDeathsGrid::colTally, row));
    if (tally < deaths || deaths < 0 || tally <= 0) {
        sel->SetCells(TEstDeathsGrid::colDeaths, row, QString());
        deaths = 0;
    }
    sel->SetCells(TEstDeathsGrid::colChange, row, Format(QStringLiteral("%.3f"), {tally > 0 ? double(deaths) / tally * 100.0 : 0.0}));
    if (deaths <= 0 && sel->Marked(row))
        sel->SetMarked(row, false);
    stTotal->SetCaption(QString::number(TotalDeaths()));
}

bool TEstDeathsFrm::Validate()
{
    try {
        const bool rows = EstRowMob(sel, sel->FixedRows()) != nullptr;
        sel->SetEnabled(rows);
        for (TButton* button : {btnClear, btnApply, btnSelectAll})
            button->SetEnabled(rows);
        return rows && TotalDeaths() > 0;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Est Deaths - Error Testing Exit Status (CanFinish)"));
        return false;
    }
}

void TEstDeathsFrm::kxWizardPanel1Exit()
{
    if (!WizardForm || !WizardForm->MovingForward)
        return;
    if (sel->EditorMode())
        sel->HideEditor();
    if (!Validate())
        Abort();
    SaveWizStockType(cbStock);
    if (!AnimalStepsInUse())
        return;
    std::vector<TEstDeathLine> lines;
    for (int row = sel->FixedRows(); row < sel->RowCount(); ++row)
        if (TMobObj* mob = EstRowMob(sel, row); mob && RowDeaths(row) > 0)
            lines.push_back({mob, RowDeaths(row)});
    PrepareEstDeathAnimals(lines);
}

void TEstDeathsFrm::kxWizardPanel1Post()
{
    // A job only shown is never written.
    if (sel->ViewOnly || !Validate())
        return;
    // Any failure reaches the frame, which rolls the whole job back.
    PostJobPart(
        [&] {
            if (sel->EditorMode())
                sel->HideEditor();
            const TDateTime date = glsWizardData.GetTheDate();
            // An edited job keeps its mob rows while their deaths are as saved; otherwise they are
            // written anew (its animals are rewritten either way below).
            const bool rewrite = !glsWizardData.IsEdit || RowsChanged();
            if (glsWizardData.IsEdit && rewrite)
                DeleteLSJobRows(glsWizardData.JobNo, CurrentClientID());
            for (int row = sel->FixedRows(); rewrite && row < sel->RowCount(); ++row) {
                TMobObj* mob = EstRowMob(sel, row);
                const int deaths = RowDeaths(row);
                if (!mob || deaths <= 0)
                    continue;
                TLSMobStatistics s;
                s.Deaths = deaths;
                s.DeathsSA = deaths;
                s.CurrentMobTally = mob->Tally;
                s.Group = mob->Group;
                UpdateMobStatistics(glsWizardData.JobNo, glsWizardData.Sequence, glsWizardData.ActivityID, date, mob->MobID, mob->PdkID, s,
                                    CurrentClientID());
                MoveTheseIn(mob->PdkID, mob->PdkID, mob->MobID, date, glsWizardData.GetTheTime(), -deaths, mob->Group, mob->DSE, mob->BodyWgt,
                            mob->CS, 0, QStringLiteral("N"), 0, 0, 0, 0, 0, false, 0);
            }
            // The animals chosen dead on the page that follows.
            if (AnimalStepsInUse())
                PostEstDeathAnimals();
        },
        [](const std::exception& e) { ShowError(e, QStringLiteral("Error occurred in Est. Deaths PanelPost event, please report")); });
    glsWizardData.PostedCount = std::max(1, glsWizardData.PostedCount);
    glsWizardData.NumbersChanged = true;
}

void TEstDeathsFrm::kxWizardPanel1Destroy()
{
    sel->ClearMarks();
}

void TEstDeathsFrm::UpdateFinish()
{
    const bool may = Validate() && !AnimalStepsInUse();
    if (WizardForm && WizardForm->CurrentForm == this) {
        WizardForm->CanFinish = may;
        WizardForm->SetButtonStatus();
    }
}
