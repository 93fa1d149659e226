#pragma once

#include "src/Platform/Rtl/Exceptions.h"

#include <QString>
#include <vector>

// The stored-query cache Queries.dat beside the program, read once at start: a signature, then
// records of four counted strings (two keys, the text and a value that is not kept), all little-endian.

struct TkxQueryRec {
    QString Key1; // lower-cased
    QString Key2; // lower-cased
    QString Text;
};

// A cache file that is not one, or is damaged or cut short.
TAV_DECLARE_EXCEPTION(EQueryCacheError, Exception)

// Reads the file into the cache; does nothing when the file does not exist. A file of another format,
// a damaged record or a file cut short inside a record raises EQueryCacheError naming the file and
// what is wrong, and the cache keeps nothing of it.
void LoadQueries(const QString& fileName);
void AddQueryRec(const QString& key1, const QString& key2, const QString& text);
const std::vector<TkxQueryRec>& QueryCache();
void ClearQueryCache();

// The tags of the file.
constexpr quint32 QueryCacheSignature = 0x00080000u;
constexpr quint32 QueryCacheRecordTag = 0x00020004u;
constexpr quint32 QueryCacheEndTag = 0x00080001u;
