/*
 * Builds the detail tabs of the Individual Animal Records screen and keeps the tab in front in
 * step with the current row of its animal query. The constructor creates the pages and then hooks
 * the list's data change and the tab change; both lead to ShowAnimalDetailTab, which fills just
 * the active page. Pages owned by the measure tabs object are filled by that object, the other
 * details and the breed shares by the methods here. The click handlers open the editors and, if
 * something was changed, rebuild the list, refresh the row or refill the shares. Other code finds
 * the tabs object by its name among the screen's children.
 */
#include "Animals/IARDetailTabs.h"

#include "Animals/BreedComposition.h"
#include "Animals/IARMeasureTabs.h"
#include "Animals/fmBloodline.h"
#include "Animals/fmBreeding.h"
#include "Animals/fmIARMain.h"
#include "Animals/fmIARMainMenus.h"
#include "Animals/fmSA_VIDHistory.h"
#include "Animals/fmSingleEdit.h"
#include "Animals/sa_Global.h"
#include "Animals/sa_Rows.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/CellGrid.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// The breed shares grid: a double click asks for the editor.
class TBreedSharesGrid : public TkxCellGrid {
public:
    using TkxCellGrid::TkxCellGrid;
    // Set after the grid is built; while it is empty a double click does nothing.
    std::function<void()> OnOpen;

protected:
    // The event is accepted and not passed to the base grid, so the double click has no effect
    // beyond opening the editor.
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        event->accept();
        if (OnOpen)
            OnOpen();
    }
};

// Puts a caption at left and the bound text 124 to the right of it. The text shows its field
// through the data source, so FillOtherDetails need not touch it. The control is returned for
// callers that place something next to it.
TDBText* DetailText(QWidget* page, TDataSource* source, const char* name, const char* field, const char* caption, int left, int top, int width)
{
    auto* label = new TLabel(page, QString(), QString::fromLatin1(caption));
    label->SetBounds(left, top, 120, 16);
    auto* text = new TDBText(page, QString::fromLatin1(name));
    text->SetBounds(left + 124, top, width, 16);
    text->SetDataSource(source);
    text->SetDataField(QString::fromLatin1(field));
    return text;
}

TButton* StripButton(TPanel* strip, const char* name, const QString& caption, int& left, int width)
{
    auto* b = new TButton(strip, QString::fromLatin1(name), caption);
    b->SetBounds(left, 2, width, 24);
    // The caller's position moves on past the button and a gap of 4. On the other details strip
    // the first button starts at 94 and is 120 wide, so the second starts at 218.
    left += width + 4;
    return b;
}

} // namespace

// The pages are built before the handlers are connected, because the handlers fill controls that
// must already exist. As a child of the screen, this object is deleted with it.
TIARDetailTabs::TIARDetailTabs(TfmIARMain* screen) : QObject(screen), Screen(screen)
{
    // IARDetailTabs looks the object up by exactly this name.
    setObjectName(QStringLiteral("IARDetailTabs"));
    CreateOtherDetails();
    CreateBreedComposition();
    Measures = new TIARMeasureTabs(screen);
    // The current animal's tab follows the list and the tab chosen.
    auto previous = Screen->dsAnimals->OnDataChange;
    // The handler that was there before is called first, so the screen's own reaction to a row
    // change is kept.
    Screen->dsAnimals->OnDataChange = [this, previous](TDataSource* sender, TField* field) {
        if (previous)
            previous(sender, field);
        // A data source passes no field when the row or the whole record changed. A change to a
        // single field does not refill the tab. The measure tabs hear of the new row before the
        // active page is filled.
        if (!field) {
            if (Measures)
                Measures->RowChanged();
            ShowAnimalDetailTab();
        }
    };
    connect(Screen->pgDetails, &QTabWidget::currentChanged, this, [this] { ShowAnimalDetailTab(); });
}

void TIARDetailTabs::CreateOtherDetails()
{
    tsOtherDetails = nullptr;
    // A page of this name that the screen already has is used again, so there is never a second
    // one with the same name.
    for (int i = 0; i < Screen->pgDetails->PageCount(); ++i)
        if (Screen->pgDetails->Pages(i)->objectName() == QLatin1String("tsOtherDetails"))
            tsOtherDetails = Screen->pgDetails->Pages(i);
    if (!tsOtherDetails)
        tsOtherDetails = new TTabSheet(Screen->pgDetails, QStringLiteral("tsOtherDetails"), QStringLiteral("Other Details"));
    // This page has to stay first: ShowAnimalDetailTab treats index 0 as the details page when it
    // words the report's menu item.
    tsOtherDetails->SetPageIndex(0);
    TDataSource* ds = Screen->dsAnimals;

    pnlOtherDetailsTools = new TPanel(tsOtherDetails, QStringLiteral("pnlOtherDetailsTools"));
    pnlOtherDetailsTools->SetAlign(alTop);
    pnlOtherDetailsTools->SetHeight(28);
    pnlOtherDetailsTools->SetBevelOuter(bvNone);
    int left = 4;
    auto* title = new TLabel(pnlOtherDetailsTools, QStringLiteral("lblOtherDetails"), QStringLiteral("Other Details"));
    title->SetBounds(left, 6, 84, 16);
    left += 90;
    btnAddAnimal = StripButton(pnlOtherDetailsTools, "btnAddAnimal", QStringLiteral("&Add New Animal..."), left, 120);
    btnEditAnimal = StripButton(pnlOtherDetailsTools, "btnEditAnimal", QStringLiteral("&Edit Current Animal..."), left, 130);
    btnVIDHistory = StripButton(pnlOtherDetailsTools, "btnVIDHistory", QStringLiteral("&VID History"), left, 84);
    btnEIDHistory = StripButton(pnlOtherDetailsTools, "btnEIDHistory", QStringLiteral("&EID History"), left, 84);
    btnBloodline = StripButton(pnlOtherDetailsTools, "btnBloodline", QStringLiteral("&Bloodline"), left, 80);

    // The fields stand in rows 20 apart from 34 down, so the fourth, NLIS ID, is at 94.
    const int top = 34, step = 20;
    DetailText(tsOtherDetails, ds, "txtTattoo", "Tattoo", "Tattoo", 6, top, 130);
    DetailText(tsOtherDetails, ds, "txtElectronicID", "ElectronicID", "Electronic ID", 6, top + step, 130);
    DetailText(tsOtherDetails, ds, "txtOtherID", "OtherID", "Other ID", 6, top + 2 * step, 130);
    DetailText(tsOtherDetails, ds, "txtNLISID", "NLISID", "NLIS ID", 6, top + 3 * step, 130);
    DetailText(tsOtherDetails, ds, "txtNickName", "NickName", "Nickname", 6, top + 4 * step, 130);
    // The birth date is narrower than its neighbours to leave room for the age in days. It runs
    // from 130 to 200 and the age from 204 to 260, where the other texts of this column end too.
    TDBText* birth = DetailText(tsOtherDetails, ds, "txtBirthDate", "BirthDate", "Birthdate/Age in Days", 6, top + 5 * step, 70);
    auto* age = new TDBText(tsOtherDetails, QStringLiteral("txtAgeDays"));
    age->SetBounds(birth->Left() + 74, top + 5 * step, 56, 16);
    age->SetDataSource(ds);
    age->SetDataField(QStringLiteral("AgeDays"));
    auto* statusLabel = new TLabel(tsOtherDetails, QString(), QStringLiteral("Status"));
    statusLabel->SetBounds(6, top + 6 * step, 120, 16);
    // Status and external animal are not bound to the data source, since their stored values have
    // to be turned into words; FillOtherDetails sets both.
    txtStatus = new TDBText(tsOtherDetails, QStringLiteral("txtStatusText"));
    txtStatus->SetBounds(130, top + 6 * step, 130, 16);
    auto* offLabel = new TLabel(tsOtherDetails, QString(), QStringLiteral("External Animal"));
    offLabel->SetBounds(6, top + 7 * step, 120, 16);
    lblOffFarm = new TLabel(tsOtherDetails, QStringLiteral("lblOffFarm"), QString());
    lblOffFarm->SetBounds(130, top + 7 * step, 130, 16);

    DetailText(tsOtherDetails, ds, "txtSireVID", "SireVID", "Sire's Visual ID", 270, top, 120);
    DetailText(tsOtherDetails, ds, "txtSireEID", "SireEID", "Sire's Electronic ID", 270, top + step, 120);
    DetailText(tsOtherDetails, ds, "txtDamVID", "DamVID", "Dam's Visual ID", 270, top + 2 * step, 120);
    DetailText(tsOtherDetails, ds, "txtDamEID", "DamEID", "Dam's Electronic ID", 270, top + 3 * step, 120);
    auto* comments = new TGroupBox(tsOtherDetails, QStringLiteral("grpComments"), QStringLiteral(" Comments "));
    comments->SetBounds(270, top + 4 * step + 2, 250, 80);
    auto* memo = new TDBMemo(comments, QStringLiteral("memComments"));
    memo->SetBounds(6, 16, 238, 58);
    memo->SetDataSource(ds);
    memo->SetDataField(QStringLiteral("Comments"));
    // The comments are only shown here; changes go through the animal's editor.
    memo->SetReadOnly(true);

    DetailText(tsOtherDetails, ds, "txtSireNickname", "SireNickname", "Sire's Nickname", 530, top, 110);
    DetailText(tsOtherDetails, ds, "txtSireTattoo", "SireTattoo", "Sire's Tattoo", 530, top + step, 110);
    DetailText(tsOtherDetails, ds, "txtDamNickname", "DamNickname", "Dam's Nickname", 530, top + 2 * step, 110);
    DetailText(tsOtherDetails, ds, "txtDamTattoo", "DamTattoo", "Dam's Tattoo", 530, top + 3 * step, 110);

    // Stays off until FillOtherDetails has seen a list with at least one animal.
    btnAddAnimal->SetEnabled(false);
    btnAddAnimal->OnClick = [this](TObject*) { AddAnimalClick(); };
    btnEditAnimal->OnClick = [this](TObject*) { EditAnimalClick(); };
    // The handler tests for an animal itself, because the buttons are only switched when the tab
    // is filled. The two below do the same.
    btnVIDHistory->OnClick = [this](TObject*) {
        if (HasAnimal())
            TfmSA_VIDHistory::ShowVisualIDHistory(CurrentText("VisualID"), CurrentAnimalID());
    };
    btnEIDHistory->OnClick = [this](TObject*) {
        if (HasAnimal())
            TfmSA_VIDHistory::ShowElectronicIDHistory(CurrentText("ElectronicID"), CurrentAnimalID());
    };
    btnBloodline->OnClick = [this](TObject*) {
        if (HasAnimal())
            ShowBloodline(CurrentAnimalID());
    };
}

void TIARDetailTabs::CreateBreedComposition()
{
    tsBreedComposition = new TTabSheet(Screen->pgDetails, QStringLiteral("tsBreedComposition"), QStringLiteral("Breed Composition"));
    tsBreedComposition->SetPageIndex(1);
    tsPerformanceGroups = new TTabSheet(Screen->pgDetails, QStringLiteral("tsPerformanceGroups"), QStringLiteral("Performance Groups"));
    tsPerformanceGroups->SetPageIndex(2);
    // The page is hidden but keeps its place at index 2, so the pages after it do not move up.
    tsPerformanceGroups->SetTabVisible(false);

    auto* strip = new TPanel(tsBreedComposition, QStringLiteral("pnlBreedTools"));
    strip->SetAlign(alTop);
    strip->SetHeight(28);
    strip->SetBevelOuter(bvNone);
    lblBreedTitle = new TLabel(strip, QStringLiteral("lblBreedTitle"), QStringLiteral("Breed Composition"));
    lblBreedTitle->SetBounds(4, 6, 300, 16);
    btnBreedTools = new TButton(strip, QStringLiteral("btnBreedTools"), QStringLiteral("T&ools"));
    btnBreedTools->SetBounds(310, 2, 70, 24);
    // The local pointer keeps the derived type, which is needed to set OnOpen further down.
    auto* grid = new TBreedSharesGrid(tsBreedComposition, QStringLiteral("grdBreeds"));
    grdBreeds = grid;
    grdBreeds->SetAlign(alClient);
    grdBreeds->SetColCount(2);
    grdBreeds->SetFixedCols(0);
    grdBreeds->SetFixedRows(1);
    // One title row and one blank row: a grid needs at least one row below its fixed ones, even
    // without shares.
    grdBreeds->SetRowCount(2);
    grdBreeds->SetCells(0, 0, QStringLiteral("Breed"));
    grdBreeds->SetCells(1, 0, QStringLiteral("%"));
    grdBreeds->SetColWidths(0, 296);
    grdBreeds->SetColWidths(1, 81);
    grdBreeds->SetHint(QStringLiteral("To sort a column, click on that column's title (click again to reverse the sort order)"));

    BreedToolsMenu = new TPopupMenu(Screen, QStringLiteral("BreedToolsMenu"));
    miCalculateBreeds = new TMenuItem(Screen, QStringLiteral("miCalculateBreeds"), QStringLiteral("Calculate Breed Composition"));
    miEditBreeds = new TMenuItem(Screen, QStringLiteral("miEditBreeds"), QStringLiteral("Edit Breed Composition..."));
    BreedToolsMenu->Items()->Add(miCalculateBreeds);
    BreedToolsMenu->Items()->Add(miEditBreeds);
    // The right-click menu of the grid and the Tools button share this one menu, so enabling its
    // items in FillBreedComposition covers both.
    grdBreeds->SetPopupMenu(BreedToolsMenu);
    btnBreedTools->OnClick = [this](TObject*) {
        // Opens the menu at the lower left corner of the button, in screen coordinates.
        const QPoint p = btnBreedTools->ClientToScreen(QPoint(0, btnBreedTools->Height()));
        BreedToolsMenu->Popup(p.x(), p.y());
    };
    miEditBreeds->OnClick = [this](TObject*) { EditBreedsClick(); };
    miCalculateBreeds->OnClick = [this](TObject*) { CalculateBreedsClick(); };
    // A double click does not pass through the menu item and so ignores whether that is enabled;
    // EditBreedsClick checks again for this reason.
    grid->OnOpen = [this] { EditBreedsClick(); };
    // The shares right-aligned; a chosen row in white on the highlight.
    grdBreeds->OnDrawCell = [this](TObject*, int col, int row, const QRect& rect, TkxCellStates state) {
        QPainter* p = grdBreeds->Canvas();
        if (!p)
            return;
        // The titles as the grid draws them.
        if (row < grdBreeds->FixedRows()) {
            grdBreeds->DrawCell(*p, col, row, rect, state);
            return;
        }
        // The blank row kept for an animal without shares has no breed name and is therefore not
        // highlighted, although the grid's current row may be there.
        const bool selected = row == grdBreeds->Row() && !grdBreeds->Cells(0, row).isEmpty();
        p->fillRect(rect, grdBreeds->palette().color(selected ? QPalette::Highlight : QPalette::Base));
        p->setPen(selected ? QColor(Qt::white) : grdBreeds->palette().color(QPalette::Text));
        p->drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignVCenter | (col == 1 ? Qt::AlignRight : Qt::AlignLeft), grdBreeds->Cells(col, row));
    };
}

bool TIARDetailTabs::HasAnimal() const
{
    // The query is asked whether it is empty only when it is open.
    return Screen->qryAnimals->Active() && !Screen->qryAnimals->IsEmpty();
}

// Answers 0 when there is no current animal; the handlers test HasAnimal before they pass the ID
// on.
int TIARDetailTabs::CurrentAnimalID() const
{
    return HasAnimal() ? Screen->qryAnimals->FieldByName("AnimalID")->AsInteger() : 0;
}

// No animal and a null field both give an empty text, so callers need no test of their own.
QString TIARDetailTabs::CurrentText(const char* field) const
{
    if (!HasAnimal())
        return QString();
    TField* f = Screen->qryAnimals->FieldByName(QLatin1String(field));
    return f->IsNull() ? QString() : f->AsString();
}

// Runs on every row change and every tab change. The report's menu item is brought up to date for
// any page, then only the page in front is filled; the others wait until they are chosen.
void TIARDetailTabs::ShowAnimalDetailTab()
{
    TTabSheet* page = Screen->pgDetails->ActivePage();
    // The report of the current animal follows the tab: its section, or its details on the first tab.
    if (TIARMainMenus* menus = IARMainMenus(Screen); menus && page) {
        const int index = Screen->DetailTabIndex();
        menus->DetailsForSelected1->SetCaption((index == 0 ? QStringLiteral("Details") : page->Text()) + QStringLiteral(" for Selected Animal..."));
        // The item is offered for the indexes 0, 3 to 8 and 10 to 13, and hidden for 1, 2, 9 and
        // anything from 14 on.
        menus->DetailsForSelected1->SetVisible(index == 0 || (index >= 3 && index <= 8) || (index >= 10 && index <= 13));
    }
    // Status panel 2 belongs to the history tabs, which fill it themselves.
    const bool measured = Measures && Measures->Owns(page);
    // Leaves before the status panel is cleared, so a page that is not handled here keeps its
    // text.
    if (!measured && page != tsOtherDetails && page != tsBreedComposition)
        return;
    Screen->StatusBar1->Panels()[2]->SetText(QString());
    if (measured) {
        // An EAbort is the silent way to cancel and is dropped without a message. Other errors are
        // shown here, because they must not escape into the event handling that called this.
        try {
            Measures->FillTab(page);
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            ShowError(e, QStringLiteral("Individual Animal Records - Fill Tab"));
        }
        return;
    }
    if (page == tsOtherDetails)
        FillOtherDetails();
    else
        FillBreedComposition();
}

void TIARDetailTabs::FillOtherDetails()
{
    const bool any = HasAnimal();
    const bool editable = !Screen->IsReadOnly();
    // Once set it is not reset here, so adding stays possible when a later list comes out empty,
    // while editing always needs a current animal.
    if (any)
        FilledWithAnimals = true;
    btnAddAnimal->SetEnabled(FilledWithAnimals && editable);
    btnEditAnimal->SetEnabled(any && editable);
    for (TButton* b : {btnVIDHistory, btnEIDHistory, btnBloodline})
        b->SetEnabled(any);
    if (any) {
        // A null status is treated as code 0.
        const int status = Screen->qryAnimals->FieldByName("Status")->IsNull() ? 0 : Screen->qryAnimals->FieldByName("Status")->AsInteger();
        txtStatus->SetCaption(QStringLiteral(" ") + AnimalStatusText(status));
        TField* off = Screen->qryAnimals->FieldByName("OffFarm");
        // A null flag reads as "No"; the text is blank only when there is no animal at all.
        lblOffFarm->SetCaption(!off->IsNull() && off->AsBoolean() ? QStringLiteral("Yes") : QStringLiteral("No"));
    } else {
        txtStatus->SetCaption(QString());
        lblOffFarm->SetCaption(QString());
    }
}

void TIARDetailTabs::FillBreedComposition()
{
    TCursorGuard busy;
    // Back to one blank row before anything else, so the shares of the previous animal do not
    // remain when the new one has none or there is no animal.
    grdBreeds->SetRowCount(2);
    grdBreeds->SetCells(0, 1, QString());
    grdBreeds->SetCells(1, 1, QString());
    const bool editable = HasAnimal() && !Screen->IsReadOnly();
    miCalculateBreeds->SetEnabled(editable);
    miEditBreeds->SetEnabled(editable);
    if (!HasAnimal()) {
        lblBreedTitle->SetCaption(QStringLiteral("Breed Composition"));
        return;
    }
    const QString breed = CurrentText("BreedName").trimmed();
    lblBreedTitle->SetCaption(breed.isEmpty() ? QStringLiteral("Breed Composition") : QStringLiteral("Breed Composition [%1]").arg(breed));
    // The left join keeps a share whose breed is not found in QV_Breeds; it then shows with an
    // empty name. The largest share comes first.
    auto q = OpenQuery(QStringLiteral("SELECT QV_Breeds.Breed, SA_BreedInfo.Percentage FROM SA_BreedInfo LEFT JOIN QV_Breeds ON QV_Breeds.BreedID = "
                                      "SA_BreedInfo.BreedID WHERE (SA_BreedInfo.AnimalID = :AnimalID) ORDER BY SA_BreedInfo.Percentage DESC"),
                       {{"AnimalID", CurrentAnimalID()}});
    int row = 1;
    for (; !q->Eof(); q->Next(), ++row) {
        // Row 0 holds the titles, so the first share needs 2 rows and the third 4.
        grdBreeds->SetRowCount(std::max(2, row + 1));
        grdBreeds->SetCells(0, row, SaRows::TextOf(q.get(), "Breed"));
        // Shows one to three decimals: 50 appears as "50.0%" and 33.33333 as "33.333%".
        grdBreeds->SetCells(1, row, FormatFloat(QStringLiteral("0.0##%"), q->FieldByName("Percentage")->AsFloat()));
    }
}

// A negative ID means that no animal was added. Otherwise the list is built again first, since the
// open query does not know the new animal, and only then can it be located. With no list checked,
// just the search is made.
void TIARDetailTabs::AddAnimalClick()
{
    const int animalID = AddAnimalDetails();
    if (animalID < 0)
        return;
    if (TMenuItem* list = Screen->CheckedShowList())
        Screen->BuildAnimalList(list, true);
    Screen->qryAnimals->Locate(QStringLiteral("AnimalID"), animalID);
}

// The conditions are tested from left to right, so the editor opens only for a current animal on a
// screen that can be changed, and the row is refreshed only when the editor reports a change.
void TIARDetailTabs::EditAnimalClick()
{
    if (HasAnimal() && !Screen->IsReadOnly() && EditAnimalDetails(CurrentAnimalID()))
        Screen->RefreshCurrentAnimalRow();
}

// Reached from the menu and from a double click on the grid. Only the shares are read again, not
// the animal's row.
void TIARDetailTabs::EditBreedsClick()
{
    if (!HasAnimal() || Screen->IsReadOnly())
        return;
    if (EditBreedComposition(CurrentAnimalID()))
        FillBreedComposition();
}

// Replaces the shares by the average of the parents' shares, once the person agrees.
void TIARDetailTabs::CalculateBreedsClick()
{
    if (!HasAnimal() || Screen->IsReadOnly())
        return;
    // Any answer but Yes, closing the question included, leaves the stored shares as they are.
    if (AskYesNo(Screen->Caption(), QStringLiteral("Confirm"),
                 QStringLiteral("Replace this animal's breed composition by the average of its parents' breed compositions?"), 4) != mrYes)
        return;
    // The grid is filled again only when the calculation reports success.
    if (CalculateBreedComposition(CurrentAnimalID(), false))
        FillBreedComposition();
}

// Searches the screen's direct children only. The answer is null for a null screen and for one
// whose tabs have not been created, so callers have to test it.
TIARDetailTabs* IARDetailTabs(TfmIARMain* screen)
{
    return screen ? screen->findChild<TIARDetailTabs*>(QStringLiteral("IARDetailTabs"), Qt::FindDirectChildrenOnly) : nullptr;
}

// Can be called at any time: without a screen, its tabs object or the measure tabs it does
// nothing.
void UpdateIARBreedingTabs(TfmIARMain* screen)
{
    if (TIARDetailTabs* tabs = IARDetailTabs(screen))
        if (tabs->Measures)
            tabs->Measures->UpdateBreedingTabs();
}
