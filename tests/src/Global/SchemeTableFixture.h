#pragma once

#include <QString>

class TDataSet;

// An in-memory scheme table for the tests, built apart from the interface headers.
namespace SchemeTableFixture {
// A table with the required scheme columns and a few style columns.
TDataSet* Make();
void Free(TDataSet* table);
int RecordCount(TDataSet* table);
int IntField(TDataSet* table, const char* name);
} // namespace SchemeTableFixture
