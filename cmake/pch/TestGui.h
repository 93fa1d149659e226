// Precompiled for the tests of forms and windows (cmake/Tav.cmake, TAV_PCH): those of Gui.h and the
// test framework. Not Qt's test helpers: their header tests QT_TESTCASE_BUILDDIR, which each test
// target defines as its own folder.
#pragma once

#include "cmake/pch/Gui.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>
