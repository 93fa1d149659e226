#include "AnimalExchange/fmCSVPrompUser.h"

#include "Shared/Shell/TavMessage.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Layout.h"
#include "src/Platform/Vcl/StdCtrls.h"

// --- the remembered answers --------------------------------------------------------------------------------

TKnownAnswersListObj::TKnownAnswersListObj(const QString& category, const QString& fieldName, const QString& value, const QString& answer,
                                           bool hasFormat, int questionKind)
    : Category(category)
    , FieldName(fieldName)
    , Value(value)
    , Answer(answer)
    , HasFormat(hasFormat)
    , QuestionKind(questionKind)
{
}

void TKnownAnswersObj::Add(std::unique_ptr<TKnownAnswersListObj> entry)
{
    FItems.push_back(std::move(entry));
}

int TKnownAnswersObj::Find(const QString& category, const QString& fieldName, const QString& value, int questionKind) const
{
    if (questionKind == qkDate)
        for (size_t i = 0; i < FItems.size(); ++i) {
            const TKnownAnswersListObj& e = *FItems[i];
            if (e.Category == category && e.FieldName == fieldName && e.QuestionKind == qkDate && e.HasFormat)
                return int(i);
        }
    for (size_t i = 0; i < FItems.size(); ++i) {
        const TKnownAnswersListObj& e = *FItems[i];
        if (e.Category == category && e.FieldName == fieldName && e.Value == value)
            return int(i);
    }
    return -1;
}

TKnownAnswersListObj* TKnownAnswersObj::Items(int index) const
{
    return index >= 0 && index < int(FItems.size()) ? FItems[size_t(index)].get() : nullptr;
}

TKnownAnswersObj& KnownAnswers()
{
    static TKnownAnswersObj answers;
    return answers;
}

// --- dates by format ------------------------------------------------------------------------------------------------

bool IsDateText(const QString& text)
{
    TDateTime date = 0;
    return TryStrToDate(text, date);
}

QString ConvertDateByFormat(const QString& format, const QString& value)
{
    if (format.compare(QLatin1String("YYYY"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("01/01/") + value.left(4);
    if (format.size() != value.size())
        return QString();
    QString day, month, year;
    for (int i = 0; i < format.size(); ++i) {
        const QChar f = format.at(i).toUpper();
        if (f == QLatin1Char('D'))
            day += value.at(i);
        else if (f == QLatin1Char('M'))
            month += value.at(i);
        else if (f == QLatin1Char('Y'))
            year += value.at(i);
    }
    return day + QLatin1Char('/') + month + QLatin1Char('/') + year;
}

bool IsDateValidForFormat(const QString& format, const QString& value)
{
    const QString converted = ConvertDateByFormat(format, value);
    return !converted.isEmpty() && IsDateText(converted);
}

// --- the question --------------------------------------------------------------------------------------------------

namespace {

const char* const DateFormats[] = {"",         "YYYYMMDD", "YYYY/MM/DD", "YYYY-MM-DD", "DDMMYYYY", "DD/MM/YYYY",
                                   "DD-MM-YYYY", "MMDDYYYY", "MM/DD/YYYY", "MM-DD-YYYY", "YYYY",     "YY"};

} // namespace

TfmCSVPrompUser::TfmCSVPrompUser(TComponent* owner) : TForm(owner, QStringLiteral("fmCSVPrompUser"))
{
    SetCaption(QStringLiteral("Unknown Value"));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(383);
    SetClientHeight(302);
    pnlHeading = new TPanel(this, QStringLiteral("pnlHeading"), QStringLiteral("Unknown Value"));
    pnlHeading->SetBounds(8, 8, 367, 28);
    pnlHeading->SetColor(clYellow);
    lblPrompt = new TLabel(this, QStringLiteral("lblPrompt"));
    lblPrompt->SetWordWrap(true);
    lblPrompt->SetBounds(12, 44, 359, 34);
    Label1 = new TLabel(this, QStringLiteral("Label1"), QStringLiteral("Please select a value below..."));
    Label1->SetBounds(12, 82, 359, 16);
    rgbSex = new TRadioGroup(this, QStringLiteral("rgbSex"));
    rgbSex->SetBounds(12, 102, 359, 46);
    rgbSex->SetColumns(4);
    for (const char* item : {"Unknown", "Male", "Female", "Neuter"})
        rgbSex->Items().Add(QString::fromLatin1(item));
    rgbSex->SetItemIndex(0);
    pnlDate = new TPanel(this, QStringLiteral("pnlDate"));
    pnlDate->SetBounds(12, 102, 359, 36);
    pnlDate->SetBevelOuter(bvNone);
    edTheDate = new TDateTimePicker(pnlDate, QStringLiteral("edTheDate"));
    edTheDate->SetBounds(4, 6, 130, 24);
    Label2 = new TLabel(this, QStringLiteral("Label2"), QStringLiteral("or select the date format..."));
    Label2->SetBounds(12, 146, 359, 16);
    pnlDateFormat = new TPanel(this, QStringLiteral("pnlDateFormat"));
    pnlDateFormat->SetBounds(12, 166, 359, 36);
    pnlDateFormat->SetBevelOuter(bvNone);
    cbxDateFormat = new TComboBox(pnlDateFormat, QStringLiteral("cbxDateFormat"));
    cbxDateFormat->SetStyle(csDropDownList);
    cbxDateFormat->SetBounds(4, 6, 150, 24);
    for (const char* f : DateFormats)
        cbxDateFormat->Items().Add(QString::fromLatin1(f));
    btok = new TButton(this, QStringLiteral("btok"), QStringLiteral("Ok"));
    btok->SetDefault(true);
    btnAbort = new TButton(this, QStringLiteral("btnAbort"), QStringLiteral("Abort"));
    btnIgnore = new TButton(this, QStringLiteral("btnIgnore"), QStringLiteral("Ignore"));
    btnIgnore->SetModalResult(mrIgnore);
    btok->OnClick = [this](TObject*) { btokClick(); };
    btnAbort->OnClick = [this](TObject*) { btnAbortClick(); };
    OnCreate = [this](TObject*) { FormCreate(); };
    DoCreate();
}

void TfmCSVPrompUser::FormCreate()
{
    cbxDateFormat->SetItemIndex(0);
}

void TfmCSVPrompUser::Prepare(const QString& category, const QString& fieldName, const QString& value, int questionKind, bool abortAllowed)
{
    FQuestionKind = questionKind;
    FValue = value;
    lblPrompt->SetCaption(QStringLiteral("Value \"%1\" is invalid for %2 field \"%3\"").arg(value, category, fieldName));
    const bool date = questionKind == qkDate;
    rgbSex->SetVisible(!date);
    pnlDate->SetVisible(date);
    Label2->SetVisible(date);
    pnlDateFormat->SetVisible(date);
    if (date)
        edTheDate->SetDate(Date());
    SetClientHeight(ScaleY(this, date ? 256 : 190));
    const int top = ClientHeight() - ScaleY(this, 35);
    btok->SetBounds(ScaleX(this, 212), top, ScaleX(this, 75), ScaleY(this, 25));
    btnIgnore->SetBounds(ScaleX(this, 296), top, ScaleX(this, 75), ScaleY(this, 25));
    btnAbort->SetBounds(btnIgnore->Left(), top, btnIgnore->Width(), btnIgnore->Height());
    btnIgnore->SetVisible(false);
    btnIgnore->SetEnabled(false);
    btnAbort->SetVisible(abortAllowed);
    btnAbort->SetEnabled(abortAllowed);
    SetActiveControl(date ? static_cast<TControl*>(edTheDate) : static_cast<TControl*>(rgbSex));
}

void TfmCSVPrompUser::btokClick()
{
    if (FQuestionKind == qkDate) {
        const QString format = cbxDateFormat->Text();
        if (!format.isEmpty() && !IsDateValidForFormat(format, FValue))
            return; // a format that does not fit the value keeps the question open
    }
    SetModalResult(mrOk);
}

void TfmCSVPrompUser::btnAbortClick()
{
    if (AskYesNoCancel(Caption(), QStringLiteral("Confirm"),
                       QStringLiteral("Do you want to abort this import?\r\n\r\nNOTE: This will undo all changes made during this import."))
        == TavMsgYes)
        SetModalResult(mrCancel);
}

void AskUnknownValue(const QString& category, const QString& fieldName, const QString& value, int questionKind, bool abortAllowed, bool& aborted,
                     QString& answer)
{
    answer = value;
    aborted = false;
    TKnownAnswersObj& known = KnownAnswers();
    if (const TKnownAnswersListObj* entry = known.Items(known.Find(category, fieldName, value, questionKind))) {
        if (questionKind == qkSex) {
            answer = entry->Answer;
            return;
        }
        if (IsDateValidForFormat(entry->Answer, value)) {
            answer = ConvertDateByFormat(entry->Answer, value);
            return;
        }
    }
    TfmCSVPrompUser dialog(nullptr);
    dialog.Prepare(category, fieldName, value, questionKind, abortAllowed);
    if (dialog.ShowModal() != mrOk) {
        aborted = true;
        return;
    }
    QString remembered;
    bool hasFormat = false;
    if (questionKind == qkSex) {
        const int i = dialog.rgbSex->ItemIndex();
        answer = i >= 0 ? dialog.rgbSex->Items()[i] : QStringLiteral("Unknown");
        remembered = answer;
    } else {
        const QString format = dialog.cbxDateFormat->Text();
        if (!format.isEmpty()) {
            answer = ConvertDateByFormat(format, value);
            remembered = format;
            hasFormat = true;
        } else {
            answer = DateToStr(dialog.edTheDate->Date());
            remembered = answer;
        }
    }
    known.Add(std::make_unique<TKnownAnswersListObj>(category, fieldName, value, remembered, hasFormat, questionKind));
}

void GetValidDate(const QString& category, const QString& fieldName, const QString& value, bool abortAllowed, bool& aborted, QString& result)
{
    aborted = false;
    result = value.trimmed();
    if (result.isEmpty())
        return;
    while (!IsDateText(result)) {
        AskUnknownValue(category, fieldName, value, qkDate, abortAllowed, aborted, result);
        if (aborted)
            return;
    }
}
