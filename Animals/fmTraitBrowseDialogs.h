#pragma once

#include "src/Platform/Vcl/Forms.h"

#include <QList>
#include <QString>
#include <QStringList>

class TButton;
class TCheckListBox;
class TComboBox;
class TEdit;
class TLabel;
class TRadioButton;
class TSpinEdit;

// "Trait Browser" / "Filter by Percentage": the column and the highest or lowest percentage of its
// rows the browse view keeps.
class TfmTraitBrowseByPcnt : public TForm {
public:
    explicit TfmTraitBrowseByPcnt(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfmTraitBrowseByPcnt"); }

    TLabel* lblHeading = nullptr;
    TComboBox* cbxField = nullptr;
    TSpinEdit* sePercent = nullptr;
    TRadioButton* rbHighest = nullptr;
    TRadioButton* rbLowest = nullptr;
    TButton* btnOK = nullptr;
    TButton* btnCancel = nullptr;

private:
    void OKClick();
};

// The filter's column (a field name of names, listed by the captions), lowest or highest and the
// percentage; true on OK, the three given back.
bool AskTopPercentFilter(const QStringList& names, const QStringList& captions, QString& field, bool& lowest, int& percent);

// "Single Trait/Weight Dates" / "View Date as Column": the single traits of the view whose record
// dates become columns, and the date format of those columns.
class TfmSingleDateAsColumn : public TForm {
public:
    explicit TfmSingleDateAsColumn(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TfmSingleDateAsColumn"); }

    TLabel* lblHeading = nullptr;
    TCheckListBox* lbxTraits = nullptr;
    TEdit* edtDateFormat = nullptr;
    TLabel* lblExample = nullptr;
    TButton* btnOK = nullptr;
    TButton* btnCancel = nullptr;

    void ShowExample();
};

// The example of a record-date format: now in that format, or "Invalid Date Format".
QString DateFormatExample(const QString& format, TDateTime now);
// Lists the single traits (IDs with their captions); on OK the format (stored as SATB_STW_DateFmt,
// the default short date format when none is stored) and the ticked IDs; false on Cancel.
bool AskSingleDateColumns(const QList<int>& ids, const QStringList& captions, QString& format, QList<int>& chosen);
