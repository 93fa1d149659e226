#pragma once

#include "Shared/Shell/BaseForms.h"

#include <exception>

class TDataSource;
class TDBEdit;
class TwwDBComboBox;

class TControl;
class TDBCheckBox;
class TDataSet;
class TPanel;
class TwwDBComboBox;

// A data-aware edit and a drop-down list (21 pixels high) bound to a field of the dialog's record, as
// the consumable dialogs lay them out; a maximum length of 0 leaves the entry unlimited.
TDBEdit* ConsumableFieldEdit(QWidget* parent, const char* name, TDataSource* source, const char* field, int left, int top, int width,
                             int maxLength = 0);
TwwDBComboBox* ConsumableFieldCombo(QWidget* parent, const char* name, TDataSource* source, const char* field, int left, int top, int width);

// The frame the chemical, fertiliser and sundry dialogs share: a modal add or edit of the caller's
// current Consumables row, the stacked panels of the data area, the captions, the current-use box,
// the Last Updated stamp, the name checks, the keys of a new row and the re-scaling of past records
// after a unit change.
class TConsumableDlg : public T_KeyDlgDBTranForm {
public:
    TConsumableDlg(TComponent* owner, const QString& name, bool addMode, const QString& storedName, const QString& kindWord,
                   const QString& messageCaption, int typeCode);
    QString ClassName() const override { return QStringLiteral("TConsumableDlg"); }

    TPanel* paData = nullptr;
    TDBCheckBox* cbCurrentlyInUse = nullptr;

    bool AddMode() const { return FAddMode; }
    QString StoredName() const { return FStoredName; }

    // Appends a row (add mode) or edits the current one and shows the dialog; a row still in edit
    // afterwards is cancelled. True when the row was posted.
    bool Run(TDataSet* consumables);

protected:
    // A sub-panel of the data area, stacked under those added before.
    TPanel* AddSubPanel(const char* name, int height);
    // Sizes the data area and the dialog to the visible sub-panels.
    void LayoutPanels();
    // Adds the current-use box as the last sub-panel, then lays the panels out.
    void FinishPanels();
    TDataSet* Data() const;
    // The frame's part of opening: the current-use box.
    void ShowFrame();
    // Shows a refusal (the dialog stays open) and moves the focus to the control.
    void Refuse(const QString& message, TControl* focus);
    // The name checks of every consumable; the edit-mode rename to a name in use reverts the name.
    bool ValidateName(TControl* nameControl, const std::function<void(const QString&)>& revertName);
    // A new row's ConID, Type and accounting code.
    void SetNewRowKeys(int type);
    // Today's date in TheDate whenever the row is written.
    void StampDate();
    // After an edit was posted: re-scales past records of changed units, or puts the old units back
    // and keeps the dialog open; true when the dialog may close.
    bool RescaleChangedUnits(int type, const char* purchaseField, int oldPurchase, const char* applicationField, int oldApplication);
    // After a purchase unit change: offers the application units of the purchase unit's type (litres
    // and mass their own, anything else millilitres) and, while the row is edited, moves an
    // application unit of another type to the purchase unit. Errors are shown under errorContext.
    void MatchApplicationUnits(TwwDBComboBox* applicationUnits, const QString& errorContext);
    // An unexpected error of OK: shown, and the dialog ends with Cancel.
    void FailOK(const std::exception& error, const QString& context);

    int FTypeCode;
    QString FKindWord, FMessageCaption;

private:
    bool FAddMode;
    QString FStoredName;
};

// The default unit of the current measurement system: the metric unit or the imperial one.
int DefaultUnit(int metricUnit, int imperialUnit);
