#pragma once

#include "Shared/db/DataModule.h"

#include <QList>

// The livestock module: the livestock lists (categories, sub-categories, mobs, sale classes, wool
// brands, harvest types, sires), the livestock diary and stock tables, one query per kind of livestock
// record (births, number changes, moves, splits, purchases, sales, transfers, agistments, treatments,
// supplements, pregnancy tests, matings, harvests, shearings, attributes, weanings), the queries
// behind the livestock reports and the stock-movement notices with their captions. Callers put a
// query's design text back from the design SQL list before narrowing it again.
class TLSData : public TDataModule {
public:
    explicit TLSData(TComponent* owner);
    ~TLSData() override;

    // The design SQL of every query of the module, by component name (each object a TRecSQL).
    TStringList& DesignSQLList() { return FDesignSQL; }
    QString DesignSQL(const QString& queryName) const;

    // Captions of a notice type (its low byte) and of a notice status ("B", "O", "C", "R", any case).
    static QString GetSANTypeCaption(int sanType);
    static QString GetORVSANTypes(int sanType);
    static QString GetSANStatusCaption(const QString& status);

    // Puts the stations-and-paddocks query back to all stations of the central system.
    void ResetStationsAndPdksSQL();
    // Shows or hides the report fields that depend on the cattle-station setting, now and for fields
    // made later.
    void SetCattleStationFields();

    // Gives the query a small-integer field HealthStatusEntered when it has none but its SQL names it.
    void AddHealthStatusField(TkxQuery* query);

protected:
    void DressField(TDataSet* dataSet, TField* field) override;

private:
    void DataModuleCreate();
    void CreateTables();
    void CreateQueries();
    void CreateNoticeQueries();
    void ApplyCattleStationSetting(TDataSet* dataSet, TField* field);
    void SANSBeforeOpen(TDataSet* dataSet);
    static void SANSCalcFields(TDataSet* dataSet);
    static void ConsignedGetText(TField* sender, QString& text, bool from);

    TStringList FDesignSQL;
    bool FCattleStationApplied = false;
};

// The livestock module while it exists, else nullptr.
TLSData* LSData();

// Closes every dataset of the livestock module; nothing before it exists.
void CloseLSDataDatasets();

// The module's queries as they are created: component name, design SQL text and whether posted rows
// are stamped with the client number (the SQL texts of the module, kept apart from its handlers).
struct TLSDataQueryDef {
    QString Name;
    QString SQL;
    bool FilterByID = true;
    // The record table whose rows a record query edits (empty for the others).
    QString Table;
    // The query's text is SQL put into the server dialect (ServerDialectSQL), made when first asked for.
    bool ServerDialect = false;
};
QList<TLSDataQueryDef> LSDataQueryDefs();
// The server dialect of a record query's text, as the server editions keep it: CASE for IIf, COALESCE
// for Nz, 1 and 0 for True and False, "+" for "&", single-quoted texts, ending with "/*KX*/".
QString ServerDialectSQL(const QString& accessSQL);
