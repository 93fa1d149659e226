#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <vector>

// The dataset's tables as the shipped schema file (data/dbSchema.xml) defines them, for tests that
// walk every table holding a field.

struct TSchemaField {
    QString Name;
    QChar Type; // the schema's type letter: L, A, S, M, F, D, B, ...
    bool Required = false;
    int Size = 0; // characters of a text field as declared
};

struct TSchemaTable {
    QString Name;
    std::vector<TSchemaField> Fields;
    QStringList Key; // the primary index
    bool Has(const QString& field) const
    {
        return std::any_of(Fields.begin(), Fields.end(), [&](const TSchemaField& f) { return f.Name.compare(field, Qt::CaseInsensitive) == 0; });
    }
    // The field's type letter, a null character when the table has no such field.
    QChar TypeOf(const QString& field) const
    {
        for (const TSchemaField& f : Fields)
            if (f.Name.compare(field, Qt::CaseInsensitive) == 0)
                return f.Type;
        return QChar();
    }
};

std::vector<TSchemaTable> ShippedDatasetTables();

// A row of the table: the given fields (names without regard to case) hold the given SQL values; every
// other field of the primary key and every other required field a value of its type made from fallback
// (ClientID 1).
QString InsertFor(const TSchemaTable& t, const QHash<QString, QString>& given, int fallback);
// A row whose key field (and every other whole-number key field) holds the value.
QString InsertFor(const TSchemaTable& t, const QString& keyField, int value);
