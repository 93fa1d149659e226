#pragma once

#include "Animals/fmSARepSel.h"
#include "Reports/StdListingForm.h"
#include "src/Platform/Rtl/StringList.h"

#include <QStringList>

class TRadioButton;
class TRadioGroup;
class TwwDBDateEdit;

// "Individual Animals with Missing Information": the animals (step 1), the detail columns to check
// (step 2) and the report style (one line per animal, or one block per column).
class TfmMissingTraitsSelect : public TfmSARepSel {
public:
    explicit TfmMissingTraitsSelect(TComponent* owner = nullptr);
    ~TfmMissingTraitsSelect() override;
    QString ClassName() const override { return QStringLiteral("TfmMissingTraitsSelect"); }

    TGroupBox* bgFixedTraits = nullptr;
    TListBox* lbxFixedInfo = nullptr;
    TRadioGroup* rgRepStyle = nullptr;

    // The detail columns that may be checked: fixed columns (not the ages) and the other columns whose
    // "LT_" setting makes them visible, under their captions.
    void FillMissingInfoColumns();
    // The field of a caption (without regard to case), empty for none; the caption of a field list
    // position.
    QString ColumnOfCaption(const QString& caption) const;
    QString CaptionOfColumn(int position) const;
    void btnGenerateReportClick() override;

private:
    // The detail columns (the field list) and each offered caption with its column's position.
    QStringList FFields;
    QList<QPair<QString, int>> FCaptions;
};

// "Individual Animal with Missing Information", one line per animal naming its empty columns (NULL,
// or a text of blanks). The column list holds "field=caption" entries; sql selects the animals.
void ShowMissingInfoByAnimal(const QString& sql, const TStringList& columns);
// The same as one block per column (last of the list first) of the animals whose value is NULL.
void ShowMissingInfoByTrait(const QString& sql, const TStringList& columns);
// "Animals with Missing Information...": the selector, modal, with the screen's show-list item.
void ShowMissingInfoReports(TMenuItem* showItem);

class TMissingTraitsByVIDRepForm : public T_StdListingForm {
public:
    explicit TMissingTraitsByVIDRepForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TMissingTraitsByVIDRepForm"); }
    TQRMemo* memMissing = nullptr;
};

class TMissingTraitsByTraitRepForm : public T_StdListingForm {
public:
    explicit TMissingTraitsByTraitRepForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TMissingTraitsByTraitRepForm"); }
    TQRDBText* Trait = nullptr;
};

// "Individual Animals Performance Groups": the animals (step 1) and a date or a period (step 2); the
// entries into performance groups that start then, in the data browser.
class TfmPerfGroupSelect : public TfmSARepSel {
public:
    explicit TfmPerfGroupSelect(TComponent* owner = nullptr);
    ~TfmPerfGroupSelect() override;
    QString ClassName() const override { return QStringLiteral("TfmPerfGroupSelect"); }

    TLabel* lblDateSelectionType = nullptr;
    TRadioButton* rbSelectedDate = nullptr;
    TRadioButton* rbBetweenDates = nullptr;
    TwwDBDateEdit* dbDateSelected = nullptr;
    TkxQuery* WrkQry = nullptr;
    // The batches of the last Generate (for the batch rule).
    QStringList Batches;

    void LoadPerformanceGroupSettings();
    void SavePerformanceGroupSettings();
    void rbSelectedDateClick();
    void FillPerformanceGroupBatch(const QString& animalIDs);
    void btnGenerateReportClick() override;
};

// "Performance Group Listings...": the selector, modal, with the screen's show-list item.
void ShowPerformanceGroupReport(TMenuItem* showItem);
