#include "Shared/Shell/ReadOnlyForms.h"

#include "src/Db/kxDBTables.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QRegularExpression>

bool IsEditingCaption(const QString& Caption)
{
    static const QRegularExpression words(QStringLiteral("\\b(add|new|delete|rename|edit|back\\s+date|notes|undo)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QString caption = QString(Caption).remove(QLatin1Char('&'));
    for (const char* arrows : {">", ">>", "<", "<<"})
        if (caption == QLatin1String(arrows))
            return true;
    return words.match(caption).hasMatch();
}

namespace {

void MakeReadOnly(TComponent* component)
{
    for (int i = 0; i < component->ComponentCount(); ++i)
        MakeReadOnly(component->Components(i));
    if (auto* table = dynamic_cast<TkxTable*>(component)) {
        table->SetReadOnly(true);
    } else if (auto* query = dynamic_cast<TkxQuery*>(component)) {
        query->SetRequestLive(false);
    } else if (auto* navigator = dynamic_cast<TDBNavigator*>(component)) {
        navigator->SetEnabled(false);
    } else if (auto* button = dynamic_cast<TButton*>(component)) {
        if (IsEditingCaption(button->Caption()))
            button->SetEnabled(false);
    } else if (auto* speedButton = dynamic_cast<TSpeedButton*>(component)) {
        if (IsEditingCaption(speedButton->Caption()))
            speedButton->SetEnabled(false);
    } else if (auto* item = dynamic_cast<TMenuItem*>(component)) {
        if (IsEditingCaption(item->Caption()))
            item->SetEnabled(false);
    } else if (auto* grid = dynamic_cast<TwwDBGrid*>(component)) {
        grid->SetKeyOptions(grid->KeyOptions() & ~(dgAllowInsert | dgAllowDelete));
    }
}

} // namespace

void SetFormReadOnly(TComponent* Form)
{
    if (Form)
        for (int i = 0; i < Form->ComponentCount(); ++i)
            MakeReadOnly(Form->Components(i));
}
