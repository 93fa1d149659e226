#include "tests/Support/LayoutCheck.h"

#include <QApplication>
#include <gtest/gtest.h>

// Entry of the test executables that open forms: headless unless the caller chose a platform.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsEmpty("TAV_LAYOUT_CHECK"))
        InstallLayoutCheck();
    return RUN_ALL_TESTS();
}
