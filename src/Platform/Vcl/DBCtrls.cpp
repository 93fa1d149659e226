/*
 * Ties controls to fields of a data set. A field change arrives through the control's link and
 * ends in DataChange, which shows it; a person's change first passes BeginUserEdit, is marked with
 * MarkModified and goes back to the field in UpdateData. Edits and memos write when the focus
 * leaves them, while check boxes and list choices write at once. FShowing and FChanging are set
 * while a control changes its own display, and the text and combo box handlers test FShowing so as
 * not to take that for typing. The lookup combo box has a second link for the data set that fills
 * its list, and the navigator uses a link to the data set as a whole, not to a field.
 */
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Data/DataErrors.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/StringsModel.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>

// The link of a data-aware control: it tells the control about the field and asks it for the value.
class TControlFieldLink : public TFieldDataLink {
public:
    // The owner is still being constructed when this runs, so the pointer is stored and not used.
    explicit TControlFieldLink(TDBControl* owner) : FOwner(owner) {}
    void FocusControl(TField* field) override
    {
        // Requests for another field are ignored, and so are those that come while the control
        // cannot take the focus.
        if (field && field == Field() && FOwner->FControl->CanFocus())
            FOwner->FControl->SetFocus();
    }

private:
    TDBControl* FOwner;
};

namespace {

// Keys that change the text of an edit.
bool ChangesText(QKeyEvent* e)
{
    // The standard shortcuts are asked for first because the modifier test further down would
    // reject them: Ctrl+V is a change, while Ctrl+C falls through and is not.
    if (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Undo)
        || e->matches(QKeySequence::Redo) || e->matches(QKeySequence::Delete) || e->matches(QKeySequence::DeleteEndOfWord)
        || e->matches(QKeySequence::DeleteStartOfWord))
        return true;
    // These two count whatever modifiers are held, so they too must be tested before the
    // modifiers.
    if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete)
        return true;
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QString t = e->text();
    // Arrow keys carry no text and Enter carries a control character, so neither counts as a
    // change; a memo therefore tests Enter itself.
    return !t.isEmpty() && t.at(0).unicode() >= 32 && t.at(0) != QChar(127);
}

// Without a field the answer is false, so callers may pass the result of Field() directly.
bool IsNumericField(const TField* f)
{
    return f && (IsIntegerType(f->DataType()) || IsFloatType(f->DataType()));
}

// Compares a key of the list with the wanted one, whose types may differ. A null matches nothing,
// not even another null, so an empty key never selects a row.
bool SameKey(const Variant& a, const Variant& b)
{
    if (VarIsNull(a) || VarIsNull(b))
        return false;
    bool okA = false, okB = false;
    const double da = a.toDouble(&okA), db = b.toDouble(&okB);
    // Numbers compare by value, so an integer 5 equals a floating-point 5.0. If either side is a
    // string the texts are compared instead, which keeps the codes "01" and "1" apart but lets
    // "a1" match "A1".
    if (okA && okB && a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString)
        return da == db;
    return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// TDBControl

TDBControl::TDBControl(TControl* control)
    : FControl(control), FLink(std::make_unique<TControlFieldLink>(this))
{
    // These handlers end in the derived control's own methods, which cannot run before its
    // constructor does. That is why constructors such as TDBEdit's call DataChange themselves at
    // their end.
    FLink->OnDataChange = [this] {
        if (!FEnteringEdit) // going into edit mode changes no value; the control keeps what is typed
            DataChange();
    };
    FLink->OnUpdateData = [this] { UpdateData(); };
    FLink->OnEditingChange = [this] { EditingChange(); };
}

TDBControl::~TDBControl()
{
    // The derived control is already destroyed here. The handlers go first, so that detaching the
    // source cannot call back into methods that no longer exist.
    FLink->OnDataChange = nullptr;
    FLink->OnUpdateData = nullptr;
    FLink->OnEditingChange = nullptr;
    FLink->OnActiveChange = nullptr;
    FLink->SetDataSource(nullptr);
}

TDataSource* TDBControl::DataSource() const { return FLink->DataSource(); }
// DataChange is called here as well because the look can depend on the source alone: an edit
// without a field is read-only with a source and writable without one.
void TDBControl::SetDataSource(TDataSource* source) { FLink->SetDataSource(source); DataChange(); }
QString TDBControl::DataField() const { return FLink->FieldName(); }
void TDBControl::SetDataField(const QString& field) { FLink->SetFieldName(field); }
TField* TDBControl::Field() const { return FLink->Field(); }
bool TDBControl::DBReadOnly() const { return FLink->ReadOnly(); }

void TDBControl::SetDBReadOnly(bool readOnly)
{
    FLink->SetReadOnly(readOnly);
    // DataChange is where edits and memos take over the read-only state, so it has to run again.
    DataChange();
}

void TDBControl::UpdateRecord() { FLink->UpdateRecord(); }
TFieldDataLink& TDBControl::Link() { return *FLink; }

// The gate a person's change passes before it may stand. False means that the link forbids changes
// or that edit mode was not entered; an exception on the way is reported here and becomes false
// too, so callers need only test the result and drop the change.
bool TDBControl::BeginUserEdit()
{
    if (!FLink->CanModify())
        return false;
    if (FLink->Editing())
        return true;
    // Both ways out of this block must clear the flag: left set, it would make the control ignore
    // later data changes.
    FEnteringEdit = true;
    bool editing = false;
    try {
        editing = FLink->Edit();
    } catch (...) {
        // Cleared before the error is reported, so that data changes arriving in the meantime are
        // shown again.
        FEnteringEdit = false;
        HandleEventException(FControl);
        return false;
    }
    FEnteringEdit = false;
    return editing;
}

void TDBControl::MarkModified()
{
    FLink->SetModified();
}

// Writes the pending value as the focus leaves. If that raises, the control takes the focus back,
// the error is reported and false is returned; the callers then skip the base class's focus-out
// handling.
bool TDBControl::ExitControl()
{
    try {
        FLink->UpdateRecord();
        return true;
    } catch (...) {
        if (FControl->CanFocus())
            FControl->Widget()->setFocus(Qt::OtherFocusReason);
        HandleEventException(FControl);
        return false;
    }
}

// ---------------------------------------------------------------------------------------------------
// TDBEdit

TDBEdit::TDBEdit(QWidget* parent, const QString& name)
    : TEdit(parent, name), TDBControl(this)
{
    // Qt emits textEdited for a person's edits and not for text set by code.
    QObject::connect(this, &QLineEdit::textEdited, [this] {
        if (FShowing)
            return;
        if (!Link().Editing()) {
            // A change that did not come through a key (pasted with the mouse): edit mode first.
            const QString typed = text();
            // Setting the text moves the cursor to its end, so the position is kept and put back.
            const int pos = cursorPosition();
            if (!BeginUserEdit()) {
                Link().Reset();
                return;
            }
            FShowing = true;
            QLineEdit::setText(typed);
            setCursorPosition(pos);
            FShowing = false;
        }
        MarkModified();
    });
    DataChange();
}

// With a field, text set by code is treated as an edit: it needs edit mode, does nothing when that
// is refused, and is marked as a change. Without a field this is a plain edit.
void TDBEdit::SetText(const QString& text)
{
    if (!Field()) {
        TEdit::SetText(text);
        return;
    }
    if (!BeginUserEdit())
        return;
    TEdit::SetText(text);
    // The textEdited handler does not see text set by code, so the change is marked here.
    MarkModified();
}

void TDBEdit::DataChange()
{
    TField* f = Field();
    FShowing = true;
    if (!f) {
        QLineEdit::setText(QString());
        // With a source but no field there is nowhere to write to, so typing is blocked; with
        // neither, the edit stays usable as a plain one.
        setReadOnly(DataSource() != nullptr);
    } else {
        // Setting the length sets the text again: only a length that changes is set.
        const int length = IsStringType(f->DataType()) && f->Size() > 0 && !f->IsBlob() ? f->Size() : 32767;
        // A string field of size 20 allows 20 characters. Numbers, blobs and strings without a
        // size get 32767, the limit a QLineEdit starts with.
        if (maxLength() != length)
            setMaxLength(length);
        setAlignment(AlignmentToQt(f->Alignment()));
        // The focused edit shows the field's editing text, otherwise its formatted display text.
        // The focus handlers call DataChange to switch between the two.
        const bool editText = hasFocus() && Link().CanModify();
        QLineEdit::setText(editText ? f->Text() : f->DisplayText());
        setReadOnly(!Link().CanModify());
        setModified(false);
    }
    FShowing = false;
}

void TDBEdit::UpdateData()
{
    if (TField* f = Field())
        f->SetText(text());
}

void TDBEdit::keyPressEvent(QKeyEvent* event)
{
    // Escape is consumed only while there is a change to drop; otherwise it goes on to TEdit like
    // other keys.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && Link().Modified()) {
        Link().Reset();
        selectAll();
        return;
    }
    // Edit mode is entered before the key reaches the edit, so the text cannot change ahead of the
    // data set. A refused key is swallowed with a beep.
    if (Field() && ChangesText(event) && !BeginUserEdit()) {
        QApplication::beep();
        return;
    }
    TEdit::keyPressEvent(event);
}

void TDBEdit::focusInEvent(QFocusEvent* event)
{
    TEdit::focusInEvent(event);
    // The base class has run and the edit has the focus, so DataChange picks the editing text. A
    // pending change is left alone, for instance when the focus comes back after a failed write.
    if (!Link().Modified() && Field())
        DataChange();
}

void TDBEdit::focusOutEvent(QFocusEvent* event)
{
    // A popup menu or a switch to another window is not leaving the edit, so the value stays
    // pending.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) {
        if (!ExitControl())
            return;
        // The focus is already gone, so this goes back to the display text once nothing is
        // pending.
        if (!Link().Modified())
            DataChange();
    }
    TEdit::focusOutEvent(event);
}

// ---------------------------------------------------------------------------------------------------
// TDBMemo

TDBMemo::TDBMemo(QWidget* parent, const QString& name)
    : TMemo(parent, name), TDBControl(this)
{
    // Unlike textEdited, textChanged also fires for text set by code. Without the FShowing test,
    // showing a record would count as typing in it.
    QObject::connect(this, &QPlainTextEdit::textChanged, [this] {
        if (FShowing)
            return;
        if (!Link().Editing() && Field()) {
            const QString typed = toPlainText();
            if (!BeginUserEdit()) {
                Link().Reset();
                return;
            }
            FShowing = true;
            // Replacing the text resets the cursor, so it is put at the end, and FShowing keeps
            // this handler from running on its own change.
            setPlainText(typed);
            moveCursor(QTextCursor::End);
            FShowing = false;
        }
        MarkModified();
    });
    DataChange();
}

void TDBMemo::SetText(const QString& text)
{
    if (Field() && !BeginUserEdit())
        return;
    // No mark is needed here: the changed text fires textChanged, whose handler marks it.
    TMemo::SetText(text);
}

void TDBMemo::DataChange()
{
    TField* f = Field();
    FShowing = true;
    // The base class's method is named because the memo's own SetText would start an edit. The
    // plain value is shown with or without the focus, so the memo needs no refresh when the focus
    // moves.
    TMemo::SetText(f ? f->AsString() : QString());
    setReadOnly(f ? !Link().CanModify() : DataSource() != nullptr);
    FShowing = false;
}

void TDBMemo::UpdateData()
{
    if (TField* f = Field())
        f->SetAsString(toPlainText());
}

void TDBMemo::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && Link().Modified()) {
        Link().Reset();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter matters only where it inserts a line, which is when WantReturns is set.
    if (Field() && (ChangesText(event) || (enter && WantReturns())) && !BeginUserEdit()) {
        QApplication::beep();
        return;
    }
    TMemo::keyPressEvent(event);
}

void TDBMemo::focusOutEvent(QFocusEvent* event)
{
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        if (!ExitControl())
            return;
    TMemo::focusOutEvent(event);
}

// ---------------------------------------------------------------------------------------------------
// TDBCheckBox

TDBCheckBox::TDBCheckBox(QWidget* parent, const QString& name, const QString& caption)
    : TCheckBox(parent, name, caption), TDBControl(this)
{
    DataChange();
}

void TDBCheckBox::SetValueChecked(const QString& value)
{
    // May hold several values separated by semicolons: with "Y;1" either one shows as checked, and
    // the first, "Y", is what gets written.
    FValueChecked = value;
    DataChange();
}

void TDBCheckBox::SetValueUnchecked(const QString& value)
{
    FValueUnchecked = value;
    DataChange();
}

namespace {

// Tells whether the pair is True and False in any case. A numeric field is then read as zero or
// nonzero instead of being looked up as text.
bool DefaultBooleanValues(const QString& checked, const QString& unchecked)
{
    return checked.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
           && unchecked.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0;
}

// Compares whole entries without regard to case. Spaces are not trimmed: in "Y; J" the second
// entry is " J" and does not match "J".
bool InValueList(const QString& list, const QString& text)
{
    for (const QString& v : list.split(QLatin1Char(';')))
        if (v.compare(text, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

void TDBCheckBox::DataChange()
{
    TField* f = Field();
    Qt::CheckState state = Qt::Unchecked;
    if (f) {
        // The order matters: null comes before the typed readings, and the lists come last. With
        // "Y;1" and "N;0" a text field holding "y" is checked, "0" is unchecked, and "X", found in
        // neither list, is grey.
        if (f->IsNull())
            state = Qt::PartiallyChecked;
        else if (f->DataType() == ftBoolean)
            state = f->AsBoolean() ? Qt::Checked : Qt::Unchecked;
        else if (IsNumericField(f) && DefaultBooleanValues(FValueChecked, FValueUnchecked))
            state = f->AsFloat() != 0 ? Qt::Checked : Qt::Unchecked;
        else if (InValueList(FValueChecked, f->Text()))
            state = Qt::Checked;
        else if (InValueList(FValueUnchecked, f->Text()))
            state = Qt::Unchecked;
        else
            state = Qt::PartiallyChecked;
    }
    FShowing = true;
    // Grey can be shown for a null or unlisted value even where a person may not choose it; the
    // third state is withdrawn again with the next value that is not grey.
    setTristate(AllowGrayed() || state == Qt::PartiallyChecked);
    setCheckState(state);
    FShowing = false;
}

void TDBCheckBox::UpdateData()
{
    TField* f = Field();
    if (!f)
        return;
    const Qt::CheckState s = checkState();
    // Grey is written as null, the counterpart of how DataChange shows null.
    if (s == Qt::PartiallyChecked) {
        f->Clear();
        return;
    }
    const bool on = s == Qt::Checked;
    if (f->DataType() == ftBoolean)
        f->SetAsBoolean(on);
    else if (IsNumericField(f) && DefaultBooleanValues(FValueChecked, FValueUnchecked))
        f->SetAsInteger(on ? -1 : 0);
    else
        f->SetText((on ? FValueChecked : FValueUnchecked).section(QLatin1Char(';'), 0, 0));
}

// Qt calls this for a click in place of its own cycle. Edit mode comes first, so that a refused
// click leaves the state as it was.
void TDBCheckBox::nextCheckState()
{
    if (ReadOnly() || (Field() && !BeginUserEdit())) {
        if (Field())
            QApplication::beep();
        return;
    }
    // Unchecked goes to grey when grey is allowed, grey to checked, checked to unchecked.
    const Qt::CheckState s = checkState();
    const Qt::CheckState next = s == Qt::Checked                       ? Qt::Unchecked
                                : s == Qt::Unchecked && AllowGrayed() ? Qt::PartiallyChecked
                                                                      : Qt::Checked;
    setTristate(AllowGrayed() || next == Qt::PartiallyChecked);
    setCheckState(next);
    if (!Field())
        return;
    // The new state is written at once instead of when the focus leaves. If the field refuses it,
    // the error is reported and the link is reset.
    MarkModified();
    try {
        UpdateRecord();
    } catch (...) {
        HandleEventException(this);
        Link().Reset();
    }
}

// ---------------------------------------------------------------------------------------------------
// TDBComboBox, TwwDBComboBox

TDBComboBox::TDBComboBox(QWidget* parent, const QString& name, TComboBoxStyle style)
    : TComboBox(parent, name, style), TDBControl(this)
{
    DataChange();
}

// The first item equal to the value wins, in any case; -1 means none. This and ItemValue are the
// two directions between field value and item, and TwwDBComboBox has its own pair for items that
// show one text and store another.
int TDBComboBox::IndexOfFieldValue(const QString& value) const
{
    for (int i = 0; i < Items().Count(); ++i)
        if (Items().Strings(i).compare(value, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TDBComboBox::ItemValue(int index) const
{
    return index >= 0 && index < Items().Count() ? Items().Strings(index) : QString();
}

void TDBComboBox::DataChange()
{
    TField* f = Field();
    const QString value = f ? f->Text() : QString();
    FShowing = true;
    // The old flag is put back rather than cleared, so a call made inside an outer change does not
    // end that change's protection.
    const bool wasChanging = FChanging;
    FChanging = true;
    const int i = f ? IndexOfFieldValue(value) : -1;
    SetItemIndex(i);
    // A value that is not in the list still appears as text in an editable box; a list-only box
    // shows no choice.
    if (isEditable())
        setEditText(i >= 0 ? itemText(i) : value);
    FChanging = wasChanging;
    FShowing = false;
}

void TDBComboBox::UpdateData()
{
    TField* f = Field();
    if (!f)
        return;
    // In an editable box the typed text decides. The selected item counts only while its text is
    // still the one shown; otherwise the items are searched by the trimmed text.
    const int i = ItemIndex();
    if (isEditable()) {
        const QString typed = currentText();
        int match = i >= 0 && itemText(i) == typed ? i : -1;
        // A name typed as the list spells it, in any case, is that item.
        for (int k = 0; match < 0 && k < count(); ++k)
            if (itemText(k).compare(typed.trimmed(), Qt::CaseInsensitive) == 0)
                match = k;
        // With a mapped item "Open", tab, "1", typing "open " writes "1". Text matching no item is
        // stored as typed only if the list is unmapped and the field is not numeric.
        const auto* mapped = dynamic_cast<const TwwDBComboBox*>(this);
        if (match >= 0)
            f->SetText(ItemValue(match));
        else if (typed.isEmpty())
            f->Clear();
        else if ((mapped && mapped->MapList()) || IsIntegerType(f->DataType()) || IsFloatType(f->DataType()))
            // The list holds the names of values: a name not in it is no value.
            throw EDatabaseError(QStringLiteral("Please choose a %1 from the list: \"%2\" is not one of them.")
                                     .arg(f->DisplayLabel().replace(QLatin1Char('~'), QLatin1Char(' ')).simplified(), typed.trimmed()));
        else
            f->SetText(typed);
    } else if (i >= 0) {
        f->SetText(ItemValue(i));
    } else {
        f->Clear();
    }
}

void TDBComboBox::Select()
{
    if (Field()) {
        // Read before edit mode is entered and set again after it, so the switch cannot lose the
        // choice.
        const int chosen = ItemIndex();
        if (!BeginUserEdit()) {
            QApplication::beep();
            DataChange();
            return;
        }
        SetItemIndex(chosen);
        MarkModified();
        // UpdateData reads the selected item, so the selection has to be in place by now. The base
        // class follows last, when the write is done.
        UpdateRecord();
    }
    TComboBox::Select();
}

void TDBComboBox::Change()
{
    // Changes made by DataChange are not a person's and must not mark the field.
    if (!FShowing && Field()) {
        if (!Link().Editing()) {
            const QString typed = currentText();
            if (!BeginUserEdit()) {
                DataChange();
                return;
            }
            setEditText(typed);
        }
        // Typing is only marked here; it is written when the focus leaves or an item is selected.
        MarkModified();
    }
    TComboBox::Change();
}

void TDBComboBox::keyPressEvent(QKeyEvent* event)
{
    // A list-only box needs no test here, since its choices pass through Select.
    if (Field() && isEditable() && ChangesText(event) && !BeginUserEdit()) {
        QApplication::beep();
        return;
    }
    TComboBox::keyPressEvent(event);
}

void TDBComboBox::focusOutEvent(QFocusEvent* event)
{
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        if (!ExitControl())
            return;
    TComboBox::focusOutEvent(event);
}

TwwDBComboBox::TwwDBComboBox(QWidget* parent, const QString& name)
    : TDBComboBox(parent, name, csDropDownList)
{
    // The items keep both name and value; only the text drawn for a row is cut down. The cast
    // needs the combo box's model to be a TStringsModel.
    static_cast<TStringsModel*>(model())->DisplayText = [this](int row) { return DisplayText(row); };
}

void TwwDBComboBox::SetMapList(bool mapList)
{
    FMapList = mapList;
    ApplyList();
}

void TwwDBComboBox::ApplyList()
{
    // The shown texts depend on FMapList, so the model is reset before the field's item is looked
    // up again.
    static_cast<TStringsModel*>(model())->Reset();
    if (Field())
        DataChange();
}

QString TwwDBComboBox::DisplayText(int index) const
{
    if (index < 0 || index >= Items().Count())
        return QString();
    const QString& item = Items().Strings(index);
    // A mapped item "Open", tab, "O" shows "Open"; ItemValue gives "O" for it.
    return FMapList ? item.section(QLatin1Char('\t'), 0, 0) : item;
}

QString TwwDBComboBox::ItemValue(int index) const
{
    if (index < 0 || index >= Items().Count())
        return QString();
    const QString& item = Items().Strings(index);
    if (!FMapList)
        return item;
    const int tab = item.indexOf(QLatin1Char('\t'));
    // An item without a tab is its own value. Only the first tab separates, so further tabs stay
    // part of the value.
    return tab < 0 ? item : item.mid(tab + 1);
}

int TwwDBComboBox::IndexOfFieldValue(const QString& value) const
{
    for (int i = 0; i < Items().Count(); ++i)
        if (ItemValue(i).compare(value, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TwwDBComboBox::DisplayOfValue(const QString& value) const
{
    const int i = IndexOfFieldValue(value);
    return i >= 0 ? DisplayText(i) : QString();
}

QString TwwDBComboBox::ValueOfDisplay(const QString& display) const
{
    for (int i = 0; i < Items().Count(); ++i)
        if (DisplayText(i).compare(display, Qt::CaseInsensitive) == 0)
            return ItemValue(i);
    return QString();
}

QString TwwDBComboBox::Value() const
{
    const int i = ItemIndex();
    // The selected item is preferred while its name is still shown, which keeps two items with the
    // same name apart.
    if (i >= 0 && (!isEditable() || currentText() == DisplayText(i)))
        return ItemValue(i);
    if (!isEditable())
        return QString();
    const QString v = ValueOfDisplay(currentText());
    // An empty result means that no item has this name or that its value is empty; either way the
    // typed text is the answer.
    return v.isEmpty() ? currentText() : v;
}

void TwwDBComboBox::SetValue(const QString& value)
{
    const int i = IndexOfFieldValue(value);
    SetItemIndex(i);
    if (isEditable())
        setEditText(i >= 0 ? DisplayText(i) : value);
}

QString TwwDBComboBox::Text() const
{
    if (isEditable())
        return currentText();
    return DisplayText(ItemIndex());
}

void TwwDBComboBox::keyPressEvent(QKeyEvent* event)
{
    // On a list-only box Delete and Backspace can take the choice away; in an editable one they
    // edit the text.
    if (FAllowClearKey && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && !isEditable()) {
        if (Field()) {
            if (!BeginUserEdit())
                return;
            // Emptied after edit mode is entered and before the write: UpdateData finds no item
            // and clears the field to null.
            SetItemIndex(-1);
            MarkModified();
            UpdateRecord();
        } else {
            SetItemIndex(-1);
        }
        Change();
        return;
    }
    TDBComboBox::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------------
// TDBLookupComboBox

TDBLookupComboBox::TDBLookupComboBox(QWidget* parent, const QString& name)
    : TComboBox(parent, name), TDBControl(this), FListLink(std::make_unique<TCallbackDataLink>())
{
    SetStyle(csDropDownList);
    // This link watches the data set that supplies the list, apart from the field's own link.
    // Whatever changes there, the list is built anew.
    FListLink->OnActiveChanged = [this] { RebuildList(); };
    FListLink->OnDataSetChanged = [this] { RebuildList(); };
    FListLink->OnLayoutChanged = [this] { RebuildList(); };
    FListLink->OnRecordChanged = [this](TField*) { RebuildList(); };
}

TDBLookupComboBox::~TDBLookupComboBox()
{
    // Cleared first, so that detaching the source does not rebuild the list of a control being
    // destroyed.
    FListLink->OnActiveChanged = nullptr;
    FListLink->OnDataSetChanged = nullptr;
    FListLink->OnLayoutChanged = nullptr;
    FListLink->OnRecordChanged = nullptr;
    FListLink->SetDataSource(nullptr);
}

TDataSource* TDBLookupComboBox::ListSource() const { return FListLink->DataSource(); }

void TDBLookupComboBox::SetListSource(TDataSource* source)
{
    FListLink->SetDataSource(source);
    RebuildList();
}

void TDBLookupComboBox::SetKeyField(const QString& field)
{
    // Source, key field and list field can be set in any order: each setter rebuilds, and the list
    // stays empty until the three fit together.
    FKeyField = field;
    RebuildList();
}

void TDBLookupComboBox::SetListField(const QString& field)
{
    FListField = field;
    RebuildList();
}

void TDBLookupComboBox::SetKeyValue(const Variant& value)
{
    // The key is kept even when no row has it, and its row is selected once a rebuilt list
    // contains it.
    FKeyValue = value;
    ShowKey();
}

void TDBLookupComboBox::RebuildList()
{
    // FKeys runs parallel to the items: entry i is the key of item i, so both are emptied and
    // filled together.
    FKeys.clear();
    Items().BeginUpdate();
    Items().Clear();
    TDataSet* ds = FListLink->Active() ? FListLink->DataSet() : nullptr;
    // Of several names, as in "Name;City", only the first is listed.
    const QString listName = FListField.section(QLatin1Char(';'), 0, 0).trimmed();
    TField* keyF = ds && !FKeyField.isEmpty() ? ds->FindField(FKeyField) : nullptr;
    TField* listF = ds && !listName.isEmpty() ? ds->FindField(listName) : nullptr;
    if (keyF && listF) {
        // Rows are read by number, without stepping this data set from record to record.
        const int rows = ds->RowCount();
        FKeys.reserve(size_t(rows));
        for (int r = 0; r < rows; ++r) {
            Items().Add(ds->RowDisplayText(r, listF));
            FKeys.push_back(ds->RowValue(r, keyF));
        }
    }
    Items().EndUpdate();
    // Rows may have moved, so the item is looked up again by key.
    ShowKey();
}

void TDBLookupComboBox::ShowKey()
{
    int found = -1;
    for (size_t i = 0; i < FKeys.size(); ++i)
        if (SameKey(FKeys[i], FKeyValue)) {
            found = int(i);
            break;
        }
    const bool wasChanging = FChanging;
    FChanging = true;
    SetItemIndex(found);
    FChanging = wasChanging;
}

void TDBLookupComboBox::DataChange()
{
    // A field decides the key, and a source without a field means null. With neither, the box is
    // unbound and keeps the key given through SetKeyValue.
    if (TField* f = Field())
        FKeyValue = f->IsNull() ? Variant() : f->Value();
    else if (DataSource())
        FKeyValue = Variant();
    ShowKey();
}

void TDBLookupComboBox::UpdateData()
{
    // The key is written, not the selected item, so a value the list does not contain is not lost.
    if (TField* f = Field()) {
        if (VarIsNull(FKeyValue))
            f->Clear();
        else
            f->SetValue(FKeyValue);
    }
}

void TDBLookupComboBox::Select()
{
    const int i = ItemIndex();
    if (Field()) {
        if (!BeginUserEdit()) {
            QApplication::beep();
            DataChange();
            return;
        }
        // Set after edit mode and before UpdateRecord, which has UpdateData write this key. An
        // index outside the list gives null.
        FKeyValue = i >= 0 && size_t(i) < FKeys.size() ? FKeys[size_t(i)] : Variant();
        ShowKey();
        MarkModified();
        UpdateRecord();
    } else {
        FKeyValue = i >= 0 && size_t(i) < FKeys.size() ? FKeys[size_t(i)] : Variant();
    }
    TComboBox::Select();
}

void TDBLookupComboBox::focusOutEvent(QFocusEvent* event)
{
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        if (!ExitControl())
            return;
    TComboBox::focusOutEvent(event);
}

// ---------------------------------------------------------------------------------------------------
// TDBText

TDBText::TDBText(QWidget* parent, const QString& name)
    : TLabel(parent, name), TDBControl(this)
{
    // An ampersand in the data, as in "Salt & Pepper", is text and not a shortcut mark.
    SetShowAccelChar(false);
    DataChange();
}

void TDBText::DataChange()
{
    TField* f = Field();
    SetCaption(f ? f->DisplayText() : QString());
}

// ---------------------------------------------------------------------------------------------------
// TDBNavigator

TDBNavigator::TDBNavigator(QWidget* parent, const QString& name)
    : QWidget(ClientOf(parent)), TControl(this), FLink(std::make_unique<TCallbackDataLink>())
{
    SetName(name);
    // These arrays, the button numbers of TNavigateBtn, the table in UpdateButtons and the bits of
    // FVisible share one order; a change to one must be made in the others.
    static const char* const names[] = {"First", "Prior", "Next", "Last", "Insert", "Delete", "Edit", "Post", "Cancel", "Refresh"};
    static const char* const glyphs[] = {"|<", "<", ">", ">|", "+", "-", "^", "\u2713", "x", "\u21bb"};
    static const char* const hints[] = {"First record", "Prior record", "Next record", "Last record", "Insert record",
                                        "Delete record", "Edit record", "Post edit", "Cancel edit", "Refresh data"};
    for (int i = 0; i < 10; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("bt%1").arg(QLatin1String(names[i])));
        b->setText(QString::fromUtf8(glyphs[i]));
        b->setToolTip(QString::fromLatin1(hints[i]));
        // Pressing a button leaves the focus in the current edit, so the press alone does not run
        // that edit's focusOutEvent.
        b->setFocusPolicy(Qt::NoFocus);
        const auto button = TNavigateBtn(i);
        // A failing action, such as a refused Post, must not throw through Qt's signal code.
        QObject::connect(b, &QToolButton::clicked, this, [this, button] { SafeEvent(this, [this, button] { BtnClick(button); }); });
        FButtons[i] = b;
    }
    FLink->OnActiveChanged = [this] { UpdateButtons(); };
    FLink->OnEditingChanged = [this] { UpdateButtons(); };
    FLink->OnDataSetChanged = [this] { UpdateButtons(); };
    FLink->OnDataSetScrolled = [this](int) { UpdateButtons(); };
    resize(240, 25);
    UpdateButtons();
}

QStringList TDBNavigator::Hints() const
{
    QStringList hints;
    for (QToolButton* b : FButtons)
        hints << b->toolTip();
    return hints;
}

void TDBNavigator::SetHints(const QStringList& hints)
{
    // A shorter list leaves the remaining hints as they are; extra entries are ignored.
    for (int i = 0; i < 10 && i < hints.size(); ++i)
        FButtons[i]->setToolTip(hints[i]);
}

TDBNavigator::~TDBNavigator()
{
    FLink->OnActiveChanged = nullptr;
    FLink->OnEditingChanged = nullptr;
    FLink->OnDataSetChanged = nullptr;
    FLink->OnDataSetScrolled = nullptr;
    FLink->SetDataSource(nullptr);
}

TDataSource* TDBNavigator::DataSource() const { return FLink->DataSource(); }

void TDBNavigator::SetDataSource(TDataSource* source)
{
    FLink->SetDataSource(source);
    UpdateButtons();
}

void TDBNavigator::SetVisibleButtons(TNavButtonSet buttons)
{
    FVisible = buttons;
    Arrange();
}

bool TDBNavigator::ButtonEnabled(TNavigateBtn button) const
{
    return FButtons[button]->isEnabled();
}

void TDBNavigator::UpdateButtons()
{
    TDataSet* ds = FLink->Active() ? FLink->DataSet() : nullptr;
    const bool active = ds != nullptr;
    const bool editing = active && (ds->State() == dsEdit || ds->State() == dsInsert);
    // True only with a data set, so the IsEmpty calls in the table are never reached with a null
    // pointer.
    const bool canModify = active && ds->CanModify();
    const bool bof = active && ds->Bof();
    const bool eof = active && ds->Eof();
    // In button order. On the first of several changeable records, while browsing, First, Prior,
    // Post and Cancel are off and the other six on.
    const bool enabled[] = {active && !bof,
                            active && !bof,
                            active && !eof,
                            active && !eof,
                            canModify,
                            canModify && !ds->IsEmpty(),
                            canModify && !editing && !ds->IsEmpty(),
                            editing,
                            editing,
                            active && !editing};
    for (int i = 0; i < 10; ++i)
        FButtons[i]->setEnabled(enabled[i]);
    Arrange();
}

void TDBNavigator::Arrange()
{
    int count = 0;
    for (int i = 0; i < 10; ++i)
        if (FVisible & (1u << i))
            ++count;
    // The visible buttons share the width equally, rounded down: 240 pixels give ten buttons 24
    // each, and seven 34 each with 2 left over. The test avoids dividing by zero when none is
    // visible.
    const int w = count ? width() / count : 0;
    int x = 0;
    for (int i = 0; i < 10; ++i) {
        const bool show = FVisible & (1u << i);
        FButtons[i]->setVisible(show);
        if (show) {
            FButtons[i]->setGeometry(x, 0, w, height());
            x += w;
        }
    }
}

void TDBNavigator::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Arrange();
}

void TDBNavigator::BtnClick(TNavigateBtn button)
{
    TDataSet* ds = FLink->Active() ? FLink->DataSet() : nullptr;
    if (!ds)
        return;
    // Runs before the action, so an exception raised here keeps the action from happening.
    if (BeforeAction)
        BeforeAction(this, button);
    switch (button) {
    case nbFirst: ds->First(); break;
    case nbPrior: ds->Prior(); break;
    case nbNext: ds->Next(); break;
    case nbLast: ds->Last(); break;
    case nbInsert: ds->Insert(); break;
    case nbDelete:
        // Declining leaves the method at once, so OnNavClick does not fire although BeforeAction
        // already has.
        if (FConfirmDelete && MessageDlg(QStringLiteral("Delete record?"), mtConfirmation, mbOKCancel) != mrOk)
            return;
        ds->Delete();
        break;
    case nbEdit: ds->Edit(); break;
    case nbPost: ds->Post(); break;
    case nbCancel: ds->Cancel(); break;
    case nbRefresh: ds->Refresh(); break;
    }
    // Reached only when the action raised nothing.
    if (OnNavClick)
        OnNavClick(this, button);
}
