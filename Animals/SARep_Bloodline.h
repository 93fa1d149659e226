#pragma once

#include <QString>
#include <QStringList>

class TBloodlineNode;

// "Individual Animal Report - Bloodline": the animal's details the report settings choose, its sex, and
// its pedigree in fifteen boxes (the animal, its parents, grandparents and great-grandparents).

// The lines of a pedigree box: "Unknown" after a line break for a box without an animal; for an animal,
// one line per item the tree shows (the birth date and ages only when it has one).
QStringList BloodlineBoxLines(const TBloodlineNode* node);

// Builds the report of the pedigree's animal and previews it (modal).
void PrintBloodlineReport(const TBloodlineNode& pedigree);
