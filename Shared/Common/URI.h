#pragma once

#include <QString>

class TDataSet;

// Record URIs: a text stamped into the URI field of records, taken from the clock (the date-time as a
// day count rounded to 10 decimals), so that a dataset and a copy of it can be matched record by
// record after both have changed.

// A new URI; the next call is guaranteed another one.
QString NewURI();
// Gives the record being edited or inserted a URI: always with force, otherwise only when its URI is
// empty or "0". The URI set, or empty when nothing was set; errors are swallowed.
QString SetURIField(TDataSet* dataSet, bool force);
// The same, the result also given back in uri.
QString SetURIField(TDataSet* dataSet, bool force, QString& uri);
