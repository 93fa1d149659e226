#pragma once

// The two short lists that qualify test items and records: the virus test types and the soil test
// depths. Both are one-column lists kept by a list window with Add, Edit and Delete; a row that records
// use cannot be deleted, and only a user who may change the configuration lists changes them.

#include "Shared/Shell/BaseForms.h"

#include <memory>

class TButton;
class TDBGrid;
class TDataSource;
class TkxQuery;

// The list window both lists share: the table, its key and name columns, the records that use a row
// and the words of the window.
class TTestQualifierListForm : public T_KeyForm {
public:
    struct TList {
        QString Table;      // VirusTestTypes
        QString Key;        // VirusTestTypeID
        QString Name;       // VirusTestType
        QString UsedBy;     // VirusRecs
        QString Caption;    // "Virus Test Types"
        QString Heading;    // "Test Type"
        QString InUse;      // the refusal of a delete
    };
    TTestQualifierListForm(const QString& formName, const TList& list, TComponent* owner = nullptr);
    ~TTestQualifierListForm() override;
    QString ClassName() const override { return QStringLiteral("TTestQualifierListForm"); }

    TDBGrid* grdList = nullptr;
    TButton *btnAdd = nullptr, *btnEdit = nullptr, *btnDelete = nullptr, *btnHelp = nullptr, *btnClose = nullptr;
    std::unique_ptr<TkxQuery> qryList;

private:
    void AskAndPost(bool adding);
    void DeleteClick();
    void UpdateButtons();
    TList FList;
    TDataSource* FSource = nullptr;
    bool FWrite = false;
};

// "Virus Test Types".
class TVirusTestTypesForm : public TTestQualifierListForm {
public:
    explicit TVirusTestTypesForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TVirusTestTypesForm"); }
};

void ShowVirusTestTypes();
