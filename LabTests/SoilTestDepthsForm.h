#pragma once

// "Soil Test Depths": the named depths a soil test may be taken at (the list window of
// VirusTestTypesForm.h over SoilTestDepths).

#include "LabTests/VirusTestTypesForm.h"

class TSoilTestDepthsForm : public TTestQualifierListForm {
public:
    explicit TSoilTestDepthsForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TSoilTestDepthsForm"); }
};

void ShowSoilTestDepths();
