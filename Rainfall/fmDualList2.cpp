/*
 * Builds and runs a two-list chooser in which items move between a master list and a chosen list.
 * The first show calls LoadLists(), then sets the buttons and the layout; OK calls SaveLists() and
 * closes the dialog if that succeeds. Buttons, double clicks and drops all end in MoveSelected(),
 * which carries an item's caption and data across and then refreshes the buttons. The list views
 * hold the pending choice themselves, so nothing is stored before OK.
 */
#include "Rainfall/fmDualList2.h"

#include "Shared/Shell/ErrorTrap.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScrollBar>
#include <QStyle>

// Does not call DoCreate(), because a descendant still has to change captions, sizes and options
// first. The handlers call virtual methods when they fire, so a descendant's overrides take
// effect.
TfmDualList2::TfmDualList2(TComponent* owner, const QString& name) : T_KeyDlgForm(owner, name)
{
    SetBorderStyle(bsSizeable);
    SetBorderIcons(biSystemMenu | biMaximize);
    SetConstraints(TSizeConstraints{602, 334, 0, 0});
    SetClientWidth(602);
    SetClientHeight(334);
    paTitle = new TkxPanel(this, QStringLiteral("paTitle"));
    paTitle->SetAlign(alTop);
    paTitle->SetHeight(28);
    paTitle->SetCaption(QStringLiteral("Title"));
    paTitle->SetColor(clYellow);
    paData = new TkxPanel(this, QStringLiteral("paData"));
    paData->SetTag(6);
    lbMaster = new TLabel(paData, QStringLiteral("lbMaster"), QStringLiteral("&Master Selection"));
    lbChosen = new TLabel(paData, QStringLiteral("lbChosen"), QStringLiteral("Chosen &Items"));
    // Makes both lists alike. A drag is accepted when it comes from a list view, and the drop
    // moves that list's selected items and not just the one under the mouse.
    const auto list = [this](const char* name) {
        auto* view = new TListView(paData, QLatin1String(name));
        view->AddColumn(QStringLiteral("Item"), 150);
        view->SetMultiSelect(true);
        view->SetDragMode(dmAutomatic);
        view->OnDragOver = [](TObject*, TObject* source, int, int, bool& accept) { accept = dynamic_cast<TListView*>(source) != nullptr; };
        view->OnDragDrop = [this, view](TObject*, TObject* source, int, int) {
            if (auto* from = dynamic_cast<TListView*>(source))
                MoveSelected(from, view);
        };
        return view;
    };
    lvSource = list("lvSource");
    lvDestination = list("lvDestination");
    lbMaster->SetFocusControl(lvSource);
    lbChosen->SetFocusControl(lvDestination);
    const auto button = [this](const char* name, const char* caption) {
        auto* b = new TButton(paData, QLatin1String(name), QLatin1String(caption));
        b->SetBounds(0, 0, 30, 25);
        return b;
    };
    IncludeBtn = button("IncludeBtn", ">");
    IncAllBtn = button("IncAllBtn", ">>");
    ExcludeBtn = button("ExcludeBtn", "<");
    ExAllBtn = button("ExAllBtn", "<<");
    IncludeBtn->OnClick = [this](TObject*) { MoveSelected(lvSource, lvDestination); };
    ExcludeBtn->OnClick = [this](TObject*) { MoveSelected(lvDestination, lvSource); };
    IncAllBtn->OnClick = [this](TObject*) { MoveAll(lvSource, lvDestination); };
    ExAllBtn->OnClick = [this](TObject*) { MoveAll(lvDestination, lvSource); };
    lvSource->OnDblClick = [this](TObject*) { MoveSelected(lvSource, lvDestination); };
    lvDestination->OnDblClick = [this](TObject*) { MoveSelected(lvDestination, lvSource); };
    // Stays disabled until the first show has loaded the lists and UpdateButtons() enables it.
    btOK->SetEnabled(false);
    // The button must not close the form by itself: OKClick() sets the result once the save has
    // succeeded.
    btOK->SetModalResult(mrNone);
    btOK->OnClick = [this](TObject*) { OKClick(); };
    // The chooser keeps its size per user.
    kxGlobalForm1 = new TkxGlobalForm(this);
    TkxFormOptions options = kxGlobalForm1->FormOptions();
    options.Include(foSaveFormDimensions);
    options.Include(foLoadFormDimensions);
    kxGlobalForm1->SetFormOptions(options);
}

// Loading waits for the first show because a virtual call in the constructor would not reach the
// descendant, and because the caller can set its fields in between. A show event can come again;
// FLoaded then keeps the user's moves from being overwritten by a reload.
void TfmDualList2::showEvent(QShowEvent* event)
{
    T_KeyDlgForm::showEvent(event);
    if (FLoaded)
        return;
    FLoaded = true;
    LoadLists();
    UpdateButtons();
    ArrangeLists();
}

void TfmDualList2::OKClick()
{
    try {
        SaveLists();
        // Reached only when SaveLists() returned normally. After an error or an abort the result
        // is unchanged and the lists keep their items.
        SetModalResult(mrOk);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, Name() + QStringLiteral(".SaveLists()"));
    }
}

void TfmDualList2::UpdateButtons()
{
    const bool master = lvSource->ItemCount() > 0;
    const bool chosen = lvDestination->ItemCount() > 0;
    IncludeBtn->SetEnabled(master);
    IncAllBtn->SetEnabled(master);
    ExcludeBtn->SetEnabled(chosen);
    ExAllBtn->SetEnabled(chosen);
    // OK does not depend on the lists: an empty choice may be saved too.
    btOK->SetEnabled(true);
}

// With A B C D and B and D selected, D moves first and then B: the other list ends in D, B and
// this one keeps A, C. Position is then 1, so C becomes selected. Going from the end keeps the
// indexes still to be visited valid after each deletion.
void TfmDualList2::MoveSelected(TListView* from, TListView* to)
{
    int position = -1;
    for (int i = from->ItemCount() - 1; i >= 0; --i) {
        if (!from->ItemSelected(i))
            continue;
        // Read before the deletion, which changes the selection. The value of the last pass, that
        // of the topmost moved item, is the one used below.
        position = from->Selected();
        const int added = to->AddItem(from->ItemCaption(i), from->ItemData(i));
        (void)added;
        from->DeleteItem(i);
        if (!from->MultiSelect())
            break;
    }
    // Position is still -1 when nothing was selected, and the selection then stays as it is. The
    // min() covers a moved last item: from A B, moving B leaves position 1 but one item, so A is
    // selected.
    if (position >= 0 && from->ItemCount() > 0) {
        from->clearSelection();
        from->SetItemSelected(std::min(position, from->ItemCount() - 1), true);
    }
    UpdateButtons();
}

// Goes through MoveSelected(), so an override there also governs the two "all" buttons, and the
// items arrive in reverse: A B C becomes C B A.
void TfmDualList2::MoveAll(TListView* from, TListView* to)
{
    from->SelectAll();
    MoveSelected(from, to);
}

void TfmDualList2::resizeEvent(QResizeEvent* event)
{
    T_KeyDlgForm::resizeEvent(event);
    ArrangeLists();
}

void TfmDualList2::ArrangeLists()
{
    // A resize can arrive while the form is still being built, before these panels exist.
    if (!paData || !paKeyButtons)
        return;
    const int top = paTitle->Top() + paTitle->Height() + 10;
    // Above the rows at the foot of the form (the buttons and whatever a descendant adds there).
    int bottom = paKeyButtons->Top();
    // isVisibleTo() also answers correctly before the form itself is on screen, so a bottom panel
    // counts in the first layout and a hidden one takes no space.
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (auto* c = dynamic_cast<TControl*>(w); c && c->Align() == alBottom && w->isVisibleTo(this))
            bottom = std::min(bottom, c->Top());
    paData->SetBounds(10, top, ClientWidth() - 20, bottom - top - 6);
    // At a client width of 602 the panel is 582 wide and buttons of 30 start at 276. The left list
    // then spans 10 to 256 and the right one 326 to 572: both are 246 wide, with 20 free on either
    // side of the buttons.
    const int buttonsLeft = (paData->Width() - IncludeBtn->Width()) / 2;
    const int listTop = 10 + lbMaster->Height() + 4;
    const int listHeight = paData->Height() - listTop - 10;
    lbMaster->SetBounds(10, 10, buttonsLeft - 30 - 10, lbMaster->Height());
    lvSource->SetBounds(10, listTop, buttonsLeft - 30 - 10 + 10, listHeight);
    const int right = buttonsLeft + IncludeBtn->Width() + 20;
    lvDestination->SetBounds(right, listTop, paData->Width() - 10 - right, listHeight);
    lbChosen->SetBounds(right, 10, lvDestination->Width(), lbChosen->Height());
    // Two buttons stand above this line and two below, 5 away from it and 10 apart. IncAllBtn is
    // placed first because IncludeBtn's top is worked out from it.
    const int middle = listTop + listHeight / 2;
    IncAllBtn->SetBounds(buttonsLeft, middle - 5 - IncAllBtn->Height(), IncludeBtn->Width(), IncAllBtn->Height());
    IncludeBtn->SetTop(IncAllBtn->Top() - 10 - IncludeBtn->Height());
    IncludeBtn->SetLeft(buttonsLeft);
    ExcludeBtn->SetBounds(buttonsLeft, middle + 5, IncludeBtn->Width(), ExcludeBtn->Height());
    ExAllBtn->SetBounds(buttonsLeft, ExcludeBtn->Top() + ExcludeBtn->Height() + 10, IncludeBtn->Width(), ExAllBtn->Height());
    // Room for a vertical scroll bar is left out of the column, so that its appearance does not
    // force a horizontal one. The 20 keeps the width positive in a very narrow list.
    const int scroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (TListView* view : {lvSource, lvDestination})
        view->SetColumnWidth(0, std::max(20, view->Width() - scroll - 4));
}
