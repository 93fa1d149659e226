#pragma once

#include <QString>

// The default format of the visual IDs (ear tags) of individual animals: which parts a new ID has
// (prefix, year, number), their lengths and order, and the separator between them.
struct TVIDFormat {
    bool IncYear = true;
    bool IncTag = true;
    int TagDigits = 5;
    int YearDigits = 4;
    int NumDigits = 4;
    // Positions 0..2 of the three parts.
    int YearOrder = 0;
    int TagOrder = 1;
    int NumberOrder = 2;
    bool LeadingZeros = true;
    QString Separator;
};

// The format of the run.
TVIDFormat& VIDFormat();
// Reads the format of the current dataset (dataset-wide settings) and marks it loaded.
void LoadVIDFormat();
bool VIDFormatLoaded();
// Stores the format when it was loaded in this run.
void SaveVIDFormat();
// Whether new visual IDs must follow the format: only in the server editions, where it is a
// system-wide setting (default on).
bool IsVIDFormatEnforced();
void SetVIDFormatEnforced(bool enforced);
