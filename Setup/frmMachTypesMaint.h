#pragma once

// The edit dialog of a machinery type: its name and, with maintenance scheduling on, its service
// interval, basis and reminder.

#include "Shared/Shell/BaseForms.h"

class TComboBox;
class TEdit;
class TLabel;
class TMachineryType;
class TPanel;

// Whether the entries of the dialog may be saved: with scheduling off a name; with it a name, a
// basis (0 to 2), a service interval of at least 1 and a reminder above 0 and below the interval.
bool MachineryTypeEntriesValid(bool scheduling, const QString& name, int basis, int serviceInterval, int reminder);

class TfrmMachTypesMaint : public T_KeyDlgForm {
public:
    explicit TfrmMachTypesMaint(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfrmMachTypesMaint"); }

    TPanel* paTitle = nullptr;
    TEdit* edName = nullptr;
    TPanel* paService = nullptr;
    TComboBox* cbBasis = nullptr;
    TEdit* edServiceInterval = nullptr;
    TEdit* edReminder = nullptr;
    TLabel* lbReminderUnit = nullptr;

    void LoadFrom(const TMachineryType& type);
    // The name (through the type's name rule), the two numbers and the basis's position.
    void SaveTo(TMachineryType& type) const;
    // Enables OK while the entries are valid.
    void CheckEntries();

private:
    void FormShow();
};
