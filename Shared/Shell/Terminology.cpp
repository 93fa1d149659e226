/*
 * Rewrites the standard farming words in texts with the user's own terms, and applies this to
 * single texts, components, controls and forms. LoadTerminology fills the shared terms and derives
 * their spellings; ApplyTerminology reads these globals at every call, so a changed base term
 * shows only after DeriveTerminologyForms. It turns words into tokens first and tokens into
 * replacements second, so that a word just put in is not taken for a standard one. A changed text
 * carries TerminologyMarker, which turns many rules off when the text comes by again. The
 * remaining functions walk the controls and write back what changed.
 */
#include "Shared/Shell/Terminology.h"

#include "Shared/Shell/Country.h"
#include "Shared/Shell/MeasurementWording.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/UnitsList.h"
#include "Shared/Shell/Version.h"
#include "src/Db/ConfigFiler.h"
#include "src/Global/MultiOutline.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <QStringList>
#include <QStringMatcher>
#include <algorithm>
#include <functional>
#include <iterator>

QString FarmTerm = QStringLiteral("Farm");
QString PaddockTerm = QStringLiteral("Paddock");
QString FarmTermPlural = QStringLiteral("Farms");
QString PaddockTermPlural = QStringLiteral("Paddocks");
// The lower-case forms are empty until DeriveTerminologyForms has run; the others start with the
// standard words.
QString FarmTermLower, PaddockTermLower, FarmTermPluralLower, PaddockTermPluralLower;
QString FarmTermCap = QStringLiteral("Farm"), PaddockTermCap = QStringLiteral("Paddock");
QString FarmTermPluralCap = QStringLiteral("Farms"), PaddockTermPluralCap = QStringLiteral("Paddocks");
QString FarmTermAbbrev = QStringLiteral("Farm");
// The terms that texts on screen may still hold from before a change; ApplyTerminology looks for
// them to bring such texts up to date.
QString PreviousFarmTerm = QStringLiteral("Farm"), PreviousPaddockTerm = QStringLiteral("Paddock");
QString PreviousFarmTermPlural = QStringLiteral("Farms"), PreviousPaddockTermPlural = QStringLiteral("Paddocks");
QString LivestockUnitName;

namespace {

// One standard word. Row numbers are fixed in TTermTexts, in the tests of tokenised and in the
// cases of replacement, so a row added or moved means changing all of these along with the count
// 42.
struct TTermRow {
    const char* Term;
    const char* Family;
};

// The standard terms in the order they are processed.
const TTermRow Terms[42] = {
    {"Paddocks", "AP"}, {"Paddock", "A"}, {"Pdk", "A"}, {"Farms", "BP"}, {"Farm", "B"},
    {"Varieties", "C"}, {"Variety", "C"}, {"Cropped", "D"}, {"Cropping", "D"}, {"Crops", "D"}, {"Crop", "D"},
    {"Kilogram", "E"}, {"Kg", "E"}, {"cm.", "E"}, {"/Ha", "E"}, {"CostPerHa", "E"}, {"Cost/Ha", "E"},
    {"Costs/Ha", "E"}, {"Income/Ha", "E"}, {"mm.", "E"}, {"Per Ha", "E"}, {"Tonne", "E"}, {"Ha.", "E"},
    {"/ Ha", "E"}, {"Kg/Ha/mm", "E"}, {"Season", "F"}, {"L.U.", "DXE"}, {"DSE", "DXE"},
    {"Livestock Unit", "DXE"}, {"Plant~Spacing", "G"}, {"Plant Spacing", "H"}, {"Plant Spaces", "I"},
    {"/Plants", "J"}, {"Plants", "J"}, {"/Plant", "J"}, {"NLIS ID", "NLIS"}, {"Leaf", "LEAF"},
    {"Vintage", "VINTAGE"}, {"Hectares", "AREAUNITID"}, {"Hectare", "AREAUNITID"}, {"Acres", "AREAUNITID"},
    {"Acre", "AREAUNITID"},
};

// Phrases that hold a standard word but are never rewritten: words, and the software and firm names
// that contain "Farm" or "Crop".
const char* const Protected[14] = {"Farmer", "Farming", "TAV CropDiary", "CropDiary", "FarmMap", "Farm Manager",
                                   "CropMaster", "FarmWorks", "FarmKeeper", "Cropwise", "Brindell Farm Systems",
                                   "Crop Monitoring", "Crop Observation", "Un-Cropped"};

// Forms in which ruleV is off: the crop words stay as they are even under viticulture.
const QString RuleVForms = QStringLiteral(
    "TMoreGeneralSettingsForm,TfrmCropNames,TRootstockandClone,TfrmCropVariety,TPerennialsForm,TBrowseViewForm,"
    "TMultiPanelForm,TWizardForm,TPadWizardForm,TAreaPanelForm,TCropPanelForm,TCmonPanelForm,TSellHarvestForm,"
    "TDataMaintenance,TCropSetupForm,TPadEditRecsForm,TfmTendroCMonBS,TfrmConnection,TMapAreaConfigForm");
// The shorter list for ruleW, which turns "Plants" into "Vines".
const QString RuleWForms = QStringLiteral("TfrmCropNames,TfrmCropVariety,TAreaPanelForm");

// Forms whose texts keep their words (progress and exchange windows of the data administration).
const QString SkippedForms = QStringLiteral(
    "Tpt_BackupProgressForm,Tpt_RestoreProgressForm,Tpt_BackupDataForm,TRestoreDatasetOptions,TfrmLogData,"
    "TfrmLogOutData,TfrmLogOutCurrent,TfrmImportFromMaster,TXMLProgressForm,TfrmSelectAClient,TfrmSelectABudget,"
    "TfmSel_CreateClient,TfrmClientMaint,TfrmBudgetMaint,TfrmSendEmail,TDataMaintenance,TfrmConnection,"
    "TNewExistingMobFrm,TAddFrm");

// The keys of a search's pattern: its letters and its first and last pairs of neighbouring letters.
struct TPatternKeys {
    quint64 Letters = 0;
    int First = -1, Last = -1;  // -1 for a pattern of one letter
};

// Which letters and pairs of neighbouring letters a text holds, folded as the searches without case fold
// them and kept by the low bits of each character. A search with a letter or its first or last pair
// missing cannot match; one with all of them may. Nearly every caption holds none of the words looked
// for, and this tells so for a few instructions a word instead of a search.
class TFoldedPairs {
public:
    explicit TFoldedPairs(const QString& s) { Fill(s); }
    void Fill(const QString& s)
    {
        std::fill(std::begin(FPairs), std::end(FPairs), 0);
        FLetters = 0;
        const qsizetype n = s.size();
        const char16_t* c = reinterpret_cast<const char16_t*>(s.constData());
        int previous = -1;  // the key's half of the character before
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t folded = Folded(c[i]);
            FLetters |= quint64(1) << (folded & 63);
            // A pair's key is ten bits, five from each character: "fa" gives 6 * 32 + 1 = 193,
            // kept as bit 1 of FPairs[3]. Characters with equal low bits share a key, which can
            // only cause a search too many, never a missed one.
            if (previous >= 0)
                Set(previous | (folded & 31));
            previous = (folded & 31) << 5;
        }
    }
    bool MayHold(const TPatternKeys& keys) const
    {
        return (keys.Letters & ~FLetters) == 0 && (keys.First < 0 || (Has(keys.First) && Has(keys.Last)));
    }
    static TPatternKeys PatternKeys(const QString& pattern)
    {
        TPatternKeys keys;
        for (const QChar c : pattern)
            keys.Letters |= quint64(1) << (Folded(c.unicode()) & 63);
        const qsizetype n = pattern.size();
        if (n >= 2) {
            keys.First = Key(Folded(pattern.at(0).unicode()), Folded(pattern.at(1).unicode()));
            // With two letters, as in "Kg", both keys are the same pair.
            keys.Last = Key(Folded(pattern.at(n - 2).unicode()), Folded(pattern.at(n - 1).unicode()));
        }
        return keys;
    }

private:
    static char16_t Folded(char16_t c)
    {
        // The unsigned subtraction turns everything below 'A' into a large number, so one
        // comparison finds the capitals; setting the bit of value 32 makes them small letters.
        if (c < 128)
            return char16_t(c | (unsigned(c - u'A') < 26u ? 32 : 0));
        return QChar::toCaseFolded(c);
    }
    static int Key(char16_t a, char16_t b) { return ((a & 31) << 5) | (b & 31); }
    void Set(int key) { FPairs[key >> 6] |= quint64(1) << (key & 63); }
    bool Has(int key) const { return FPairs[key >> 6] >> (key & 63) & 1; }
    // 32 * 32 possible pairs make 1024 bits, hence 16 words of 64.
    quint64 FPairs[16];
    quint64 FLetters = 0;
};

QString Token(int row)
{
    // Row 10 ("Crop") gives "!KWD_D!10"; the row number makes each token lead back to one word.
    return QStringLiteral("!KWD_%1!%2").arg(QString::fromLatin1(Terms[row].Family)).arg(row);
}

// The terms, the protected phrases and their tokens as texts, made once: every caption of every form
// goes through the rewriting.
struct TTermTexts {
    QString Term[42], TermToken[42], Protected[14], ProtectedToken[14];
    // The searches for the terms (without case but for the livestock unit's two) and the protected
    // phrases (without case), with the letters and pairs that rule a search out.
    QStringMatcher TermSearch[42], ProtectedSearch[14];
    TPatternKeys TermKeys[42], ProtectedKeys[14];
    TTermTexts()
    {
        for (int row = 0; row < 42; ++row) {
            Term[row] = QString::fromUtf8(Terms[row].Term);
            TermToken[row] = Token(row);
            TermSearch[row] = QStringMatcher(Term[row], row == 26 || row == 27 ? Qt::CaseSensitive : Qt::CaseInsensitive);
            TermKeys[row] = TFoldedPairs::PatternKeys(Term[row]);
        }
        for (int i = 0; i < 14; ++i) {
            // The member hides the table of the same name, so the table needs its "::".
            Protected[i] = QString::fromUtf8(::Protected[i]);
            ProtectedToken[i] = QStringLiteral("!KWD_EX!%1").arg(i);
            ProtectedSearch[i] = QStringMatcher(Protected[i], Qt::CaseInsensitive);
            ProtectedKeys[i] = TFoldedPairs::PatternKeys(Protected[i]);
        }
    }
    // Which term tokens (bits 0 to 41, by row) and protected tokens (bits 42 to 55) the text holds:
    // every token starts with "!KWD_", so only the places of that are compared.
    quint64 TokensIn(const QString& s) const
    {
        quint64 held = 0;
        const QLatin1String start("!KWD_");
        for (qsizetype at = s.indexOf(start); at >= 0; at = s.indexOf(start, at + 1)) {
            const QStringView rest = QStringView(s).mid(at);
            // The shortest token, such as "!KWD_A!1", has eight characters; the test also makes
            // the look at position 5 valid.
            if (rest.size() < 8)
                continue;
            // After "!KWD_" comes the family's first letter, which rules most tokens out.
            const QChar family = rest.at(5);
            for (int row = 0; row < 42; ++row)
                if (TermToken[row].at(5) == family && rest.startsWith(TermToken[row]))
                    held |= quint64(1) << row;
            for (int i = 0; i < 14; ++i)
                if (ProtectedToken[i].at(5) == family && rest.startsWith(ProtectedToken[i]))
                    held |= quint64(1) << (42 + i);
        }
        return held;
    }
};

const TTermTexts& TermTexts()
{
    static const TTermTexts texts;
    return texts;
}

QString Capitalised(const QString& term)
{
    // Only the first letter is raised; the rest keeps the user's spelling.
    return term.isEmpty() ? term : term.left(1).toUpper() + term.mid(1);
}

QString AreaShort()
{
    const TUnitRecord* area = GlobalAreaUnit();
    return area ? area->ShortSingular : QString();
}

// Replace every occurrence. Most captions hold none of the words looked for: a search prepared once
// (or a plain search for the tokens) finds that for far less than a replacement, which prepares its
// search at every call.
bool TermReplace(QString& s, const QStringMatcher& from, const QString& to)
{
    // The result tells the caller that its TFoldedPairs no longer describe the text.
    if (from.indexIn(s) < 0)
        return false;
    s.replace(from.pattern(), to, from.caseSensitivity());
    return true;
}

void TermReplace(QString& s, const QString& from, const QString& to)
{
    if (s.contains(from))
        s.replace(from, to);
}

// Whether the text holds any token: a plain search for the character before the word.
bool HoldsToken(const QString& s)
{
    return s.contains(QLatin1Char('!')) && s.contains(QLatin1String("!KWD_"));
}

} // namespace

void DeriveTerminologyForms()
{
    FarmTermLower = FarmTerm.toLower();
    PaddockTermLower = PaddockTerm.toLower();
    FarmTermPluralLower = FarmTermPlural.toLower();
    PaddockTermPluralLower = PaddockTermPlural.toLower();
    FarmTermCap = Capitalised(FarmTerm);
    PaddockTermCap = Capitalised(PaddockTerm);
    FarmTermPluralCap = Capitalised(FarmTermPlural);
    PaddockTermPluralCap = Capitalised(PaddockTermPlural);
    // A name of more than four letters is cut: "Station" gives "Stat.", while "Farm" stays whole.
    FarmTermAbbrev = FarmTerm.left(4) + (FarmTerm.size() > 4 ? QStringLiteral(".") : QString());
}

void RememberCurrentTerminology()
{
    // With the previous terms equal to the current ones, ApplyTerminology has no old words left to
    // look for.
    PreviousFarmTerm = FarmTerm;
    PreviousPaddockTerm = PaddockTerm;
    PreviousFarmTermPlural = FarmTermPlural;
    PreviousPaddockTermPlural = PaddockTermPlural;
}

void LoadTerminology(bool ResetPrevious)
{
    FarmTerm = GetConfigString(clPrivate, QStringLiteral("FarmName"), QStringLiteral("Farm"));
    PaddockTerm = GetConfigString(clPrivate, QStringLiteral("PaddockName"), QStringLiteral("Paddock"));
    FarmTermPlural = GetConfigString(clPrivate, QStringLiteral("FarmNamePlural"), QStringLiteral("Farms"));
    PaddockTermPlural = GetConfigString(clPrivate, QStringLiteral("PaddockNamePlural"), QStringLiteral("Paddocks"));
    // Without the reset the previous terms stay, so texts already showing them are still found and
    // changed to the new ones.
    if (ResetPrevious)
        RememberCurrentTerminology();
    DeriveTerminologyForms();
}

bool ApplyTerminology(const QString& FormClassName, QString& Text)
{
    if (Text.isEmpty())
        return false;
    // A marked text has been rewritten before. Its place, unit and crop words then count as the
    // user's own, so the rules for them stay off.
    const bool marked = Text.contains(TerminologyMarker);
    QString s = Text;
    const bool vit = EditionFlags.UseViticulture;
    const bool orvane = ProgramFlags.OrvaneCompanyFlag;
    const bool newZealand = CurrentCountry() && CurrentCountry()->IsCountry(1);
    const bool metric = IsMetric();
    const bool hasArea = GlobalAreaUnit() != nullptr;
    // An empty class name would be found in any list, so a text without a form is never treated as
    // listed.
    auto formIn = [&](const QString& list) { return !FormClassName.isEmpty() && list.contains(FormClassName, Qt::CaseInsensitive); };
    const bool ruleV = vit && !marked && !formIn(RuleVForms);
    const bool ruleW = vit && !formIn(RuleWForms);
    const QString settingsFormName = QStringLiteral("TMoreGeneralSettingsForm");
    // On the settings form the livestock unit's terms stay as written.
    const bool settingsForm =
        FormClassName.size() == settingsFormName.size() && FormClassName.compare(settingsFormName, Qt::CaseInsensitive) == 0;

    int amp = int(s.indexOf(QLatin1Char('&')));
    if (amp >= 0) {
        // Ampersands meant as characters are hidden behind tokens, so the first one left marks an
        // accelerator. The position is taken anew because the tokens shift the text.
        TermReplace(s, QStringLiteral("&&"), QStringLiteral("!KWD_AP1!"));
        TermReplace(s, QStringLiteral(" & "), QStringLiteral("!KWD_AP2!"));
        amp = int(s.indexOf(QLatin1Char('&')));
    }

    // The accelerator's word: the letters around the first remaining ampersand.
    QString accelWord;
    int accelOffset = 0;
    if (amp >= 0) {
        int from = amp;
        while (from > 0 && s.at(from - 1).isLetter())
            --from;
        int to = amp + 1;
        while (to < s.size() && s.at(to).isLetter())
            ++to;
        // For "Pa&ste Farm" the word is "Paste" and the offset 1 + 2 = 3. The mark has to leave
        // the text, as it would split a standard word such as "Pad&dock" and hide it from the
        // searches.
        accelWord = s.mid(from, amp - from) + s.mid(amp + 1, to - amp - 1);
        accelOffset = 1 + (amp - from);
        // A mark with no letter on either side stays where it is.
        if (!accelWord.isEmpty())
            s.remove(QLatin1Char('&'));
    }

    const TTermTexts& texts = TermTexts();
    TFoldedPairs pairs(s);
    // Protected phrases go first: "Farmer" becomes "!KWD_EX!0" before the search for "Farm" can
    // take its first four letters.
    for (int i = 0; i < 14; ++i)
        if (pairs.MayHold(texts.ProtectedKeys[i]) && TermReplace(s, texts.ProtectedSearch[i], texts.ProtectedToken[i]))
            pairs.Fill(s);

    // Decides whether a row's word is looked for at all. A word that gets no token cannot be
    // changed by its row later, so this is where form, edition, country and marker rule a term
    // out.
    auto tokenised = [&](int row) {
        if (row <= 4 || (row >= 11 && row <= 24))
            return !marked;
        if (row <= 6)
            return ruleV || orvane;
        if (row <= 10)
            return ruleV;
        if (row == 25 || (row >= 29 && row <= 31) || row == 36)
            return vit;
        if (row >= 26 && row <= 28)
            return !settingsForm;
        if (row >= 32 && row <= 34)
            return ruleW;
        if (row == 35)
            return newZealand;
        if (row == 37)
            return !vit;
        return !marked && hasArea; // 38 to 41
    };
    // An accelerator on a standard word itself is not put back.
    bool accelMatched = false;
    for (int row = 0; row < 42 && !accelWord.isEmpty() && !accelMatched; ++row)
        accelMatched = accelWord.size() == texts.Term[row].size() && accelWord.compare(texts.Term[row], Qt::CaseInsensitive) == 0;
    // Noted while the tokens are made, since the replacing phase removes them one after the other
    // and still has to know.
    bool cdTokens = false;
    // Plurals come before their singulars: with "Paddock" first, "Paddocks" would become
    // "!KWD_A!1s".
    for (int row = 0; row < 42; ++row) {
        if (pairs.MayHold(texts.TermKeys[row]) && tokenised(row) && TermReplace(s, texts.TermSearch[row], texts.TermToken[row]))
            pairs.Fill(s);
        if (ruleV)
            cdTokens = cdTokens || s.contains(QStringLiteral("!KWD_C!")) || s.contains(QStringLiteral("!KWD_D!"));
    }

    // Texts rewritten with the terms of before take the current ones.
    const struct {
        const QString& Previous;
        const QString& Current;
        const char* Token;
    } previous[] = {{PreviousPaddockTermPlural, PaddockTermPlural, "!KWD_OLDAP!"},
                    {PreviousPaddockTerm, PaddockTerm, "!KWD_OLDA!"},
                    {PreviousFarmTermPlural, FarmTermPlural, "!KWD_OLDBP!"},
                    {PreviousFarmTerm, FarmTerm, "!KWD_OLDB!"}};
    // Runs on marked texts too, which is how a changed term reaches captions rewritten earlier.
    // The plurals again stand first, so that "Blocks" is not taken as "Block" with an "s" left
    // over. An empty previous term is passed over, because it would match at every position.
    for (const auto& p : previous)
        if (p.Previous != p.Current && !p.Previous.isEmpty())
            s.replace(p.Previous, QString::fromLatin1(p.Token), Qt::CaseInsensitive);
    // The old terms' tokens are resolved at once. What remains decides the next phase, and the
    // hidden ampersands count as tokens as well, so a text with only "&&" still gets it back.
    const bool anyToken = HoldsToken(s) && [&] {
        TermReplace(s, QStringLiteral("!KWD_OLDBP!"), FarmTermPluralCap);
        TermReplace(s, QStringLiteral("!KWD_OLDB!"), FarmTermCap);
        TermReplace(s, QStringLiteral("!KWD_OLDAP!"), PaddockTermPluralCap);
        TermReplace(s, QStringLiteral("!KWD_OLDA!"), PaddockTermCap);
        return HoldsToken(s);
    }();

    const QString area = anyToken ? AreaShort() : QString();
    auto unitShort = [&](int metricID, int imperialID) { return WordingUnitName(metric ? metricID : imperialID, 1); };
    // False means that the row has no replacement here; the caller then puts the standard word
    // back, whatever out holds.
    auto replacement = [&](int row, QString& out) -> bool {
        switch (row) {
        case 0: out = PaddockTermPluralCap; return true;
        case 1:
        case 2: out = PaddockTermCap; return true;
        case 3: out = FarmTermPluralCap; return true;
        case 4: out = FarmTermCap; return true;
        case 5:
        case 6:
            // Two shifts meet here: crops are called varieties, and varieties clones. "Crop
            // Variety" is held as "!KWD_D!10 !KWD_C!6" and ends as "Variety Clone"; replacing the
            // words directly could turn "Crop" into "Clone". When ruleV and the Orvane flag both
            // apply, the clones win.
            if (ruleV && cdTokens) {
                out = row == 5 ? QStringLiteral("Clones") : QStringLiteral("Clone");
                return true;
            }
            if (orvane) {
                out = row == 5 ? QStringLiteral("Seed Mixes") : QStringLiteral("Seed Mix");
                return true;
            }
            return false;
        case 7:
        case 8:
        case 10: out = QStringLiteral("Variety"); return ruleV && cdTokens;
        case 9: out = QStringLiteral("Varieties"); return ruleV && cdTokens;
        case 11: out = KilogramOrPoundText(); return !marked;
        case 12: out = unitShort(2, 19); return !marked;
        case 13: out = unitShort(13, 26); return !marked;
        case 14: out = QStringLiteral("/") + area; return !marked;
        case 15:
        case 16:
        case 17: out = QStringLiteral("Cost/%1").arg(area); return !marked;
        case 19: out = (metric ? WordingUnitName(31, 1) : QStringLiteral("pt")) + QStringLiteral("."); return !marked;
        case 20: out = QStringLiteral("per %1").arg(area); return !marked;
        case 21: out = TonneOrTonText(); return !marked;
        case 22: out = area + QStringLiteral("."); return !marked;
        case 23: out = QStringLiteral("/ ") + area; return !marked;
        case 24:
            out = metric ? WordingUnitName(2, 1) + QStringLiteral("/") + area + QStringLiteral("/") + WordingUnitName(31, 1)
                         : WordingUnitName(19, 1) + QStringLiteral("/") + area + QStringLiteral("/pt");
            return !marked;
        // The mirror of row 37: viticulture turns "Season" into "Vintage", other editions the
        // reverse. tokenised lets only one of the two through, so they cannot undo each other.
        case 25: out = QStringLiteral("Vintage"); return vit;
        case 26:
        case 27:
        case 28: out = LivestockUnitName; return true;
        case 29: out = QStringLiteral("Vine~Spacing"); return vit;
        case 30: out = QStringLiteral("Vine Spacing"); return vit;
        case 31: out = QStringLiteral("Vine Spaces"); return vit;
        case 32: out = QStringLiteral("/Vines"); return vit;
        case 33: out = QStringLiteral("Vines"); return vit;
        case 34: out = QStringLiteral("/Vine"); return vit;
        case 35: out = QStringLiteral("NAIT"); return newZealand;
        case 36: out = QStringLiteral("Petiole"); return vit;
        case 37: out = QStringLiteral("Season"); return !vit;
        case 38:
        // Both hectares and acres take the current unit's name. The null test stands inside the
        // assignment as well, because out is set before the return value is worked out.
        case 40: out = hasArea ? GlobalAreaUnit()->LongName : QString(); return !marked && hasArea;
        case 39:
        case 41: out = hasArea ? GlobalAreaUnit()->LongSingular : QString(); return !marked && hasArea;
        default: return false;
        }
    };
    // The tokens go back in their order, the longer tokens of a word first; which of them the text
    // holds is taken again after each replacement.
    quint64 held = anyToken ? texts.TokensIn(s) : 0;
    for (int row = 41; row >= 0 && held; --row) {
        if (!(held >> row & 1))
            continue;
        QString out;
        // A token without a replacement gets its own word back: no token is left in a result.
        s.replace(texts.TermToken[row], replacement(row, out) ? out : texts.Term[row]);
        held = texts.TokensIn(s);
    }
    // From the highest number down, because "!KWD_EX!1" is the beginning of "!KWD_EX!11": taken
    // first, it would leave "Farming1". The longer token sets both bits, and taking held anew
    // after replacing it clears the false one.
    for (int i = 13; i >= 0 && held; --i) {
        if (!(held >> (42 + i) & 1))
            continue;
        s.replace(texts.ProtectedToken[i], texts.Protected[i]);
        held = texts.TokensIn(s);
    }
    if (anyToken) {
        TermReplace(s, QStringLiteral("!KWD_AP1!"), QStringLiteral("&&"));
        TermReplace(s, QStringLiteral("!KWD_AP2!"), QStringLiteral(" & "));
    }

    if (!accelWord.isEmpty() && !accelMatched) {
        // The mark goes back into the first occurrence of the word: "Paste Station" has it at 0,
        // and 0 + 3 - 1 = 2 gives "Pa&ste Station". If the word is no longer there, the
        // accelerator is dropped.
        const int at = int(s.indexOf(accelWord));
        if (at >= 0)
            s.insert(at + accelOffset - 1, QLatin1Char('&'));
    }

    // A blank result, as from an empty user term, is not reported, and the caller's text stays
    // untouched.
    if (s.trimmed().isEmpty() || s == Text)
        return false;
    // Added only to a changed text, so one without standard words stays unmarked and open to all
    // rules.
    if (!marked)
        s += TerminologyMarker;
    Text = s;
    return true;
}

QString TerminologyText(const QString& text)
{
    // With no form name none of the form lists apply. A changed text comes back with its marker.
    QString s = text;
    return ApplyTerminology(QString(), s) ? s : text;
}

bool IsFarmOrPaddockInfoControl(TControl* Control)
{
    return Control && !Control->Name().isEmpty()
           && QStringLiteral("PdkInfo,FarmInfo").contains(Control->Name(), Qt::CaseInsensitive);
}

void ApplyTerminologyToComponent(const QString& formName, TComponent* component, bool removeNonBreakingSpaces)
{
    if (!component)
        return;
    auto rewrite = [&](const QString& text, const std::function<void(const QString&)>& set) {
        QString s = text;
        if (!ApplyTerminology(formName, s))
            return;
        // Without the marker the text counts as never rewritten, and the next call applies the
        // rules for unmarked texts to it afresh.
        if (removeNonBreakingSpaces)
            s.remove(TerminologyMarker);
        set(s);
    };
    if (auto* item = dynamic_cast<TMenuItem*>(component)) {
        rewrite(item->Caption(), [&](const QString& s) { item->SetCaption(s); });
        return;
    }
    auto* control = dynamic_cast<TControl*>(component);
    if (!control || IsFarmOrPaddockInfoControl(control))
        return;
    if (dynamic_cast<TLabel*>(control) || dynamic_cast<TGroupBox*>(control)) {
        rewrite(control->Caption(), [&](const QString& s) { control->SetCaption(s); });
    } else if (auto* outline = dynamic_cast<TCustomMultiOutline*>(control)) {
        // Outline items are numbered from 1.
        for (int i = 1; i <= outline->ItemCount(); ++i)
            if (TOutlineNode* node = outline->Items(i))
                rewrite(node->Text(), [&](const QString& s) { node->SetText(s); });
    } else {
        // Combo and list boxes share one loop; other controls leave items null and are not
        // changed.
        TStrings* items = nullptr;
        std::function<int()> index;
        std::function<void(int)> setIndex;
        if (auto* combo = dynamic_cast<TComboBox*>(control)) {
            items = &combo->Items();
            index = [combo] { return combo->ItemIndex(); };
            setIndex = [combo](int i) { combo->SetItemIndex(i); };
        } else if (auto* list = dynamic_cast<TListBox*>(control)) {
            items = &list->Items();
            index = [list] { return list->ItemIndex(); };
            setIndex = [list](int i) { list->SetItemIndex(i); };
        }
        if (!items)
            return;
        // Replacing strings may move the selection, so it is noted before and put back on leaving,
        // if there was one.
        const int selected = index();
        const auto restore = qScopeGuard([&] {
            if (selected != -1 && index() != selected)
                setIndex(selected);
        });
        for (int i = 0; i < items->Count(); ++i)
            rewrite(items->Strings(i), [&](const QString& s) { items->SetStrings(i, s); });
    }
}

void ApplyTerminologyToControl(TControl* control)
{
    if (!control)
        return;
    // Goes down before the memo test below, so a memo's children are rewritten though its own text
    // and hint are not.
    if (auto* widget = dynamic_cast<QWidget*>(control); widget && !widget->children().isEmpty())
        ApplyTerminologyToChildren(control);
    TForm* form = dynamic_cast<TForm*>(control);
    if (!form)
        form = control->ParentForm();
    const QString formClass = form ? form->ClassName() : QString();
    if (dynamic_cast<TMemo*>(control))
        return;
    QString text = control->Text();
    if (ApplyTerminology(formClass, text))
        control->SetText(text);
    QString hint = control->Hint();
    if (ApplyTerminology(formClass, hint))
        control->SetHint(hint);
}

void ApplyTerminologyToChildren(TControl* container)
{
    auto* widget = dynamic_cast<QWidget*>(container);
    if (!widget)
        return;
    // Calls back into ApplyTerminologyToControl, which makes the walk recursive. A child that is
    // no TControl is passed over together with what it contains.
    for (QObject* child : widget->children())
        if (auto* control = dynamic_cast<TControl*>(child))
            ApplyTerminologyToControl(control);
}

void ApplyTerminologyToForm(TObject* Sender)
{
    auto* control = dynamic_cast<TControl*>(Sender);
    if (!control)
        return;
    TForm* form = dynamic_cast<TForm*>(control);
    if (!form)
        form = control->ParentForm();
    if (!form)
        return;
    if (SkippedForms.contains(form->ClassName()))
        return;
    // The main window's caption is left alone; its controls are still rewritten.
    if (form->ClassName().compare(QStringLiteral("TScafoldForm"), Qt::CaseInsensitive) != 0) {
        QString caption = form->Caption();
        if (ApplyTerminology(form->ClassName(), caption))
            form->SetCaption(caption);
    }
    ApplyTerminologyToChildren(form);
}
