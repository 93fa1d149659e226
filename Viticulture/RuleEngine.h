#pragma once

#include <QString>

// Asserts the fact text as it stands (MakeFactText makes it safe).
void AssertRuleFact(const QString& fact);
