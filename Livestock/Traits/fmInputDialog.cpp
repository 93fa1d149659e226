// The one-value dialog and the visual-ID parts dialog.

#include "Livestock/Traits/TraitForms.h"

#include "Animals/sa_Global.h"
#include "Shared/Shell/BaseForms.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/VIDFormat.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QDoubleValidator>
#include <QIntValidator>
#include <QRegularExpressionValidator>

namespace {

class TfmInputDialog : public T_KeyForm {
public:
    TfmInputDialog(const QString& caption, const QString& title, const QString& prompt)
        : T_KeyForm(nullptr, QStringLiteral("fmInputDialog"))
    {
        SetCaption(caption);
        SetDialogLook(*this, 330, 150);
        SetPosition(poOwnerFormCenter);
        pnlTitle = new TPanel(this, QStringLiteral("pnlTitle"), title);
        pnlTitle->SetBounds(0, 0, 330, 28);
        lblPrompt = new TLabel(this, QStringLiteral("lblPrompt"), prompt);
        lblPrompt->SetBounds(12, 48, 110, 16);
        edtValue = new TEdit(this, QStringLiteral("edtValue"));
        edtValue->SetBounds(130, 44, 180, 22);
        edtValue->setAlignment(Qt::AlignRight);
        edtVIDPrefix = new TEdit(this, QStringLiteral("edtVIDPrefix"));
        edtVIDYear = new TEdit(this, QStringLiteral("edtVIDYear"));
        edtVIDNumber = new TEdit(this, QStringLiteral("edtVIDNumber"));
        edtVIDYear->setValidator(new QIntValidator(1000, 9999, edtVIDYear));
        edtVIDNumber->setValidator(new QIntValidator(1, 9999, edtVIDNumber));
        for (const auto& [edit, caption] : {std::pair{edtVIDPrefix, "VID Prefix"}, std::pair{edtVIDYear, "VID Year"}, std::pair{edtVIDNumber, "VID Number"}}) {
            edit->setAlignment(Qt::AlignRight);
            edit->SetVisible(false);
            auto* label = new TLabel(this, QString::fromLatin1(caption).remove(QLatin1Char(' ')).prepend(QStringLiteral("lbl")), QString::fromLatin1(caption));
            label->SetVisible(false);
            FPartLabels << label;
        }
        btnOK = new TButton(this, QStringLiteral("btnOK"), QStringLiteral("&OK"));
        btnOK->SetBounds(164, 112, 75, 25);
        btnOK->SetModalResult(mrOk);
        btnOK->SetDefault(true);
        btnCancel = new TButton(this, QStringLiteral("btnCancel"), QStringLiteral("&Cancel"));
        btnCancel->SetBounds(245, 112, 75, 25);
        btnCancel->SetModalResult(mrCancel);
        btnCancel->SetCancel(true);
        OnCloseQuery = [this](TObject*, bool& canClose) { canClose = PrefixAccepted(); };
        SetActiveControl(edtValue);
        DoCreate();
    }

    // The visual-ID parts in the format's order, the single entry hidden.
    void ShowParts(const QString& prefix, int year, int number)
    {
        edtValue->SetVisible(false);
        const TVIDFormat& format = VIDFormat();
        FTagDigits = format.TagDigits;
        edtVIDPrefix->SetMaxLength(FTagDigits);
        edtVIDPrefix->SetText(prefix);
        edtVIDYear->SetText(QString::number(year));
        edtVIDNumber->SetText(QString::number(number));
        QWidget* previous = nullptr;
        for (int i = 0; i < 3; ++i) {
            const int at = i == format.YearOrder ? 1 : i == format.TagOrder ? 0 : 2;
            TEdit* edit = at == 1 ? edtVIDYear : at == 0 ? edtVIDPrefix : edtVIDNumber;
            edit->SetBounds(130 + i * 62, 62, 58, 22);
            edit->SetVisible(true);
            FPartLabels.at(at)->SetBounds(130 + i * 62, 44, 60, 16);
            FPartLabels.at(at)->SetVisible(true);
            if (previous)
                QWidget::setTabOrder(previous, edit);
            previous = edit;
        }
        lblPrompt->SetBounds(12, 66, 110, 16);
        FParts = true;
        SetActiveControl(edtVIDPrefix);
    }

    TPanel* pnlTitle = nullptr;
    TLabel* lblPrompt = nullptr;
    TEdit *edtValue = nullptr, *edtVIDPrefix = nullptr, *edtVIDYear = nullptr, *edtVIDNumber = nullptr;
    TButton *btnOK = nullptr, *btnCancel = nullptr;

private:
    bool PrefixAccepted()
    {
        if (!FParts || ModalResult() == mrCancel || !edtVIDPrefix->Visible() || edtVIDPrefix->Text().length() == FTagDigits)
            return true;
        ShowInfoMessage(Caption(), QStringLiteral("Error"),
                        QStringLiteral("The VID Prefix entered is invalid. The VID Prefix must be %1 characters in length.").arg(FTagDigits));
        edtVIDPrefix->setFocus();
        return false;
    }
    QList<TLabel*> FPartLabels;
    bool FParts = false;
    int FTagDigits = 5;
};

} // namespace

bool ShowInputValue(const QString& caption, const QString& title, const QString& prompt, bool allowNegatives, QString& value, int entryType)
{
    TfmInputDialog form(caption, title, prompt);
    QString shown = value;
    if (entryType == 1)
        form.edtValue->setValidator(new QRegularExpressionValidator(QRegularExpression(allowNegatives ? QStringLiteral("-?\\d*") : QStringLiteral("\\d*")),
                                                                    form.edtValue));
    else if (entryType == 2) {
        form.edtValue->setValidator(new QRegularExpressionValidator(
            QRegularExpression(allowNegatives ? QStringLiteral("-?\\d*([.,]\\d{0,2})?") : QStringLiteral("\\d*([.,]\\d{0,2})?")), form.edtValue));
        double number = 0;
        if (TryStrToFloat(value, number))
            shown = FormatFloat(QStringLiteral("0.00"), number);
    } else
        form.edtValue->setAlignment(Qt::AlignLeft);
    form.edtValue->SetText(shown);
    if (form.ShowModal() != mrOk)
        return false;
    value = form.edtValue->Text();
    return true;
}

bool EditVisualIDParts(const QString& caption, const QString& title, const QString& prompt, const QString& prefix, int year, int number,
                       QString& visualID, QString& newPrefix, int& newYear, int& newNumber)
{
    TfmInputDialog form(caption, title, prompt);
    form.ShowParts(prefix, year, number);
    if (form.ShowModal() != mrOk)
        return false;
    newPrefix = form.edtVIDPrefix->Text();
    newYear = form.edtVIDYear->Text().toInt();
    newNumber = form.edtVIDNumber->Text().toInt();
    visualID = ComposeVisualID(newPrefix, newYear, newNumber);
    return true;
}
