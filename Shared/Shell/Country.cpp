#include "Shared/Shell/Country.h"

#include "Shared/Shell/UnitsList.h"
#include "Shared/db/dbListsFill.h"
#include "Shared/db/dbUtil.h"

#include "src/Platform/Rtl/FormatSettings.h"

#include <QLocale>
#include <QScopeGuard>

#include <memory>

namespace {
std::unique_ptr<TCountry>& Current()
{
    static std::unique_ptr<TCountry> country;
    return country;
}
} // namespace

TCountry* CurrentCountry()
{
    return Current().get();
}

void SetCurrentCountry(TCountry* country)
{
    Current().reset(country);
}

namespace {

// "Countries IN " and the query-definition database's file, quoted.
QString CountriesTable()
{
    return QStringLiteral("Countries IN ") + Quote(GetAliasPath(TTavAlias::TavQueries));
}

} // namespace

QString GetCountryName(int id)
{
    return GetStringFromSQL(QStringLiteral("SELECT [Name] FROM %1 WHERE CountryID = %2 ").arg(CountriesTable()).arg(id), QString());
}

int GetCountryLocaleID(int id)
{
    return GetIntegerFromSQLDef(QStringLiteral("SELECT [LocaleID] FROM %1 WHERE CountryID = %2 ").arg(CountriesTable()).arg(id), 0);
}

void FillCountries(TObject* control, bool mapped)
{
    FillObjectFromSQLMapped(control, QStringLiteral("SELECT [Name], CountryID FROM %1 ORDER BY [Name]").arg(CountriesTable()),
                            QStringLiteral("Name"), QStringLiteral("CountryID"), mapped);
}

TCountry* TCountry::Create(int id)
{
    auto country = std::make_unique<TCountry>(id);
    country->SetID(id);
    country->SetName(GetCountryName(id));
    return country.release();
}

void TCountry::SetID(int id)
{
    const QString context = QStringLiteral("Country.SetID()");
    LogDebug(context, QStringLiteral("Start"));
    const auto end = qScopeGuard([&] { LogDebug(context, QStringLiteral("End")); });
    FID = id;
    SetIsMetric(id != 3);
    LogDebugMsg(QStringLiteral("Application UOM is ") + (IsMetric() ? QStringLiteral("Metric") : QStringLiteral("Imperial")));
    LogDebugMsg(CreateGlobalAreaUnitObject() ? QStringLiteral("Global Area Unit created successfully")
                                             : QStringLiteral("Global Area Unit NOT created"));
    FLocaleID = GetCountryLocaleID(id);
    ApplyLocaleFormats(FLocaleID);
}

namespace {

// Windows locale numbers of the countries the program is sold in, as the Countries table gives them.
QLocale LocaleOf(int localeID)
{
    struct TLocaleRow {
        int ID;
        QLocale::Language Language;
        QLocale::Territory Territory;
    };
    static const TLocaleRow rows[] = {
        {3081, QLocale::English, QLocale::Australia},       {5129, QLocale::English, QLocale::NewZealand},
        {1033, QLocale::English, QLocale::UnitedStates},    {2057, QLocale::English, QLocale::UnitedKingdom},
        {4105, QLocale::English, QLocale::Canada},          {7177, QLocale::English, QLocale::SouthAfrica},
        {6153, QLocale::English, QLocale::Ireland},         {3073, QLocale::Arabic, QLocale::Egypt},
        {1036, QLocale::French, QLocale::France},           {3082, QLocale::Spanish, QLocale::Spain},
    };
    for (const TLocaleRow& r : rows)
        if (r.ID == localeID)
            return QLocale(r.Language, r.Territory);
    return QLocale::system();
}

// A Qt time format in the run time's letters: minutes "nn", the markers "AMPM".
QString DelphiTimeFormat(QString format)
{
    format.replace(QStringLiteral("mm"), QStringLiteral("nn"));
    format.replace(QStringLiteral("AP"), QStringLiteral("AMPM"), Qt::CaseInsensitive);
    format.remove(QStringLiteral(" t"));
    return format.trimmed();
}

} // namespace

void ApplyLocaleFormats(int localeID)
{
    const QLocale locale = LocaleOf(localeID);
    // A desktop without a locale of its own (the "C" locale) leaves the program's formats as they are.
    if (locale.language() == QLocale::C)
        return;
    TFormatSettings& f = FormatSettings;
    f.DecimalSeparator = locale.decimalPoint().isEmpty() ? QLatin1Char('.') : locale.decimalPoint().at(0);
    f.ThousandSeparator = locale.groupSeparator().isEmpty() ? QLatin1Char(',') : locale.groupSeparator().at(0);
    f.CurrencyString = locale.currencySymbol();
    f.ShortDateFormat = locale.dateFormat(QLocale::ShortFormat);
    f.LongDateFormat = locale.dateFormat(QLocale::LongFormat);
    for (QChar c : f.ShortDateFormat)
        if (!c.isLetter()) {
            f.DateSeparator = c;
            break;
        }
    f.ShortTimeFormat = DelphiTimeFormat(locale.timeFormat(QLocale::ShortFormat));
    f.LongTimeFormat = DelphiTimeFormat(locale.timeFormat(QLocale::LongFormat));
    f.TimeAMString = locale.amText();
    f.TimePMString = locale.pmText();
    for (int m = 1; m <= 12; ++m) {
        f.ShortMonthNames[m - 1] = locale.monthName(m, QLocale::ShortFormat);
        f.LongMonthNames[m - 1] = locale.monthName(m, QLocale::LongFormat);
    }
    for (int d = 0; d < 7; ++d) {
        const int qtDay = d == 0 ? 7 : d; // the run time's week starts on Sunday
        f.ShortDayNames[d] = locale.dayName(qtDay, QLocale::ShortFormat);
        f.LongDayNames[d] = locale.dayName(qtDay, QLocale::LongFormat);
    }
    f.ListSeparator = f.DecimalSeparator == QLatin1Char(',') ? QLatin1Char(';') : QLatin1Char(',');
}
