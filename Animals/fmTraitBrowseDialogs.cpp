// The browse view's two small dialogs: the percentage filter and the record-date columns of single
// traits.

#include "Animals/fmTraitBrowseDialogs.h"

#include "Shared/Shell/BaseForms.h"
#include "Shared/Shell/TavMessage.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Vcl.h"

#include <QDateTime>

namespace {

// The dialog's heading over its steps, in a larger bold font.
TLabel* BrowseDialogHeading(TForm* form, const QString& text)
{
    auto* label = new TLabel(form, QStringLiteral("lblHeading"), text);
    label->SetBounds(12, 10, 300, 18);
    // Font() is taken into a local copy, so the new size and style reach the label only through
    // the SetFont call below.
    TFont heading = label->Font();
    heading.Size = 10;
    // Bold is or-ed in, so style flags the font already carries are kept.
    heading.Style = heading.Style | fsBold;
    label->SetFont(heading);
    return label;
}

} // namespace

// --- percentage filter ------------------------------------------------------------------------------

TfmTraitBrowseByPcnt::TfmTraitBrowseByPcnt(TComponent* owner) : TForm(owner, QStringLiteral("fmTraitBrowseByPcnt"))
{
    SetCaption(QStringLiteral("Trait Browser"));
    SetDialogLook(*this, 380, 236);
    lblHeading = BrowseDialogHeading(this, QStringLiteral("Filter by Percentage"));
    auto* gbField = new TGroupBox(this, QStringLiteral("gbField"), QStringLiteral(" 1) Select Filter &Field: "));
    gbField->SetBounds(12, 34, 356, 56);
    cbxField = new TComboBox(gbField, QStringLiteral("cbxField"));
    // A drop-down list takes no typed text, so an item index below 0 can only mean that nothing
    // has been picked yet.
    cbxField->SetStyle(csDropDownList);
    cbxField->SetBounds(10, 22, 336, 22);
    auto* gbPercent = new TGroupBox(this, QStringLiteral("gbPercent"), QStringLiteral(" 2) Select Percentage: "));
    gbPercent->SetBounds(12, 98, 356, 90);
    sePercent = new TSpinEdit(gbPercent, QStringLiteral("sePercent"));
    sePercent->SetBounds(10, 24, 70, 22);
    sePercent->SetMinValue(1);
    sePercent->SetMaxValue(100);
    // A typed "." is ignored: whole percentages only.
    sePercent->OnKeyPress = [](TObject*, QChar& key) {
        // Replacing the key with a null character drops the keystroke before the editor sees it.
        if (key == QLatin1Char('.'))
            key = QChar();
    };
    auto* pct = new TLabel(gbPercent, QStringLiteral("lblPercent"), QStringLiteral("%"));
    pct->SetBounds(86, 27, 16, 16);
    rbHighest = new TRadioButton(gbPercent, QStringLiteral("rbHighest"), QStringLiteral("&Highest"));
    rbHighest->SetBounds(130, 16, 120, 20);
    rbHighest->SetChecked(true);
    rbLowest = new TRadioButton(gbPercent, QStringLiteral("rbLowest"), QStringLiteral("&Lowest"));
    rbLowest->SetBounds(130, 44, 120, 20);
    btnOK = new TButton(this, QStringLiteral("btnOK"), QStringLiteral("&OK"));
    btnOK->SetBounds(212, 200, 75, 25);
    btnOK->SetDefault(true);
    // Unlike Cancel, this button gets no modal result of its own: OKClick sets mrOk once both
    // entries pass, so a bad entry keeps the dialog open.
    btnOK->OnClick = [this](TObject*) { OKClick(); };
    btnCancel = new TButton(this, QStringLiteral("btnCancel"), QStringLiteral("&Cancel"));
    btnCancel->SetBounds(293, 200, 75, 25);
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);
    DoCreate();
}

// Checks the field first, then the percentage. Each failure shows a message, puts the focus on the
// control at fault and returns without a modal result, so the user can correct the entry and press
// OK again.
void TfmTraitBrowseByPcnt::OKClick()
{
    if (cbxField->ItemIndex() < 0) {
        ShowInfoMessage(Caption(), QStringLiteral("Problem"), QStringLiteral("Please select a field to apply the filter to"), 1);
        cbxField->SetFocus();
        return;
    }
    bool ok = false;
    // The typed text is parsed rather than the spin value, so an empty box or letters are caught
    // through ok, and 0 or 101 by the range test.
    const int value = sePercent->text().trimmed().toInt(&ok);
    if (!ok || value < 1 || value > 100) {
        ShowInfoMessage(Caption(), QStringLiteral("Problem"), QStringLiteral("Please enter a percentage value between 1 and 100"), 1);
        sePercent->SetFocus();
        return;
    }
    SetModalResult(mrOk);
}

// names and captions must run in parallel: the user sees captions[i] and the caller gets names[i].
// field, lowest and percent supply the starting choices and are overwritten only on OK; after
// Cancel they keep their values.
bool AskTopPercentFilter(const QStringList& names, const QStringList& captions, QString& field, bool& lowest, int& percent)
{
    TfmTraitBrowseByPcnt form;
    for (const QString& caption : captions)
        form.cbxField->Items().Add(caption);
    // A field that is not in names gives index -1, so the box opens with no selection and OKClick
    // insists on one.
    form.cbxField->SetItemIndex(int(names.indexOf(field)));
    // Brings a starting value from outside into the editor's range: 0 becomes 1 and 250 becomes
    // 100.
    form.sePercent->SetValue(std::clamp(percent, 1, 100));
    form.rbLowest->SetChecked(lowest);
    form.rbHighest->SetChecked(!lowest);
    if (form.ShowModal() != mrOk)
        return false;
    field = names.value(form.cbxField->ItemIndex());
    lowest = form.rbLowest->Checked();
    percent = form.sePercent->Value();
    return true;
}

// --- record-date columns ----------------------------------------------------------------------------

QString DateFormatExample(const QString& format, TDateTime now)
{
    // Returns display text in every case: a failure comes back as the message itself, not as an
    // exception or an empty string.
    if (format.trimmed().isEmpty())
        return QStringLiteral("Invalid Date Format");
    try {
        const QString text = FormatDateTime(format, now);
        // Text equal to the format means no date code was replaced: if "QQQ" comes back as "QQQ",
        // it is reported as invalid.
        if (text.trimmed().isEmpty() || text == format)
            return QStringLiteral("Invalid Date Format");
        return text;
    } catch (const std::exception&) {
        return QStringLiteral("Invalid Date Format");
    }
}

TfmSingleDateAsColumn::TfmSingleDateAsColumn(TComponent* owner) : TForm(owner, QStringLiteral("fmSingleDateAsColumn"))
{
    SetCaption(QStringLiteral("Single Trait/Weight Dates"));
    SetDialogLook(*this, 420, 380);
    lblHeading = BrowseDialogHeading(this, QStringLiteral("View Date as Column"));
    auto* gbTraits = new TGroupBox(this, QStringLiteral("gbTraits"), QStringLiteral(" 1) Select Single Traits: "));
    gbTraits->SetBounds(12, 34, 396, 214);
    lbxTraits = new TCheckListBox(gbTraits, QStringLiteral("lbxTraits"));
    lbxTraits->SetBounds(10, 20, 376, 150);
    int left = 10;
    // The number paired with each caption names the button and selects its action. The buttons
    // start at 10, 134 and 258, each 118 wide with a gap of 6.
    for (const auto& [caption, tag] : {std::pair{"Select All", 0}, std::pair{"De-Select All", 1}, std::pair{"Invert Selections", 2}}) {
        auto* b = new TButton(gbTraits, QStringLiteral("btnSelect%1").arg(tag), QString::fromLatin1(caption));
        b->SetBounds(left, 178, 118, 25);
        left += 124;
        // The tag is copied into the handler because the loop variable is gone by the time the
        // button is clicked.
        b->OnClick = [this, tag = tag](TObject*) {
            for (int i = 0; i < lbxTraits->Count(); ++i)
                lbxTraits->SetChecked(i, tag == 0 ? true : tag == 1 ? false : !lbxTraits->Checked(i));
        };
    }
    auto* gbFormat = new TGroupBox(this, QStringLiteral("gbFormat"), QStringLiteral(" 2) Select Date Format: "));
    gbFormat->SetBounds(12, 256, 396, 80);
    edtDateFormat = new TEdit(gbFormat, QStringLiteral("edtDateFormat"));
    edtDateFormat->SetBounds(10, 22, 180, 22);
    edtDateFormat->SetCharCase(ecUpperCase);
    auto* example = new TLabel(gbFormat, QStringLiteral("lblExampleTitle"), QStringLiteral("Example"));
    example->SetBounds(200, 25, 50, 16);
    lblExample = new TLabel(gbFormat, QStringLiteral("lblExample"), QString());
    // With a fixed size the label keeps its 130 pixels while the example text changes length.
    lblExample->SetAutoSize(false);
    lblExample->SetBounds(256, 25, 130, 16);
    // Connected after lblExample exists, since ShowExample writes to that label.
    edtDateFormat->OnChange = [this](TObject*) { ShowExample(); };
    btnOK = new TButton(this, QStringLiteral("btnOK"), QStringLiteral("&OK"));
    btnOK->SetBounds(252, 346, 75, 25);
    btnOK->SetDefault(true);
    btnOK->SetModalResult(mrOk);
    btnCancel = new TButton(this, QStringLiteral("btnCancel"), QStringLiteral("&Cancel"));
    btnCancel->SetBounds(333, 346, 75, 25);
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);
    DoCreate();
}

void TfmSingleDateAsColumn::ShowExample()
{
    lblExample->SetCaption(DateFormatExample(edtDateFormat->Text(), Now()));
}

// Row i of the list stands for ids[i], so both lists need the same order. format is output only:
// the starting text comes from the configuration. Cancel changes neither output and saves nothing.
bool AskSingleDateColumns(const QList<int>& ids, const QStringList& captions, QString& format, QList<int>& chosen)
{
    TfmSingleDateAsColumn form;
    for (const QString& caption : captions)
        form.lbxTraits->Items().Add(caption);
    // Without a stored format the short date format is used, shown in capitals like typed text:
    // "dd/mm/yyyy" appears as "DD/MM/YYYY".
    form.edtDateFormat->SetText(GetConfigString(clDataset, QStringLiteral("SATB_STW_DateFmt"), FormatSettings.ShortDateFormat).toUpper());
    form.ShowExample();
    if (form.ShowModal() != mrOk)
        return false;
    format = form.edtDateFormat->Text();
    // Stored on every OK, even when no trait is ticked.
    SetConfigString(clDataset, QStringLiteral("SATB_STW_DateFmt"), format);
    chosen.clear();
    // Stops at the shorter of the two lists, so ids is never read past its end. With ids 4, 9, 12
    // and rows 0 and 2 ticked, chosen becomes 4, 12; with nothing ticked it is empty and the
    // result is still true.
    for (int i = 0; i < form.lbxTraits->Count() && i < ids.size(); ++i)
        if (form.lbxTraits->Checked(i))
            chosen << ids[i];
    return true;
}
