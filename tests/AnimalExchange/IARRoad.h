#pragma once

#include "AnimalExchange/fmCSVPrompUser.h"
#include "Animals/fmIARMain.h"
#include "tests/Livestock/Wizard/LivestockRoad.h"

// A road through the livestock forms that opens the animal records window: no answer of the file prompts
// is kept from one test to the next, and the window is closed after each.
class IARRoad : public LivestockRoad {
protected:
    void SetUp() override
    {
        LivestockRoad::SetUp();
        KnownAnswers().Clear();
    }
    void TearDown() override
    {
        delete IARMainForm();
        KnownAnswers().Clear();
        LivestockRoad::TearDown();
    }
};
