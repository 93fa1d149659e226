/*
 * Fills an existing, empty set of ChemDB tables with rows computed from loop counters alone, so a
 * given product count yields the same data on each run. Fill opens its own connection, writes the
 * lookup rows (units, pests, actives, companies) and then each product with its constituents and
 * uses, in one transaction. The two word lists are shared by the lookup and the product rows,
 * which keeps the names that the queries join on in step.
 */
#pragma once

// A registration database shaped as one is, for the chemical database's benchmarks: one to three
// brands a product, one to three actives, each brand's company, three to six registered uses over 200
// pests and the eight states.

#include "bench/BenchSchemaData.h"

#include <QString>
#include <sqlite3.h>

namespace ChemDBBenchData {

using BenchSchemaData::Exec;

// Words name both the actives and the products, so an active added here needs the counts of 10 in
// Fill changed too. One product in ten starts with Glyphosate, which gives a search for "glyph"
// 200 matches among 2,000.
inline const char* const Words[] = {"Glyphosate", "Paraquat", "Copper", "Sulfur", "Mancozeb", "Atrazine", "Simazine", "Diquat", "Chlorpyrifos", "Captan"};
inline const char* const States[] = {"NSW", "VIC", "QLD", "SA", "WA", "TAS", "NT", "ACT"};

inline void Fill(const QString& file, int products)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    Exec(db, QStringLiteral("BEGIN"));
    // Each string is a ready list of five column values put in place of %1; the statement itself
    // adds IsImperial as 0. Products refer to unit 2, constituents to units 3 and 2.
    for (const char* unit : {"1, 'mL', 'MilliLitres', 'L', 0.001", "2, 'L', 'Litres', 'L', 1", "3, 'g', 'Grams', 'M', 0.001"})
        Exec(db, QStringLiteral("INSERT INTO ChemDB_Units (UnitID, Unit, LongUnit, Type, Scale, IsImperial) VALUES (%1, 0)").arg(QLatin1String(unit)));
    for (int i = 0; i < 200; ++i)
        Exec(db, QStringLiteral("INSERT INTO ChemDB_PEST (PESTNAME, CompanyCode) VALUES ('Pest %1', 'InfoPest')").arg(i, 3, 10, QLatin1Char('0')));
    for (int i = 0; i < 10; ++i)
        Exec(db, QStringLiteral("INSERT INTO ChemDB_ACTIVE (CONSTITUEN, GROUPNAME, ACTION, CompanyCode) VALUES ('%1', 'G%2', 'Action', 'InfoPest')")
                     .arg(QLatin1String(Words[i]))
                     .arg(i));
    for (int b = 0; b < 300; ++b)
        Exec(db, QStringLiteral("INSERT INTO ChemDB_COMPANY (BRAND, COMP_NAME, STATE, CompanyCode) VALUES ('Brand %1', 'Company %1', '%2', 'InfoPest')")
                     .arg(b)
                     .arg(QLatin1String(States[b % 8])));
    for (int p = 0; p < products; ++p) {
        // Padding to five digits makes names with the same word sort in number order as text.
        const QString name = QStringLiteral("%1 %2 Spray").arg(QLatin1String(Words[p % 10])).arg(p, 5, 10, QLatin1Char('0'));
        const QString code = QString::number(10000 + p);
        // p % 3 gives one to three brands, seven apart and wrapped to the 300 companies: p = 299
        // gets brands 299, 6 and 13.
        for (int b = 0; b <= p % 3; ++b)
            Exec(db, QStringLiteral("INSERT INTO ChemDB_PRODUCT (PRODUCT, NRACODE, BRAND, CHEMTYPE, SCHEDULE, REGISTERED, UNITID, INDUSTRYTYPE, "
                                    "CompanyCode) VALUES ('%1', '%2', 'Brand %3', 'H', '6', -1, 2, 'B', 'InfoPest')")
                         .arg(name, code)
                         .arg((p + b * 7) % 300));
        // The first active is the word in the product's name and the others follow it in Words,
        // wrapping at 10.
        for (int a = 0; a <= p % 3; ++a)
            Exec(db, QStringLiteral("INSERT INTO ChemDB_CONSTIT (PRODUCT, NRACODE, CONSTITUEN, Amount, NumeratorUnitID, DenominatorUnitID, Sequence, "
                                    "CompanyCode) VALUES ('%1', '%2', '%3', 100, 3, 2, %4, 'InfoPest')")
                         .arg(name, code, QLatin1String(Words[(p + a) % 10]))
                         .arg(a));
        // Consecutive pests and states keep a product's uses distinct: p = 199 has six, on pests
        // 197, 198, 199, 0, 1 and 2.
        for (int r = 0; r < 3 + p % 4; ++r)
            Exec(db, QStringLiteral("INSERT INTO ChemDB_REGISTRY (PESTNAME, STATE, NRACODE, PRODUCT, CompanyCode) VALUES ('Pest %1', '%2', '%3', '%4', "
                                    "'InfoPest')")
                         .arg((p * 3 + r) % 200, 3, 10, QLatin1Char('0'))
                         .arg(QLatin1String(States[(p + r) % 8]), code, name));
    }
    Exec(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
}

} // namespace ChemDBBenchData
