#pragma once

// Driving the mob selection page of the livestock wizard as a person does: mobs clicked in its
// mob-code view.

#include "Livestock/Wizard/LSWizard.h"
#include "Livestock/Wizard/SelectTreatMobs.h"
#include "Shared/Common/LSWizardData.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

namespace SelectionDriving {

// The wizard's current page when it is the mob selection page.
inline TSelectTreatMobs* SelectionPage()
{
    return WizardForm ? dynamic_cast<TSelectTreatMobs*>(WizardForm->CurrentForm.data()) : nullptr;
}

// The node of the mob in the paddock clicked in the page's mob-code view.
inline void ClickMob(int mobID, int pdkID)
{
    ASSERT_NE(SelectionPage(), nullptr);
    TCustomMultiOutline* view = SelectionPage()->moMobCodes;
    for (int i = 1; i <= view->GetItemCount(); ++i) {
        auto* mob = TMobObj::IsMobObj(view->Items(i)->Data) ? static_cast<TMobObj*>(view->Items(i)->Data) : nullptr;
        if (mob && mob->PdkID == pdkID && mob->MobID == mobID) {
            GridDriving::Activate(view);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->TextRect(i).center());
            return;
        }
    }
    ADD_FAILURE() << "mob " << mobID << " in paddock " << pdkID << " is not listed";
}

// The job's notice opened by a page's notice button and saved as the form stands.
inline void SaveNoticeFrom(TTestScript& script, QWidget* button)
{
    script.ExpectForm(QStringLiteral("ls_SANRecs")).Do([](TForm& f) { ClickFormButton(f, QStringLiteral("btSave")); });
    GridDriving::Click(button);
}

} // namespace SelectionDriving
