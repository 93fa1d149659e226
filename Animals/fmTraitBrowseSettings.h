#pragma once

#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Vcl/Forms.h"

#include <QList>
#include <QString>
#include <QStringList>

class TButton;
class TCheckBox;
class TPageControl;
class TRadioButton;
class TSpinEdit;
class TTabSheet;
class TfmTraitBrowse;

// The settings merged and calculated fields of the browse view share (the dataset's, location 3).
struct TBrowseFieldSettings {
    int MultipleD = 1;      // TBSM_MultipleD: 1 earliest data, 2 latest data, 3 average
    int FieldDate = 1;      // TBSM_FieldDate: 1 date of merge, 2 earliest column's date, 3 latest's
    int MissingDUse9 = 1;   // TBSG_MissingDUse9: 1 nothing, 2 zero, 3 -999999
    int DecPlaces = 2;      // TBSG_DecPlaces
    bool MissingDIncRec = false;
};
TBrowseFieldSettings LoadBrowseFieldSettings();
// The value a merged or calculated field holds where a record has no value: none, 0 or -999999.
Variant BrowseMissingValue(int missingDUse9);

// "Fields Settings": the General page (missing data, decimal places) and the Merge Fields page (which
// value and which date a merged field takes).
class TfmTraitBrowseSettings : public TForm {
public:
    explicit TfmTraitBrowseSettings(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfmTraitBrowseSettings"); }

    TPageControl* pcSettings = nullptr;
    TTabSheet* tsGeneral = nullptr;
    TTabSheet* tsMerge = nullptr;
    TCheckBox* cbxIncludeRecord = nullptr;
    TRadioButton* rbNothing = nullptr;
    TRadioButton* rbZero = nullptr;
    TRadioButton* rbNines = nullptr;
    TSpinEdit* seDecPlaces = nullptr;
    TRadioButton* rbEarliest = nullptr;
    TRadioButton* rbLatest = nullptr;
    TRadioButton* rbAverage = nullptr;
    TRadioButton* rbDateOfMerge = nullptr;
    TRadioButton* rbDateEarliest = nullptr;
    TRadioButton* rbDateLatest = nullptr;
    TButton* btnOK = nullptr;
    TButton* btnCancel = nullptr;
    TButton* btnHelp = nullptr;

    void LoadSettings();
    void SaveSettings();
};

// The settings dialog, modal; OK stores all five settings, Cancel nothing.
void ShowTraitBrowseSettings();

// A merged value of one row: the chosen columns' texts in the order they are tried (by their dates:
// oldest first for 1, newest first for 2); the first number present (1, 2), or the average of the
// numbers present formatted to the decimals (3); empty (no value) when there is none.
QString MergedValue(const QStringList& values, int multipleD, int decPlaces);

// A title click in merge selection mode: the column joins or leaves the merge list; columns of a
// non-numeric item are refused with a message.
void ChooseMergeField(TfmTraitBrowse* view, const QString& fieldName);
// "&Merge Fields": the chosen columns into one new column of the view.
void MergeBrowseFields(TfmTraitBrowse* view);
