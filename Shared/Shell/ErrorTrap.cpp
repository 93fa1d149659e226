#include "Shared/Shell/ErrorTrap.h"

#include "Shared/db/dbUtilDebug.h"
#include "src/Platform/Vcl/Dialogs.h"

namespace {

QString ClassNameOf(const std::exception& error)
{
    if (auto* e = dynamic_cast<const Exception*>(&error))
        return e->ClassName();
    return QStringLiteral("Exception");
}

void ShowTrap(const std::exception& error, const QString& context, const QString& details)
{
    if (dynamic_cast<const EAbort*>(&error))
        return;
    QString text = ErrorMessage(error);
    if (!context.isEmpty())
        text = context + QStringLiteral("\n\n") + text;
    if (!details.isEmpty())
        text += QStringLiteral("\n\n") + details;
    LogDebug(context, QStringLiteral("Error (%1) : %2").arg(ClassNameOf(error), ErrorMessage(error)));

    TModalRequest r;
    r.Kind = mkMessage;
    r.Caption = QStringLiteral("Unexpected Error");
    r.Text = text;
    r.DlgType = mtError;
    r.Buttons = TMsgDlgButtons{mbAbort, mbIgnore};
    r.DefaultResult = mrIgnore;
    if (ExecuteModal(r) == mrAbort)
        Abort();
}

} // namespace

QString ErrorMessage(const std::exception& error)
{
    if (auto* e = dynamic_cast<const Exception*>(&error))
        return e->Message();
    return QString::fromUtf8(error.what());
}

void ShowError(const std::exception& error, const QString& context)
{
    ShowTrap(error, context, QString());
}

void ShowDatasetError(const std::exception& error, TDataSet* dataSet, const QString& context)
{
    ShowTrap(error, context, dataSet ? GetDatasetDescription(dataSet, true) : QString());
}
