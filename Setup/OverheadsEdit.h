#pragma once

#include "Shared/Shell/BaseForms.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QString>
#include <memory>

class TButton;
class TComboBox;
class TDBCheckBox;
class TDBEdit;
class TDBGrid;
class TDataSet;
class TDataSource;
class TEdit;
class TLabel;
class TPanel;
class TkxQuery;

// General overheads: the costs of the business that belong to no paddock, kept as pseudo-paddocks of
// the reserved farm -20 (rows of PdkStats) so that diary records can be entered against them like any
// paddock. The list adds, edits and deletes them; under the Halden set-up each also carries an account
// code, a spread method and the day and month it is spread.

// The spread methods (a single bit each) in the order the dialog lists them, with their texts.
struct TSpreadMethod {
    int Value;
    const char* Text;
};
extern const TSpreadMethod SpreadMethods[7];
QString SpreadMethodText(int value);

// A spread date as typed "DD/MM": five characters after trimming, a day and a month above 0 that form
// a real date of the year 2000. False (date untouched) otherwise.
bool ParseSpreadWhenDate(const QString& text, TDateTime& date);
// The list's text of a spread date: the day with its English suffix when the language is English, a
// blank and the month's short name ("1st. Jul"); empty when the date is not positive.
QString SpreadWhenDateText(TDateTime date);
// What a new overhead and every save of one spread by area (method 2) get: the area columns set to 1
// when empty or not above 0.000001, SeedArea to 9999.
void SetOverheadAreaDefaults(TDataSet* overhead);
// The query text of the list.
QString OverheadsListSQL();

// "General Overheads List".
class TfrmOverheads : public T_KeyForm {
public:
    explicit TfrmOverheads(TComponent* owner = nullptr);
    ~TfrmOverheads() override;
    QString ClassName() const override { return QStringLiteral("TfrmOverheads"); }

    TPanel* paTitle = nullptr;
    TDBGrid* grdOverheads = nullptr;
    TButton* btnAdd = nullptr;
    TButton* btnEdit = nullptr;
    TButton* btnDelete = nullptr;
    TButton* btnClose = nullptr;
    std::unique_ptr<TkxQuery> qryOverheads;
    TDataSource* dsOverheads = nullptr;

    void UpdateButtons();

private:
    void ReOpen();
};

// "Add a General Overhead" / "Edit a General Overhead".
class TfrmOverheadsEdit : public T_KeyDlgDBTranForm {
public:
    TfrmOverheadsEdit(TComponent* owner, bool adding, const QString& oldName);
    QString ClassName() const override { return QStringLiteral("TfrmOverheadsEdit"); }

    TDBEdit* edName = nullptr;
    TDBCheckBox* cbIsCurrent = nullptr;
    TLabel* lbSpreadWhen = nullptr;
    TEdit* edSpreadWhen = nullptr;
    TLabel* lbSpreadMethod = nullptr;
    TComboBox* cbSpreadMethod = nullptr;
    TLabel* lbACCode = nullptr;
    TEdit* edACCode = nullptr;

private:
    void FormShow();
    void btOKClick();
    bool SpreadWhenValid();
    TDataSet* Overhead() const;
    bool FAdding;
    QString FOldName;
    bool FHalden;
};

void ShowOverheadsList();
bool AddOverhead(TDataSet* list);
bool EditOverhead(TDataSet* list);
bool DeleteOverHead(TDataSet* list);
