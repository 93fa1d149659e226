#pragma once

#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QToolButton>
#include <vector>

class TControlFieldLink;

// Data-aware controls: each shows one field of the current record of its DataSource's dataset and
// follows the record as it moves. Typing or choosing puts the dataset in edit mode (when the source's
// AutoEdit and the field allow it; otherwise the key is refused); what was entered reaches the field
// when the control is left, when the dataset posts, or at once for check boxes and combo choices.
//
//   auto* ed = new TDBEdit(form, "edName");
//   ed->SetDataSource(dsPaddocks);
//   ed->SetDataField("Pdk");

// The part every data-aware control shares: its source, its field and whether it may change it.
class TDBControl {
public:
    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* source);
    QString DataField() const;
    void SetDataField(const QString& field);
    TField* Field() const;
    // A read-only control shows the field but never changes it.
    bool DBReadOnly() const;
    void SetDBReadOnly(bool readOnly);
    // Writes what the control holds into the field now, if it holds anything new.
    void UpdateRecord();

protected:
    explicit TDBControl(TControl* control);
    virtual ~TDBControl();
    // Shows the field's value (also when the record moves).
    virtual void DataChange() = 0;
    // Writes the control's value into the field.
    virtual void UpdateData() = 0;
    virtual void EditingChange() {}
    // Puts the dataset in edit mode for a change a person is making; false refuses the change.
    bool BeginUserEdit();
    // Marks the control as holding a value not yet written.
    void MarkModified();
    // Leaves the control: writes the value; an invalid value keeps the focus there.
    bool ExitControl();
    TFieldDataLink& Link();

    bool FShowing = false;

private:
    friend class TControlFieldLink;
    bool FEnteringEdit = false;
    TControl* FControl;
    std::unique_ptr<TControlFieldLink> FLink;
};

// An edit of one field. It shows the field's display text, and its edit text while it has the focus.
class TDBEdit : public TEdit, public TDBControl {
public:
    explicit TDBEdit(QWidget* parent = nullptr, const QString& name = QString());
    QString ClassName() const override { return QStringLiteral("TDBEdit"); }
    bool ReadOnly() const { return DBReadOnly(); }
    void SetReadOnly(bool readOnly) { SetDBReadOnly(readOnly); }
    // Text set in code counts as typed: the dataset goes into edit mode when it can.
    void SetText(const QString& text) override;

protected:
    void DataChange() override;
    void UpdateData() override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

// A memo of one text field.
class TDBMemo : public TMemo, public TDBControl {
public:
    explicit TDBMemo(QWidget* parent = nullptr, const QString& name = QString());
    QString ClassName() const override { return QStringLiteral("TDBMemo"); }
    bool ReadOnly() const { return DBReadOnly(); }
    void SetReadOnly(bool readOnly) { SetDBReadOnly(readOnly); }
    void SetText(const QString& text) override;

protected:
    void DataChange() override;
    void UpdateData() override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

// A check box of one field. A Boolean field is checked when true (stored -1/0); another field is
// checked when its text is one of ValueChecked (several separated by ";"), unchecked when it is one
// of ValueUnchecked, and grey otherwise; a number field with the default values is checked when not 0.
// A person's click writes the field at once.
class TDBCheckBox : public TCheckBox, public TDBControl {
public:
    explicit TDBCheckBox(QWidget* parent = nullptr, const QString& name = QString(), const QString& caption = QString());
    QString ClassName() const override { return QStringLiteral("TDBCheckBox"); }
    QString ValueChecked() const { return FValueChecked; }
    void SetValueChecked(const QString& value);
    QString ValueUnchecked() const { return FValueUnchecked; }
    void SetValueUnchecked(const QString& value);
    bool ReadOnly() const { return DBReadOnly(); }
    void SetReadOnly(bool readOnly) { SetDBReadOnly(readOnly); }

protected:
    void DataChange() override;
    void UpdateData() override;
    void nextCheckState() override;

private:
    QString FValueChecked = QStringLiteral("True");
    QString FValueUnchecked = QStringLiteral("False");
};

// A combo box of one text field: the field holds the chosen item's text (or the typed text).
class TDBComboBox : public TComboBox, public TDBControl {
public:
    explicit TDBComboBox(QWidget* parent = nullptr, const QString& name = QString(), TComboBoxStyle style = csDropDown);
    QString ClassName() const override { return QStringLiteral("TDBComboBox"); }
    bool ReadOnly() const { return DBReadOnly(); }
    void SetReadOnly(bool readOnly) { SetDBReadOnly(readOnly); }

protected:
    void DataChange() override;
    void UpdateData() override;
    void Select() override;
    void Change() override;
    void ItemsChanged() override { DataChange(); }
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // The field's value as the item it selects, and the value an item stores.
    virtual int IndexOfFieldValue(const QString& value) const;
    virtual QString ItemValue(int index) const;
};

// The combo box with display/value pairs: with MapList each item is the display text, a TAB and the
// value; the box shows display texts and the field (or Value) holds values. After changing Items call
// ApplyList. Without MapList it is a plain data-aware combo.
class TwwDBComboBox : public TDBComboBox {
public:
    explicit TwwDBComboBox(QWidget* parent = nullptr, const QString& name = QString());
    QString ClassName() const override { return QStringLiteral("TwwDBComboBox"); }
    bool MapList() const { return FMapList; }
    void SetMapList(bool mapList);
    // Brings the shown items and the selection in step with Items and the field.
    void ApplyList();
    // The value of the chosen item (its value part with MapList); setting it chooses the item.
    QString Value() const;
    void SetValue(const QString& value);
    // The display text of a value and the value of a display text (empty when not in the list).
    QString DisplayOfValue(const QString& value) const;
    QString ValueOfDisplay(const QString& display) const;
    // The display part of an item.
    QString DisplayText(int index) const;
    QString Text() const override;
    bool AllowClearKey() const { return FAllowClearKey; }
    void SetAllowClearKey(bool allow) { FAllowClearKey = allow; }

protected:
    int IndexOfFieldValue(const QString& value) const override;
    QString ItemValue(int index) const override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool FMapList = false;
    bool FAllowClearKey = false;
};

// A drop-down list of the records of ListSource: it shows ListField and stores KeyField's value in
// DataField (or only in KeyValue when it has no DataSource).
class TDBLookupComboBox : public TComboBox, public TDBControl {
public:
    explicit TDBLookupComboBox(QWidget* parent = nullptr, const QString& name = QString());
    ~TDBLookupComboBox() override;
    QString ClassName() const override { return QStringLiteral("TDBLookupComboBox"); }
    TDataSource* ListSource() const;
    void SetListSource(TDataSource* source);
    QString KeyField() const { return FKeyField; }
    void SetKeyField(const QString& field);
    // The shown field; with several names separated by ";" the first is shown.
    QString ListField() const { return FListField; }
    void SetListField(const QString& field);
    Variant KeyValue() const { return FKeyValue; }
    void SetKeyValue(const Variant& value);
    bool ReadOnly() const { return DBReadOnly(); }
    void SetReadOnly(bool readOnly) { SetDBReadOnly(readOnly); }
    // Reads the list again from ListSource's dataset.
    void RebuildList();

protected:
    void DataChange() override;
    void UpdateData() override;
    void Select() override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ShowKey();
    std::unique_ptr<TCallbackDataLink> FListLink;
    QString FKeyField;
    QString FListField;
    Variant FKeyValue;
    std::vector<Variant> FKeys;
};

// A label showing a field's display text.
class TDBText : public TLabel, public TDBControl {
public:
    explicit TDBText(QWidget* parent = nullptr, const QString& name = QString());
    QString ClassName() const override { return QStringLiteral("TDBText"); }

protected:
    void DataChange() override;
    void UpdateData() override {}
};

enum TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
using TNavButtonSet = unsigned; // bit (1 << TNavigateBtn)
constexpr TNavButtonSet NavAllButtons = 0x3FF;
using TNavClickEvent = std::function<void(TObject* Sender, TNavigateBtn Button)>;

// Buttons that move through the records of a data source and insert, delete, edit, post, cancel and
// refresh them. A deletion asks "Delete record?" first when ConfirmDelete is on.
class TDBNavigator : public QWidget, public TControl {
public:
    explicit TDBNavigator(QWidget* parent = nullptr, const QString& name = QString());
    ~TDBNavigator() override;
    QString ClassName() const override { return QStringLiteral("TDBNavigator"); }
    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* source);
    TNavButtonSet VisibleButtons() const { return FVisible; }
    void SetVisibleButtons(TNavButtonSet buttons);
    bool ConfirmDelete() const { return FConfirmDelete; }
    void SetConfirmDelete(bool confirm) { FConfirmDelete = confirm; }
    // Does what the button does, as a click on it.
    void BtnClick(TNavigateBtn button);
    QToolButton* Button(TNavigateBtn button) const { return FButtons[button]; }
    bool ButtonEnabled(TNavigateBtn button) const;
    // The buttons' hints, in button order (First, Prior, Next, Last, Insert, Delete, Edit, Post,
    // Cancel, Refresh); a button past the end of the list keeps its own hint.
    QStringList Hints() const;
    void SetHints(const QStringList& hints);

    TNavClickEvent BeforeAction;
    TNavClickEvent OnNavClick;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool ClickOnMouseUp() const override { return false; }

private:
    void UpdateButtons();
    void Arrange();
    std::unique_ptr<TCallbackDataLink> FLink;
    QToolButton* FButtons[10];
    TNavButtonSet FVisible = NavAllButtons;
    bool FConfirmDelete = true;
};
