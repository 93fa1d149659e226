#pragma once

// Driving the livestock wizard as a person does: the activity picked on its first page and the date
// typed, then Next.

#include "Livestock/View/LS_Diary.h"
#include "Shared/Shell/Scafold.h"
#include "src/Controls/CellGrid.h"
#include "src/Controls/kxDBDate.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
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

// A number typed into an edit or spin edit as a person does: its text selected and replaced, then Tab.
inline void TypeNumber(QWidget* edit, const QString& text)
{
    ASSERT_NE(edit, nullptr);
    GridDriving::Activate(edit);
    edit->setFocus();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(edit))
        spin->selectAll();
    else if (auto* line = qobject_cast<QLineEdit*>(edit))
        line->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
}

// The activity clicked in the first page's list, the date typed over the one shown and Next pressed.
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
    // The date typed over the whole date the box shows, chosen as Tab chooses it.
    edit->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(edit->selectedText(), edit->Text());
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

// The job's row of the day in the diary's grid, clicked; false when the day shows none.
inline bool SelectJobRow(TLS_DiaryForm* diary, TDateTime day, int job)
{
    diary->ShowDate(true, day);
    for (int r = 1; r < diary->RecList->RowCount(); ++r) {
        QTest::mouseClick(diary->RecList->viewport(), Qt::LeftButton, Qt::NoModifier,
                          diary->RecList->visualRect(diary->RecList->model()->index(r, 1)).center());
        if (diary->SelectedRow() && diary->SelectedRow()->JobNo == job)
            return true;
    }
    return false;
}

// The mob dialog's answer: a new ewe mob of the sheep, born 2022, tagged as given.
inline void AnswerNewEweMob(TTestScript& script, const QString& tag)
{
    script.ExpectForm(QStringLiteral("NewExistingMobFrm")).Do([tag](TForm& f) {
        QTest::mouseClick(FindControl<TButton>(&f, QStringLiteral("btNew")), Qt::LeftButton);
        auto choose = [&f](const char* name, const QString& text) {
            auto* box = FindControl<TComboBox>(&f, QString::fromLatin1(name));
            ASSERT_NE(box, nullptr);
            const int index = box->Items().IndexOf(text);
            ASSERT_GE(index, 0) << text.toStdString();
            box->UserSelect(index);
        };
        choose("cbCategory", QStringLiteral("Sheep"));
        auto* sub = FindControl<TwwDBComboBox>(&f, QStringLiteral("cbSubCat"));
        for (int i = 0; sub && i < sub->Items().Count(); ++i)
            if (sub->DisplayText(i) == QLatin1String("Ewes"))
                sub->UserSelect(i);
        choose("cbSex", QStringLiteral("Female"));
        choose("cbYear", QStringLiteral("2022"));
        auto* edTag = FindControl<TEdit>(&f, QStringLiteral("edTag"));
        edTag->setFocus();
        QTest::keyClicks(edTag, tag);
        ClickFormButton(f, QStringLiteral("btOK"));
    });
}

} // namespace WizardDriving
