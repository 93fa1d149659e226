#pragma once

#include "src/Platform/Rtl/SysUtils.h"

#include <QList>
#include <QString>
#include <QStringList>

// The building of the traits and weights browser's table: the chosen animals' records of the chosen
// items gathered into the work table SA_BrowseUnion (one row per animal and record), then turned into
// SA_Temptbl1 of the work database, one row per animal: its visual ID, the chosen detail columns and one
// column per item and record date.

struct TTraitBrowseChoice {
    QList<int> AnimalIDs;
    // Columns of SA_AllAnimalsDetails that reach the browse table.
    QStringList DetailFields;
    QList<int> MultipleNonNumericTraits, MultipleNumericTraits, SingleNonNumericTraits, SingleNumericTraits;
    QList<int> BreedValues, BreedIndexes;
    bool Weights = false;
    // A row for every chosen animal, with or without records.
    bool IncludeAll = false;
    // Multiple traits and weights within the range only; single traits are dated at its end.
    bool UseDateRange = false;
    TDateTime From = 0, To = 0;
};

// One column of the browse table: its name ("T12~31/01/2024", "W-1~05/03/2023", a detail field or
// VisualID), floating point or text of a size.
struct TBrowseColumn {
    QString Name;
    bool Float = false;
    int Size = 0;
};

// The animals in the chunks of the record queries: a chunk ends after each position divisible by 200.
QList<QList<int>> BrowseAnimalChunks(const QList<int>& animalIDs);
// Fills SA_BrowseUnion from the dataset (emptied first; one transaction of the work database).
void FillBrowseUnion(const TTraitBrowseChoice& choice);
// The columns the union gives, in the order of their item headings (item letter, ID, record date).
QList<TBrowseColumn> PlanBrowseColumns(const TTraitBrowseChoice& choice);
// Makes SA_Temptbl1 afresh with the planned columns and one row per animal of the union (the first
// value met of each item and date); one transaction of the work database.
QList<TBrowseColumn> BuildTraitBrowseTable(const TTraitBrowseChoice& choice);
