/*
 * Runs the three dialogs that produce visual ID tags: a range typed in by the user, the tag
 * reader's file, and a delimited text file with NLIS, electronic and visual ID columns. Each
 * dialog has a free function that creates the form, shows it modally and, after OK, hands the
 * resulting candidates to the caller by reference; when it returns false the caller's candidates
 * are untouched. Inside a form, changes to the settings lead to Preview, which shows sample IDs
 * made with the current choices. The range dialog works directly on the shared format returned by
 * VIDFormat(), so that format has to be reloaded when the dialog is done. The two file dialogs
 * keep the loaded lines in Lines and apply the settings to them again for each preview, so the
 * file is read once.
 */
#include "Animals/VIDTagForms.h"

#include "Animals/fmVIDList.h"
#include "Animals/sa_Global.h"
#include "Livestock/Traits/TraitRules.h"
#include "src/Shared/FileUtils.h"
#include "Shared/Shell/Country.h"
#include "Shared/Shell/MemoEdit.h"
#include "Shared/Shell/ProgramSettings.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/Shell/VIDFormat.h"
#include "Shared/db/dbListsFill.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Spin.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopedValueRollback>
#include <algorithm>

namespace {

// The label is placed 3 pixels below the top it is given, so a caller passes the same top for a
// label and the edit beside it: both get 8, the label stands at 11 and the texts line up.
TLabel* FieldLabel(QWidget* parent, const QString& text, int left, int top, int width = 150)
{
    auto* label = new TLabel(parent, QString(), text);
    label->SetBounds(left, top + 3, width, 16);
    return label;
}

// Makes a spin box for whole numbers between min and max. A saved setting outside these limits is
// brought to the nearest one, so callers can pass a configuration value straight in.
TSpinEdit* Spin(QWidget* parent, const QString& name, int left, int top, int min, int max, int value)
{
    auto* spin = new TSpinEdit(parent, name);
    spin->SetBounds(left, top, 80, 22);
    // The limits go in before the value. A spin box starts with a maximum of 99, so a value of 500
    // set first would be cut to 99.
    spin->SetMinValue(min);
    spin->SetMaxValue(max);
    spin->SetValue(value);
    return spin;
}

// Without a current country the farm counts as not Australian, and the NLIS controls of the range
// dialog stay hidden.
bool AustralianFarm()
{
    return CurrentCountry() && CurrentCountry()->IsCountry(0);
}

void ShowList(const QStringList& lines)
{
    // The list is a local that the editor gets by address, so the editor must have finished with
    // it when ShowNotesEditor returns.
    TStringList list;
    list.AddStrings(lines);
    ShowNotesEditor(&list, 1);
}

// The file chosen in the open dialog; empty on Cancel.
QString ChooseFile(TComponent* owner, const QString& filter)
{
    TOpenDialog dialog(owner);
    dialog.SetTitle(QStringLiteral("Select Allflex file"));
    dialog.SetFilter(filter);
    return dialog.Execute() ? dialog.FileName() : QString();
}

} // namespace

// ---- the range ------------------------------------------------------------------------------------

TfmVisualIDs::TfmVisualIDs(TComponent* owner) : T_KeyForm(owner, QStringLiteral("fmVisualIDs"))
{
    SetCaption(QStringLiteral("Visual IDs"));
    SetDialogLook(*this, 560, 326);
    SetPosition(poOwnerFormCenter);
    // The shared format is read afresh before the controls are made, because the maximum lengths
    // of the year and prefix edits come from it.
    LoadVIDFormat();
    const TVIDFormat& format = VIDFormat();
    // The three parts, each in a box of its own; the boxes stand in the format's order (ArrangeBoxes).
    gbYear = new TGroupBox(this, QStringLiteral("gbYear"), QStringLiteral("Year"));
    gbYear->SetBounds(11, 8, 150, 104);
    gbPrefix = new TGroupBox(this, QStringLiteral("gbPrefix"), QStringLiteral("Prefix"));
    gbPrefix->SetBounds(166, 8, 150, 104);
    gbNumber = new TGroupBox(this, QStringLiteral("gbNumber"), QStringLiteral("Number"));
    gbNumber->SetBounds(321, 8, 226, 128);
    // Adds the "Order" label and the list of the places 1 to 3 to a box. The item index is the
    // place counted from 0, which is also what Orders and the format hold: the entry "1" is place
    // 0.
    const auto orderList = [](QWidget* box, const char* name, int left, int top) {
        FieldLabel(box, QStringLiteral("Order"), left, top - 18, 44);
        auto* c = new TComboBox(box, QString::fromLatin1(name));
        c->SetStyle(csDropDownList);
        c->SetBounds(left, top, 50, 22);
        c->Items().Add(QStringLiteral("1"));
        c->Items().Add(QStringLiteral("2"));
        c->Items().Add(QStringLiteral("3"));
        c->SetHint(QStringLiteral("Order"));
        c->SetShowHint(true);
        return c;
    };
    lbYearCaption = FieldLabel(gbYear, QStringLiteral("&Year"), 8, 20, 70);
    edYear = new TEdit(gbYear, QStringLiteral("edYear"));
    edYear->SetBounds(8, 42, 70, 22);
    edYear->SetMaxLength(format.YearDigits);
    edYear->SetText(GetConfigString(clPrivate, QStringLiteral("SA_VIDYear"), QString::number(QDate::currentDate().year())));
    lbYearCaption->SetFocusControl(edYear);
    cbYearOrder = orderList(gbYear, "cbYearOrder", 88, 42);
    cbxIncludeYear = new TCheckBox(gbYear, QStringLiteral("cbxIncludeYear"), QStringLiteral("&Include"));
    cbxIncludeYear->SetBounds(8, 74, 80, 18);
    lbTagCaption = FieldLabel(gbPrefix, QStringLiteral("&Value"), 8, 20, 70);
    edPrefix = new TEdit(gbPrefix, QStringLiteral("edPrefix"));
    edPrefix->SetBounds(8, 42, 70, 22);
    edPrefix->SetMaxLength(format.TagDigits);
    edPrefix->SetText(GetConfigString(clDataset, QStringLiteral("SA_VIDTag"), QStringLiteral("AAAAA")));
    lbTagCaption->SetFocusControl(edPrefix);
    cbTagOrder = orderList(gbPrefix, "cbTagOrder", 88, 42);
    cbxIncludeTag = new TCheckBox(gbPrefix, QStringLiteral("cbxIncludeTag"), QStringLiteral("I&nclude"));
    cbxIncludeTag->SetBounds(8, 74, 80, 18);
    lbNumberCaption = FieldLabel(gbNumber, QStringLiteral("&Starting from"), 8, 20, 96);
    edStart = Spin(gbNumber, QStringLiteral("edStart"), 8, 42, 1, 999999, GetConfigInteger(clDataset, QStringLiteral("SA_VIDStartFrom"), 1));
    lbNumberCaption->SetFocusControl(edStart);
    auto* countLabel = FieldLabel(gbNumber, QStringLiteral("Number of &Animals"), 110, 20, 112);
    edCount = Spin(gbNumber, QStringLiteral("edCount"), 110, 42, 1, 999999, GetConfigInteger(clDataset, QStringLiteral("SA_VIDNumAnimals"), 1));
    countLabel->SetFocusControl(edCount);
    lbTo = new TLabel(gbNumber, QStringLiteral("lbTo"), QString());
    lbTo->SetBounds(8, 74, 96, 16);
    cbNumberOrder = orderList(gbNumber, "cbNumberOrder", 160, 92);
    cbxLeadingZeros = new TCheckBox(gbNumber, QStringLiteral("cbxLeadingZeros"), QStringLiteral("&Leading Zeros"));
    cbxLeadingZeros->SetBounds(8, 96, 140, 18);
    cbxLeadingZeros->SetChecked(format.LeadingZeros);
    cbxLeadingZeros->SetEnabled(!IsVIDFormatEnforced());
    cbxIncludeDashes = new TCheckBox(this, QStringLiteral("cbxIncludeDashes"), QStringLiteral("Incl&ude Dashes"));
    cbxIncludeDashes->SetBounds(11, 144, 150, 18);
    cbxGenerateNLIS = new TCheckBox(this, QStringLiteral("cbxGenerateNLIS"), QStringLiteral("Generate NLIS IDs"));
    cbxGenerateNLIS->SetBounds(11, 172, 150, 18);
    cbPropertyID = new TComboBox(this, QStringLiteral("cbPropertyID"));
    cbPropertyID->SetBounds(166, 170, 110, 22);
    edNLISTag = new TEdit(this, QStringLiteral("edNLISTag"));
    edNLISTag->SetBounds(282, 170, 80, 22);
    edNLISTag->SetText(GetConfigString(clDataset, QStringLiteral("SA_VIDNLISTag"), QStringLiteral("AAAAA")));
    edNLISDigits = Spin(this, QStringLiteral("edNLISDigits"), 368, 170, 1, 6, GetConfigInteger(clDataset, QStringLiteral("SA_VIDNLISNum"), 4));
    edNLISDigits->SetBounds(368, 170, 50, 22);
    // The NLIS controls are created for every country, so Range, Preview and SaveSettings can read
    // them without checks; outside Australia they are merely hidden, with no property IDs filled
    // in.
    const bool australia = AustralianFarm();
    if (australia) {
        FillObjectFromSQL(cbPropertyID, QStringLiteral("SELECT NationalLivestockNumber FROM Farms"), QStringLiteral("NationalLivestockNumber"), QString());
        // An empty farm list leaves nothing to select, and the property ID text stays empty.
        if (cbPropertyID->Items().Count() > 0)
            cbPropertyID->SetItemIndex(0);
        cbxGenerateNLIS->SetChecked(GetConfigBoolean(clDataset, QStringLiteral("SA_VIDGenerateNLIS"), true));
    }
    // The property ID, tag and digits go with the check box, so all four controls are shown or
    // hidden together.
    for (QWidget* w : {static_cast<QWidget*>(cbxGenerateNLIS), static_cast<QWidget*>(cbPropertyID), static_cast<QWidget*>(edNLISTag),
                       static_cast<QWidget*>(edNLISDigits)})
        w->setVisible(australia);
    lbFirst = new TLabel(this, QStringLiteral("lbFirst"), QString());
    lbFirst->SetBounds(11, 204, 300, 16);
    lbLast = new TLabel(this, QStringLiteral("lbLast"), QString());
    lbLast->SetBounds(11, 224, 300, 16);
    lbNLIS = new TLabel(this, QStringLiteral("lbNLIS"), QString());
    lbNLIS->SetBounds(11, 244, 300, 16);
    lbNLIS->SetVisible(australia);
    (new TLabel(this, QStringLiteral("lbNote"), QStringLiteral("Visual IDs created must be unique; duplicates are not added.")))
        ->SetBounds(11, 268, 536, 16);
    btOK = new TButton(this, QStringLiteral("btOK"), QStringLiteral("&OK"));
    btOK->SetBounds(381, 294, 80, 25);
    btOK->SetModalResult(mrOk);
    btOK->SetDefault(true);
    btCancel = new TButton(this, QStringLiteral("btCancel"), QStringLiteral("&Cancel"));
    btCancel->SetBounds(467, 294, 80, 25);
    btCancel->SetModalResult(mrCancel);
    btCancel->SetCancel(true);
    btDefaults = new TButton(this, QStringLiteral("btDefaults"), QStringLiteral("Default Settings..."));
    btDefaults->SetBounds(11, 294, 120, 25);
    // The prefix is kept in upper case and copied to the NLIS tag. The tag can be edited on its
    // own afterwards, but the next change of the prefix replaces it again.
    edPrefix->OnChange = [this](TObject*) {
        const QString upper = edPrefix->Text().toUpper();
        // The text is set back only if it differs. If setting it raises the change event again,
        // the second pass finds it already in upper case and the handler comes to an end.
        if (upper != edPrefix->Text())
            edPrefix->SetText(upper);
        edNLISTag->SetText(upper);
        Preview();
    };
    for (TEdit* e : {edYear, edNLISTag})
        e->OnChange = [this](TObject*) { Preview(); };
    for (TSpinEdit* s : {edStart, edCount, edNLISDigits})
        QObject::connect(s, &QSpinBox::valueChanged, this, [this] { Preview(); });
    cbxLeadingZeros->OnClick = [this](TObject*) { Preview(); };
    cbxGenerateNLIS->OnClick = [this](TObject*) { Preview(); };
    for (TCheckBox* c : {cbxIncludeYear, cbxIncludeTag, cbxIncludeDashes})
        c->OnClick = [this](TObject*) { Preview(); };
    // The numbers 0, 1 and 2 stand for year, prefix and number. Orders, the boxes in ArrangeBoxes
    // and the lists in OrderChanged are indexed the same way, so a change of this order has to be
    // made in all of them.
    cbYearOrder->OnChange = [this](TObject*) { OrderChanged(0); };
    cbTagOrder->OnChange = [this](TObject*) { OrderChanged(1); };
    cbNumberOrder->OnChange = [this](TObject*) { OrderChanged(2); };
    btDefaults->OnClick = [this](TObject*) { DefaultsClick(); };
    // The handlers are already connected at this point, so the controls are filled under the
    // Loading flag, which holds Preview back. That is why Preview is called once more afterwards.
    LoadFormatControls();
    Preview();
    DoCreate();
}

// Copies the shared format into Orders and the controls, at creation and again after the program
// settings were changed. The user's leading zeros and separator are first put into the shared
// format itself, so the IDs composed later follow them too.
void TfmVisualIDs::LoadFormatControls()
{
    // While Loading is set, Preview and OrderChanged return at once. Otherwise the first control
    // to be filled could make Preview write the others, not filled yet, back over the format being
    // loaded. The flag gets its former value back on leaving the method.
    QScopedValueRollback<bool> loading(Loading, true);
    TVIDFormat& format = VIDFormat();
    // The user's own leading zeros and separator.
    format.LeadingZeros = GetConfigBoolean(clUser, QStringLiteral("SA_VIDLeadingZeros"), format.LeadingZeros);
    format.Separator = GetConfigString(clUser, QStringLiteral("SA_VIDSeparator"), format.Separator);
    const bool server = EditionFlags.SqlServerEdition;
    Orders[0] = format.YearOrder;
    Orders[1] = format.TagOrder;
    Orders[2] = format.NumberOrder;
    cbYearOrder->SetItemIndex(Orders[0]);
    cbTagOrder->SetItemIndex(Orders[1]);
    cbNumberOrder->SetItemIndex(Orders[2]);
    cbxIncludeYear->SetChecked(format.IncYear);
    cbxIncludeTag->SetChecked(format.IncTag);
    cbxLeadingZeros->SetChecked(format.LeadingZeros);
    // The check box shows just whether there is a separator: an empty one means no dashes.
    cbxIncludeDashes->SetChecked(!format.Separator.isEmpty());
    btDefaults->SetVisible(server);
    cbxIncludeDashes->SetVisible(!server);
    // In the SQL Server edition the format comes from the program settings, reached by the Default
    // Settings button. The boxes then show the pattern of each part in their headings, and the
    // year and prefix are replaced by samples that fit it.
    if (server) {
        gbYear->SetText(VIDPartTemplate(QStringLiteral("Year"), QLatin1Char('9'), format.YearDigits));
        gbPrefix->SetText(VIDPartTemplate(QStringLiteral("Prefix"), QLatin1Char('X'), format.TagDigits));
        gbNumber->SetText(VIDPartTemplate(QStringLiteral("Number"), QLatin1Char('9'), format.NumDigits));
        edYear->SetMaxLength(format.YearDigits);
        // The last digits of the year are kept to suit the format: with YearDigits 2, the year
        // 2024 gives "24".
        edYear->SetText(QString::number(QDate::currentDate().year()).right(format.YearDigits));
        edPrefix->SetMaxLength(format.TagDigits);
        // As many letters A as the prefix has places: TagDigits 3 gives "AAA".
        edPrefix->SetText(QString(format.TagDigits, QLatin1Char('A')));
    }
    // An enforced format can be seen but not changed: the order lists, both include boxes and the
    // leading zeros are disabled together.
    const bool free = !IsVIDFormatEnforced();
    for (QWidget* w : std::initializer_list<QWidget*>{cbYearOrder, cbTagOrder, cbNumberOrder, cbxIncludeYear, cbxIncludeTag, cbxLeadingZeros})
        w->setEnabled(free);
    ArrangeBoxes();
}

// Puts the three boxes in a row from left to right in the order of their places. The left end,
// right end and gap are measured from where the boxes stand now, so the method can be called again
// after each change without the row drifting.
void TfmVisualIDs::ArrangeBoxes()
{
    TGroupBox* boxes[3] = {gbYear, gbPrefix, gbNumber};
    int parts[3] = {0, 1, 2};
    // Sorts the part numbers by their place. With Orders {2, 0, 1} the result is {1, 2, 0}:
    // prefix, number, year. The sort is stable, so parts with equal places keep the sequence year,
    // prefix, number.
    std::stable_sort(parts, parts + 3, [this](int a, int b) { return Orders[a] < Orders[b]; });
    // The row the boxes take and the gaps between them stay as they are (whatever the font), only the
    // boxes change places.
    int left = boxes[0]->Left(), right = 0, widths = 0;
    for (TGroupBox* box : boxes) {
        left = std::min(left, box->Left());
        right = std::max(right, box->Left() + box->Width());
        widths += box->Width();
    }
    // The space not taken by the boxes is shared by the two gaps. With the positions set at
    // creation the row runs from 11 to 547, which is 536 wide; the boxes take 150 + 150 + 226 =
    // 526, so each gap is 5. A negative result, from overlapping boxes, becomes 0.
    const int gap = std::max(0, (right - left - widths) / 2);
    for (const int part : parts) {
        // With the order year, number, prefix the boxes go to 11, 166 and 397, and the prefix box
        // ends at 547, where the number box ended before.
        boxes[part]->SetLeft(left);
        left += boxes[part]->Width() + gap;
    }
}

// Another part at the chosen place takes the place this part had, so the three places stay distinct.
void TfmVisualIDs::OrderChanged(int part)
{
    // Ignores the changes that LoadFormatControls and the loop below make in the lists themselves.
    if (Loading)
        return;
    TComboBox* lists[3] = {cbYearOrder, cbTagOrder, cbNumberOrder};
    if (!EditionFlags.SqlServerEdition) {
        // Orders is changed in place. Moving the number to the first place turns {0, 1, 2} into
        // {2, 1, 0}: the year gets the place the number had.
        ChangeVIDPartOrder(Orders, part, lists[part]->ItemIndex());
        // Two lists may now show an old place, so all three are set from Orders, with Loading on
        // so that this does not count as another choice of the user.
        QScopedValueRollback<bool> loading(Loading, true);
        for (int i = 0; i < 3; ++i)
            lists[i]->SetItemIndex(Orders[i]);
    } else {
        Orders[part] = lists[part]->ItemIndex();
    }
    ArrangeBoxes();
    Preview();
}

// Opens the program settings for the format. Other users than an administrator get a message and
// the dialog stays as it was.
void TfmVisualIDs::DefaultsClick()
{
    if (!IsAdminUser()) {
        ShowInfoMessage(Caption(), QStringLiteral("Information"), QStringLiteral("The Visual ID settings can only be modified by a TAV Administrator."));
        return;
    }
    if (ShowProgramSettings(5)) {
        // The order matters: LoadFormatControls reads the shared format, so this has to be
        // reloaded first, and Preview has to follow because it is held back while the controls are
        // filled.
        LoadVIDFormat();
        LoadFormatControls();
        Preview();
    }
}

// Collects the dialog's values for both the preview and the final range, so the two agree. Nothing
// is checked here: a year text that is not a number gives 0.
TVIDRange TfmVisualIDs::Range() const
{
    TVIDRange r;
    r.Prefix = edPrefix->Text();
    r.Year = edYear->Text().toInt();
    r.Start = edStart->Value();
    r.Count = edCount->Value();
    r.GenerateNLIS = cbxGenerateNLIS->isVisible() && cbxGenerateNLIS->Checked();
    r.PropertyID = cbPropertyID->Text();
    r.NLISTag = edNLISTag->Text();
    r.NLISDigits = edNLISDigits->Value();
    return r;
}

// Composes the first and last ID of the range. Outside the SQL Server edition it also writes the
// dialog's choices to the shared format, so it changes state beyond the labels.
void TfmVisualIDs::Preview()
{
    if (Loading)
        return;
    if (!EditionFlags.SqlServerEdition) {
        // The dialog's choices are the format of this range.
        TVIDFormat& format = VIDFormat();
        // ComposeVisualID below is given the prefix, year and number but no format, so the shared
        // one has to be complete before the first call.
        format.IncYear = cbxIncludeYear->Checked();
        format.IncTag = cbxIncludeTag->Checked();
        format.YearOrder = Orders[0];
        format.TagOrder = Orders[1];
        format.NumberOrder = Orders[2];
        format.LeadingZeros = cbxLeadingZeros->Checked();
        format.Separator = cbxIncludeDashes->Checked() ? QStringLiteral("-") : QString();
    }
    // A part left out of the ID cannot be edited, but its text is kept and is there again when the
    // part is included.
    edYear->SetEnabled(cbxIncludeYear->Checked());
    edPrefix->SetEnabled(cbxIncludeTag->Checked());
    const TVIDRange r = Range();
    // Start and Count include both ends: starting from 5 with 10 animals, the last number is 5 +
    // 10 - 1 = 14. With both at their limit of 999999 the sum still fits an int.
    const int last = r.Start + r.Count - 1;
    lbTo->SetText(QStringLiteral("to %1").arg(last));
    lbFirst->SetText(ComposeVisualID(r.Prefix, r.Year, r.Start));
    lbLast->SetText(ComposeVisualID(r.Prefix, r.Year, last));
    // The label shows the NLIS ID for the last number of the range, not the first.
    lbNLIS->SetText(RangeNLISID(r.PropertyID, r.NLISTag, last, r.NLISDigits));
}

// Stores the values offered the next time the dialog opens. The order of the parts, the include
// boxes, dashes and leading zeros are not among them, since they apply to one range. The names and
// configuration levels must match those read in the constructor.
void TfmVisualIDs::SaveSettings()
{
    SetConfigString(clPrivate, QStringLiteral("SA_VIDYear"), edYear->Text());
    SetConfigString(clDataset, QStringLiteral("SA_VIDTag"), edPrefix->Text());
    SetConfigInteger(clDataset, QStringLiteral("SA_VIDNumAnimals"), edCount->Value());
    SetConfigInteger(clDataset, QStringLiteral("SA_VIDStartFrom"), edStart->Value());
    SetConfigString(clDataset, QStringLiteral("SA_VIDNLISTag"), edNLISTag->Text());
    SetConfigInteger(clDataset, QStringLiteral("SA_VIDNLISNum"), edNLISDigits->Value());
    SetConfigBoolean(clDataset, QStringLiteral("SA_VIDGenerateNLIS"), cbxGenerateNLIS->Checked());
}

// Lets the user define a range and returns its IDs in candidates. The result is false, with
// candidates unchanged, if the dialog was cancelled.
bool CreateVisualIDs(TVIDCandidates& candidates)
{
    TfmVisualIDs form(nullptr);
    // The dialog's format choices last for this range only.
    const auto restore = qScopeGuard([] { LoadVIDFormat(); });
    // The guard is needed on Cancel as well, because Preview may already have written the user's
    // choices to the shared format.
    if (form.ShowModal() != mrOk)
        return false;
    bool number = false;
    form.edYear->Text().toInt(&number);
    if (!number && form.edYear->isVisible()) {
        ShowInfoMessage(form.Caption(), QStringLiteral("Problem"), QStringLiteral("\"%1\" is not a valid year.").arg(form.edYear->Text()));
        return false;
    }
    form.SaveSettings();
    // The IDs are made while the format used for the preview is still in force; the guard reloads
    // the stored one only when the function returns.
    candidates = MakeVisualIDRange(form.Range());
    return true;
}

// ---- the tag reader's file -----------------------------------------------------------------------

TfmImpAllflex::TfmImpAllflex(TComponent* owner) : T_KeyForm(owner, QStringLiteral("fmImpAllflex"))
{
    SetCaption(QStringLiteral("Import Tag Bucket"));
    SetDialogLook(*this, 480, 220);
    SetPosition(poOwnerFormCenter);
    FieldLabel(this, QStringLiteral("File Location"), 8, 8, 100);
    edFile = new TEdit(this, QStringLiteral("edFile"));
    edFile->SetBounds(110, 8, 320, 22);
    edFile->SetReadOnly(true);
    btBrowse = new TButton(this, QStringLiteral("btBrowse"), QStringLiteral("..."));
    btBrowse->SetBounds(436, 8, 36, 22);
    FieldLabel(this, QStringLiteral("Number of characters (starting from the end) of the NLIS number"), 8, 40, 380);
    edCharacters = Spin(this, QStringLiteral("edCharacters"), 392, 40, 1, 16, GetConfigInteger(clDataset, QStringLiteral("AFTB_NumChar"), 5));
    cbxLeadingZeros = new TCheckBox(this, QStringLiteral("cbxLeadingZeros"), QStringLiteral("Leading Zeros"));
    cbxLeadingZeros->SetBounds(8, 70, 150, 18);
    cbxLeadingZeros->SetChecked(GetConfigBoolean(clDataset, QStringLiteral("AFTB_LeadingZeros"), true));
    FieldLabel(this, QStringLiteral("Prefix"), 170, 70, 50);
    edPrefix = new TEdit(this, QStringLiteral("edPrefix"));
    edPrefix->SetBounds(224, 68, 120, 22);
    edPrefix->SetMaxLength(15);
    edPrefix->SetText(GetConfigString(clDataset, QStringLiteral("AFTB_Prefix"), QString()));
    FieldLabel(this, QStringLiteral("Visual ID"), 8, 100, 80);
    lbVisualID = new TLabel(this, QStringLiteral("lbVisualID"), QString());
    lbVisualID->SetBounds(110, 103, 200, 16);
    FieldLabel(this, QStringLiteral("NLIS"), 8, 124, 80);
    lbNLIS = new TLabel(this, QStringLiteral("lbNLIS"), QString());
    lbNLIS->SetBounds(110, 127, 200, 16);
    // This button is hidden rather than disabled, and the key handler below brings it up.
    btFixNLIS = new TButton(this, QStringLiteral("btFixNLIS"), QStringLiteral("FIX NLIS ONLY"));
    btFixNLIS->SetBounds(8, 188, 110, 25);
    btFixNLIS->SetVisible(false);
    btImport = new TButton(this, QStringLiteral("btImport"), QStringLiteral("Import"));
    btImport->SetBounds(306, 188, 80, 25);
    // Import stays disabled until LoadFile has read a file, so its handler needs no check for
    // empty Lines.
    btImport->SetEnabled(false);
    btImport->SetDefault(true);
    btCancel = new TButton(this, QStringLiteral("btCancel"), QStringLiteral("Cancel"));
    btCancel->SetBounds(392, 188, 80, 25);
    btCancel->SetModalResult(mrCancel);
    btCancel->SetCancel(true);
    btBrowse->OnClick = [this](TObject*) {
        const QString file = ChooseFile(this, QStringLiteral("Allflex files|*.TXT|All files|*.*"));
        if (!file.isEmpty())
            LoadFile(file);
    };
    edPrefix->OnChange = [this](TObject*) {
        const QString upper = edPrefix->Text().toUpper();
        if (upper != edPrefix->Text())
            edPrefix->SetText(upper);
        Preview();
    };
    QObject::connect(edCharacters, &QSpinBox::valueChanged, this, [this] { Preview(); });
    cbxLeadingZeros->OnClick = [this](TObject*) { Preview(); };
    // Both buttons share this step. It reads all lines with the settings as they stand now, stores
    // the settings and closes the dialog; the caller finds the result in Read and the chosen
    // button in NLISFix. The handlers keep copies of the lambda, as the local one ends with the
    // constructor.
    const auto import = [this](bool fix) {
        Read = ReadAllflexLines(Lines, edCharacters->Value(), cbxLeadingZeros->Checked(), edPrefix->Text());
        NLISFix = fix;
        SetConfigInteger(clDataset, QStringLiteral("AFTB_NumChar"), edCharacters->Value());
        SetConfigString(clDataset, QStringLiteral("AFTB_Prefix"), edPrefix->Text());
        SetConfigBoolean(clDataset, QStringLiteral("AFTB_LeadingZeros"), cbxLeadingZeros->Checked());
        SetModalResult(mrOk);
    };
    btImport->OnClick = [import](TObject*) { import(false); };
    btFixNLIS->OnClick = [this, import](TObject*) {
        // Unlike Import, this button is not disabled while no file is loaded, so the lines are
        // checked here before the question is asked.
        if (!Lines.isEmpty() && AskYesNo(Caption(), QStringLiteral("Confirm"), QStringLiteral("Update NLIS?")) == TavMsgYes)
            import(true);
    };
    // The NLIS-only fix is for the individual-animal administrator, shown by Ctrl+Shift+F12.
    SetKeyPreview(true);
    // With key preview on, the form sees the keys before the focused control does. Setting the key
    // to 0 marks it as handled.
    OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
        if (key == VK_F12 && (shift & ssCtrl) && (shift & ssShift) && HasIARAdminWrite()) {
            btFixNLIS->SetVisible(true);
            key = 0;
        }
    };
    DoCreate();
}

// Reads the file into local variables first. If that fails, the message is shown and the file
// loaded earlier stays in use, with its name and preview.
bool TfmImpAllflex::LoadFile(const QString& fileName)
{
    QString message;
    QStringList lines;
    if (!ReadTagFileLines(fileName, lines, message)) {
        ShowInfoMessage(Caption(), QStringLiteral("Problem"), message);
        return false;
    }
    Lines = lines;
    edFile->SetText(fileName);
    edFile->setToolTip(fileName);
    btImport->SetEnabled(true);
    Preview();
    return true;
}

// Tries the settings on the first line of the file. Without a file there is no NLIS number, and
// the visual ID stays empty.
void TfmImpAllflex::Preview()
{
    QString nlis;
    if (!Lines.isEmpty()) {
        // Only the NLIS number is taken from this trial read, which asks for 16 characters, the
        // most edCharacters allows, and no prefix. The user's own settings come in below, where
        // the visual ID is made from that number.
        const TTagFileRead first = ReadAllflexLines({Lines.first()}, 16, true, QString());
        nlis = first.Tags.empty() ? QString() : first.Tags.front().NLISID;
        if (first.Tags.empty())
            lbNLIS->SetText(QStringLiteral("Wrong format"));
    }
    if (!nlis.isEmpty())
        lbNLIS->SetText(nlis);
    // A first line that cannot be read clears the visual ID, so no ID from an earlier file remains
    // beside the "Wrong format" message.
    lbVisualID->SetText(nlis.isEmpty() ? QString() : AllflexVisualID(nlis, edCharacters->Value(), cbxLeadingZeros->Checked(), edPrefix->Text()));
}

// Returns the tags read by the dialog; nlisFix tells the caller that the user chose to update the
// NLIS numbers alone. It is set only when the result is true.
bool ImportAllflexFile(TVIDCandidates& candidates, bool& nlisFix)
{
    TfmImpAllflex form(nullptr);
    if (form.ShowModal() != mrOk)
        return false;
    candidates = form.Read.Tags;
    nlisFix = form.NLISFix;
    // Rejected lines do not stop the import: the tags that could be read are already in
    // candidates. The user sees a heading with the count, an empty line and then the rejected
    // entries.
    if (!form.Read.Rejected.isEmpty())
        ShowList(QStringList{QStringLiteral("%1 lines of the file were not imported:").arg(form.Read.Rejected.size()), QString()} + form.Read.Rejected);
    return true;
}

// ---- the delimited tag file ----------------------------------------------------------------------

namespace {

// The position in this array is the row number used by Rows and Field. The names are also part of
// the configuration keys, such as "SATag_EIDColumn", so changing one would lose the settings saved
// under it.
const char* const FieldNames[] = {"NLIS", "EID", "VID"};

} // namespace

TfmImportTagBucket::TfmImportTagBucket(TComponent* owner) : T_KeyForm(owner, QStringLiteral("fmImportTagBucket"))
{
    SetCaption(QStringLiteral("Import Tag Bucket"));
    SetDialogLook(*this, 760, 230);
    SetPosition(poOwnerFormCenter);
    FieldLabel(this, QStringLiteral("File Location"), 8, 8, 100);
    edFile = new TEdit(this, QStringLiteral("edFile"));
    edFile->SetBounds(110, 8, 520, 22);
    edFile->SetReadOnly(true);
    btBrowse = new TButton(this, QStringLiteral("btBrowse"), QStringLiteral("..."));
    btBrowse->SetBounds(636, 8, 36, 22);
    btView = new TButton(this, QStringLiteral("btView"), QStringLiteral("View"));
    btView->SetBounds(678, 8, 74, 22);
    FieldLabel(this, QStringLiteral("Number of Lines Before Data"), 8, 38, 180);
    // Both limits are 0 until a file is loaded; LoadFile raises the upper one to the number of its
    // lines.
    edLinesBefore = Spin(this, QStringLiteral("edLinesBefore"), 192, 38, 0, 0, 0);
    const char* headings[] = {"Column", "Start Position", "From", "Length (0 = All)", "Leading Zeros", "Prefix", "Preview"};
    const int lefts[] = {130, 200, 290, 370, 460, 550, 630};
    for (int i = 0; i < 7; ++i)
        FieldLabel(this, QLatin1String(headings[i]), lefts[i], 70, 88);
    const char* captions[] = {"NLIS ID", "Electronic ID", "Visual ID/Ear Tag"};
    for (int r = 0; r < 3; ++r) {
        const int top = 96 + r * 28;
        const QString p = QLatin1String(FieldNames[r]);
        const QString key = QStringLiteral("SATag_") + p;
        FieldLabel(this, QLatin1String(captions[r]), 8, top, 118);
        TFieldRow& row = Rows[r];
        // Columns count from 1. The fallback of 0 for the second and third row is raised to 1, so
        // without saved settings all three rows start at column 1.
        row.Column = Spin(this, QStringLiteral("edColumn") + p, lefts[0], top, 1, 16,
                          std::max(1, GetConfigInteger(clPrivate, key + QStringLiteral("Column"), r == 0 ? 1 : 0)));
        row.Column->SetBounds(lefts[0], top, 60, 22);
        row.Start = Spin(this, QStringLiteral("edStart") + p, lefts[1], top, 1, 16,
                         std::max(1, GetConfigInteger(clPrivate, key + QStringLiteral("Offset"), 0)));
        row.Start->SetBounds(lefts[1], top, 60, 22);
        row.From = new TComboBox(this, QStringLiteral("cbFrom") + p);
        row.From->SetStyle(csDropDownList);
        row.From->Items().SetText(QStringLiteral("Left\nRight"));
        // Any saved value other than 1 means Left, so the list has a selection whatever the
        // setting holds.
        row.From->SetItemIndex(GetConfigInteger(clPrivate, key + QStringLiteral("From"), 0) == 1 ? 1 : 0);
        row.From->SetBounds(lefts[2], top, 70, 22);
        row.Length = Spin(this, QStringLiteral("edLength") + p, lefts[3], top, 0, 20, GetConfigInteger(clPrivate, key + QStringLiteral("Length"), 0));
        row.Length->SetBounds(lefts[3], top, 60, 22);
        row.Zeros = new TComboBox(this, QStringLiteral("cbZeros") + p);
        row.Zeros->SetStyle(csDropDownList);
        row.Zeros->Items().SetText(QStringLiteral("Keep\nRemove\nForce"));
        // The saved index is held between 0 and 2, the positions of Keep, Remove and Force; a
        // larger one such as 7 selects Force.
        row.Zeros->SetItemIndex(std::clamp(GetConfigInteger(clPrivate, key + QStringLiteral("Zeros"), 0), 0, 2));
        row.Zeros->SetBounds(lefts[4], top, 80, 22);
        row.Prefix = new TEdit(this, QStringLiteral("edPrefix") + p);
        row.Prefix->SetBounds(lefts[5], top, 70, 22);
        row.Prefix->SetText(GetConfigString(clPrivate, key + QStringLiteral("Prefix"), QString()));
        row.Preview = new TEdit(this, QStringLiteral("edPreview") + p);
        row.Preview->SetBounds(lefts[6], top, 96, 22);
        row.Preview->SetReadOnly(true);
        row.List = new TButton(this, QStringLiteral("btList") + p, QStringLiteral("..."));
        row.List->SetBounds(lefts[6] + 100, top, 24, 22);
        // The handlers are connected after the row has its values. Preview goes through all three
        // rows, and while this loop runs the later rows have no controls yet, so a change
        // signalled too early would reach missing ones.
        for (TSpinEdit* s : {row.Column, row.Start, row.Length})
            QObject::connect(s, &QSpinBox::valueChanged, this, [this] { Preview(); });
        row.From->OnChange = [this](TObject*) { Preview(); };
        row.Zeros->OnChange = [this](TObject*) { Preview(); };
        row.Prefix->OnChange = [this](TObject*) { Preview(); };
        // Being static, the headings can be used in the handler without a capture and are still
        // there after the constructor has ended.
        static const char* const listHeadings[] = {"These are all the NLIS IDs that will be imported...",
                                                   "These are all the Electronic IDs that will be imported...",
                                                   "These are all the Visual IDs/Ear Tags that will be imported..."};
        // The row number is captured by value, while the lines and settings are read at the click,
        // so the list shows the current state. The visual ID field goes along with each list.
        row.List->OnClick = [this, r](TObject*) {
            ShowList(TagFieldListing(Lines, edLinesBefore->Value(), Field(r), QLatin1String(listHeadings[r]), Field(2), r == 1));
        };
    }
    btImport = new TButton(this, QStringLiteral("btImport"), QStringLiteral("Import"));
    btImport->SetBounds(586, 198, 80, 25);
    btImport->SetDefault(true);
    btCancel = new TButton(this, QStringLiteral("btCancel"), QStringLiteral("Cancel"));
    btCancel->SetBounds(672, 198, 80, 25);
    btCancel->SetModalResult(mrCancel);
    btCancel->SetCancel(true);
    QObject::connect(edLinesBefore, &QSpinBox::valueChanged, this, [this] { Preview(); });
    btBrowse->OnClick = [this](TObject*) {
        const QString file = ChooseFile(this, QStringLiteral("CSV Files|*.CSV|Allflex files|*.TXT|All files|*.*"));
        if (!file.isEmpty())
            LoadFile(file);
    };
    btView->OnClick = [this](TObject*) { ShowList(Lines); };
    // The button has no modal result of its own, so the dialog stays open when there is nothing to
    // import. After OK this handler just saves the settings; ImportTagBucketFile reads the tags.
    btImport->OnClick = [this](TObject*) {
        if (Lines.isEmpty() || edFile->Text().isEmpty()) {
            ShowInfoMessage(Caption(), QStringLiteral("Problem"), QStringLiteral("Nothing to import."));
            return;
        }
        for (int r = 0; r < 3; ++r) {
            const QString key = QStringLiteral("SATag_") + QLatin1String(FieldNames[r]);
            const TFieldRow& row = Rows[r];
            SetConfigInteger(clPrivate, key + QStringLiteral("Column"), row.Column->Value());
            // The start position is saved under the name "Offset", the same name the constructor
            // reads it from.
            SetConfigInteger(clPrivate, key + QStringLiteral("Offset"), row.Start->Value());
            SetConfigInteger(clPrivate, key + QStringLiteral("From"), row.From->ItemIndex());
            SetConfigInteger(clPrivate, key + QStringLiteral("Length"), row.Length->Value());
            SetConfigInteger(clPrivate, key + QStringLiteral("Zeros"), row.Zeros->ItemIndex());
            SetConfigString(clPrivate, key + QStringLiteral("Prefix"), row.Prefix->Text());
        }
        SetModalResult(mrOk);
    };
    Preview();
    DoCreate();
}

// Turns the controls of a row (0 NLIS, 1 electronic ID, 2 visual ID) into the settings the reading
// routines take. Preview, the lists and the import all use it, so they work from the same values.
TTagField TfmImportTagBucket::Field(int row) const
{
    const TFieldRow& r = Rows[row];
    TTagField f;
    f.Column = r.Column->Value();
    f.Start = r.Start->Value();
    f.FromRight = r.From->ItemIndex() == 1;
    f.Length = r.Length->Value();
    // A list without a selection has the index -1, which is treated as 0, Keep.
    f.Zeros = std::max(r.Zeros->ItemIndex(), 0);
    f.Prefix = r.Prefix->Text();
    return f;
}

// Takes over a file only after it was read and its first line was found to have columns. Until
// then Lines and the file name are left alone, so a failed attempt keeps the earlier file.
bool TfmImportTagBucket::LoadFile(const QString& fileName)
{
    QString message;
    QStringList lines;
    if (!ReadTagFileLines(fileName, lines, message)) {
        ShowInfoMessage(Caption(), QStringLiteral("Problem"), message);
        Preview();
        return false;
    }
    TStringList fields;
    // The first line alone gives the number of columns, even if it is a heading that the user then
    // skips as a line before the data.
    if (ParseStringEx(lines.first(), fields, false) == 0) {
        ShowInfoMessage(Caption(), QStringLiteral("Problem"), QStringLiteral("File does not contain any columns."));
        Preview();
        return false;
    }
    // The new lines have to be in place before the spin boxes change, because their change signals
    // run Preview on Lines.
    Lines = lines;
    edLinesBefore->SetMaxValue(Lines.size());
    edLinesBefore->SetValue(0);
    edFile->SetText(fileName);
    edFile->setToolTip(fileName);
    // Lowering the maximum also lowers a value above it: with 4 columns in the file, a saved
    // column 6 becomes 4.
    for (TFieldRow& row : Rows)
        row.Column->SetMaxValue(std::max(fields.Count(), 1));
    Preview();
    return true;
}

void TfmImportTagBucket::Preview()
{
    for (int r = 0; r < 3; ++r) {
        QString value = ExtractTagField(Lines, edLinesBefore->Value(), Field(r));
        // Electronic IDs are shown without spaces: "123 456 789" becomes "123456789". The other
        // two fields keep theirs.
        if (r == 1)
            value.remove(QLatin1Char(' '));
        Rows[r].Preview->SetText(value);
    }
}

// Runs the delimited file dialog and returns its tags. The reading is done after the dialog has
// closed, from the controls of the form, which exists until the function returns.
bool ImportTagBucketFile(TVIDCandidates& candidates)
{
    TfmImportTagBucket form(nullptr);
    if (form.ShowModal() != mrOk)
        return false;
    // The fields go in the order NLIS, electronic ID, visual ID. They are all of the same type, so
    // the compiler would not notice if two were exchanged.
    const TTagFileRead read = ReadTagBucketLines(form.Lines, form.edLinesBefore->Value(), form.Field(0), form.Field(1), form.Field(2));
    candidates = read.Tags;
    return true;
}
