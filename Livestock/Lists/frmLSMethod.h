#pragma once

#include "Shared/Shell/BaseForms.h"

#include <memory>

class TButton;
class TDBGrid;
class TDataSource;
class TEdit;
class TkxQuery;

// The livestock methods master list (LS_Method): how a treatment or feed is given. Names are unique
// without regard to case; a method goes with its links to activities (LS_ActMethod) in one
// transaction, and the treatment and feeding records that name it keep its ID.
class TfrmLSMethod : public T_KeyForm {
public:
    explicit TfrmLSMethod(TComponent* owner);
    ~TfrmLSMethod() override;
    QString ClassName() const override { return QStringLiteral("TfrmLSMethod"); }

    TDBGrid* grdMethods = nullptr;
    TButton* btnAdd = nullptr;
    TButton* btnEdit = nullptr;
    TButton* btnDelete = nullptr;
    TButton* btnClose = nullptr;
    std::unique_ptr<TkxQuery> Methods;
    void Reopen(int methodID);

private:
    void EnableButtons();
    TDataSource* FSource = nullptr;
};

// "Livestock Method": the one name of a method, added or edited.
class TfrmLSMethodMaint : public T_KeyDlgForm {
public:
    TfrmLSMethodMaint(TComponent* owner, bool adding, const QString& oldName);
    QString ClassName() const override { return QStringLiteral("TfrmLSMethodMaint"); }

    TEdit* edMethod = nullptr;
    QString OldName;

private:
    void btOKClick();
};

void ShowLivestockMethodsList();
// The new MethodId, or -1.
int AddLivestockMethod();
// True when the method's changed name was saved.
bool EditLivestockMethod(int methodID);
// Deletes the method and its links to activities: with no links at once, with links after the
// question with the number of rows; inside a caller's transaction without a question (the caller
// commits). True when the deletion stands.
bool DeleteLivestockMethod(int methodID);
