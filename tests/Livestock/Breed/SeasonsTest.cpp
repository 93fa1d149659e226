// The reproductive seasons from the main window's "Reproductive Season Names...", driven through the
// list's buttons and the dialog's widgets: one name for two livestock types, a taken name refused,
// Default moved within a type and kept on the seasons for all types, a name of blanks refused, outer
// blanks kept, a season in use kept, an unused one deleted; the command hidden from a user without
// the right.

#include "Livestock/Entry/fmMatingSeasons.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/Version.h"
#include "Shared/Shell/UserCaps.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Livestock/Entry/LivestockFixture.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <QTest>

namespace {

class Seasons : public LivestockFixture {
protected:
    void SetUp() override
    {
        LivestockFixture::SetUp();
        if (HasFatalFailure())
            return;
        TTavPermission::AssignAdmin();
        EditionFlags.UseLivestock = true;
        Sheep = Value("SELECT TypeName FROM LivestockTypes WHERE TypeID = 1");
        Cattle = Value("SELECT TypeName FROM LivestockTypes WHERE TypeID = 0");
        ASSERT_FALSE(Sheep.isEmpty());
        ASSERT_FALSE(Cattle.isEmpty());
    }
    QString Value(const char* sql)
    {
        const QStringList rows = Rows(QString::fromLatin1(sql));
        return rows.isEmpty() ? QString() : rows.first();
    }
    static void Click(TForm& f, const char* button) { GridDriving::Click(FindControl<TButton>(&f, QString::fromLatin1(button))); }
    static void ClickSeason(TForm& f, const QString& season, const QString& type)
    {
        auto* grid = FindControl<TDBGrid>(&f, QStringLiteral("grdMatingSeasons"));
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            if (grid->CellText(row, QStringLiteral("MatingSeason")) == season && grid->CellText(row, QStringLiteral("TypeName")) == type) {
                GridDriving::ClickCell(grid, row, QStringLiteral("MatingSeason"));
                return;
            }
        ADD_FAILURE() << "no season " << season.toStdString() << " for " << type.toStdString();
    }
    // Types the name, picks the type by its text and sets Default as a person does.
    static void Fill(TForm& f, const QString& name, const QString& type, bool isDefault)
    {
        auto* edit = FindControl<TEdit>(&f, QStringLiteral("edReproductiveSeason"));
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, name);
        if (!type.isEmpty()) {
            auto* combo = FindControl<TComboBox>(&f, QStringLiteral("cbLivestockType"));
            const int index = combo->Items().IndexOf(type);
            ASSERT_GE(index, 0) << type.toStdString();
            combo->UserSelect(index);
        }
        auto* box = FindControl<TCheckBox>(&f, QStringLiteral("cbxDefault"));
        if (box->Checked() != isDefault)
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(4, box->height() / 2));
    }
    QStringList Stored()
    {
        return Rows(QStringLiteral("SELECT '[' & MatingSeason & ']', LivestockTypeID, IIF(IsCurrent, 1, 0), IIF([Default], 1, 0) FROM LS_MatingSeasons "
                                   "ORDER BY MatingSeason, LivestockTypeID"));
    }
    QString Sheep, Cattle;
};

} // namespace

TEST_F(Seasons, FromTheMainWindow)
{
    TScafoldForm* main = OpenMain();
    {
        TTestScript script;
        auto add = [&](const QString& name, const QString& type, bool isDefault) {
            script.ExpectForm(QStringLiteral("fmAddMatingSeason")).Do([=](TForm& f) {
                EXPECT_EQ(f.Caption(), QStringLiteral("Add Mating Season"));
                EXPECT_TRUE(FindControl<TCheckBox>(&f, QStringLiteral("cbxActive"))->Checked());
                Fill(f, name, type, isDefault);
            }).Click(QStringLiteral("btOK"));
        };
        script.ExpectForm(QStringLiteral("fmMatingSeasons")).Do([&](TForm& f) {
            EXPECT_FALSE(FindControl<TButton>(&f, QStringLiteral("btnEdit"))->isEnabled());
            EXPECT_FALSE(FindControl<TButton>(&f, QStringLiteral("btnDelete"))->isEnabled());
            Click(f, "btnAdd"); // Spring, sheep, default
            Click(f, "btnAdd"); // Spring, cattle: the same name for another type
            Click(f, "btnAdd"); // Spring, sheep again: refused, then cancelled
            Click(f, "btnAdd"); // blanks only: OK stays off
            Click(f, "btnAdd"); // Autumn, sheep, default: takes it from Spring
            Click(f, "btnAdd"); // " Winter ", all types, default: stored as typed
            Click(f, "btnAdd"); // Summer, cattle, default: leaves the all-types season's
            auto* grid = FindControl<TDBGrid>(&f, QStringLiteral("grdMatingSeasons"));
            EXPECT_EQ(grid->CellText(0, QStringLiteral("MatingSeason")), QStringLiteral(" Winter "));
            EXPECT_EQ(grid->CellText(0, QStringLiteral("TypeName")), QStringLiteral("All"));
            // Editing a season and keeping its name passes the check on its own row.
            ClickSeason(f, QStringLiteral("Spring"), Cattle);
            Click(f, "btnEdit");
            // A season a birth uses stays; an unused one goes after Yes.
            Exec(QStringLiteral("INSERT INTO LS_MobStats (ClientID, JobNo, [Sequence], ActivityID, TheDate, MobID, PdkID, Births, MatingID) "
                                "SELECT 1, 1, 1, 1155, 45000, 101, 11, 10, MatingID FROM LS_MatingSeasons WHERE MatingSeason = 'Autumn'"));
            ClickSeason(f, QStringLiteral("Autumn"), Sheep);
            Click(f, "btnDelete");
            ClickSeason(f, QStringLiteral("Spring"), Sheep);
            Click(f, "btnDelete");
            EXPECT_EQ(grid->model()->rowCount(), 4);
        }).Click(QStringLiteral("btnClose"));
        add(QStringLiteral("Spring"), Sheep, true);
        add(QStringLiteral("Spring"), Cattle, false);
        script.ExpectForm(QStringLiteral("fmAddMatingSeason")).Do([&](TForm& f) {
            Fill(f, QStringLiteral("Spring"), Sheep, false);
            Click(f, "btOK");
            EXPECT_TRUE(f.isVisible()) << "a taken name keeps the dialog open";
        }).Click(QStringLiteral("btCancel"));
        script.ExpectMessage(QStringLiteral("Reproductive Season for Livestock Type \"Spring for ") + Sheep + QStringLiteral("\" already exists"))
            .Answer(mrOk);
        script.ExpectForm(QStringLiteral("fmAddMatingSeason")).Do([&](TForm& f) {
            Fill(f, QStringLiteral("   "), Sheep, false);
            EXPECT_FALSE(FindControl<TButton>(&f, QStringLiteral("btOK"))->isEnabled());
        }).Click(QStringLiteral("btCancel"));
        add(QStringLiteral("Autumn"), Sheep, true);
        add(QStringLiteral(" Winter "), QStringLiteral("(All)"), true);
        add(QStringLiteral("Summer"), Cattle, true);
        script.ExpectForm(QStringLiteral("fmAddMatingSeason")).Do([&](TForm& f) {
            EXPECT_EQ(f.Caption(), QStringLiteral("Edit Mating Season"));
            EXPECT_EQ(FindControl<TComboBox>(&f, QStringLiteral("cbLivestockType"))->Text(), Cattle);
            EXPECT_TRUE(FindControl<TButton>(&f, QStringLiteral("btOK"))->isEnabled());
            auto* active = FindControl<TCheckBox>(&f, QStringLiteral("cbxActive"));
            QTest::mouseClick(active, Qt::LeftButton, Qt::NoModifier, QPoint(4, active->height() / 2));
        }).Click(QStringLiteral("btOK"));
        script.ExpectMessage(QStringLiteral("cannot be deleted because it has already been used")).Answer(mrOk);
        script.ExpectMessage(QStringLiteral("Are you sure you want to delete Reproductive Season [Spring] for Livestock Type [") + Sheep + QStringLiteral("]?"))
            .Answer(mrYes);
        auto* command = dynamic_cast<TMenuItem*>(main->FindComponent(QStringLiteral("MatingSeasonNames1")));
        ASSERT_NE(command, nullptr);
        EXPECT_TRUE(command->Visible());
        main->RunCommand(QStringLiteral("MatingSeasonNames1Click"), nullptr);
        script.Verify();
    }
    const QString all = QStringLiteral("-1"), sheep = QStringLiteral("1"), cattle = QStringLiteral("0");
    EXPECT_EQ(Stored(), (QStringList{"[ Winter ]|" + all + "|1|1", "[Autumn]|" + sheep + "|1|1", "[Spring]|" + cattle + "|0|0",
                                     "[Summer]|" + cattle + "|1|1"}));

    // A user who is neither an administrator nor holds the configuration administrator's write: the
    // command is hidden and the list does not open.
    delete main;
    Main = nullptr;
    SetUserIsAdmin(false);
    TavPermission()->RevokeAll();
    main = OpenMain();
    auto* command = dynamic_cast<TMenuItem*>(main->FindComponent(QStringLiteral("MatingSeasonNames1")));
    ASSERT_NE(command, nullptr);
    EXPECT_FALSE(command->Visible());
    TTestScript none;
    ShowMatingSeasons();
    none.Verify();
    EXPECT_TRUE(none.Log().isEmpty()) << none.Log().join('\n').toStdString();
}
