/*
 * Keeps a tool button, its options menu and the chosen index in step. The menu is either FOwnMenu,
 * built from FItems, or one assigned from outside, whose entries Loaded redirects to OptionClick
 * while keeping their former handlers by position. A choice then runs through OptionClick to
 * SetItemIndex, the kept handler and OnItemSelected, in that order. An outside menu, OnClick and
 * the drop-down-on-click setting must therefore be in place before Loaded runs.
 */
#include "Shared/Shell/OptionBox97.h"

#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/Menus.h"

#include <QLayout>

TOptionBox97::TOptionBox97(QWidget* parent, const QString& name) : QToolButton(ClientOf(parent)), TControl(this)
{
    SetName(name);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The menu has no owner, so the destructor deletes it.
    FOwnMenu = new TPopupMenu(nullptr, name + QStringLiteral("_Options"));
    QObject::connect(this, &QToolButton::clicked, [this] { SafeEvent(this, [this] { Click(); }); });
}

TOptionBox97::~TOptionBox97()
{
    BeginDestroy();
    // The button lets go of its own menu before that menu is deleted; an outside menu is left to
    // its owner.
    if (FDropDownMenu == FOwnMenu)
        setMenu(nullptr);
    delete FOwnMenu;
}

void TOptionBox97::SetItems(const TStringList& items)
{
    FItems.Assign(items);
    // While an outside menu is in use the texts are only stored and the menu stays as it is.
    if (FDropDownMenu == FOwnMenu || !FDropDownMenu)
        BuildOwnMenu();
}

void TOptionBox97::SetChangeCaptionOnSelect(bool value)
{
    if (value == FChangeCaptionOnSelect)
        return;
    FChangeCaptionOnSelect = value;
    SetItemIndex(FItemIndex);
}

void TOptionBox97::SetDropDownMenu(TPopupMenu* menu)
{
    FDropDownMenu = menu;
    setMenu(menu && menu->Items()->Count() > 0 ? menu : nullptr);
    UpdateArrow();
    // In caption mode the kept index must fit the new menu: index 4 with a menu of three entries
    // raises.
    SetItemIndex(FItemIndex);
}

void TOptionBox97::UpdateArrow()
{
    const bool has = FDropDownMenu && FDropDownMenu->Items()->Count() > 0;
    const QToolButton::ToolButtonPopupMode mode = has ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup;
    if (mode != popupMode()) {
        setPopupMode(mode);
        // The arrow widens the button, but a tool button keeps the size it measured before: setting
        // its style again makes it measure anew and its tool bar lay it out at the new width.
        const Qt::ToolButtonStyle style = toolButtonStyle();
        // Setting the style already in force does nothing, so another one is set first: text under
        // icon goes to icon only and back, icon only goes to text only and back.
        setToolButtonStyle(style == Qt::ToolButtonIconOnly ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
        setToolButtonStyle(style);
        if (QWidget* bar = parentWidget(); bar && bar->layout()) {
            bar->layout()->invalidate();
            bar->layout()->activate();
        }
    }
    if (!has)
        setMenu(nullptr);
}

void TOptionBox97::BuildOwnMenu()
{
    FOwnMenu->Items()->Clear();
    for (int i = 0; i < FItems.Count(); ++i) {
        auto* item = new TMenuItem(FOwnMenu, QString(), FItems.Strings(i));
        item->SetTag(i);
        item->OnClick = [this, item](TObject*) { OptionClick(item); };
        FOwnMenu->Items()->Add(item);
    }
    FDropDownMenu = FOwnMenu;
    setMenu(FOwnMenu->Items()->Count() > 0 ? FOwnMenu : nullptr);
    UpdateArrow();
}

void TOptionBox97::Loaded()
{
    {
        FLoading = true;
        const auto clear = qScopeGuard([this] { FLoading = false; });
        if (FDropDownMenu && FDropDownMenu != FOwnMenu) {
            // The menu's entries become the options; their own commands run after the choice.
            FItems.Clear();
            FSavedHandlers.clear();
            TMenuItem* root = FDropDownMenu->Items();
            for (int i = 0; i < root->Count(); ++i) {
                TMenuItem* item = root->Items(i);
                // Must run once per menu: a second pass would save the OptionClick wrapper as the
                // entry's own command, and a choice would call itself without end.
                FSavedHandlers.push_back(item->OnClick);
                item->OnClick = [this, item](TObject*) { OptionClick(item); };
                item->SetTag(i);
                FItems.Add(item->Caption());
            }
            setMenu(root->Count() > 0 ? FDropDownMenu.data() : nullptr);
        } else {
            BuildOwnMenu();
        }
        if (FDropDownOnClick)
            FKeptClick = OnClick;
        UpdateArrow();
    }
    // FLoading is false again here, so the index is checked against the menu now in place and its
    // caption is shown.
    SetItemIndex(FItemIndex);
}

void TOptionBox97::OptionClick(TMenuItem* item)
{
    if (FChangeCaptionOnSelect)
        setText(item->Caption());
    SetItemIndex(item->Tag());
    const int index = item->MenuIndex();
    // The own menu has no saved handlers, so the range test fails for it and only OnItemSelected
    // follows.
    if (index >= 0 && index < int(FSavedHandlers.size()) && FSavedHandlers[index])
        FSavedHandlers[index](item);
    if (OnItemSelected)
        OnItemSelected(this);
}

void TOptionBox97::SetItemIndex(int index)
{
    if (!FLoading && FChangeCaptionOnSelect) {
        // An index of -1 means no choice and blanks the caption. With captions fixed, or during
        // loading, the index is stored unchecked.
        if (index == -1) {
            setText(QString());
        } else {
            const int count = FDropDownMenu ? FDropDownMenu->Items()->Count() : FItems.Count();
            if (index < 0 || index >= count)
                throw Exception(QStringLiteral("ItemIndex out of bounds"));
            setText(FDropDownMenu ? FDropDownMenu->Items()->Items(index)->Caption() : FItems.Strings(index));
        }
    }
    FItemIndex = index;
}

// A click runs the button's own command; in drop-down-on-click mode the options then drop down below it.
void TOptionBox97::Click()
{
    if (FDropDownOnClick) {
        if (FKeptClick)
            FKeptClick(this);
        if (FDropDownMenu && FDropDownMenu->Items()->Count() > 0)
            FDropDownMenu->Popup(mapToGlobal(QPoint(0, height())).x(), mapToGlobal(QPoint(0, height())).y());
        return;
    }
    TControl::Click();
}
