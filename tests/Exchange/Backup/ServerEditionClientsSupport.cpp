/*
 * Drives the business unit dialogs as a user would, with mouse clicks on real widgets, and reads
 * back what they show. The helpers that open a dialog first script the forms they expect, then run
 * the main window's command, and finally verify the script. That order matters because the answers
 * must be in place before the command opens its forms. Smaller helpers click or pick one item and
 * fail the running test when it is not offered.
 */
#include "tests/Exchange/Backup/ServerEditionClientsSupport.h"

#include "Exchange/Backup/fmClientAdd.h"
#include "Shared/Shell/Scafold.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace ServerEditionClientsSupport {

// Matches on the text the user sees, not on the stored value behind it, and takes the first match.
// Texts passed over are collected so that a failed pick reports what was offered.
void PickDisplay(TwwDBComboBox* combo, const QString& display)
{
    ASSERT_NE(combo, nullptr);
    QStringList offered;
    for (int i = 0; i < combo->Items().Count(); ++i) {
        if (combo->DisplayText(i) == display) {
            combo->UserSelect(i);
            return;
        }
        offered << combo->DisplayText(i);
    }
    ADD_FAILURE() << "no " << display.toStdString() << " in " << combo->Name().toStdString() << ": " << offered.join(", ").toStdString();
}

// The click toggles the box and sets no particular state, so a second call with the same caption
// puts the option back. Callers must know the state they start from.
void ClickOption(TCheckListBox* list, const QString& caption)
{
    ASSERT_NE(list, nullptr);
    const int i = list->Items().IndexOf(caption);
    ASSERT_GE(i, 0) << caption.toStdString();
    const QModelIndex index = list->model()->index(i, 0);
    // Scrolled first, because the rectangle taken below is relative to the viewport and a row out
    // of view could not be clicked.
    list->scrollTo(index);
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.rect = list->visualRect(index);
    // The style works out the box's place from these features and the text; without the check
    // indicator flag it would reserve no room for a box.
    option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = caption;
    const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
    GridDriving::Activate(list);
    const bool was = list->Checked(i);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_NE(list->Checked(i), was) << "the click on the box of " << caption.toStdString();
}

void ClickListItem(TListBox* list, const QString& text)
{
    ASSERT_NE(list, nullptr);
    const int i = list->Items().IndexOf(text);
    ASSERT_GE(i, 0) << text.toStdString() << " in " << list->Items().Text().toStdString();
    const QModelIndex index = list->model()->index(i, 0);
    list->scrollTo(index);
    GridDriving::Activate(list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
}

QStringList OptionCaptions(TCheckListBox* list)
{
    QStringList captions;
    for (int i = 0; i < list->Items().Count(); ++i)
        captions << list->Items().Strings(i);
    return captions;
}

namespace {

// Visibility is asked relative to the parent, so a panel counts as shown even while the dialog
// itself is not on screen. Sorting by Top gives the order on screen, whatever the order of the
// list above.
QList<TPanel*> Panels(TfrmClientAdd& d)
{
    QList<TPanel*> panels{d.pnlTradingName, d.pnlCompany, d.pnlName,      d.pnlAddress,   d.pnlRegion, d.pnlEMail,
                          d.pnlTown,        d.pnlGroup,   d.pnlAgistment, d.pnlGreenbook, d.pnlOptions};
    panels.erase(std::remove_if(panels.begin(), panels.end(), [](TPanel* p) { return !p->isVisibleTo(p->parentWidget()); }), panels.end());
    std::sort(panels.begin(), panels.end(), [](TPanel* a, TPanel* b) { return a->Top() < b->Top(); });
    return panels;
}

} // namespace

QStringList ShownPanels(TfrmClientAdd& dialog)
{
    QStringList names;
    for (TPanel* p : Panels(dialog))
        names << p->Name();
    return names;
}

// Checks that the panels stack without gaps and that the group closes 5 pixels under the last one:
// a lowest panel at Top 200 with Height 30 needs a group height of 235. The OK button must then
// lie below the group and within the client area.
void ExpectGroupEndsBelowLowestPanel(TfrmClientAdd& d)
{
    const QList<TPanel*> panels = Panels(d);
    ASSERT_FALSE(panels.isEmpty());
    const TPanel* lowest = panels.last();
    EXPECT_EQ(d.grpStep1->Height(), lowest->Top() + lowest->Height() + 5);
    for (int i = 1; i < panels.size(); ++i)
        EXPECT_EQ(panels[i]->Top(), panels[i - 1]->Top() + panels[i - 1]->Height()) << "no gap above " << panels[i]->Name().toStdString();
    EXPECT_GT(d.btnOK->Top(), d.grpStep1->Top() + d.grpStep1->Height());
    EXPECT_LE(d.btnOK->Top() + d.btnOK->Height(), d.ClientHeight());
}

// The edit dialog opens from inside the selection dialog's step, so both expectations are
// registered before the command runs. The caller's change is applied before OK is clicked.
void EditThroughClientSelection(TScafoldForm* main, const QString& name, const std::function<void(TfrmClientAdd&)>& change)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmSelectAClient")).Do([&](TForm& f) {
        ClickListItem(FindControl<TListBox>(&f, "lbxNames"), name);
        ClickFormButton(f, "btnEdit");
    }).Click(QStringLiteral("btnClose"));
    script.ExpectForm(QStringLiteral("frmClientAdd")).Do([&](TForm& f) { change(dynamic_cast<TfrmClientAdd&>(f)); }).Click(QStringLiteral("btnOK"));
    main->RunCommand(QStringLiteral("Selectaclient1Click"), nullptr);
    script.Verify();
}

void SelectThroughClientSelection(TScafoldForm* main, const QString& name)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmSelectAClient")).Do([&](TForm& f) {
        // The main dataset heads the list rather than being in it: "Return to Main" chooses it.
        auto* names = FindControl<TListBox>(&f, "lbxNames");
        // The list is tried first, so a unit in it wins over a main dataset of the same name.
        if (names->Items().IndexOf(name) < 0 && FindControl<TPanel>(&f, "pnlMaster")->Caption() == name) {
            ClickFormButton(f, "btnMaster");
            return;
        }
        ClickListItem(names, name);
        ClickFormButton(f, "btnSelect");
    });
    script.ExpectForm(QStringLiteral("fmProgress")).Always();
    main->RunCommand(QStringLiteral("Selectaclient1Click"), nullptr);
    script.Verify();
}

QStringList ClientSelectionNames(TScafoldForm* main)
{
    QStringList shown;
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmSelectAClient")).Do([&](TForm& f) {
        auto* names = FindControl<TListBox>(&f, "lbxNames");
        for (int i = 0; i < names->Count(); ++i)
            shown << names->Items().Strings(i);
    }).Click(QStringLiteral("btnClose"));
    main->RunCommand(QStringLiteral("Selectaclient1Click"), nullptr);
    script.Verify();
    return shown;
}

void ExportListsTo(TScafoldForm* main, const QString& file)
{
    TTestScript script;
    // Browse comes before Export, so the file name answered below is already filled in when the
    // export starts.
    script.ExpectForm(QStringLiteral("pt_ExportListsForm1")).Do([](TForm& f) { ClickFormButton(f, "btBrowse"); }).Click("btExport");
    script.ExpectSaveFile().Answer(file);
    script.ExpectForm(QStringLiteral("XMLProgressForm"));
    main->RunCommand(QStringLiteral("ExportConfigurationLists2Click"), nullptr);
    script.Verify();
}

QString ImportListsInto(TScafoldForm* main, const QString& file, const QStringList& units)
{
    QString log;
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmClientListImport")).Do([&](TForm& f) {
        auto* names = FindControl<TListBox>(&f, "lbxNames");
        // Starts from an empty selection, so that only the units asked for receive the lists.
        ClickFormButton(f, "btnDeselectAll");
        for (const QString& name : units) {
            const int i = names->Items().IndexOf(name);
            ASSERT_GE(i, 0) << name.toStdString();
            GridDriving::Activate(names);
            // Control keeps the units already picked; a plain click would leave just the last one
            // selected. It also toggles, so a name given twice would be deselected again.
            QTest::mouseClick(names->viewport(), Qt::LeftButton, Qt::ControlModifier, names->visualRect(names->model()->index(i, 0)).center());
        }
        ClickFormButton(f, "btBrowse");
    }).Click(QStringLiteral("btImport"));
    script.ExpectOpenFile().Answer(file);
    script.ExpectForm(QStringLiteral("XMLProgressForm")).Always();
    // The log's text is copied while its form is still open; the returned string stays empty if
    // that form never appears.
    script.ExpectForm(QStringLiteral("TfrmImportLog")).Do([&](TForm& f) { log = FormTexts(f); }).Click(QStringLiteral("btnClose"));
    main->RunCommand(QStringLiteral("ImportConfigurationListsforaClient1Click"), nullptr);
    script.Verify();
    return log;
}

} // namespace ServerEditionClientsSupport
