#pragma once

#include "Inventory/InventoryMaintenanceForm.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>

// A new storage location named in the input box that the record dialog's New button opens, typed as a
// person types it; the dialog then shows it as the record's location.
inline void MakeNewLocation(TInventoryMaintenanceForm& d, const QString& name)
{
    TTestScript input;
    GridDriving::AnswerInputBox(input, name);
    GridDriving::Click(d.NewLocation);
    input.Verify();
    EXPECT_EQ(d.cbLocations->Text(), name);
}
