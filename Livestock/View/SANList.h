#pragma once

#include "Shared/Shell/BaseForms.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QString>
#include <memory>

class TButton;
class TCheckBox;
class TCheckListBox;
class TComboBox;
class TDataSource;
class TDateTimePicker;
class TMenuItem;
class TPopupMenu;
class TkxQuery;
class TwwDBGrid;

// A column the notice list is sorted by, in the order the columns were first chosen.
struct TSANListSort {
    QString Field;
    bool Descending = false;
};
// The ORDER BY of the chosen columns (empty for none); only the list's own columns are named.
QString SANListSortText(const QList<TSANListSort>& sort);
// The sort list after a choice on a column: 0 ascending, 1 descending, 2 no sort. A column keeps its
// place when its direction changes; "No Sort" takes it out.
void ChooseSANListSort(QList<TSANListSort>& sort, const QString& field, int choice);

// The filter of the notice list: which business units, types, statuses, dates, number and parties are
// shown. Its condition binds every value; it is kept per user as a stored text.
class TSANFilter : public TObject {
public:
    QString Company;
    QString Owner;
    // Comma lists of business-unit IDs and of type codes.
    QString FarmName;
    QString SANType;
    // A comma list of quoted status codes ("'O'", "'C'", "'B'", "'R'").
    QString Status = QStringLiteral("'O'");
    int CustomerNo = -1;
    TDateTime FromDate = 0;
    TDateTime ToDate = 0;
    int SANNo = -1;
    QString ConsignedFrom;
    QString ConsignedTo;

    // The condition over QV_AllSANs (empty for an empty filter), with its values in params.
    QString Condition(TSQLParams& params) const;
    // The stored text: "Key=value" lines as a comma text (dates as MM/DD/YYYY).
    QString StoredText() const;
    void ReadStoredText(const QString& text);
};

// The stock advice notices of the business units the user may see, filtered per user, with the stock
// lines of the selected notice and commands to print, edit and delete notices.
class TSANList : public T_KeyForm {
public:
    TSANList(TComponent* owner, int positionOn);
    ~TSANList() override;
    QString ClassName() const override { return QStringLiteral("TSANList"); }

    TButton* btPreview = nullptr;
    TButton* btEdit = nullptr;
    TButton* btDelete = nullptr;
    TButton* btFilter = nullptr;
    TButton* btClose = nullptr;
    TPopupMenu* pmSort = nullptr;
    TMenuItem* miSortAscending = nullptr;
    TMenuItem* miSortDescending = nullptr;
    TMenuItem* miNoSort = nullptr;
    TwwDBGrid* grdSAN = nullptr;
    TwwDBGrid* grdDetails = nullptr;
    std::unique_ptr<TkxQuery> SANs;
    std::unique_ptr<TkxQuery> Details;
    TSANFilter Filter;
    QList<TSANListSort> Sort;

    // Reopens the list on the filter, positioned on the notice (and job) when given.
    void Refresh(int sanID, int jobNo = 0);
    void EditClick();
    void DeleteClick();
    void FilterClick();
    void PreviewClick();

    // A click on a column title: the sort menu at the mouse, for that column.
    void TitleClick(const QString& field);
    // The sort menu's choice for the column last clicked (0 ascending, 1 descending, 2 none).
    void SortClick(int choice);

private:
    void ShowDetails();
    QString FSortField;
    TDataSource* dsSAN = nullptr;
    TDataSource* dsDetails = nullptr;
};

// The filter dialog of the notice list.
class TSANListFilterForm : public T_KeyForm {
public:
    TSANListFilterForm(TComponent* owner, const TSANFilter& filter);
    QString ClassName() const override { return QStringLiteral("TSANListFilterForm"); }

    TCheckBox* cbFarm = nullptr;
    TCheckListBox* lbFarms = nullptr;
    TCheckBox* cbType = nullptr;
    TCheckListBox* lbTypes = nullptr;
    TCheckBox* cbStatus = nullptr;
    TCheckBox* cbOpen = nullptr;
    TCheckBox* cbClosed = nullptr;
    TCheckBox* cbCancelled = nullptr;
    TCheckBox* cbDate = nullptr;
    TDateTimePicker* dtFrom = nullptr;
    TDateTimePicker* dtTo = nullptr;
    TCheckBox* cbNumber = nullptr;
    TComboBox* cbSANNo = nullptr;
    TCheckBox* cbFrom = nullptr;
    TComboBox* cbConsignedFrom = nullptr;
    TCheckBox* cbTo = nullptr;
    TComboBox* cbConsignedTo = nullptr;
    TButton* btClear = nullptr;
    TButton* btOK = nullptr;
    TButton* btCancel = nullptr;

    // The filter as the dialog sets it (after OK).
    TSANFilter Result;

private:
    void OKClick();
    void ClearAll();
};

// Shows the notice list positioned on the notice (-1: none).
void ShowSANList(int sanID);
// Shows the filter dialog on the filter; on OK the filter is updated and stored for the user.
bool EditSANListFilter(TSANFilter& filter);
// Deletes the notice (number and job as texts), asking first when asked to; true when it went.
bool DeleteSANWithConfirm(const QString& sanID, const QString& jobNo, bool ask);
