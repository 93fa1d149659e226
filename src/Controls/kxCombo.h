#pragma once

#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Vcl/StdCtrls.h"

// Whether a search text may stand anywhere in an entry or must begin it.
enum TSearchTextType { sttAnywhere, sttFromStart };

// A drop-down list in which typing finds an entry: the typed characters build a search text, the first
// entry holding it is chosen at once, and the list can shrink to the matching entries.
class TkxComboBox : public TComboBox {
public:
    explicit TkxComboBox(QWidget* parent = nullptr, const QString& name = QString());
    QString ClassName() const override { return QStringLiteral("TkxComboBox"); }

    const QString& SearchText() const { return FSearchText; }
    void SetSearchText(const QString& text) { FSearchText = text; }
    void SetOnChange(const TNotifyEvent& handler) { OnChange = handler; }
    void Reset();
    // Takes the entries again from the items, after the caller refilled them.
    void ResetMasterList();
    bool FilterVisibleListBySearchText() const { return FFilterVisible; }
    void SetFilterVisibleListBySearchText(bool value);
    bool FilterVisibleListShowAllIfNoItemsFound() const { return FShowAllIfNone; }
    void SetFilterVisibleListShowAllIfNoItemsFound(bool value);
    // First index from first to last (negative: the ends) whose entry holds the search text.
    int FindItem(const TStringList& list, int first, int last) const;

    bool StayAtLastValidSelection = true;
    bool KeysAlphaEnabled = true;
    TSearchTextType KeysAlphaSearchTextType = sttAnywhere;
    QString KeysAlpha;
    bool KeysNumericEnabled = true;
    TSearchTextType KeysNumericSearchTextType = sttAnywhere;
    QString KeysNumeric;
    bool KeysOtherEnabled = true;
    TSearchTextType KeysOtherSearchTextType = sttAnywhere;
    QString KeysOther;
    bool BeepOnInvalidKey = true;
    // The list drops down as the user types or erases the search text.
    bool AutoDropDown = false;
    // The entries shown (the whole list, or the matches while filtering).
    const TStringList& VisibleList() const { return FVisibleList; }

protected:
    // Typing while the list is dropped down searches as well.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void Change() override;
    void Select() override;

private:
    void LoadMaster();
    void UpdateSelection();
    void RebuildVisibleList();
    void ChangeHandling();
    void ShowChoiceInList();
    void FocusLeft(QFocusEvent* event);
    void DropDownWhileTyping();

    QString FSearchText;
    QString FLastValidSearchText;
    TStringList FMasterList;
    TStringList FVisibleList;
    bool FMasterLoaded = false;
    bool FFilterVisible = false;
    bool FShowAllIfNone = false;
    TSearchTextType FSearchType = sttAnywhere;
    TSearchTextType FPrevSearchType = sttAnywhere;
    bool FSearching = false;
};
