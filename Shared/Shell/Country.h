#pragma once

#include <QString>

// The country of the installation: its row of table Countries (in the query-definition database)
// decides metric or imperial units and the number, currency and date formats. Start-up creates the one
// current country from the system-wide setting "Country"; Program Settings replaces it.
class TCountry {
public:
    explicit TCountry(int id) : FID(id) {}

    int ID() const { return FID; }
    QString Name() const { return FName; }
    void SetName(const QString& name) { FName = name; }
    int LocaleID() const { return FLocaleID; }
    void SetLocaleID(int localeID) { FLocaleID = localeID; }
    // Whether this is the country with that ID (regional variants of reports, imports and lists).
    bool IsCountry(int id) const { return id == FID; }
    // The ID of the default rows that lists fall back to.
    static int DefaultCountryID() { return 0; }

private:
    int FID;
    QString FName;
    int FLocaleID = 0;
};

// The current country; nullptr before start-up made one or when that failed.
TCountry* CurrentCountry();
// Replaces the current country (the old one is freed); nullptr leaves none.
void SetCurrentCountry(TCountry* country);
