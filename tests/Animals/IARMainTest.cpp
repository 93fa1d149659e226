// The Individual Animal Records screen opened from the main window: show-lists, the quick filter and
// its timer, sorting from the column titles, and closing.

#include "Animals/fmIARMain.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/Vcl.h"
#include "tests/Animals/AnimalsFixture.h"
#include "src/Platform/Vcl/Spin.h"
#include <QDir>
#include <QFile>
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QHeaderView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class IARMain : public AnimalsFixture {
protected:
    void SetUp() override
    {
        AnimalsFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Thirty animals: fifteen males (eight AB, six CD and one whose tag holds the wildcards "%_") and
        // fifteen females (three AB and twelve EF).
        int id = 100;
        const auto add = [&](const QString& vid, const char* sex) { AddAnimal(++id, vid, QString::fromLatin1(sex)); };
        for (int i = 1; i <= 8; ++i)
            add(QStringLiteral("AB%1").arg(i, 2, 10, QLatin1Char('0')), "M");
        for (int i = 1; i <= 6; ++i)
            add(QStringLiteral("CD%1").arg(i, 2, 10, QLatin1Char('0')), "M");
        add(QStringLiteral("%_M1"), "M");
        for (int i = 11; i <= 13; ++i)
            add(QStringLiteral("AB%1").arg(i), "F");
        for (int i = 1; i <= 12; ++i)
            add(QStringLiteral("EF%1").arg(i, 2, 10, QLatin1Char('0')), "F");
    }
    void TearDown() override
    {
        delete IARMainForm();
        delete MainWindow;
        AnimalsFixture::TearDown();
    }
    // "Individual Animal Records Main Screen..." of the main window.
    TfmIARMain* OpenFromMainWindow()
    {
        MainWindow = new TScafoldForm;
        MainWindow->SetProgramOptions(true);
        MainWindow->resize(1000, 700);
        MainWindow->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(MainWindow));
        Dialogs.Shown.clear();
        auto* entry = dynamic_cast<TMenuItem*>(MainWindow->FindComponent(QStringLiteral("SARecord")));
        EXPECT_NE(entry, nullptr);
        if (!entry)
            return nullptr;
        EXPECT_EQ(entry->Caption(), QStringLiteral("Individual Animal Records Main Screen..."));
        entry->SetVisible(true);
        entry->SetEnabled(true);
        entry->trigger();
        return IARMainForm();
    }
    // The visual IDs of the list in its order, as the grid shows them.
    QStringList GridVIDs(TfmIARMain* form)
    {
        QStringList vids;
        for (int row = 0; row < form->qryAnimals->RecordCount(); ++row)
            vids << form->grdAnimals->CellText(row, QStringLiteral("VisualID"));
        return vids;
    }
    QStringList TableVIDs()
    {
        return Rows(QStringLiteral("SELECT VisualID FROM %1 ORDER BY VisualID").arg(IARMainTableName()));
    }
    void Type(TEdit* edit, const QString& text)
    {
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }
    void RightClickTitle(TfmIARMain* form, const QString& field)
    {
        QHeaderView* header = form->grdAnimals->horizontalHeader();
        for (int v = 0; v < form->grdAnimals->VisibleColumnCount(); ++v)
            if (form->grdAnimals->VisibleColumn(v)->FieldName() == field) {
                const int logical = header->logicalIndex(v);
                const QPoint at(header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2, header->height() / 2);
                QTest::mouseClick(header->viewport(), Qt::RightButton, Qt::NoModifier, at);
                return;
            }
        ADD_FAILURE() << "no column " << field.toStdString();
    }
    // The fields of the grid's columns, in their order.
    static QStringList GridFields(TfmIARMain* form)
    {
        QStringList fields;
        for (int v = 0; v < form->grdAnimals->VisibleColumnCount(); ++v)
            fields << form->grdAnimals->VisibleColumn(v)->FieldName();
        return fields;
    }
    // A person's tick: a click on the item, then the space bar.
    static void Tick(TCheckListBox* list, const char* caption) { GridDriving::TickItem(list, QString::fromLatin1(caption)); }
    static bool Ticked(TCheckListBox* list, const char* caption)
    {
        const int item = list->Items().IndexOf(QString::fromLatin1(caption));
        EXPECT_GE(item, 0) << caption;
        return item >= 0 && list->Checked(item);
    }
    // "Select Columns..." from the menu over the column titles.
    void SelectColumns(TfmIARMain* form)
    {
        RightClickTitle(form, QStringLiteral("VisualID"));
        form->SortMenu->hide();
        form->SelectColumns1->Click();
    }
    // A click on a row of the grid, with Shift or Ctrl held when asked.
    static void ClickRow(TfmIARMain* form, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QRect cell = form->grdAnimals->visualRect(form->grdAnimals->model()->index(row, 0));
        QTest::mouseClick(form->grdAnimals->viewport(), Qt::LeftButton, modifiers, cell.center());
    }
    static QStringList SelectionVIDs(TfmIARMain* form)
    {
        QStringList vids;
        for (const auto& a : form->AnimalSelection())
            vids << a->VisualID;
        return vids;
    }
    // The user's stored layout of a field: "width|shown|position".
    QString StoredLayout(const char* field)
    {
        const QStringList rows = Rows(QStringLiteral("SELECT Value2 FROM Config WHERE Domain = 'IAR_%1' AND UserName = 'jo'").arg(QLatin1String(field)),
                                      QStringLiteral("TAVCBLocal"));
        return rows.value(0);
    }
    TScafoldForm* MainWindow = nullptr;
};

} // namespace

// The screen docks empty; "All Males" lists the males (the typed letters are dropped); typing "AB" and
// the timer firing narrow them to the males whose tag starts AB; sorting by Visual ID descending orders
// by it alone; "%_" finds the tag that holds those characters and no other.
TEST_F(IARMain, ShowListQuickFilterAndSortFromTheMainWindow)
{
    TfmIARMain* form = OpenFromMainWindow();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(MainWindow->DockedPanel(), form->ParentPanel);
    EXPECT_EQ(form->AnimalCount(), 0);
    EXPECT_FALSE(form->btnAddTransaction->Enabled());
    EXPECT_EQ(form->StatusBar1->Panels()[0]->Text(), QStringLiteral(" Number of Animals: 0"));

    Type(form->edtQuickFilter, QStringLiteral("EF"));
    TMenuItem* males = form->ShowListItem(3);
    ASSERT_NE(males, nullptr);
    EXPECT_EQ(males->Caption(), QStringLiteral("All Males"));
    males->Click();
    EXPECT_TRUE(males->Checked());
    EXPECT_EQ(form->edtQuickFilter->Text(), QString());
    EXPECT_EQ(form->AnimalCount(), 15);
    EXPECT_EQ(form->StatusBar1->Panels()[0]->Text(), QStringLiteral(" Number of Animals: 15"));
    EXPECT_EQ(form->StatusBar1->Panels()[3]->Text(), QStringLiteral(" All Males"));
    EXPECT_TRUE(form->btnAddTransaction->Enabled());
    EXPECT_EQ(GetConfigInteger(clPrivate, QStringLiteral("ShowAnimalsMenuTag"), -5), 3);

    Type(form->edtQuickFilter, QStringLiteral("AB"));
    EXPECT_TRUE(form->QuickFilterTimer->Enabled()) << "typing starts the timer";
    EXPECT_EQ(form->AnimalCount(), 15) << "nothing happens before the timer fires";
    form->QuickFilterTimer->Fire();
    EXPECT_FALSE(form->QuickFilterTimer->Enabled());
    const QStringList ab = {"AB01", "AB02", "AB03", "AB04", "AB05", "AB06", "AB07", "AB08"};
    EXPECT_EQ(TableVIDs(), ab);
    EXPECT_EQ(GridVIDs(form), ab);
    EXPECT_EQ(form->grdAnimals->CellText(0, QStringLiteral("Sex")), QStringLiteral("Male"));

    RightClickTitle(form, QStringLiteral("VisualID"));
    EXPECT_EQ(form->SortField, QStringLiteral("VisualID"));
    EXPECT_TRUE(form->SortDescending1->Enabled());
    form->SortMenu->hide();
    form->SortDescending1->Click();
    EXPECT_TRUE(form->qryAnimals->SQL().Text().trimmed().endsWith(QLatin1String("ORDER BY [VisualID] DESC"))) << form->qryAnimals->SQL().Text().toStdString();
    QStringList descending = ab;
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(GridVIDs(form), descending) << "the quick filter stays through a sort";
    EXPECT_EQ(form->StatusBar1->Panels()[4]->Text().left(11), QStringLiteral(" Sorted by "));

    form->edtQuickFilter->SetText(QString());
    Type(form->edtQuickFilter, QStringLiteral("%_"));
    form->QuickFilterTimer->Fire();
    EXPECT_EQ(TableVIDs(), QStringList{QStringLiteral("%_M1")});

    RightClickTitle(form, QStringLiteral("VisualID"));
    form->SortMenu->hide();
    form->NoSort1->Click();
    EXPECT_TRUE(form->SortList().isEmpty());
    // The tag must start with the typed text: its end alone finds nothing.
    form->edtQuickFilter->SetText(QString());
    Type(form->edtQuickFilter, QStringLiteral("01"));
    form->QuickFilterTimer->Fire();
    EXPECT_EQ(TableVIDs(), QStringList());
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();
}

// The list shows an animal's age in years to one decimal, worked out from its birth date (none: 0.0).
TEST_F(IARMain, TheAgeShowsInYearsToOneDecimal)
{
    ExecuteSQL(QStringLiteral("UPDATE SA_AllAnimals SET BirthDate = :Born WHERE VisualID = 'AB01'"), {{"Born", double(Date() - 739), ftDateTime}});
    TfmIARMain* form = OpenFromMainWindow();
    ASSERT_NE(form, nullptr);
    form->ShowListItem(3)->Click();
    ASSERT_TRUE(form->qryAnimals->Locate(QStringLiteral("VisualID"), QStringLiteral("AB01")));
    EXPECT_NEAR(form->qryAnimals->FieldByName("Age")->AsFloat(), 739 / 365.25, 1e-6);
    const QStringList vids = GridVIDs(form);
    EXPECT_EQ(form->grdAnimals->CellText(int(vids.indexOf(QStringLiteral("AB01"))), QStringLiteral("Age")), QStringLiteral("2.0"));
    EXPECT_EQ(form->grdAnimals->CellText(int(vids.indexOf(QStringLiteral("AB02"))), QStringLiteral("Age")), QStringLiteral("0.0")) << "AB02 has no birth date";
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();
}

// After a rebuild the current animal stays current when it is still listed; "&Close" undocks the screen
// and forgets the show-list for the report selector; opening again rebuilds the same show-list.
TEST_F(IARMain, CurrentAnimalKeptAndCloseUndocks)
{
    TfmIARMain* form = OpenFromMainWindow();
    ASSERT_NE(form, nullptr);
    form->ShowListItem(4)->Click();
    EXPECT_EQ(form->AnimalCount(), 15);
    ASSERT_TRUE(form->qryAnimals->Locate(QStringLiteral("VisualID"), QStringLiteral("EF05")));
    form->BuildAnimalList(form->CheckedShowList(), true);
    EXPECT_EQ(form->qryAnimals->FieldByName("VisualID")->AsString(), QStringLiteral("EF05"));
    EXPECT_EQ(form->lblVisualID->Caption(), QStringLiteral("EF05"));

    form->btnHideDetails->Click();
    EXPECT_EQ(form->btnHideDetails->Caption(), QStringLiteral("Show Animal Details"));
    form->btnHideDetails->Click();
    EXPECT_EQ(form->btnHideDetails->Caption(), QStringLiteral("Hide Animal Details"));

    form->btnClose->Click();
    EXPECT_NE(MainWindow->DockedPanel(), form->ParentPanel);
    EXPECT_EQ(GetConfigInteger(clPrivate, QStringLiteral("ShowAnimalsMenuTag"), -5), -1);
    EXPECT_EQ(GetIndividualAnimalCount(), 0);

    ShowIndividualAnimalRecords(true);
    EXPECT_EQ(MainWindow->DockedPanel(), form->ParentPanel);
    EXPECT_EQ(GetIndividualAnimalCount(), 15);
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();
}

// The pieces of the list's statement.
TEST(IARMainStatement, QuickFilterAndSortClauses)
{
    EXPECT_EQ(QuickFilterCondition(QStringLiteral("VisualID"), QString()), QString());
    EXPECT_EQ(QuickFilterCondition(QStringLiteral("VisualID"), QStringLiteral("AB")), QStringLiteral("(VisualID LIKE 'AB*')"));
    EXPECT_EQ(QuickFilterCondition(QStringLiteral("NickName"), QStringLiteral("a*b?c#d[e_f%g'")),
              QStringLiteral("(NickName LIKE 'a[*]b[?]c[#]d[[]e[_]f[%]g''*')"));
    struct Case {
        QList<TSortEntry> sorts;
        const char* clause;
    };
    for (const Case& c : {Case{{}, "ORDER BY [VisualID]"}, Case{{{QStringLiteral("VisualID"), 2}}, "ORDER BY [VisualID] DESC"},
                          Case{{{QStringLiteral("MobCode"), 1}, {QStringLiteral("Age"), 2}}, "ORDER BY [MobCode], [Age] DESC, [VisualID]"}})
        EXPECT_EQ(AnimalSortClause(c.sorts), QString::fromLatin1(c.clause));
}

// "Select Columns..." over the titles: unticking Nick Name and ticking Flagged (which brings its comment
// along) changes the grid after OK and stores the layout; Visual ID cannot be unticked; Cancel leaves the
// grid and the stored layout alone; the screen made anew shows the stored columns.
TEST_F(IARMain, ColumnChooserShowsAndStoresTheChosenColumns)
{
    SetConfigUserName(QStringLiteral("jo"), true);
    TfmIARMain* form = OpenFromMainWindow();
    ASSERT_NE(form, nullptr);
    form->ShowListItem(4)->Click();
    const QStringList before = GridFields(form);
    ASSERT_TRUE(before.contains(QStringLiteral("NickName")));
    ASSERT_FALSE(before.contains(QStringLiteral("Flagged")));
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmIARMainColumns")).Do([](TForm& f) {
            auto* list = FindControl<TCheckListBox>(&f, QStringLiteral("cbxColumns"));
            ASSERT_NE(list, nullptr);
            EXPECT_TRUE(Ticked(list, "Visual ID"));
            EXPECT_EQ(list->Items().IndexOf(QStringLiteral("Mob ID")), -1) << "internal fields are not offered";
            Tick(list, "Visual ID");
            EXPECT_TRUE(Ticked(list, "Visual ID")) << "Visual ID stays";
            Tick(list, "Nick Name");
            EXPECT_FALSE(Ticked(list, "Nick Name"));
            EXPECT_FALSE(Ticked(list, "Flagged Comment"));
            Tick(list, "Flagged");
            EXPECT_TRUE(Ticked(list, "Flagged Comment")) << "the comment follows the flag";
            Tick(list, "Fate Date");
            EXPECT_TRUE(Ticked(list, "Fate Name")) << "the fate name follows its date";
            ClickFormButton(f, QStringLiteral("btnOK"));
        });
        SelectColumns(form);
    }
    QStringList after = GridFields(form);
    EXPECT_FALSE(after.contains(QStringLiteral("NickName")));
    for (const char* shown : {"VisualID", "Flagged", "FlaggedComment", "FateName", "FateDate", "MobCode"})
        EXPECT_TRUE(after.contains(QLatin1String(shown))) << shown;
    EXPECT_EQ(StoredLayout("NickName"), QStringLiteral("0"));
    EXPECT_EQ(StoredLayout("Flagged"), QStringLiteral("1"));
    EXPECT_EQ(StoredLayout("FateName"), QStringLiteral("1"));

    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmIARMainColumns")).Do([](TForm& f) {
            auto* list = FindControl<TCheckListBox>(&f, QStringLiteral("cbxColumns"));
            ASSERT_NE(list, nullptr);
            Tick(list, "Mob Code");
            Tick(list, "Flagged");
            EXPECT_FALSE(Ticked(list, "Flagged Comment"));
            ClickFormButton(f, QStringLiteral("btnCancel"));
        });
        SelectColumns(form);
    }
    EXPECT_EQ(GridFields(form), after) << "Cancel changes nothing";
    EXPECT_EQ(StoredLayout("MobCode"), QStringLiteral("1"));
    EXPECT_EQ(StoredLayout("FlaggedComment"), QStringLiteral("1"));

    form->btnClose->Click();
    delete form;
    delete MainWindow;
    form = OpenFromMainWindow();
    ASSERT_NE(form, nullptr);
    form->ShowListItem(4)->Click();
    EXPECT_EQ(GridFields(form), after) << "the stored layout";
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();
}

// Rows chosen with Shift and Ctrl are counted in the status bar and handed to the group tools; a plain
// click chooses none, and then the whole list goes (the group delete only the animals in no mob and
// paddock and not off farm, detaching only those in one); the chosen rows come back after a rebuild.
TEST_F(IARMain, SelectedAnimalsForTheGroupTools)
{
    // Females: AB11 to AB13 and EF01 to EF12. EF01 to EF04 are in no mob and paddock, EF02 off farm.
    Exec(QStringLiteral("UPDATE SA_AllAnimals SET MobID = -99, PdkID = -99 WHERE VisualID IN ('EF01', 'EF02', 'EF03', 'EF04')"));
    Exec(QStringLiteral("UPDATE SA_AllAnimals SET OffFarm = -1 WHERE VisualID = 'EF02'"));
    Exec(QStringLiteral("UPDATE SA_AllAnimals SET MobID = 12, PdkID = 11 WHERE VisualID IN ('AB11', 'EF05')"));
    TfmIARMain* form = OpenFromMainWindow();
    ASSERT_NE(form, nullptr);
    form->ShowListItem(4)->Click();
    ASSERT_EQ(GridVIDs(form).mid(0, 6), (QStringList{"AB11", "AB12", "AB13", "EF01", "EF02", "EF03"}));

    ClickRow(form, 1);
    ClickRow(form, 4, Qt::ShiftModifier);
    ClickRow(form, 0, Qt::ControlModifier);
    EXPECT_EQ(form->StatusBar1->Panels()[1]->Text(), QStringLiteral(" 5 Animals Selected"));
    EXPECT_FALSE(form->CollectSelectedAnimals(0));
    EXPECT_EQ(SelectionVIDs(form), (QStringList{"AB11", "AB12", "AB13", "EF01", "EF02"}));
    EXPECT_EQ(form->AnimalSelection()[0]->SexText, QStringLiteral("Female"));
    EXPECT_TRUE(form->AnimalSelection()[0]->InJob);
    EXPECT_FALSE(form->CollectSelectedAnimals(1));
    EXPECT_EQ(SelectionVIDs(form), (QStringList{"AB11", "AB12", "AB13", "EF01"})) << "the group delete passes over an animal off farm";
    EXPECT_EQ(form->AnimalSelection()[0]->MobID, 12);
    EXPECT_FALSE(form->CollectSelectedAnimals(2));
    EXPECT_EQ(SelectionVIDs(form), (QStringList{"AB11", "AB12", "AB13"})) << "detaching passes over animals in no mob and paddock";

    ClickRow(form, 7);
    EXPECT_EQ(form->StatusBar1->Panels()[1]->Text(), QStringLiteral(" 0 Animals Selected"));
    EXPECT_TRUE(form->CollectSelectedAnimals(0));
    EXPECT_EQ(form->AnimalSelection().size(), 15u);
    EXPECT_TRUE(form->CollectSelectedAnimals(1));
    EXPECT_EQ(SelectionVIDs(form), (QStringList{"EF01", "EF03", "EF04"}));
    EXPECT_TRUE(form->CollectSelectedAnimals(2));
    EXPECT_EQ(SelectionVIDs(form), (QStringList{"AB11", "AB12", "AB13", "EF05", "EF06", "EF07", "EF08", "EF09", "EF10", "EF11", "EF12"}));

    ClickRow(form, 2);
    ClickRow(form, 3, Qt::ShiftModifier);
    EXPECT_FALSE(form->CollectSelectedAnimals(0));
    EXPECT_EQ(SelectionVIDs(form), (QStringList{"AB13", "EF01"}));
    form->BuildAnimalList(form->CheckedShowList(), true);
    form->ReselectAnimals();
    EXPECT_TRUE(form->AnimalSelection().empty());
    EXPECT_EQ(form->SelectedAnimalCount(), 2);
    EXPECT_EQ(form->StatusBar1->Panels()[1]->Text(), QStringLiteral(" 2 Animals Selected"));
    EXPECT_EQ(form->qryAnimals->FieldByName("VisualID")->AsString(), QStringLiteral("EF01")) << "the last one is current";
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();
}

// When another view takes the main window the layout is stored, with the widths the person gave the
// columns, and the list closed; coming back reads the layout and builds the list again.
TEST_F(IARMain, LayoutStoredWhenAnotherViewDocks)
{
    SetConfigUserName(QStringLiteral("jo"), true);
    TfmIARMain* form = OpenFromMainWindow();
    ASSERT_NE(form, nullptr);
    form->ShowListItem(3)->Click();
    QHeaderView* header = form->grdAnimals->horizontalHeader();
    const int wide = header->sectionSize(header->logicalIndex(0)) + 120;
    header->resizeSection(header->logicalIndex(0), wide);
    form->BuildAnimalList(form->CheckedShowList(), true);
    EXPECT_GE(header->sectionSize(header->logicalIndex(0)), wide) << "the width outlasts a rebuild";

    TForm other(nullptr, QStringLiteral("OtherView"));
    auto* panel = new TPanel(&other, QStringLiteral("OtherPanel"));
    MainWindow->SetMainPanel(panel);
    EXPECT_FALSE(form->qryAnimals->Active());
    const QStringList stored =
        Rows(QStringLiteral("SELECT Value1, Value2 FROM Config WHERE Domain = 'IAR_VisualID' AND UserName = 'jo'"), QStringLiteral("TAVCBLocal"));
    ASSERT_EQ(stored.size(), 1);
    const int chars = stored[0].section(QLatin1Char('|'), 0, 0).toInt();
    const int charWidth = form->grdAnimals->fontMetrics().averageCharWidth();
    EXPECT_GE(chars * charWidth + 8, wide) << stored[0].toStdString();
    EXPECT_EQ(stored[0].section(QLatin1Char('|'), 1, 1), QStringLiteral("1"));

    ShowIndividualAnimalRecords(true);
    EXPECT_EQ(MainWindow->DockedPanel(), form->ParentPanel);
    EXPECT_EQ(form->AnimalCount(), 15);
    EXPECT_GE(header->sectionSize(header->logicalIndex(0)), wide) << "the stored width";
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();
}

// After an edit the current animal's row is read again from the register and stays current.
TEST_F(IARMain, CurrentAnimalReadAgain)
{
    TfmIARMain* form = OpenFromMainWindow();
    ASSERT_NE(form, nullptr);
    form->ShowListItem(4)->Click();
    ASSERT_TRUE(form->qryAnimals->Locate(QStringLiteral("VisualID"), QStringLiteral("EF05")));
    EXPECT_EQ(form->qryAnimals->FieldByName("YearBorn")->DisplayText(), QString()) << "no year and no birth date";
    Exec(QStringLiteral("UPDATE SA_AllAnimals SET NickName = 'Daisy', BirthDate = #3/15/2019# WHERE VisualID = 'EF05'"));
    form->RefreshCurrentAnimalRow();
    // A month and year of birth not stored are read from the birth date.
    EXPECT_EQ(form->qryAnimals->FieldByName("MonthOfBirth")->DisplayText(), QStringLiteral("3"));
    EXPECT_EQ(form->qryAnimals->FieldByName("YearBorn")->DisplayText(), QStringLiteral("2019"));
    EXPECT_EQ(form->qryAnimals->FieldByName("VisualID")->AsString(), QStringLiteral("EF05"));
    EXPECT_EQ(form->qryAnimals->FieldByName("NickName")->AsString(), QStringLiteral("Daisy"));
    const int row = int(GridVIDs(form).indexOf(QStringLiteral("EF05")));
    EXPECT_EQ(form->grdAnimals->CellText(row, QStringLiteral("NickName")), QStringLiteral("Daisy"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT NickName FROM %1 WHERE VisualID = 'EF05'").arg(IARMainTableName())), QStringList{QStringLiteral("Daisy")});
    EXPECT_EQ(form->AnimalCount(), 15);
    EXPECT_TRUE(Dialogs.Shown.isEmpty()) << Dialogs.Shown.join(QLatin1Char('\n')).toStdString();
}

// "From CSV File..." lists the animals of a file's tags: the file chosen with the browse button, its
// header line skipped with the spin button, tags matched whatever their case and blanks; without a file
// Continue asks for one; Cancel leaves the list as it was.
TEST_F(IARMain, AnimalsOfAnEarTagFile)
{
    // A file deep in folders of long names: its path is longer than the dialog is wide.
    const QString deep = folder.File(QStringLiteral("Stock records kept for the auditors/Sheep and cattle sales of the autumn/Ear tags read at the yards"));
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString path = deep + QStringLiteral("/tags.csv");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
        file.write("Tag,Weight\n\"ab 01\",410\nEF03,380\nZZ99,1\nAB01,2\n");
    }
    TfmIARMain* form = OpenFromMainWindow();
    ASSERT_NE(form, nullptr);
    form->ShowListItem(4)->Click();
    ASSERT_EQ(form->AnimalCount(), 15);
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmSelectVIDFromCSV")).Do([](TForm& f) { ClickFormButton(f, QStringLiteral("btnCancel")); });
        form->ShowListItem(16)->Click();
    }
    EXPECT_EQ(form->AnimalCount(), 15) << "cancelled: the list as it was";
    {
        TTestScript script;
        script.ExpectForm(QStringLiteral("fmSelectVIDFromCSV")).Do([&](TForm& f) {
            ClickFormButton(f, QStringLiteral("btnImport"));
            ClickFormButton(f, QStringLiteral("btnBrowse"));
            // The path shortened to the label's room, not over the browse button; whole in its hint.
            auto* fileName = FindControl<TLabel>(&f, QStringLiteral("stFileName"));
            ASSERT_NE(fileName, nullptr);
            EXPECT_LE(fileName->geometry().right(), FindControl<TButton>(&f, QStringLiteral("btnBrowse"))->geometry().left());
            EXPECT_LE(fileName->fontMetrics().horizontalAdvance(fileName->Caption()), fileName->Width());
            EXPECT_TRUE(fileName->Caption().endsWith(QStringLiteral("/tags.csv"))) << fileName->Caption().toStdString();
            EXPECT_EQ(fileName->Hint(), path);
            auto* header = FindControl<TSpinEdit>(&f, QStringLiteral("spnHeaderLines"));
            ASSERT_NE(header, nullptr);
            EXPECT_EQ(FindControl<TLabel>(&f, QStringLiteral("pnlVID"))->Caption(), QStringLiteral("Tag"));
            header->setFocus();
            QTest::keyClick(header, Qt::Key_Up);
            EXPECT_EQ(header->Value(), 1);
            EXPECT_EQ(FindControl<TLabel>(&f, QStringLiteral("pnlVID"))->Caption(), QStringLiteral("ab01"));
            ClickFormButton(f, QStringLiteral("btnImport"));
        });
        script.ExpectMessage(QStringLiteral("Please select an import file first")).Answer(mrOk);
        script.ExpectOpenFile().Answer(path);
        form->ShowListItem(16)->Click();
    }
    EXPECT_TRUE(form->ShowListItem(16)->Checked());
    EXPECT_EQ(TableVIDs(), (QStringList{"AB01", "EF03"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT VIDorEID, AnimalID FROM SA_AllAnimalsCSVFilter ORDER BY VIDorEID")),
              (QStringList{"AB01|101", "EF03|121", "ZZ99|-1"}));
}
