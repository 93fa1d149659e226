#pragma once

#include "Inventory/InventoryMaintenanceForm.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Support/GridDriving.h"
#include "tests/src/Platform/Vcl/VclTestSupport.h"

#include <gtest/gtest.h>
#include <utility>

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

// A purchase entered in the record dialog as a person enters it: the kind and the item picked, the
// quantity and the batch number typed, and a new storage location made for it.
inline void EnterPurchase(TInventoryMaintenanceForm& d, const QString& kind, const QString& item, const QString& quantity, const QString& batch,
                          const QString& newLocation)
{
    for (const auto& [combo, text] : {std::pair{d.cbInvType, kind}, std::pair{d.cbItem, item}}) {
        const int i = combo->Items().IndexOf(text);
        ASSERT_GE(i, 0) << text.toStdString() << " in " << combo->Name().toStdString() << ": " << combo->Items().Text().toStdString();
        combo->UserSelect(i);
    }
    GridDriving::TypeOver(d.Qty, quantity);
    GridDriving::TypeOver(d.edBatch, batch);
    MakeNewLocation(d, newLocation);
}
