#pragma once

#include "src/Platform/Rtl/Variant.h"

#include <QString>
#include <functional>

// What the imports read out of the outside sources' texts: a product's chemical type and first
// chemical group, a constituent's amount and units from the product's advantages text, the residue
// limit flags, the unit pair of a unit text and the e-mail, web and mobile lines of a company's notes.
namespace ChemDB {

enum TExtractInfoType { eitUnitID = 0, eitChemType = 1, eitChemGroup1 = 2 };

// The chemical type letter of a product: from the registration database's product group codes when
// the field is "Product_GR" (falling back to the keywords of the second text), else from keywords in
// the text ("herbicide" H, "fungicide" F, ...). Null when nothing matches.
Variant ExtractChemType(const QString& fieldName, const QString& text, const QString& secondText = QString());
// The first "group <code>" of a text as written there ("Group B", "group 3a"); Null when none. The
// codes are tried in a fixed order (letters a to z, then 1a to 50z), each followed by a blank.
Variant ExtractChemGroup1(const QString& text);

// A residue limit's text without its flags "*", "T" and "E" (upper case only), trimmed.
QString StripMRLFlags(const QString& text);

// The units of a unit text such as "g/L": the numerator before the first "/", the denominator after it
// (at most 99 characters). False, and both empty, when the text has no "/".
bool SplitUnitText(const QString& text, QString& numerator, QString& denominator);

// How a constituent's amount and units read from a product's advantages text ("500 g/L glyphosate").
struct TConstituentReading {
    QString Amount, Numerator, Denominator;
    int NumeratorUnitID = 0, DenominatorUnitID = 0;
    QString Failure; // empty when it was read whole
};
// The reading of one constituent; unitId gives a unit text's ID (without case), 0 when not known.
TConstituentReading ReadConstituentAmount(const QString& advantages, const QString& constituent,
                                          const std::function<int(const QString& unit)>& unitId);

// The lines of a company's notes naming its e-mail address, web site and mobile number taken out into
// those fields (the later line winning); the rest of the notes stays in notes.
struct TCompanyNotes {
    QString Notes, Email, WebSite, Mobile;
    bool HasEmail = false, HasWebSite = false, HasMobile = false;
};
TCompanyNotes SplitCompanyNotes(const QString& notes);

} // namespace ChemDB
