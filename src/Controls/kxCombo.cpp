// The incremental-search combo box.

#include "src/Controls/kxCombo.h"

#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QKeyEvent>

// Builds a search text from typed characters and selects the first entry that matches it.
// FMasterList keeps the full set of entries, while the items shown may be cut down to the matches
// by RebuildVisibleList. A key press extends the text, a key release erases from it, and both end
// in UpdateSelection, which also deals with a text that finds nothing. FSearching is set while the
// code changes items or selection itself, so that Change and Select do not take this for a user's
// choice. OnChange therefore waits until the focus leaves or the user picks an entry.
TkxComboBox::TkxComboBox(QWidget* parent, const QString& name)
    : TComboBox(parent, name)
{
    SetStyle(csDropDownList);
    KeysAlpha = QStringLiteral(" ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    KeysNumeric = QStringLiteral("0123456789") + FormatSettings.DecimalSeparator + FormatSettings.ThousandSeparator;
    // Whatever neither set above contains from 32 to 127 goes here, so each of these characters
    // belongs to at least one set. The separators come from the format settings at construction
    // time.
    for (int c = 32; c <= 127; ++c) {
        const QChar ch(c);
        if (!KeysAlpha.contains(ch) && !KeysNumeric.contains(ch))
            KeysOther += ch;
    }
    view()->installEventFilter(this);
}

// While the list is open its view gets the keys, so they are handed to the box's own handlers.
// Characters are taken on press and erasing keys on release, because those handlers act at the
// same moments; other keys go to the base class.
bool TkxComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view() && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        const bool ctrlAlt = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
        const bool typed = text.size() == 1 && text[0].unicode() >= 32 && text[0].unicode() <= 127 && !ctrlAlt;
        const bool erase = !ctrlAlt
            && (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete || key->key() == Qt::Key_Clear);
        if (event->type() == QEvent::KeyPress && typed) {
            keyPressEvent(key);
            ShowChoiceInList();
            return true;
        }
        if (event->type() == QEvent::KeyRelease && erase) {
            keyReleaseEvent(key);
            ShowChoiceInList();
            return true;
        }
    }
    return TComboBox::eventFilter(watched, event);
}

// The open list marks the entry the search chose.
void TkxComboBox::ShowChoiceInList()
{
    if (!view()->isVisible())
        return;
    const int index = ItemIndex();
    // An invalid index removes the mark when nothing is chosen.
    view()->setCurrentIndex(index < 0 ? QModelIndex() : model()->index(index, modelColumn()));
}

int TkxComboBox::FindItem(const TStringList& list, int first, int last) const
{
    if (first < 0)
        first = 0;
    if (last < 0)
        last = list.Count() - 1;
    // Both sides are lowered, so case does not matter. An empty search text matches the first
    // entry examined, which is why callers test for it first.
    const QString wanted = LowerCase(FSearchText);
    for (int i = first; i <= last && i < list.Count(); ++i) {
        const QString entry = LowerCase(list[i]);
        if (FSearchType == sttFromStart ? entry.startsWith(wanted) : entry.contains(wanted))
            return i;
    }
    return -1;
}

void TkxComboBox::LoadMaster()
{
    // The copy is made once, since the items may later hold only the matches; copying them again
    // would lose the entries filtered out.
    if (FMasterLoaded)
        return;
    FMasterList.Assign(Items());
    FVisibleList.Assign(Items());
    FMasterLoaded = true;
}

void TkxComboBox::Reset()
{
    FSearchText.clear();
    FLastValidSearchText.clear();
    RebuildVisibleList();
}

void TkxComboBox::ResetMasterList()
{
    // Dropping the flag makes LoadMaster copy the refilled items before Reset rebuilds the list
    // from that copy.
    FMasterLoaded = false;
    LoadMaster();
    Reset();
}

void TkxComboBox::SetFilterVisibleListBySearchText(bool value)
{
    FFilterVisible = value;
    FSearchText.clear();
    FLastValidSearchText.clear();
    RebuildVisibleList();
}

void TkxComboBox::SetFilterVisibleListShowAllIfNoItemsFound(bool value)
{
    FShowAllIfNone = value;
    FSearchText.clear();
    FLastValidSearchText.clear();
    RebuildVisibleList();
}

void TkxComboBox::RebuildVisibleList()
{
    LoadMaster();
    FVisibleList.Clear();
    if (FFilterVisible && !FSearchText.isEmpty()) {
        const QString wanted = LowerCase(FSearchText);
        for (int i = 0; i < FMasterList.Count(); ++i) {
            const QString entry = LowerCase(FMasterList[i]);
            // The attached object travels with its entry, so a filtered row still leads to the
            // right one.
            if (FSearchType == sttFromStart ? entry.startsWith(wanted) : entry.contains(wanted))
                FVisibleList.AddObject(FMasterList[i], FMasterList.Objects(i));
        }
        if (FVisibleList.IsEmpty() && FShowAllIfNone)
            FVisibleList.Assign(FMasterList);
    } else {
        FVisibleList.Assign(FMasterList);
    }
    // Read before the items are replaced. An unfiltered list keeps its index; a shortened one has
    // new positions, so its first row is chosen, or none if it is empty.
    int index = ItemIndex();
    if (FVisibleList.Count() < FMasterList.Count())
        index = FVisibleList.IsEmpty() ? -1 : 0;
    // UpdateSelection calls this with the flag already set, so the old value is restored rather
    // than false.
    const bool old = FSearching;
    FSearching = true;
    Items().BeginUpdate();
    Items().Assign(FVisibleList);
    Items().EndUpdate();
    SetItemIndex(index);
    FSearching = old;
}

// Matches the selection to the search text. With entries Alpha and Beta, "b" selects Beta and is
// remembered; a following "x" makes "bx", which finds nothing, so by default the text returns to
// "b" and Beta stays selected. An empty text leaves the selection alone.
void TkxComboBox::UpdateSelection()
{
    const bool old = FSearching;
    FSearching = true;
    if (FFilterVisible)
        RebuildVisibleList();
    if (!FSearchText.isEmpty()) {
        int index = FindItem(Items(), 0, -1);
        if (index >= 0) {
            FLastValidSearchText = FSearchText;
        } else if (StayAtLastValidSelection) {
            FSearchText = FLastValidSearchText;
            if (FFilterVisible)
                RebuildVisibleList();
            // With no earlier valid text to return to, the present selection is kept.
            index = FSearchText.isEmpty() ? ItemIndex() : FindItem(Items(), 0, -1);
        } else {
            // When filtering may leave the list empty, the failed text is kept so the user can
            // shorten it. Otherwise the search starts afresh; in both cases the index is still -1
            // and nothing is selected.
            if (!(FFilterVisible && !FShowAllIfNone)) {
                FSearchText.clear();
                FLastValidSearchText.clear();
            }
            if (FFilterVisible)
                RebuildVisibleList();
        }
        SetItemIndex(index);
    }
    FSearching = old;
}

void TkxComboBox::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    // Only a single character from 32 to 127 without Ctrl or Alt is a search key; arrows, Enter
    // and shortcuts keep their usual action.
    if (text.size() != 1 || text[0].unicode() < 32 || text[0].unicode() > 127
        || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        TComboBox::keyPressEvent(event);
        return;
    }
    event->accept();
    LoadMaster();
    const QChar c = text[0];
    bool enabled;
    // The sets are tried in this order, so a character in two of them follows the first.
    if (KeysAlpha.contains(c)) {
        FSearchType = KeysAlphaSearchTextType;
        enabled = KeysAlphaEnabled;
    } else if (KeysNumeric.contains(c)) {
        FSearchType = KeysNumericSearchTextType;
        enabled = KeysNumericEnabled;
    } else if (KeysOther.contains(c)) {
        FSearchType = KeysOtherSearchTextType;
        enabled = KeysOtherEnabled;
    } else {
        enabled = false;
    }
    if (!enabled) {
        if (BeepOnInvalidKey)
            QApplication::beep();
        return;
    }
    // A text is searched in one way only. If letters must begin an entry and digits may stand
    // anywhere, typing "a1" drops the "a" and searches for "1"; with equal types the text simply
    // grows.
    if (FSearchType != FPrevSearchType)
        FSearchText.clear();
    FPrevSearchType = FSearchType;
    FSearchText += c;
    UpdateSelection();
    DropDownWhileTyping();
}

void TkxComboBox::DropDownWhileTyping()
{
    if (AutoDropDown && !DroppedDown())
        SetDroppedDown(true);
}

void TkxComboBox::keyReleaseEvent(QKeyEvent* event)
{
    TComboBox::keyReleaseEvent(event);
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return;
    const int key = event->key();
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        // Erasing works from the end of the search text, and chopping an empty one does nothing.
        FSearchText.chop(1);
    } else if (key == Qt::Key_Clear) {
        FSearchText.clear();
    } else {
        return;
    }
    // With filtering on, an emptied text brings back the full list; without it, UpdateSelection
    // leaves the entry selected.
    if (FSearchText.isEmpty() && FFilterVisible)
        RebuildVisibleList();
    else
        UpdateSelection();
    DropDownWhileTyping();
}

void TkxComboBox::ChangeHandling()
{
    // Without this return, a selection made by the search could clear the search text after the
    // first character.
    if (FSearching)
        return;
    FSearchText.clear();
    if (Text().isEmpty())
        SetItemIndex(-1);
    if (OnChange)
        OnChange(this);
}

void TkxComboBox::Change()
{
    ChangeHandling();
}

void TkxComboBox::Select()
{
    if (FSearching)
        return;
    if (OnClick)
        OnClick(this);
    ChangeHandling();
}

void TkxComboBox::focusInEvent(QFocusEvent* event)
{
    // Each visit to the box begins a new search.
    FSearchText.clear();
    TComboBox::focusInEvent(event);
}

void TkxComboBox::focusOutEvent(QFocusEvent* event)
{
    SafeEvent(this, [&] { FocusLeft(event); });
    TComboBox::focusOutEvent(event);
}

void TkxComboBox::FocusLeft(QFocusEvent* event)
{
    // Only a focus that went to another control leaves the box: not its own list dropping down, nor
    // the window losing the focus.
    bool left = event->reason() != Qt::PopupFocusReason && QApplication::focusWidget();
    // Walks up from the focused widget, so focus on a child of the box still counts as being
    // inside it.
    for (QWidget* w = QApplication::focusWidget(); w && left; w = w->parentWidget())
        if (w == this)
            left = false;
    if (left) {
        // Settles the pending text before ChangeHandling clears it and reports the result through
        // OnChange.
        if (!FSearchText.isEmpty())
            UpdateSelection();
        ChangeHandling();
    }
}
