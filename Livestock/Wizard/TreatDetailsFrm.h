#pragma once

#include "Livestock/Wizard/LSMobRecsPage.h"

class TMenuItem;

// The treatments page (page 122): the veterinary treatments given to the mobs chosen before, one line
// per livestock activity (drenching, vaccinating, ...) with its veterinary consumable, method and dose
// per head. Saved mixes of treatments come back in one step.
class TTreatDetailsForm : public TLSMobRecsPage {
public:
    explicit TTreatDetailsForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TTreatDetailsForm"); }

    TMenuItem* ActivitiesItem = nullptr;
    TMenuItem* ConsumablesItem = nullptr;

protected:
    QString TitleText() const override;
    QString TotalText() const override { return QStringLiteral("Total Treatment Costs: %m"); }
    QString PostContext() const override { return QStringLiteral("VeterinaryTreatments.Post"); }
    QString MixTable() const override { return QStringLiteral("LS_VetMixes"); }
};
