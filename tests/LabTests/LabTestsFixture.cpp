/*
 * Sets up and drives the laboratory-test forms through the real main window. SetUp puts the
 * process-wide client, administrator and option state at known values on top of the base dataset,
 * and TearDown resets the flags and options. RunEntry builds the window on first use and keeps it
 * for later commands in the same test. The free helpers act on widgets by mouse, typing or
 * selection, and those returning bool let a test assert that the target was found.
 */
#include "tests/LabTests/LabTestsFixture.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/FarmFilter.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QLineEdit>
#include <QTest>

void LabTestsFixture::SetUp()
{
    DatasetFixture::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so it has to be checked
    // here before going on.
    if (HasFatalFailure())
        return;
    SetCurrentClientID(StartClientID());
    SetUserIsAdmin(true);
    ProgramOptions = TProgramOptions();
    ProgramFlags = TProgramFlags();
}

void LabTestsFixture::TearDown()
{
    // The window goes before the base class tears the dataset down; clearing the pointer makes a
    // later RunEntry build a new one.
    delete Main;
    Main = nullptr;
    SetUserIsAdmin(false);
    ProgramOptions = TProgramOptions();
    ProgramFlags = TProgramFlags();
    EditionFlags = TEditionFlags();
    DatasetFixture::TearDown();
}

void LabTestsFixture::AddPaddock(int clientID, int farmID, const QString& farm, int pdkID, const QString& pdk)
{
    // Several paddocks may share a farm: the first call's farm name stays, and later calls add
    // only the paddock.
    if (Scalar(QStringLiteral("SELECT COUNT(*) FROM Farms WHERE FarmID = %1").arg(farmID)).toInt() == 0)
        Exec(QStringLiteral("INSERT INTO Farms (ClientID, FarmID, Farm) VALUES (%1, %2, '%3')").arg(clientID).arg(farmID).arg(farm));
    Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, IsCurrent, Size, AArea) VALUES (%1, %2, %3, '%4', True, 10, 10)")
             .arg(clientID)
             .arg(pdkID)
             .arg(farmID)
             .arg(pdk));
    RefreshFarmFilter();
}

void LabTestsFixture::RunEntry(const QString& entry)
{
    if (!Main) {
        Main = new TScafoldForm;
        Main->SetProgramOptions(true);
    }
    const QString command = Main->CommandOf(entry);
    // A failed assertion leaves only RunEntry; the calling test carries on.
    ASSERT_FALSE(command.isEmpty()) << entry.toStdString();
    Main->RunCommand(command, nullptr);
}

bool ClickNode(TCustomMultiOutline* outline, const QString& path)
{
    for (int i = 1; i <= outline->ItemCount(); ++i) {
        TOutlineNode* node = outline->Items(i);
        if (node->GetFullPath() != path)
            continue;
        // Expanding comes before the row lookup, since a child's row depends on what is unfolded.
        // Only the immediate parent is opened.
        if (TOutlineNode* parent = node->Parent(); parent && parent != outline->RootNode())
            parent->Expand();
        const int row = outline->GetRowOfNode(node);
        QTest::mouseClick(outline->viewport(), Qt::LeftButton, Qt::NoModifier, outline->RowRect(row).center());
        // True means the click really selected the node, not merely that the path exists.
        return outline->SelectedNode() == node;
    }
    return false;
}

QString OutlineText(TCustomMultiOutline* outline)
{
    QStringList lines;
    // Levels start at 1, so a year gets no indent and its child two spaces: "2024|  North / Home".
    for (int i = 1; i <= outline->ItemCount(); ++i)
        lines << QString(2 * (outline->Items(i)->GetLevel() - 1), QLatin1Char(' ')) + outline->Items(i)->Text();
    return lines.join(QLatin1Char('|'));
}

void Retype(QWidget* edit, const QString& text)
{
    edit->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(edit)) {
        line->selectAll();
        line->del();
    } else if (auto* combo = qobject_cast<QComboBox*>(edit); combo && combo->lineEdit()) {
        combo->lineEdit()->selectAll();
        combo->lineEdit()->del();
        // Typing must go to the combo's inner editor, whose old text was just deleted.
        edit = combo->lineEdit();
    }
    SimulateTyping(edit, text);
}

bool ChooseItem(QWidget* combo, const QString& text)
{
    auto* box = dynamic_cast<TComboBox*>(combo);
    if (!box)
        return false;
    // The first prefix match wins, so "Bore" would also take an earlier "Bore 2".
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).startsWith(text)) {
            box->UserSelect(i);
            return true;
        }
    return false;
}

bool ClickLine(TListBox* list, const QString& text)
{
    for (int i = 0; i < list->Count(); ++i)
        if (list->Items()[i] == text) {
            const QRect r = list->visualRect(list->model()->index(i, 0));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, r.center());
            // Reports the line's state after the click, so a found line that ends up unselected
            // also gives false.
            return list->Selected(i);
        }
    return false;
}
