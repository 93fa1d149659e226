#pragma once

#include <QString>

class TObject;

// The country of the installation: its row of table Countries (in the query-definition database)
// decides metric or imperial units and the number, currency and date formats. Start-up creates the one
// current country from the system-wide setting "Country"; Program Settings replaces it.
class TCountry {
public:
    explicit TCountry(int id) : FID(id) {}
    // The country of that ID with its name from table Countries; the measurement system follows it.
    // A failing query raises.
    static TCountry* Create(int id);
    // Sets the ID, the measurement system (imperial for country 3 only), the global area unit and the
    // formats of the country's locale, logged under "Country.SetID()".
    void SetID(int id);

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

// Makes the formats of the locale (a Windows locale number; 0 the desktop's own locale) the process's:
// separators, currency, date and time formats, markers and the names of months and days.
void ApplyLocaleFormats(int localeID);

// The name and locale of a country's row of table Countries (in the query-definition database); empty
// and 0 when there is none.
QString GetCountryName(int id);
int GetCountryLocaleID(int id);

// Fills a combo box (or any pick list) with the names of every country in name order, each with its
// CountryID attached; mapped: a data-aware combo's "name<TAB>ID" pairs.
void FillCountries(TObject* control, bool mapped);
