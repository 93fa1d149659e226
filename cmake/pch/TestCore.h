// Precompiled for the tests that do not use Qt's widgets (cmake/Tav.cmake, TAV_PCH): those of Core.h
// and the test framework.
#pragma once

#include "cmake/pch/Core.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>
