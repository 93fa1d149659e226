#pragma once

#include "src/Platform/Vcl/Graphics.h"
#include "src/Platform/Vcl/ModalScript.h"

#include <gtest/gtest.h>

// A modal script whose reports fail the running test.
class TTestScript : public TModalScript {
public:
    TTestScript() : TModalScript([](const QString& m) { ADD_FAILURE() << m.toStdString(); }) {}
};

// The pixel measures that the forms' descriptions give hold at the design font; a run with a larger
// font (TAV_FONT_SCALE) is held to the layout check instead (tests/Support/LayoutCheck.h).
inline bool AtDesignFont()
{
    return FontScale() == 1.0;
}
