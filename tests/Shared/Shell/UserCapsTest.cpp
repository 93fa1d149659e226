// The session's rights from the command line and the edition's access mode, and the tree of areas.

#include "Shared/Shell/CommandLine.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/Shell/Version.h"

#include <gtest/gtest.h>

namespace {

class UserCapsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        SetCommandLineParams({});
        EditionFlags = TEditionFlags();
        ProgramFlags = TProgramFlags();
        ProgramOptions = TProgramOptions();
        UpdateUserIsAdmin();
        SetUserIsAdmin(false);
    }
};

} // namespace

TEST_F(UserCapsTest, SwitchesAndAccessModesDecideTheAnswers)
{
    struct Case {
        QStringList params;
        int accessMode;
        bool admin, readOnly, canEdit, deleteRight;
    };
    const Case cases[] = {
        {{}, 0, true, false, true, true},
        {{"/reporter"}, 0, false, false, true, false}, // a reporter is never an administrator
        {{"-REPORTER", "/admin"}, 0, false, false, true, false},
        {{"reporter"}, 0, true, false, true, true}, // without "/" or "-" it is no switch
        {{"-READONLY"}, 0, false, true, false, true},
        {{}, 2, false, false, true, true},
        {{}, 3, false, true, false, true},
    };
    for (const Case& c : cases) {
        SetCommandLineParams(c.params);
        EditionFlags.AccessMode = c.accessMode;
        UpdateUserIsAdmin();
        const std::string name = c.params.join(' ').toStdString() + " mode " + std::to_string(c.accessMode);
        EXPECT_EQ(IsAdminUser(), c.admin) << name;
        EXPECT_EQ(IsReadOnlySession(), c.readOnly) << name;
        EXPECT_EQ(CanEditData(), c.canEdit) << name;
        EXPECT_EQ(HasRecordRight(4), c.deleteRight) << name;
    }
}

TEST_F(UserCapsTest, TheTreeGrantsWriteWhereAreasAreEnabled)
{
    EditionFlags.LivestockInUse = true;
    ProgramOptions.CroppingInUse = true;
    UpdateUserIsAdmin();
    TTavPermission* tree = TavPermission();
    EXPECT_TRUE(tree->Cropping->GetWrite());
    EXPECT_TRUE(tree->Livestock->Wool->GetWrite());
    EXPECT_FALSE(tree->Mapping->GetWrite()) << "a disabled area never grants write";
    EXPECT_FALSE(tree->GlobalRights->RegionalAdmin->GetWrite());
    EXPECT_TRUE(tree->GlobalRights->LSQuickAdd->GetWrite()) << "the livestock quick add is always granted";
    EXPECT_EQ(tree->FarmManager->Caption(), QStringLiteral("Farm Manager"));

    // A reporter writes nowhere, but areas not in use stay open.
    SetCommandLineParams({QStringLiteral("/reporter")});
    ProgramOptions.CroppingInUse = false;
    UpdateUserIsAdmin();
    tree = TavPermission();
    EXPECT_TRUE(tree->Cropping->GetWrite());
    EXPECT_FALSE(tree->Livestock->GetWrite());
    EXPECT_FALSE(tree->Weather->GetWrite());
    EXPECT_FALSE(tree->GlobalRights->LSQuickAdd->GetWrite());

    // The crop-diary edition has no livestock side.
    SetCommandLineParams({});
    EditionFlags.UseCropOnly = true;
    UpdateUserIsAdmin();
    tree = TavPermission();
    EXPECT_FALSE(tree->Livestock->Enabled());
    EXPECT_FALSE(tree->Pasture->GetWrite());
    EXPECT_FALSE(tree->Livestock->Wool->GetWrite());
}

TEST_F(UserCapsTest, ServerEditionsFollowTheAdminSwitchUntilTheRightsAreWorkedOut)
{
    EditionFlags.SqlServerEdition = true;
    SetCommandLineParams({});
    SetUserIsAdmin(false);
    EXPECT_FALSE(IsAdminUser());
    UpdateUserIsAdmin();
    EXPECT_TRUE(IsAdminUser());
    // A reporter stays one when the rights are worked out, with or without the switch "admin".
    for (const QStringList& params : {QStringList{"/reporter"}, QStringList{"/admin", "/reporter"}}) {
        SetCommandLineParams(params);
        UpdateUserIsAdmin();
        EXPECT_FALSE(IsAdminUser()) << params.join(' ').toStdString();
        EXPECT_FALSE(HasRecordRight(4)) << params.join(' ').toStdString();
    }
}
