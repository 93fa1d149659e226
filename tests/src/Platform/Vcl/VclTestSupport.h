#pragma once

#include "src/Platform/Vcl/ModalScript.h"

#include <gtest/gtest.h>

// A modal script whose reports fail the running test.
class TTestScript : public TModalScript {
public:
    TTestScript() : TModalScript([](const QString& m) { ADD_FAILURE() << m.toStdString(); }) {}
};
