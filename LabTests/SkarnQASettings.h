#pragma once

// "Quality Assurance Services and Products Lists": the services and products the approved vendor
// register names, added, renamed and deleted (with the vendor records that name them).

#include "src/Platform/Vcl/Forms.h"

#include <memory>

class TButton;
class TDataSource;
class TDBGrid;
class TkxQuery;
class TPageControl;
class TTabSheet;

class TfmSkarnQASettings : public TForm {
public:
    explicit TfmSkarnQASettings(TComponent* owner = nullptr);
    ~TfmSkarnQASettings() override;
    QString ClassName() const override { return QStringLiteral("TfmSkarnQASettings"); }

    TPageControl* pcLists = nullptr;
    TTabSheet* tsServices = nullptr;
    TDBGrid* grdServices = nullptr;
    TDataSource* dsServices = nullptr;
    std::unique_ptr<TkxQuery> tblServices;
    TButton* btAdd = nullptr;
    TButton* btEdit = nullptr;
    TButton* btDelete = nullptr;
    TButton* btHelp = nullptr;
    TButton* btClose = nullptr;

    void OpenPage(int page);
    void AddClick();
    void EditClick();
    void DeleteClick();

private:
    void Refresh(int selectID);
    void Duplicate(const QString& name);
};

// Opens the lists on a page (0 "Services and Products", the only one); modal.
void ShowQAServicesAndProducts(int page);
