#include "LabTests/SoilTestDepthsForm.h"

TSoilTestDepthsForm::TSoilTestDepthsForm(TComponent* owner)
    : TTestQualifierListForm(QStringLiteral("SoilTestDepthsForm"),
                             TList{QStringLiteral("SoilTestDepths"), QStringLiteral("TestDepthID"), QStringLiteral("TestDepth"),
                                   QStringLiteral("SoilRecs"), QStringLiteral("Soil Test Depths"), QStringLiteral("Test Depth"),
                                   QStringLiteral("This test depth has already been used in a soil test record. Deletion not permitted.")},
                             owner)
{
}

void ShowSoilTestDepths()
{
    TSoilTestDepthsForm form;
    form.ShowModal();
}
