#pragma once

#include "Shared/Shell/BaseForms.h"

class TDateTimePicker;
class TEdit;
class TPanel;

// The shearing dialog: a shearing's start date and name, added or edited. OK refuses an empty name
// and a name another shearing has; a save that fails is shown and keeps the dialog open.
class Tls_NewShearingForm : public T_KeyDlgForm {
public:
    // shearingID 0 adds a shearing.
    Tls_NewShearingForm(TComponent* owner, int shearingID);
    QString ClassName() const override { return QStringLiteral("Tls_NewShearingForm"); }

    TPanel* paTitle = nullptr;
    TDateTimePicker* dtStartDate = nullptr;
    TEdit* edName = nullptr;
    // The shearing saved (the new one's ID after an add).
    int ShearingID = 0;

private:
    void btOKClick();
};

// Adds a shearing through the dialog; true with its new ID when one was added.
bool ShowAddShearingDialog(int& shearingID);
// Renames the shearing or moves its start date through the dialog; true when saved.
bool ShowEditShearingDialog(int shearingID);
