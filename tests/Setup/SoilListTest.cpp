// Soil types through their real list window and dialog: names unique without regard to case, a change
// of case allowed, and a deleted soil type cleared from the paddocks all or nothing.

#include "Setup/SoilList.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

namespace {

class SoilTypes : public DatasetFixture {
protected:
    QStringList Soils() { return Rows(QStringLiteral("SELECT Soil FROM SoilList ORDER BY SoilId")); }
};

void TypeSoil(TForm& f, const QString& text)
{
    auto* e = FindControl<TEdit>(&f, QStringLiteral("edSoil"));
    e->setFocus();
    e->selectAll();
    e->del();
    SimulateTyping(e, text);
}

void SelectSoil(TForm& f, const QString& soil)
{
    auto& list = dynamic_cast<TfrmSoilListList&>(f);
    ASSERT_TRUE(list.qrySoils->Locate(QStringLiteral("Soil"), soil));
}

} // namespace

TEST_F(SoilTypes, NamesAreUniqueWithoutRegardToCase)
{
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmSoilListList")).Do([](TForm& f) {
        EXPECT_FALSE(FindControl<TButton>(&f, QStringLiteral("btnEdit"))->Enabled()) << "an empty list";
        EXPECT_FALSE(FindControl<TButton>(&f, QStringLiteral("btnDelete"))->Enabled());
        ClickFormButton(f, "btnAdd");  // loam
        ClickFormButton(f, "btnAdd");  // Loam refused, then Cancel
        ClickFormButton(f, "btnAdd");  // clay
        ClickFormButton(f, "btnAdd");  // sand
        EXPECT_TRUE(FindControl<TButton>(&f, QStringLiteral("btnEdit"))->Enabled());
        SelectSoil(f, QStringLiteral("Loam"));
        ClickFormButton(f, "btnEdit");  // LOAM: a change of case
        SelectSoil(f, QStringLiteral("Clay"));
        ClickFormButton(f, "btnEdit");  // Sand refused, back to Clay
    }).Click(QStringLiteral("btnClose"));
    script.ExpectForm(QStringLiteral("frmSoilList")).Do([](TForm& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Add a Soil Type Item"));
        TypeSoil(f, QStringLiteral("loam"));
    }).Click(QStringLiteral("btOK"));
    script.ExpectForm(QStringLiteral("frmSoilList")).Do([](TForm& f) {
        TypeSoil(f, QStringLiteral("Loam"));
        ClickFormButton(f, "btOK");
        TypeSoil(f, QStringLiteral("  "));
        ClickFormButton(f, "btOK");
    }).Click(QStringLiteral("btCancel"));
    script.ExpectMessage(QStringLiteral("Soil Type Item \"Loam\" already exists\n\nPlease try again.")).Answer(mrOk);
    script.ExpectMessage(QStringLiteral("\"Soil Type Item\" must have a value")).Answer(mrOk);
    script.ExpectForm(QStringLiteral("frmSoilList")).Do([](TForm& f) { TypeSoil(f, QStringLiteral("clay")); }).Click(QStringLiteral("btOK"));
    script.ExpectForm(QStringLiteral("frmSoilList")).Do([](TForm& f) { TypeSoil(f, QStringLiteral("sand")); }).Click(QStringLiteral("btOK"));
    script.ExpectForm(QStringLiteral("frmSoilList")).Do([](TForm& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Edit a Soil Type Item"));
        TypeSoil(f, QStringLiteral("LOAM"));
    }).Click(QStringLiteral("btOK"));
    script.ExpectForm(QStringLiteral("frmSoilList")).Do([](TForm& f) {
        TypeSoil(f, QStringLiteral("Sand"));
        ClickFormButton(f, "btOK");
        EXPECT_EQ(FindControl<TEdit>(&f, QStringLiteral("edSoil"))->Text(), QStringLiteral("Clay"));
    }).Click(QStringLiteral("btOK"));
    script.ExpectMessage(QStringLiteral("Edited Soil Type Item already exists")).Answer(mrOk);
    EXPECT_TRUE(ShowSoilTypesList());
    EXPECT_EQ(Soils(), (QStringList{"LOAM", "Clay", "Sand"}));
}

TEST_F(SoilTypes, ADeletedSoilTypeLeavesNoPaddockNamingIt)
{
    Exec(QStringLiteral("INSERT INTO SoilList (ClientID, SoilId, Soil) VALUES (1, 1, 'Loam')"));
    Exec(QStringLiteral("INSERT INTO SoilList (ClientID, SoilId, Soil) VALUES (1, 2, 'Clay')"));
    Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, SoilId, SoilAtDepthId) VALUES (1, 10, 1, 'A', 1, 2)"));
    Exec(QStringLiteral("INSERT INTO PdkStats (ClientID, PdkID, FarmID, Pdk, SoilId, SoilAtDepthId) VALUES (1, 11, 1, 'B', 2, 1)"));
    const QString paddocks = QStringLiteral("SELECT PdkID, SoilId, SoilAtDepthId FROM PdkStats ORDER BY PdkID");
    TTestScript script;
    script.ExpectForm(QStringLiteral("frmSoilListList")).Do([&](TForm& f) {
        SelectSoil(f, QStringLiteral("Loam"));
        ClickFormButton(f, "btnDelete");  // declined: the paddocks keep their soils
        EXPECT_EQ(Rows(paddocks), (QStringList{"10|1|2", "11|2|1"}));
        EXPECT_EQ(Soils().size(), 2);
        SelectSoil(f, QStringLiteral("Loam"));
        ClickFormButton(f, "btnDelete");
    }).Click(QStringLiteral("btnClose"));
    script.ExpectMessage(QStringLiteral("Loam")).WithCaption(QStringLiteral("Remove a Soil Type Item")).Answer(mrNo);
    script.ExpectMessage(QStringLiteral("Loam")).WithCaption(QStringLiteral("Remove a Soil Type Item")).Answer(mrYes);
    EXPECT_TRUE(ShowSoilTypesList());
    EXPECT_EQ(Soils(), QStringList{QStringLiteral("Clay")});
    EXPECT_EQ(Rows(paddocks), (QStringList{"10|NULL|2", "11|2|NULL"}));
}
