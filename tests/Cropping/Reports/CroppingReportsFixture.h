#pragma once

#include "Cropping/Entry/PadView.h"
#include "Shared/Shell/Scafold.h"
#include "src/Platform/Report/Prepared.h"
#include "src/Platform/Report/Report.h"
#include "src/Platform/Vcl/Menus.h"
#include "tests/Cropping/View/WizardPostFixture.h"

// Records posted through the wizard and the reports of them caught by a previewer that keeps each
// page's text; the diary docked from the main window's F7.
class CroppingReportsFixture : public WizardPostFixture {
protected:
    void SetUp() override
    {
        WizardPostFixture::SetUp();
        FOldPreviewer = RegisterPreviewClass([this](const TQRPreviewRequest& r) {
            ++Previews;
            Pages.clear();
            for (int i = 0; i < r.Pages->PageCount(); ++i)
                Pages << r.Pages->PageText(i);
            Text = Pages.join(QLatin1Char('\n'));
        });
    }
    void TearDown() override
    {
        RegisterPreviewClass(FOldPreviewer);
        if (TPadViewForm* form = PadViewForm())
            delete form;
        delete Main;
        Main = nullptr;
        WizardPostFixture::TearDown();
    }
    // The diary on the date with the grid's row whose record passes chosen.
    TPadViewForm* Diary(TDateTime date)
    {
        Main = new TScafoldForm;
        Main->SetProgramOptions(true);
        Main->resize(1100, 700);
        auto* f7 = dynamic_cast<TMenuItem*>(Main->FindComponent(QStringLiteral("PaddockActivitiesDiary1")));
        EXPECT_NE(f7, nullptr);
        if (!f7)
            return nullptr;
        f7->SetEnabled(true);
        f7->trigger();
        TPadViewForm* view = PadViewForm();
        if (view) {
            DiarySelectedYear() = QString::number(YearOfDate(date));
            view->GotoDate(date);
            view->RecList->SetRow(1);
            view->UpdateDiaryCommands();
        }
        return view;
    }
    // The line of the captured text that starts with the words.
    QString LineStarting(const QString& start) const
    {
        for (const QString& line : Text.split(QLatin1Char('\n')))
            if (line.startsWith(start))
                return line;
        return QString();
    }

    TScafoldForm* Main = nullptr;
    QStringList Pages;
    QString Text;
    int Previews = 0;

private:
    TQRPreviewer FOldPreviewer;
};
