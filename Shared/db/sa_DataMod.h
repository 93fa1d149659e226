#pragma once

#include "Shared/db/DataModule.h"

class TDataSource;

// The individual-animal module: the animals, their visual-ID tags, traits and trait records, weights
// and weight records, tasks and the traits of each task, performance groups, breeding values and their
// records, pregnancy tests and the system flags of the current client dataset, with the display texts
// of trait types and creation kinds, the default status of a new animal and four-digit tag years.
class Tdm : public TDataModule {
public:
    explicit Tdm(TComponent* owner);

    TDataSource* dsTraitList = nullptr;
    TDataSource* dsTraitIsCurrent = nullptr;
    TDataSource* dsTaskList = nullptr;
    TDataSource* dsTaskRecs = nullptr;
    TDataSource* dsWeightList = nullptr;

private:
    void tblTraitListCalcFields(TDataSet* dataSet);
    static void TraitTypeCalcFields(TDataSet* dataSet);
    static void tblWeightListCalcFields(TDataSet* dataSet);
    static void tblVIDListBeforePost(TDataSet* dataSet);
    static void tblAllAnimalsBeforePost(TDataSet* dataSet);
};

// The individual-animal module while it exists, else nullptr.
Tdm* dm();

// The display name of a trait type code: "Numeric", "Text", "List", "Yes/No" or "Date" for N, T, L,
// B, D (exactly, with case); empty for any other code.
QString TraitTypeName(const QString& typeCode);
// A tag year of two digits as four: 1000 and above stay, 80 and below are of this century, the others
// of the last.
int ExpandTwoDigitYear(int year);
