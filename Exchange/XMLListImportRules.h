#pragma once

#include <QString>
#include <vector>

namespace Exchange {

// How a table rule reads one value of a file row.
enum TRuleValueKind {
    rvLookup,      // a name resolved to a key of another list (unknown: 0)
    rvText,        // the text as it stands
    rvInt,         // an integer; a text that is no integer ends the run
    rvIntDefault,  // an integer, 0 when absent or no integer
    rvYearDefault, // an integer, -999 when absent or no integer
    rvNumber,      // a number of the file (always "."); a text that is no number ends the run
    rvNumberDefault // a number of the file, 0 when absent or no number
};

// One value of a rule: its name (the dataset field it usually goes to), the file field it is read
// from, and for a lookup the list's table, key and name column. Required values must be above 0
// (texts: not empty; years: not -999).
struct TRuleValue {
    const char* Name;
    const char* FileField;
    TRuleValueKind Kind;
    bool Required;
    const char* Table = "";
    const char* Key = "";
    const char* Where = "";
};

// What a rule writes besides the fields it sets on a new row.
enum TRuleWrite {
    rwAllOther,      // every field of the file row the table has, but the excluded ones
    rwUriOnly,       // the URI
    rwUriAndListed,  // the URI and the listed fields
    rwSetOnly,       // a new row takes its set fields and the URI; a matched one its edit fields
    rwInsertOnly,    // a new row takes its set fields and the URI; a matched row is never changed
    rwInsertOnlyAll, // a new row takes every field; a matched row is never changed
    rwNewAllExistingListed // a new row every field; a matched one only the listed fields
};

// The rule of one table. Field lists are ";"-separated; "Field=Value" sets a dataset field from a
// value of another name.
struct TTableRule {
    const char* Table;
    std::vector<TRuleValue> Values;
    const char* Match;         // the second match, after the URI
    bool MatchAnyCase;
    const char* InsertFields;  // set on a new row
    const char* NewKey;        // a new row's key from the record-ID counter
    const char* OldKey;        // the value holding the file's own key, recorded against the new one
    TRuleWrite Write;
    const char* Listed;        // the listed fields of rwUriAndListed and rwNewAllExistingListed
    const char* Excluded;      // file fields never written (besides the key)
    const char* EditFields;    // set on a matched row too
    bool Shared;               // ClientID 0 in the server editions
    const char* KeyText;       // "label|value;label|value": the invalid-key line
    int Special = 0;           // 1 user-defined activities only, 2 category keys below 100, 3 consumables,
                               // 4 perennial crops, 5 perennial rows
};

// The rules, in the order their tables are tested.
const std::vector<TTableRule>& TableRules();
const TTableRule* FindTableRule(const QString& tableName);

} // namespace Exchange
