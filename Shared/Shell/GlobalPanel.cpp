#include "Shared/Shell/GlobalPanel.h"

#include "Shared/Shell/MainWindow.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/dBLists.h"
#include "Shared/db/dbDirect.h"
#include "Shared/db/dbLSData.h"
#include "Shared/db/dbRecs.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilDebug.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QApplication>

bool RefreshMainPanelEnabled = true;
bool ShowCACode = false;
bool LivestockLoggedOut = false;
bool LivestockEditAllowed = true;
std::function<bool()> LivestockWriteRight;

bool MayWriteLivestock()
{
    // A reporter or a read-only session writes no livestock record, whatever rights were installed.
    return SessionMayWrite() && (!LivestockWriteRight || LivestockWriteRight());
}

namespace {

// The forms of the views that keep datasets of their own, found by class name.
TComponent* OpenForm(const QString& className)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* c = dynamic_cast<TComponent*>(top); c && c->ClassName() == className)
            return c;
    return nullptr;
}

bool IsNavigatorOrLabel(TControl* c)
{
    return c->ClassName().compare(QStringLiteral("TDBNavigator"), Qt::CaseInsensitive) == 0 ||
           c->ClassName().compare(QStringLiteral("TLabel"), Qt::CaseInsensitive) == 0;
}

} // namespace

void SetMainPanel(QWidget* Panel)
{
    TMainWindowLink* main = MainWindow();
    if (!main)
        throw Exception(QStringLiteral("Global.SetMainPanel() - called without a main form!?"));
    main->SetMainPanel(Panel);
}

void RefreshMainPanelView(int)
{
    if (!RefreshMainPanelEnabled)
        return;
    if (TScafoldForm* main = ScafoldForm())
        main->RefreshMainPanelView();
}

QString CloseDiaryDatasetsOptionNames(int Options)
{
    static const char* const names[] = {"cddo_PADDiary", "cddo_PdkYear", "cddo_gpDiary", "cddo_LSDiary",
                                        "cddo_LSWoolDiary", "cddo_PADWizard", "cddo_LSWizard", "cddo_TSWizard",
                                        "cddo_PADEdit", "cddo_IgnorePADDatasets"};
    QStringList present;
    for (int i = 0; i < 10; ++i)
        if (Options & (1 << i))
            present << QString::fromLatin1(names[i]);
    return present.isEmpty() ? QStringLiteral("None") : present.join(QStringLiteral(", "));
}

void CloseDiaryDatasets(int Options)
{
    const QString context = QStringLiteral("Global.CloseDiaryDatasets()");
    LogDebug(context, QStringLiteral("Start"));
    const auto end = qScopeGuard([&] { LogDebug(context, QStringLiteral("End")); });
    LogDebugMsg(QStringLiteral("Close Diary Datasets Options : ") + CloseDiaryDatasetsOptionNames(Options));
    if (!RefreshMainPanelEnabled) {
        LogDebugMsg(QStringLiteral("RefreshMainPanel option is FALSE ... exiting"));
        return;
    }
    LogDebugMsg(QStringLiteral("dbLists.CloseAllListTables()"));
    CloseAllListTables();
    if (Options & CloseDiaryOption(cddo_IgnorePADDatasets)) {
        LogDebugMsg(QStringLiteral("dbRecs.CloseAllRecsTables(OnlyStatsTables = True)"));
        CloseRecsDatasets(true);
    } else {
        if (TComponent* view = OpenForm(QStringLiteral("TPdkYearForm"))) {
            LogDebugMsg(QStringLiteral("Global.SetFormDatasetsActiveState(PdkYearForm, ActiveState = False)"));
            SetFormDatasetsActiveState(view, false);
        }
        LogDebugMsg(QStringLiteral("dbRecs.CloseAllRecsTables(OnlyStatsTables = False)"));
        CloseRecsDatasets(false);
    }
    LogDebugMsg(QStringLiteral("dbLSData.CloseAllLSDataTables()"));
    CloseLSDataDatasets();
    LogDebugMsg(QStringLiteral("dbDirect.CloseAllDirectTables()"));
    CloseDirectDatasets();
    if (TComponent* wool = OpenForm(QStringLiteral("Tls_WoolView"))) {
        LogDebugMsg(QStringLiteral("Global.SetFormDatasetsActiveState(ls_WoolView, ActiveState = False)"));
        SetFormDatasetsActiveState(wool, false);
    }
    ShowTableCount();
}

void SetFormDatasetsActiveState(TComponent* Form, bool ActiveState)
{
    if (!Form)
        return;
    for (int i = 0; i < Form->ComponentCount(); ++i)
        if (auto* ds = dynamic_cast<TDataSet*>(Form->Components(i))) {
            if (ActiveState)
                OpenDataset(ds);
            else
                CloseDataset(ds);
        }
}

void DisableChildControls(TControl* Control, bool Disable)
{
    if (!Control)
        return;
    if (Control->ControlCount() == 0) {
        if (!IsNavigatorOrLabel(Control))
            Control->SetEnabled(!Disable);
        return;
    }
    for (int i = 0; i < Control->ControlCount(); ++i) {
        TControl* child = Control->Controls(i);
        if (IsNavigatorOrLabel(child))
            continue;
        if (child->ControlCount() > 0)
            DisableChildControls(child, Disable);
        else
            child->SetEnabled(!Disable);
    }
}

void ShowFieldsContaining(TComponent* Form, const QString& Text, bool Visible)
{
    if (!Form)
        return;
    for (int i = 0; i < Form->ComponentCount(); ++i) {
        TComponent* c = Form->Components(i);
        if (auto* field = dynamic_cast<TField*>(c)) {
            if (field->FieldName().contains(Text, Qt::CaseInsensitive))
                field->SetVisible(Visible);
            continue;
        }
        auto* control = dynamic_cast<TControl*>(c);
        if (!control)
            continue;
        if (auto* bound = dynamic_cast<TDBControl*>(c); bound && bound->DataField().contains(Text, Qt::CaseInsensitive))
            control->SetVisible(Visible);
        else if (dynamic_cast<TLabel*>(c) && !dynamic_cast<TDBControl*>(c) && control->Name().contains(Text, Qt::CaseInsensitive))
            control->SetVisible(Visible);
    }
}

void ShowCACodeFields(TComponent* Form)
{
    ShowFieldsContaining(Form, QStringLiteral("cacode"), ShowCACode);
}

void InheritParentColours(TControl* Control)
{
    if (!Control)
        return;
    const bool group = dynamic_cast<TPanel*>(Control) || dynamic_cast<TRadioGroup*>(Control) ||
                       dynamic_cast<TGroupBox*>(Control);
    if (group && Control->Tag() == 0) {
        Control->SetParentColor(true);
        Control->SetTag(2);
    }
    for (int i = 0; i < Control->ControlCount(); ++i)
        InheritParentColours(Control->Controls(i));
}

void LoadLivestockLoggedOutFlags()
{
    if (EditionFlags.UseDataMerging) {
        LivestockLoggedOut = GetConfigBoolean(clDataset, QStringLiteral("LoggedOut"), false);
        LivestockEditAllowed = GetConfigBoolean(clDataset, QStringLiteral("AllowLSEdit"), true) && MayWriteLivestock();
        return;
    }
    try {
        LivestockLoggedOut = false;
        LivestockEditAllowed = MayWriteLivestock();
        SetLivestockLoggedOutFlags(false, true);
    } catch (const std::exception&) {
        // Nothing to keep in step outside the data-merging edition.
    }
}

void SetLivestockLoggedOutFlags(bool LoggedOut, bool EditAllowed)
{
    if (!MayWriteLivestock())
        return;
    LivestockLoggedOut = LoggedOut;
    LivestockEditAllowed = EditAllowed;
    SetConfigBoolean(clDataset, QStringLiteral("LoggedOut"), LoggedOut);
    SetConfigBoolean(clDataset, QStringLiteral("AllowLSEdit"), EditAllowed);
}
