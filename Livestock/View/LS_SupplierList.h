#pragma once

#include "Shared/Shell/BaseForms.h"

#include <QString>
#include <array>
#include <memory>

class TButton;
class TDBCheckBox;
class TDBEdit;
class TDBNavigator;
class TDataSource;
class TLabel;
class TListBox;
class TPageControl;
class TTabSheet;
class TkxQuery;

// "Transport Modes, Destination Yards and Other Charges": the short lists stock advice notices and the
// livestock pages name (stations, other charges, transport modes, yards, trucking combinations), one
// page each: the names on the left, the chosen item's name and pick-list flag on the right. Trucking
// combinations are unique within the business unit without regard to case.
class TLS_SupplierList : public T_KeyForm {
public:
    enum TServicePageIndex { pgStations = 0, pgOtherCharges = 1, pgTransportModes = 2, pgYards = 3, pgTrucking = 4, ServicePageCount = 5 };
    struct TServicePage {
        QString Table;
        QString KeyField;
        QString NameField;
        QString Entity;
        TTabSheet* Sheet = nullptr;
        std::unique_ptr<TkxQuery> Query;
        TDataSource* Source = nullptr;
        TListBox* List = nullptr;
        TDBEdit* Name = nullptr;
        TDBCheckBox* Current = nullptr;
        TButton* Add = nullptr;
        TButton* Delete = nullptr;
        TDBNavigator* Nav = nullptr;
    };

    explicit TLS_SupplierList(TComponent* owner);
    ~TLS_SupplierList() override;
    QString ClassName() const override { return QStringLiteral("TLS_SupplierList"); }

    TPageControl* pcLists = nullptr;
    TLabel* lblViewOnly = nullptr;
    TButton* btClose = nullptr;
    std::array<TServicePage, ServicePageCount> Pages;

    // Shows the page of the number the callers use: 1 stations, 2 other charges, 4 yards, 5 trucking
    // combinations, any other transport modes (stations hidden: 1 opens transport modes).
    void OpenOnPage(int page);
    void FillList(int page);

private:
    void BuildPage(int page, const QString& table, const QString& key, const QString& name, const QString& entity);
    void ListClick(int page);
    void AddClick(int page);
    void DeleteClick(int page);
    void CheckRow(int page);
    void PostPending(int page);
    void CancelPending();
};

// Opens the services form on the page (numbers as OpenOnPage takes them).
void ShowLivestockServicesForm(int page);
