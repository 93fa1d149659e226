#pragma once

#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Rtl/StringList.h"

#include <QString>
#include <memory>

namespace Exchange {

// One table of a list exchange: how the list import recognises a row of the file as a row already in
// the dataset (by its name field; none: by a table rule) and which key it renumbers.
class TTableObject : public TObject {
public:
    QString TableName;
    QString NameField;
    QString KeyField;
    // A livestock list: imported only when the caller asks for livestock lists, never matched by name.
    bool LivestockList = false;
};

// The catalogue of one exchange job: item text the table name, item object its owned entry, in the
// order of adding; names compared without regard to case.
std::unique_ptr<TStringList> NewTableCatalogue();
// The entry of a table, nullptr when the catalogue does not hold it.
TTableObject* CatalogueEntry(const TStringList& catalogue, const QString& tableName);

// Appends an entry unless the catalogue already holds a table of that name (the first entry wins).
void AddTableObject(TStringList& catalogue, const QString& tableName, const QString& nameField, const QString& keyField,
                    bool livestockList);

// The fixed sets of tables, each appended in its own order.
void AddNumericTagTables(TStringList& catalogue);
// LS_Activity belongs to it only with the livestock feature of the edition.
void AddGeneralListTables(TStringList& catalogue);
void AddLivestockListTables(TStringList& catalogue);
void AddCropListTables(TStringList& catalogue);
void AddRecommendationListTables(TStringList& catalogue);
void AddLabTestTables(TStringList& catalogue);

// What the user chose to exchange.
struct TListOptions {
    bool All = false;
    bool NumericTags = false;
    bool Consumables = false;
    bool Livestock = false;
    bool Crops = false;
    bool LabTests = false;
};

// The catalogue of a list export or import: the chosen sets in the order numeric tags, general lists,
// livestock, crops, laboratory tests, without the tables that TableList excludes from list exchanges.
std::unique_ptr<TStringList> BuildListCatalogue(const TListOptions& options);

} // namespace Exchange
