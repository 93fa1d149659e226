#pragma once

#include "src/Platform/Vcl/Forms.h"

#include <QString>

class TCheckBox;
class TButton;
class TComboBox;
class TGroupBox;
class TkxWizardPanel;
class TLabel;
class TMultiOutline;
class TPanel;

// The page of opening the gates between paddocks (page 118): its texts describe the job; the user may
// finish at once, and the page writes nothing of its own.
class TOpenGatesFrm : public TForm {
public:
    explicit TOpenGatesFrm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TOpenGatesFrm"); }

    TkxWizardPanel* kxWizardPanel1 = nullptr;
    TPanel* paTitle = nullptr;
    TLabel* lbFromFarm = nullptr;
    TComboBox* cbFromFarm = nullptr;
    TCheckBox* cbExpanded = nullptr;
    TMultiOutline* moMobCodes = nullptr;
    TGroupBox* gbStep1 = nullptr;
    TGroupBox* gbStep2 = nullptr;
    TButton* btnOpenGates = nullptr;

    void kxWizardPanel1Activate();
};
