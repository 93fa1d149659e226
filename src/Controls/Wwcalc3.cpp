// The calculator combo box.

#include "src/Controls/Wwcalc3.h"

#include "src/Controls/Wwcalc.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QKeyEvent>
#include <QLineEdit>

// Ties the text of a combo box to a dataset field in both directions. The data link calls
// DataChange to show the field and WriteField to store the text, while typing must first get the
// dataset into edit mode. Losing the focus passes modified text on to the link. Opening the
// drop-down runs the calculator instead of a list, and FShowing marks the moments when the code
// itself replaces the text.
TwwDBCalcCombo::TwwDBCalcCombo(QWidget* parent, const QString& name)
    : TComboBox(parent, name)
{
    SetStyle(csDropDown);
    FDataLink.OnDataChange = [this] { DataChange(); };
    FDataLink.OnUpdateData = [this] { WriteField(); };
    if (QLineEdit* edit = lineEdit())
        QObject::connect(edit, &QLineEdit::textEdited, [this] { SafeEvent(this, [this] { TextEdited(); }); });
}

TwwDBCalcCombo::~TwwDBCalcCombo()
{
    // The handlers capture this, and the link outlives the destructor's body, so they are removed
    // before the members are destroyed.
    FDataLink.OnDataChange = nullptr;
    FDataLink.OnUpdateData = nullptr;
}

void TwwDBCalcCombo::SetDataSource(TDataSource* source)
{
    FDataLink.SetDataSource(source);
    DataChange();
}

void TwwDBCalcCombo::SetDataField(const QString& name)
{
    FDataLink.SetFieldName(name);
    DataChange();
}

void TwwDBCalcCombo::SetReadOnly(bool readOnly)
{
    FReadOnly = readOnly;
    FDataLink.SetReadOnly(readOnly);
    if (QLineEdit* edit = lineEdit())
        edit->setReadOnly(readOnly);
}

void TwwDBCalcCombo::DataChange()
{
    // An unbound box keeps its own text; without this return it would be emptied, having no field
    // to show.
    if (!FDataLink.DataSource())
        return;
    TField* f = FDataLink.Field();
    const QString shown = f && !f->IsNull() ? f->Text() : QString();
    if (shown != Text()) {
        FShowing = true;
        SetText(shown);
        FShowing = false;
    }
}

void TwwDBCalcCombo::WriteField()
{
    TField* f = FDataLink.Field();
    if (!f)
        return;
    // Blank text makes the field null rather than storing an empty string.
    if (Trim(Text()).isEmpty())
        f->Clear();
    else
        f->SetText(Trim(Text()));
}

void TwwDBCalcCombo::TextEdited()
{
    if (FShowing || !FDataLink.DataSource())
        return;
    if (!FDataLink.Editing() && !FDataLink.Edit()) {
        // The dataset refused to be edited, so the field's text is put back over what was typed.
        DataChange();
        return;
    }
    FDataLink.SetModified();
}

void TwwDBCalcCombo::UpdateRecord()
{
    if (FDataLink.DataSource() && FDataLink.Modified())
        FDataLink.UpdateRecord();
}

void TwwDBCalcCombo::DropDown()
{
    if (!FCalculator)
        FCalculator = new TCalculator(this);
    QString result;
    FCalculator->UseCalculator(this, Text(), result);
    // An empty result leaves the text and the dataset as they were.
    if (!result.isEmpty()) {
        FDataLink.Edit();
        TDataSet* ds = FDataLink.DataSet();
        // Edit was only a request, so the state is read afterwards. An unbound box counts as
        // editable; a bound one takes the result only in edit or insert state.
        const bool editing = !FDataLink.DataSource() || (ds && (ds->State() == dsEdit || ds->State() == dsInsert));
        if (editing && !FReadOnly) {
            FShowing = true;
            SetText(result);
            FShowing = false;
            if (QLineEdit* edit = lineEdit())
                edit->setCursorPosition(int(result.size()));
            if (FDataLink.DataSource())
                FDataLink.SetModified();
        }
    }
    update();
}

void TwwDBCalcCombo::showPopup()
{
    // The base method is not called, so the combo's own list does not open.
    SafeEvent(this, [this] { DropDown(); });
}

void TwwDBCalcCombo::keyPressEvent(QKeyEvent* event)
{
    // A key that changes the text of a bound box needs its dataset in edit mode.
    if (FReadOnly && !event->text().isEmpty()) {
        // Accepting the event without passing it on swallows the key; keys without text, such as
        // the arrows, still reach the combo box.
        event->accept();
        return;
    }
    TComboBox::keyPressEvent(event);
}

void TwwDBCalcCombo::focusOutEvent(QFocusEvent* event)
{
    TComboBox::focusOutEvent(event);
    SafeEvent(this, [this] { UpdateRecord(); });
}
