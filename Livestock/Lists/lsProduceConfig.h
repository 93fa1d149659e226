#pragma once

#include "Shared/Shell/BaseForms.h"

#include <array>
#include <memory>

class TButton;
class TDBGrid;
class TDataSet;
class TDataSource;
class TLabel;
class TPageControl;
class TTabSheet;
class TkxQuery;

// "Livestock Produce Items List": five small lists of the livestock side on five tabs (wool brands,
// produce items, breeds, sales classes or grades, market categories), each a grid with Add, Edit and
// Delete. Changing them needs the administrator's, the configuration administrator's or the
// individual-animal administrator's right; an item that records use is never deleted.
class TlsProduceConfig : public T_KeyForm {
public:
    enum TListTab { ltWoolBrands = 0, ltProduce = 1, ltBreeds = 2, ltSalesClasses = 3, ltMarketCategories = 4, ListTabCount = 5 };
    struct TListPage {
        TTabSheet* Sheet = nullptr;
        std::unique_ptr<TkxQuery> Query;
        TDataSource* Source = nullptr;
        TDBGrid* Grid = nullptr;
        TButton* Add = nullptr;
        TButton* Edit = nullptr;
        TButton* Delete = nullptr;
    };

    explicit TlsProduceConfig(TComponent* owner);
    ~TlsProduceConfig() override;
    QString ClassName() const override { return QStringLiteral("TlsProduceConfig"); }

    TPageControl* pcLists = nullptr;
    TLabel* lblViewOnly = nullptr;
    TButton* btClose = nullptr;
    std::array<TListPage, ListTabCount> Pages;
    bool CanEdit = false;
    bool Edited = false;

    // Selects the tab of the callers' numbers (0 brands, 1 produce, 2 breeds, 3 sales classes, 4 market
    // categories; any other the produce tab); the brands and breeds tabs only when shown.
    void OpenOnTab(int tab);
    // Reads the tab's list again and selects the row whose field holds the value (none: the first).
    void Reopen(int tab, const QString& field = QString(), const QVariant& value = QVariant());

private:
    void BuildPage(int tab, const QString& caption, const QStringList& columns);
    QString PageSQL(int tab) const;
    void ButtonClick(int tab, int button);
    void EnableButtons(int tab);
    void FormClose();
};

// The delete of a list row: asks, counts the rows of the usage tables that carry the row's ID and
// deletes it only when none does (else says it is in use); true when deleted.
bool DeleteLivestockListItem(TDataSet* dataSet, const QString& caption, const QString& itemWord, const QString& displayField,
                             const QString& table, const QString& idField, const QString& usageTables);

// Opens the list on the tab (numbers as OpenOnTab takes them).
void ShowLivestockProduceItemsList(int tab);
