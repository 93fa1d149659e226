#pragma once

// Driving the pests and diseases wizard as a grower does: the date typed, the block clicked on the
// area page, choices picked by their first letters, numbers typed, check boxes clicked, the wizard's
// buttons pressed.

#include "Cropping/Entry/AreaPanel.h"
#include "Shared/CropAreas/AreaInfo.h"
#include "Viticulture/fmTendroCMonPages.h"
#include "Viticulture/fmTendroCMonWizard.h"
#include "src/Controls/kxDBDate.h"
#include "src/Controls/kxWizard.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/Spin.h"
#include "tests/Support/GridDriving.h"
#include "tests/Viticulture/IrrigationDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace PestWizardDriving {

inline TfmTendroCMonWizard* FirstPage()
{
    return WizardForm ? dynamic_cast<TfmTendroCMonWizard*>(WizardForm->FirstPage) : nullptr;
}
template <class T>
T* Page()
{
    return WizardForm ? dynamic_cast<T*>(WizardForm->CurrentForm.data()) : nullptr;
}
inline void Press(const char* button)
{
    ASSERT_NE(WizardForm, nullptr);
    auto* b = FindControl<TButton>(WizardForm, QLatin1String(button));
    ASSERT_NE(b, nullptr) << button;
    ASSERT_TRUE(b->Enabled()) << button << " is disabled";
    GridDriving::Click(b);
}
// The text typed over what the box holds, and the box left with Tab unless asked not to.
inline void Type(QWidget* box, const QString& text, bool leave = true)
{
    ASSERT_NE(box, nullptr);
    GridDriving::Activate(box);
    box->setFocus(Qt::TabFocusReason);
    if (auto* line = dynamic_cast<QLineEdit*>(box))
        line->selectAll();
    else if (auto* spin = dynamic_cast<QAbstractSpinBox*>(box))
        spin->selectAll();
    QTest::keyClicks(box, text);
    if (leave)
        QTest::keyClick(box, Qt::Key_Tab);
}
// The choice picked from the drop-down by the first letters of its text.
inline void Pick(TComboBox* box, const QString& item)
{
    ASSERT_NE(box, nullptr);
    GridDriving::Activate(box);
    box->setFocus();
    QTest::keyClicks(box, item);
    ASSERT_EQ(box->currentText(), item);
}
using GridDriving::Tick;
// The area page's block of the paddock clicked in its crop areas.
inline void ClickBlock(int pdkID)
{
    auto* page = Page<TAreaPanelForm>();
    ASSERT_NE(page, nullptr) << "the area page";
    if (!page->moCroppedAreas->isVisible())
        page->pgSourceAreas->UserChangePage(page->tbsCroppedAreas);
    TMultiOutline* outline = page->moCroppedAreas;
    for (int i = 1; i <= outline->ItemCount(); ++i) {
        TOutlineNode* node = outline->Items(i);
        const auto* area = dynamic_cast<TAreaInfo*>(node->Data);
        if (!area || node->HasChildren() || area->PdkID != pdkID)
            continue;
        GridDriving::Activate(outline);
        const int row = outline->GetRowOfNode(node);
        QTest::mouseClick(outline->viewport(), Qt::LeftButton, Qt::NoModifier, outline->RowRect(row).center());
        return;
    }
    ADD_FAILURE() << "no block of paddock " << pdkID;
}
// The area page's phenology chosen from its drop-down by the start of the stage's name.
inline void ChoosePhenology(const QString& stage)
{
    auto* page = Page<TAreaPanelForm>();
    ASSERT_NE(page, nullptr) << "the area page";
    IrrigationDriving::PickStarting(page->cbPhenology, stage);
}
// The first page: the targets ticked as given (by item), the date typed, Next.
inline void ChooseTargets(const QList<int>& items, const QString& date)
{
    TfmTendroCMonWizard* first = FirstPage();
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < first->lb->Items().Count(); ++i)
        if (first->lb->ItemEnabled(i) && first->lb->Checked(i) != items.contains(i)) {
            GridDriving::Activate(first->lb);
            first->lb->ToggleCheck(i);
        }
    Type(first->edTheDate, date);
}

} // namespace PestWizardDriving
