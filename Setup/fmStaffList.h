#pragma once

#include "Shared/Shell/BaseForms.h"

#include <memory>

class TButton;
class TDBGrid;
class TDBNavigator;
class TDataSource;
class TkxQuery;

// "Staff List": the names, employee IDs and current flags of the staff (LabrList), edited in a grid.
// A name another staff member has is refused; deleting a staff member removes his staff hours too.
class TfmStaffList : public T_KeyForm {
public:
    explicit TfmStaffList(TComponent* owner = nullptr);
    ~TfmStaffList() override;
    QString ClassName() const override { return QStringLiteral("TfmStaffList"); }

    TDBGrid* grdStaff = nullptr;
    TDBNavigator* navStaff = nullptr;
    TButton* btnAdd = nullptr;
    TButton* btnDelete = nullptr;
    TButton* btnClose = nullptr;
    std::unique_ptr<TkxQuery> qryStaff;
    TDataSource* dsStaff = nullptr;
    // A row was saved or deleted.
    bool Changed = false;

private:
    void BeforePost();
    void BeforeDelete();
    void UpdateButtons();
};

// The characters a staff name never holds: " ; . / : * ? \ | < > and those above code 128.
QString StripStaffNameCharacters(const QString& name);

// Shows the Staff List; true when it was closed with Close (or Esc) or a row was saved or deleted.
bool ShowStaffList();
