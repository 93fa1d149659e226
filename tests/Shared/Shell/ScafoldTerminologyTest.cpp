// The main window's terminology hook with a stand-in for the user's terms ("Paddock" becomes "Block").

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/Scafold.h"
#include "Shared/Shell/ScafoldTerminology.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <gtest/gtest.h>

namespace {

bool PaddockToBlock(QString& text, const QString&)
{
    if (!text.contains(QStringLiteral("Paddock")))
        return false;
    text.replace(QStringLiteral("Paddock"), QStringLiteral("Block"));
    return true;
}

class Terminology : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        SetCurrentClientID(1);
        MainWindowTerminology = PaddockToBlock;
    }
    void TearDown() override
    {
        MainWindowTerminology = nullptr;
        DatasetFixture::TearDown();
    }
};

// A form of some area, as the hook finds it.
class TNamedForm : public TForm {
public:
    explicit TNamedForm(const QString& className) : TForm(nullptr, "SomeForm"), FClass(className) {}
    QString ClassName() const override { return FClass; }
    QString FClass;
};

} // namespace

TEST(TerminologyMenuCaption, AccessKeyIsDroppedOnlyWhenTheCaptionChanges)
{
    MainWindowTerminology = PaddockToBlock;
    struct Case {
        const char* caption;
        bool changed;
        const char* result;
    };
    for (const Case c : {Case{"&Paddock Reports", true, "Block Reports"}, Case{"&Farm Reports", false, "&Farm Reports"},
                         Case{"Paddock && Crop", true, "Block && Crop"}, Case{"Paddock Summary", true, "Block Summary"},
                         Case{"Farm Summary", false, "Farm Summary"}}) {
        QString caption = QString::fromLatin1(c.caption);
        EXPECT_EQ(ApplyTerminologyToMenuCaption(caption, "TScafoldForm"), c.changed) << c.caption;
        EXPECT_EQ(caption, QString::fromLatin1(c.result)) << c.caption;
    }
    MainWindowTerminology = nullptr;
}

TEST_F(Terminology, MainWindowMenusChangeButNotItsCaption)
{
    TScafoldForm form;
    form.setWindowTitle("Paddock manager");
    form.SetProgramOptions(true);
    auto* item = dynamic_cast<TMenuItem*>(form.FindComponent("PaddockYearRecords1"));
    EXPECT_EQ(item->Caption(), QStringLiteral("Block-Season View..."));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Paddock manager"));
}

TEST_F(Terminology, FormsOfTheSkipListAndInfoLabelsKeepTheirTexts)
{
    struct Case {
        const char* className;
        bool changed;
    };
    for (const Case c : {Case{"TPdkStatsForm", true}, Case{"TAddFrm", false}, Case{"TfrmLogOut", false}}) {
        TNamedForm form{QString::fromLatin1(c.className)};
        form.SetCaption("Paddock details");
        auto* label = new TLabel(&form, "lbPaddock", "Paddock name");
        auto* info = new TLabel(&form, "PdkInfo", "Paddock info");
        auto* item = new TMenuItem(&form, "miPaddock", "&Paddock list");
        TerminologyHook(label);
        EXPECT_EQ(form.Caption() == "Block details", c.changed) << c.className;
        EXPECT_EQ(label->Text() == "Block name", c.changed) << c.className;
        EXPECT_EQ(item->Caption() == "Block list", c.changed) << c.className;
        EXPECT_EQ(info->Text(), QStringLiteral("Paddock info")) << c.className;
        delete item;
    }
}
