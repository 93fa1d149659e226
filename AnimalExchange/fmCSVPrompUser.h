#pragma once

#include "src/Platform/Vcl/Forms.h"

#include <QString>
#include <memory>
#include <vector>

class TButton;
class TComboBox;
class TDateTimePicker;
class TLabel;
class TPanel;
class TRadioGroup;

// Values an import cannot place (a sex word it does not know, a date it cannot read) are asked of the
// user once, in "Unknown Value", and the answer is remembered for the rest of the program's run: the
// same value of the same field is not asked again, and a date format given once serves every later date
// of that field. The user can abort the whole import from the question.

// Question kinds.
constexpr int qkSex = 0;
constexpr int qkDate = 1;

// One remembered answer.
struct TKnownAnswersListObj {
    TKnownAnswersListObj(const QString& category, const QString& fieldName, const QString& value, const QString& answer, bool hasFormat,
                         int questionKind);
    QString Category;
    QString FieldName;
    QString Value;
    QString Answer;
    bool HasFormat = false;
    int QuestionKind = qkSex;
};

// The answers of the run, in the order given; never pruned.
class TKnownAnswersObj {
public:
    void Add(std::unique_ptr<TKnownAnswersListObj> entry);
    // A date question: the first date format remembered for the field, whatever its value; otherwise
    // (or when there is none) the first answer to the same value of the field. Texts compared exactly.
    // -1 when none.
    int Find(const QString& category, const QString& fieldName, const QString& value, int questionKind) const;
    TKnownAnswersListObj* Items(int index) const;
    int Count() const { return int(FItems.size()); }
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TKnownAnswersListObj>> FItems;
};

// The one set of answers of the program's run.
TKnownAnswersObj& KnownAnswers();

// The text reads as a date in the locale's format.
bool IsDateText(const QString& text);
// The value laid out by a date format as day/month/year: "YYYY" gives 1 January of the value's first
// four characters; any other format of the value's length sorts the characters under D, M and Y into
// the day, month and year and drops the rest. A format of another length gives the empty text.
QString ConvertDateByFormat(const QString& format, const QString& value);
bool IsDateValidForFormat(const QString& format, const QString& value);

// Asks what the value means (a remembered answer first); aborted when the user aborted the import (or
// closed the question), the answer then the value unchanged.
void AskUnknownValue(const QString& category, const QString& fieldName, const QString& value, int questionKind, bool abortAllowed, bool& aborted,
                     QString& answer);
// The value as a date text: trimmed, and asked about while it is no date; an empty value is given back
// empty without a question.
void GetValidDate(const QString& category, const QString& fieldName, const QString& value, bool abortAllowed, bool& aborted, QString& result);

// "Unknown Value": a sex to pick, or a date to pick or a date format to choose; Ok, Abort, Ignore.
class TfmCSVPrompUser : public TForm {
public:
    explicit TfmCSVPrompUser(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TfmCSVPrompUser"); }

    TPanel* pnlHeading = nullptr;
    TLabel* lblPrompt = nullptr;
    TLabel* Label1 = nullptr;
    TRadioGroup* rgbSex = nullptr;
    TPanel* pnlDate = nullptr;
    TDateTimePicker* edTheDate = nullptr;
    TLabel* Label2 = nullptr;
    TPanel* pnlDateFormat = nullptr;
    TComboBox* cbxDateFormat = nullptr;
    TButton* btok = nullptr;
    TButton* btnAbort = nullptr;
    TButton* btnIgnore = nullptr;

    // Lays the question out for its kind and value.
    void Prepare(const QString& category, const QString& fieldName, const QString& value, int questionKind, bool abortAllowed);

private:
    void FormCreate();
    void btokClick();
    void btnAbortClick();
    int FQuestionKind = qkSex;
    QString FValue;
};
