#include "Setup/ConsumableDlg.h"

#include "Setup/ListsSetup.h"

#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/Version.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/dbListsConsumables.h"
#include "Shared/db/dbListsRescale.h"
#include "Shared/db/dbUtil.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"

#include <algorithm>

int DefaultUnit(int metricUnit, int imperialUnit)
{
    return IsMetric() ? metricUnit : imperialUnit;
}

TConsumableDlg::TConsumableDlg(TComponent* owner, const QString& name, bool addMode, const QString& storedName, const QString& kindWord,
                               const QString& messageCaption, int typeCode)
    : T_KeyDlgDBTranForm(owner, name), FTypeCode(typeCode), FKindWord(kindWord), FMessageCaption(messageCaption), FAddMode(addMode),
      FStoredName(storedName)
{
    paData = new TPanel(this, QStringLiteral("paData"));
    paData->SetAlign(alClient);
}

TPanel* TConsumableDlg::AddSubPanel(const char* name, int height)
{
    auto* panel = new TPanel(paData, QString::fromLatin1(name));
    panel->SetAlign(alTop);
    panel->SetHeight(height);
    int top = 0;
    for (QObject* child : paData->children())
        if (auto* other = dynamic_cast<TPanel*>(child); other && other != panel)
            top = std::max(top, other->Top() + other->Height());
    panel->SetTop(top);
    return panel;
}

void TConsumableDlg::LayoutPanels()
{
    int height = 0;
    for (QObject* child : paData->children())
        if (auto* panel = dynamic_cast<TPanel*>(child); panel && !panel->isHidden())
            height += panel->Height() + 1;
    SetClientHeight(height + 20 + paKeyButtons->Height());
    SetClientWidth(std::max(ClientWidth(), 420));
}

TDataSet* TConsumableDlg::Data() const
{
    return wwDataSource->DataSet() ? wwDataSource->DataSet() : DataSource->DataSet();
}

bool TConsumableDlg::Run(TDataSet* consumables)
{
    SetCaption((FAddMode ? QStringLiteral("Add a %1") : QStringLiteral("Edit a %1")).arg(FKindWord));
    const bool posted = ShowForm(consumables, FAddMode ? 0 : 1);
    if (IsEditingRow(consumables))
        consumables->Cancel();
    return posted;
}

void TConsumableDlg::ShowFrame()
{
    TDataSet* data = Data();
    const bool hasInUse = data->FindField(QStringLiteral("CurrentlyinUse")) != nullptr;
    cbCurrentlyInUse->setVisible(hasInUse);
    if (hasInUse && FAddMode)
        data->FieldByName("CurrentlyInUse")->SetAsBoolean(true);
}

void TConsumableDlg::Refuse(const QString& message, TControl* focus)
{
    ResetBusyCursor();
    ShowInfoMessage(FMessageCaption, QStringLiteral("Please Note"), message + QStringLiteral("\n\nPlease try again."));
    if (focus)
        focus->SetFocus();
    SetModalResult(mrNone);
}

bool TConsumableDlg::ValidateName(TControl* nameControl, const std::function<void(const QString&)>& revertName)
{
    TDataSet* data = Data();
    const QString name = data->FieldByName("Consumable")->AsString().trimmed();
    if (name.isEmpty()) {
        Refuse(QStringLiteral("\"%1\" must have a value").arg(FKindWord), nameControl);
        return false;
    }
    if (name.compare(FStoredName.trimmed(), Qt::CaseInsensitive) == 0)
        return true;
    if (!RecordExists(QStringLiteral("Consumables"), {QStringLiteral("Consumable")}, {name}))
        return true;
    if (FAddMode) {
        Refuse(QStringLiteral("%1 \"%2\" already exists").arg(FKindWord, name), nameControl);
    } else {
        data->FieldByName("Consumable")->SetAsString(FStoredName);
        if (revertName)
            revertName(FStoredName);
        Refuse(QStringLiteral("Edited %1 already exists").arg(FKindWord), nameControl);
    }
    return false;
}

void TConsumableDlg::SetNewRowKeys(int type)
{
    TDataSet* data = Data();
    const int id = GetNextPrimaryID();
    data->FieldByName("ConID")->SetAsInteger(id);
    data->FieldByName("Type")->SetAsInteger(type);
    if (EditionFlags.UseConsumableInterfacing && !ProgramFlags.HaldenCompanyFlag)
        data->FieldByName("ACCode")->SetAsString(QString::number(id));
}

void TConsumableDlg::StampDate()
{
    TDataSet* data = Data();
    if (TField* date = data->FindField(QStringLiteral("TheDate")); date && (data->State() == dsEdit || data->State() == dsInsert))
        date->SetAsDateTime(Date());
}

bool TConsumableDlg::RescaleChangedUnits(int type, const char* purchaseField, int oldPurchase, const char* applicationField,
                                         int oldApplication)
{
    TDataSet* data = Data();
    const int conID = data->FieldByName("ConID")->AsInteger();
    const int newPurchase = data->FieldByName(purchaseField)->AsInteger();
    const int newApplication = applicationField ? data->FieldByName(applicationField)->AsInteger() : oldApplication;
    const bool done = applicationField
                          ? BackCalculateConsumableUnits(type, conID, oldPurchase, newPurchase, oldApplication, newApplication, true)
                          : (oldPurchase == newPurchase || BackCalculateOneConsumableUnit(type, conID, oldPurchase, newPurchase, false, true));
    if (done)
        return true;
    // Declined or failed: the old units go back, and the user may choose again.
    data->Edit();
    data->FieldByName(purchaseField)->SetAsInteger(oldPurchase);
    if (applicationField)
        data->FieldByName(applicationField)->SetAsInteger(oldApplication);
    data->Post();
    data->Edit();
    SetModalResult(mrNone);
    return false;
}

void TConsumableDlg::FailOK(const std::exception& error, const QString& context)
{
    ResetBusyCursor();
    ShowDatasetError(error, Data(), context);
    SetModalResult(mrCancel);
}

void TConsumableDlg::MatchApplicationUnits(TwwDBComboBox* applicationUnits, const QString& errorContext)
{
    try {
        TDataSet* data = Data();
        const int purchase = data->FieldByName("PurchUnits")->AsInteger();
        const QString type = GetUnitType(purchase);
        const QString offered = (type == QLatin1String("L") || type == QLatin1String("M")) ? type : QStringLiteral("ML");
        FillUnitsList(applicationUnits, offered, ulBuiltIn | ulUserDefined | ulMapped | ulNoReload);
        if (IsEditingRow(data) && !data->FieldByName("PurchUnits")->IsNull()
            && GetUnitType(data->FieldByName("ApplUnits")->AsInteger()) != type)
            data->FieldByName("ApplUnits")->SetAsInteger(purchase);
    } catch (const std::exception& e) {
        ShowError(e, errorContext);
    }
}

void TConsumableDlg::FinishPanels()
{
    auto* inUse = AddSubPanel("paInUse", 26);
    cbCurrentlyInUse = new TDBCheckBox(inUse, QStringLiteral("cbCurrentlyInUse"), QStringLiteral("&Include in current data entry picklist?"));
    cbCurrentlyInUse->SetBounds(8, 4, 300, 17);
    cbCurrentlyInUse->SetDataSource(wwDataSource);
    cbCurrentlyInUse->SetDataField(QStringLiteral("CurrentlyInUse"));
    LayoutPanels();
}

TDBEdit* ConsumableFieldEdit(QWidget* parent, const char* name, TDataSource* source, const char* field, int left, int top, int width, int maxLength)
{
    auto* edit = new TDBEdit(parent, QString::fromLatin1(name));
    edit->SetBounds(left, top, width, 21);
    if (maxLength > 0)
        edit->SetMaxLength(maxLength);
    edit->SetDataSource(source);
    edit->SetDataField(QString::fromLatin1(field));
    return edit;
}

TwwDBComboBox* ConsumableFieldCombo(QWidget* parent, const char* name, TDataSource* source, const char* field, int left, int top, int width)
{
    auto* combo = new TwwDBComboBox(parent, QString::fromLatin1(name));
    combo->SetStyle(csDropDownList);
    combo->SetBounds(left, top, width, 21);
    combo->SetDataSource(source);
    combo->SetDataField(QString::fromLatin1(field));
    return combo;
}
