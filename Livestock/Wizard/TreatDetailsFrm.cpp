#include "Livestock/Wizard/TreatDetailsFrm.h"

#include "Cropping/Entry/Mixes.h"
#include "Inventory/Inv_Globals.h"
#include "Livestock/Lists/frmJobsList.h"
#include "Setup/ListsForm.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

TTreatDetailsForm::TTreatDetailsForm(TComponent* owner)
    : TLSMobRecsPage(owner, QStringLiteral("TreatDetailsForm"), 16, itaVetTreatment)
{
    FMixKind = mkLSTreatments;
    SetCaption(QStringLiteral("Treatment Details"));
    ActivitiesItem = new TMenuItem(this, QStringLiteral("ActivitiesItem"), QStringLiteral("Activities, Methods and Consumables..."));
    ConsumablesItem = new TMenuItem(this, QStringLiteral("ConsumablesItem"), QStringLiteral("Consumables..."));
    ToolsMenu->Items()->Insert(0, ConsumablesItem);
    ToolsMenu->Items()->Insert(0, ActivitiesItem);
    ActivitiesItem->OnClick = [this](TObject*) {
        PostIfEditing(NewRecs);
        ShowLivestockActivitiesList();
        RefreshLists();
    };
    ConsumablesItem->OnClick = [this](TObject*) {
        PostIfEditing(NewRecs);
        ShowConsumablesList(5, -1, 4);
        RefreshLists();
    };
    DoCreate();
}

QString TTreatDetailsForm::TitleText() const
{
    return QStringLiteral("Treatment Details for %1 livestock").arg(glsWizardData.TotalHead);
}
