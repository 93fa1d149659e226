#pragma once

#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Vcl/Controls.h"

#include <QPointer>
#include <QToolButton>
#include <vector>

class TMenuItem;
class TPopupMenu;

// A tool-bar button with a list of options behind it: the entries of a drop-down menu, taken over
// from a pop-up menu or built from a list of texts. Choosing one can put its text on the button,
// records its index and runs the entry's own command and OnItemSelected.
class TOptionBox97 : public QToolButton, public TControl {
public:
    explicit TOptionBox97(QWidget* parent = nullptr, const QString& name = QString());
    ~TOptionBox97() override;
    QString ClassName() const override { return QStringLiteral("TOptionBox97"); }
    QString Text() const override { return QToolButton::text(); }
    void SetText(const QString& caption) override { QToolButton::setText(caption); }

    const TStringList& Items() const { return FItems; }
    void SetItems(const TStringList& items);
    bool DropDownOnClick() const { return FDropDownOnClick; }
    void SetDropDownOnClick(bool value) { FDropDownOnClick = value; }
    bool ChangeCaptionOnSelect() const { return FChangeCaptionOnSelect; }
    void SetChangeCaptionOnSelect(bool value);
    int ItemIndex() const { return FItemIndex; }
    // Raises "ItemIndex out of bounds" for an index the menu does not have (the index is not stored).
    void SetItemIndex(int index);
    TPopupMenu* DropDownMenu() const { return FDropDownMenu; }
    void SetDropDownMenu(TPopupMenu* menu);
    // Takes over the assigned menu (or builds the own one from Items) once the button is set up.
    void Loaded() override;
    void Click() override;

    TNotifyEvent OnItemSelected;

private:
    void OptionClick(TMenuItem* item);
    void BuildOwnMenu();
    void UpdateArrow();
    TStringList FItems;
    bool FDropDownOnClick = false;
    bool FChangeCaptionOnSelect = true;
    int FItemIndex = -1;
    bool FLoading = false;
    QPointer<TPopupMenu> FDropDownMenu;
    TPopupMenu* FOwnMenu = nullptr;
    std::vector<TNotifyEvent> FSavedHandlers;
    TNotifyEvent FKeptClick;
};
