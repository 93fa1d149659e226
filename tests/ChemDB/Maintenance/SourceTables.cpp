/*
 * Builds two small folders of DBF tables to serve as import sources for tests, one in the Fox2x
 * format and one in dB3. Both writers describe each table as a list of fields and a list of rows
 * and hand them to one helper, which creates the file and appends the rows in the order given.
 * Values are matched to fields by position, so a change to a field list has to be made in its rows
 * too. The rows refer to each other by product code or by name, and some references are left blank
 * or without a partner on purpose of coverage.
 */
#include "tests/ChemDB/Maintenance/SourceTables.h"

#include "ChemDB/FoxDSet.h"

#include <vector>

namespace MaintTest {

namespace {

// Name, type and fields have to be set before CreateTable, which lays out the file from them; only
// then can the table be opened and filled.
void Table(const QString& folder, const QString& name, TTypeDBF type, const std::vector<TFoxFieldDef>& fields,
           const std::vector<QVariantList>& rows)
{
    TFoxDSet t;
    t.SetTableName(folder + QLatin1Char('/') + name);
    t.SetTableType(type);
    t.FieldDefs = fields;
    t.CreateTable();
    t.Open();
    for (const QVariantList& row : rows) {
        t.Append();
        // The loop stops at the shorter of the two lists: a short row leaves its last fields
        // unset, and values beyond the last field are ignored.
        for (int i = 0; i < row.size() && i < int(fields.size()); ++i)
            t.SetValue(fields[size_t(i)].Name, row[i]);
        t.Post();
    }
}

TFoxFieldDef C(const char* name, int size)
{
    return {QLatin1String(name), 'C', size, 0};
}

// The size is the whole width in characters, including the decimal point: AMOUNT with 8 and 2
// holds up to 99999.99.
TFoxFieldDef N(const char* name, int size, int decimals = 0)
{
    return {QLatin1String(name), 'N', size, decimals};
}

// The size is 0 because a memo's text is kept outside the record and has no fixed width.
TFoxFieldDef M(const char* name)
{
    return {QLatin1String(name), 'M', 0, 0};
}

} // namespace

void WriteInfoPestTables(const QString& folder, int extraConstituents)
{
    const TTypeDBF fox = TTypeDBF::Fox2x;
    // The code is a character field, which is what lets "1A", "0" and a blank stand side by side.
    // The last two products have no constituent rows.
    Table(folder, QStringLiteral("PRODUCT"), fox,
          {C("PROD_CODE", 6), C("PRODUCT", 40), C("NRACODE", 10), C("BRAND", 20), C("PRODUCT_GR", 4), C("CHEMGROUP", 40), C("SCHEDULE", 2),
           C("USES", 40), C("MEASURE", 5), M("ADVANTAGES")},
          {{"1A", "Weedaway 360", "60001", "AgriCo", "H", "Group M herbicide", "S5", "Non-selective herbicide", "L", "360 g/L glyphosate"},
           {"5", "Bug Off", "60002", "FarmChem", "IK", "organophosphate, carbamate", "S6", "Insecticide", "L", "500 g/L dimethoate"},
           {"7", "Strange Thing", "60003", "AgriCo", "X", "", "", "Other", "", ""},
           {"0", "Zero Code", "60004", "AgriCo", "H", "", "", "Herbicide", "", ""},
           {"", "Blank Code", "60005", "AgriCo", "H", "", "", "Herbicide", "", ""}});
    std::vector<QVariantList> constituents = {{"1A", "Weedaway 360", "60001", "Glyphosate", 1, 360, "g/L"},
                                              {"5", "Bug Off", "60002", "Dimethoate", 1, 500, "g"},
                                              {"7", "Strange Thing", "60003", "Mystery", 1, 1, "mL/L"}};
    // Sequence 1 belongs to glyphosate, so the fillers start at 2: three extra rows get 2, 3 and
    // 4, and the table then has six rows. SEQUENCE is four characters wide, so 9998 extra rows are
    // the most that fit.
    for (int i = 0; i < extraConstituents; ++i)
        constituents.push_back({"1A", "Weedaway 360", "60001", QStringLiteral("Filler %1").arg(i), i + 2, 1, "g/L"});
    Table(folder, QStringLiteral("CONSTIT"), fox,
          {C("PROD_CODE", 6), C("PRODUCT", 40), C("NRACODE", 10), C("CONSTITUEN", 40), N("SEQUENCE", 4), N("AMOUNT", 8, 2), C("ACTIVE_UNI", 10)},
          constituents);
    Table(folder, QStringLiteral("ACTIVE"), fox, {C("CONSTITUEN", 40), C("GROUPNAME", 20), C("ACTION", 60)},
          {{"Glyphosate", "M", "Inhibits EPSP synthase"}, {"Dimethoate", "1B", "Acetylcholinesterase inhibitor"}});
    Table(folder, QStringLiteral("REGISTRY"), fox, {C("PROD_CODE", 6), C("NRACODE", 10), C("PRODUCT", 40), C("PESTNAME", 40), C("STATE", 3), M("APP_NOTE")},
          {{"1A", "60001", "Weedaway 360", "Annual Ryegrass", "NSW", "Apply to actively growing weeds"},
           {"1A", "60001", "Weedaway 360", "Capeweed", "VIC", ""},
           {"5", "60002", "Bug Off", "Aphids", "SA", ""}});
    // No single AgriCo row has the best of everything: the longest phone is in the first, the
    // longest name and the only e-mail in the second, the longest address and the only web site in
    // the third. Picking one whole row therefore gives a different result from choosing field by
    // field.
    Table(folder, QStringLiteral("DEALER"), fox,
          {C("BRAND", 20), C("NAME", 35), C("ADDRESS", 60), C("PHONE", 20), C("EMAIL", 40), C("WEBSITE", 40), M("NOTES")},
          {{"AgriCo", "Agri Co", "1 Short St", "02 1234 5678", "", "", ""},
           {"AgriCo", "Agri Chemicals Company", "1", "", "sales@agrico.example.com", "", "Longest note of the three"},
           {"AgriCo", "", "12 A Much Longer Street Name", "02 1234", "", "www.agrico.example.com", "short"},
           {"FarmChem", "", "3 Farm Rd", "", "", "", ""}});
    // The limits are character fields because flags such as "T*", "t" and "E" are stored next to
    // the figure.
    Table(folder, QStringLiteral("RESLEVEL"), fox,
          {C("CONSTITUEN", 40), C("COMMODITY", 30), C("RESIDUE", 30), C("NRA_MRL", 10), C("ANZFA_MRL", 10), C("CODEX_MRL", 10)},
          {{"Glyphosate", "Grapes", "Glyphosate", "0.5T*", "0.2t", ""}, {"Dimethoate", "Apples", "Dimethoate", "2E", "", "1"}});
}

void WriteTendroTables(const QString& folder)
{
    const TTypeDBF dbase = TTypeDBF::dB3;
    // These products have no code, so the other tables refer to them by name. The strength appears
    // only inside the ADVANTAGES text, and "duo" has one figure for two actives.
    Table(folder, QStringLiteral("PRODUCT"), dbase,
          {C("PRODUCT", 40), C("BRAND", 20), C("USES", 60), C("MEASURE", 5), {QStringLiteral("REGISTERED"), 'L', 1, 0}, C("ADVANTAGES", 60)},
          {{"weedaway", "agrico", "Group M herbicide for vines", "L", true, "500 g/L glyphosate"},
           {"duo", "agrico", "Herbicide", "L", true, "200 g/L paraquat+diquat"},
           {"copper blend", "farmchem", "Fungicide", "kg", true, "25% copper"},
           {"sulphur dust", "farmchem", "Fungicide", "kg", true, "5 g/kg sulphur"}});
    // The last row has no product, so its constituent belongs to nothing.
    Table(folder, QStringLiteral("CONSTIT"), dbase, {C("PRODUCT", 40), C("CONSTITUEN", 40)},
          {{"weedaway", "Glyphosate"}, {"duo", "Paraquat"}, {"duo", "Diquat"}, {"copper blend", "Copper"}, {"sulphur dust", "Sulphur"}, {"", "Orphan"}});
    Table(folder, QStringLiteral("ACTIVE"), dbase, {C("CONSTITUEN", 40), C("GROUPNAME", 20)},
          {{"Glyphosate", "M"}, {"Diquat", "L"}, {"Paraquat", "L"}, {"Copper", "M1"}, {"Sulphur", "M2"}});
    // The e-mail and web addresses have no columns of their own here; they are lines within the
    // notes.
    Table(folder, QStringLiteral("COMPANY"), dbase, {C("BRAND", 20), C("COMP_NAME", 35), {QStringLiteral("NOTES"), 'C', 120, 0}},
          {{"agrico", "Agri Co", "Head office\nEmail: vines@agrico.example.com\nwww.agrico.example.com"}, {"farmchem", "Farm Chem", ""}});
    // The names are capitalised here but lower case in PRODUCT, so the two match only when case is
    // ignored.
    Table(folder, QStringLiteral("REGISTRY"), dbase, {C("PRODUCT", 40), C("PESTNAME", 40), C("STATE", 3)},
          {{"Weedaway", "Annual Ryegrass", "SA"}, {"Sulphur Dust", "Powdery Mildew", "SA"}});
    Table(folder, QStringLiteral("PEST"), dbase, {C("PESTNAME", 40)}, {{"Annual Ryegrass"}, {"Powdery Mildew"}});
    Table(folder, QStringLiteral("EFFECT"), dbase, {C("CONSTITUEN", 40), C("PESTNAME", 40)},
          {{"Sulphur", "Powdery Mildew"}, {"Copper", ""}});
    Table(folder, QStringLiteral("MODEDESC"), dbase, {C("MODE", 1), C("DESCRIPT", 40)}, {{"M", "Multi-site"}});
    // M1 leads to mode M and its description, while Z1 and Z2 share a mode that MODEDESC does not
    // have. Groups M, L and M2 are used in ACTIVE but have no row here.
    Table(folder, QStringLiteral("GROUPS"), dbase, {C("GROUPNAME", 20), C("MODE", 1)}, {{"M1", "M"}, {"Z1", "Z"}, {"Z2", "Z"}});
}

} // namespace MaintTest
