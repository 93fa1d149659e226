#pragma once

#include "Animals/fmIARMain.h"
#include "Animals/fmIARMainMenus.h"
#include "Animals/fmSARepSel.h"
#include "src/Controls/Wwdate.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/Vcl.h"
#include "tests/Animals/AnimalsFixture.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

// The individual-animal reports opened from the register's Reports menu: the screen from the main
// window, the selectors driven as a person drives them, and the printed lines of the listings.
class SAReportsFixture : public AnimalsFixture {
protected:
    void SetUp() override
    {
        AnimalsFixture::SetUp();
        if (HasFatalFailure())
            return;
        SetConfigInteger(clPrivate, QStringLiteral("ShowAnimalsMenuTag"), -1);
    }
    void TearDown() override
    {
        delete IARMainForm();
        AnimalsFixture::TearDown();
    }
    // The screen listing the show-list of the tag, and its menus.
    TIARMainMenus* ReportsOf(int showList)
    {
        TfmIARMain* form = OpenRecordsScreen(showList);
        EXPECT_NE(form, nullptr);
        return form ? IARMainMenus(form) : nullptr;
    }
    // The selector's Show Animals entry of the caption, as a person picks it.
    static void ShowAnimals(TfmSARepSel* form, const QString& caption)
    {
        GridDriving::Click(form->btnShowAnimals);
        form->popmShowAnimals->close();
        for (int i = 0; i < form->popmShowAnimals->Items()->Count(); ++i)
            if (TMenuItem* item = form->popmShowAnimals->Items()->Items(i); item->Caption() == caption)
                item->trigger();
    }
    // Clicks the list's entries of these texts, the first alone and the others with Ctrl.
    static void PickAnimals(TListBox* list, const QStringList& texts)
    {
        for (int n = 0; n < texts.size(); ++n) {
            const int row = list->Items().IndexOf(texts[n]);
            ASSERT_GE(row, 0) << texts[n].toStdString();
            list->scrollTo(list->model()->index(row, 0));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, n == 0 ? Qt::NoModifier : Qt::ControlModifier, list->ItemRect(row).center());
        }
    }
    // A check box or radio button clicked on its box, as a person clicks it.
    static void Tick(QWidget* box) { GridDriving::Tick(box); }
    // The tip of the day the main window may show meanwhile is closed.
    static void CloseTips(TTestScript& script)
    {
        script.ExpectForm(QStringLiteral("ShowTipForm")).Answer(mrCancel).Always();
    }
    static void TypeDate(TwwDBDateEdit* edit, TDateTime date)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, DateToStr(date));
    }
    static void TypeText(TEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    // The printed lines of a report, each with its runs of blanks as one.
    static QStringList Lines(const QString& text)
    {
        QStringList lines;
        for (const QString& l : text.split(QLatin1Char('\n')))
            if (!l.trimmed().isEmpty())
                lines << l.simplified();
        return lines;
    }
    // The printed lines that begin with one of the visual IDs (the detail lines).
    static QStringList LinesOf(const QString& text, const QString& prefix)
    {
        QStringList found;
        for (const QString& l : Lines(text))
            if (l.startsWith(prefix))
                found << l;
        return found;
    }
};
