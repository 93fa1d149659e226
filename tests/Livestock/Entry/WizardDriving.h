#pragma once

// Driving the livestock wizard as a person does: the activity picked on its first page and the date
// typed, then Next.

#include "Livestock/View/LS_Diary.h"
#include "Shared/Shell/Scafold.h"
#include "src/Controls/kxDBDate.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

namespace WizardDriving {

// The main window shown with the program's options and the livestock diary opened by its menu item
// (F9), as a person opens it; null when the main window has no such item.
inline TLS_DiaryForm* OpenLivestockDiary(TScafoldForm*& mainWindow)
{
    mainWindow = new TScafoldForm;
    mainWindow->SetProgramOptions(true);
    mainWindow->resize(1100, 700);
    mainWindow->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(mainWindow));
    auto* f9 = dynamic_cast<TMenuItem*>(mainWindow->FindComponent(QStringLiteral("LivestockActivitiesDiary1")));
    EXPECT_NE(f9, nullptr);
    if (!f9)
        return nullptr;
    f9->SetEnabled(true);
    f9->trigger();
    return LSDiaryForm();
}

// The activity clicked in the first page's list, the date typed (dd/mm/yyyy) and Next pressed.
inline void StartActivity(TForm& wizard, const QString& activity, const QString& date)
{
    auto* list = FindControl<TListBox>(&wizard, QStringLiteral("lbActivity"));
    ASSERT_NE(list, nullptr);
    const int index = list->Items().IndexOf(activity);
    ASSERT_GE(index, 0) << activity.toStdString() << " not in " << list->Items().Text().toStdString();
    GridDriving::Activate(list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->ItemRect(index).center());
    auto* edit = FindControl<TkxDBDateEdit>(&wizard, QStringLiteral("TheDate"));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, date);
    GridDriving::Click(FindControl<TBitBtn>(&wizard, QStringLiteral("Next")));
}

// The leaf entry of an outline whose text begins with the text, clicked (ticking or unticking it).
inline void ClickOutlineEntry(TCustomMultiOutline* outline, const QString& text)
{
    for (int i = 1; i <= outline->ItemCount(); ++i) {
        TOutlineNode* node = outline->Items(i);
        if (!node->Text().startsWith(text) || node->HasChildren())
            continue;
        GridDriving::Activate(outline);
        const int row = outline->GetRowOfNode(node);
        QTest::mouseClick(outline->viewport(), Qt::LeftButton, Qt::NoModifier, outline->RowRect(row).center());
        return;
    }
    ADD_FAILURE() << "no entry " << text.toStdString();
}

} // namespace WizardDriving
