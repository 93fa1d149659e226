#include "Viticulture/TendroNutrientRecmd.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/GlobalGrids.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilClient.h"
#include "Shared/db/dbUtilDatabases.h"
#include "Viticulture/TendroRules.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QPainter>
#include <QPrinter>
#include <QScopeGuard>

#include <algorithm>

namespace {

const QString RangeMask = QStringLiteral("#########0.##");

bool Is(const QString& text, const char* word)
{
    return text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool IsAny(const QString& text, std::initializer_list<const char*> words)
{
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return Is(text, w); });
}

// The soil is neutral or alkaline: the rules treat both alike.
bool NotAcid(const QString& ph)
{
    return IsAny(ph, {"Alkaline", "Neutral"});
}

QString NoBlanks(const QString& text)
{
    QString s = text.trimmed();
    s.remove(QLatin1Char(' '));
    return s;
}

void Add(QStringList& codes, std::initializer_list<int> add)
{
    for (int code : add)
        AddAdviceCode(codes, QString::number(code));
}

void PhosphorusCodes(QStringList& c, const QString& k, const TPetioleAnswers& a)
{
    const bool s = a.PhosphorusSymptoms, t = a.PhosphorusTestsOK, h = a.PhosphorusHistoryOK;
    const QString& l = a.SoilPH;
    if (IsAny(k, {"Deficient", "MarginalLow"})) {
        if (s)
            Add(c, {11});
        if (t)
            Add(c, {21});
        else {
            Add(c, {22});
            if (h && NotAcid(l))
                Add(c, {62});
        }
        if (h) {
            Add(c, {31});
            Add(c, {t ? 41 : 42});
        } else {
            Add(c, {32});
            Add(c, {t ? 43 : 44});
        }
        if (Is(l, "Acid"))
            Add(c, {61});
    } else if (Is(k, "MarginalHigh")) {
        if (s)
            Add(c, {11, 51});
        if (t) {
            Add(c, {21});
            if (!h)
                Add(c, {73});
        } else {
            Add(c, {22});
            if (h && NotAcid(l))
                Add(c, {62});
        }
        Add(c, {h ? 31 : 32});
        if (t && h) {
            if (Is(l, "Acid"))
                Add(c, {45});
            else if (!l.isEmpty())
                Add(c, {46});
        } else if (h) {
            if (!l.isEmpty())
                Add(c, {46});
        } else if (!t) {
            if (NotAcid(l))
                Add(c, {46});
            Add(c, {47, 72});
        }
        if (Is(l, "Acid"))
            Add(c, {61});
    } else if (IsAny(k, {"Adequate", "Luxury"})) {
        const bool luxury = Is(k, "Luxury");
        if (s)
            Add(c, {12, 51});
        if (t)
            Add(c, {23});
        else
            Add(c, {24, 49});
        if (h)
            Add(c, {33});
        else if (luxury)
            Add(c, {34});
        else
            Add(c, {34, 71});
        if (t)
            Add(c, {h ? 48 : 410});
        if (Is(l, "Acid"))
            Add(c, {63});
    }
    if (h)
        Add(c, {71});
}

void BoronCodes(QStringList& c, const QString& k, const TPetioleAnswers& a)
{
    const bool b = a.BoronSoilTreat, s = a.BoronSymptoms;
    if (Is(k, "Deficient"))
        Add(c, {b ? 11 : 12});
    else if (Is(k, "Marginal"))
        Add(c, {s ? (b ? 13 : 14) : 15});
    else if (Is(k, "Adequate"))
        Add(c, {b ? 16 : 17});
    else if (Is(k, "High"))
        Add(c, {b ? 18 : 19});
    else if (Is(k, "Excess"))
        Add(c, {b ? 110 : 111});
}

void MagnesiumCodes(QStringList& c, const QString& k, const TPetioleAnswers& a, const TPlantingAttributes& p)
{
    const bool s = a.MagnesiumSymptoms, r = !p.RootStock.trimmed().isEmpty();
    const QString& l = a.SoilPH;
    if (r)
        Add(c, {11});
    if (IsAny(k, {"Deficient", "MarginalLow"})) {
        if (s) {
            Add(c, {21});
            if (Is(l, "Acid"))
                Add(c, {r ? 31 : 32});
            else if (NotAcid(l) && r)
                Add(c, {33});
        } else if (Is(l, "Acid"))
            Add(c, {34});
        else if (NotAcid(l))
            Add(c, {35});
    } else if (Is(k, "Marginal")) {
        if (s)
            Add(c, {22, 36});
        else
            Add(c, {37});
    } else if (Is(k, "Adequate")) {
        if (s)
            Add(c, {22});
        Add(c, {38});
    }
}

void ManganeseCodes(QStringList& c, const QString& k, const TPetioleAnswers& a, const TPlantingAttributes& p)
{
    const bool m = a.ManganeseSprayed, s = a.ManganeseSymptoms, w = p.WaterLogging;
    const QString& l = a.SoilPH;
    if (IsAny(k, {"Deficient", "Marginal"})) {
        if (Is(l, "Acid")) {
            if (m && s)
                Add(c, {11});
            else if (m)
                Add(c, {12, 21});
            else if (s)
                Add(c, {13});
            else
                Add(c, {14});
        } else if (NotAcid(l)) {
            if (s)
                Add(c, {m ? 15 : 16});
            else
                Add(c, {14});
        }
        if (s)
            Add(c, {21});
    } else if (Is(k, "Satisfactory")) {
        if (Is(l, "Acid")) {
            if (s)
                Add(c, {13, 21});
            else if (m)
                Add(c, {17});
        } else if (NotAcid(l)) {
            if (s && m)
                Add(c, {19});
            else if (s)
                Add(c, {16, 21});
            else if (m)
                Add(c, {110});
        }
        if (!m && !s)
            Add(c, {14});
    } else if (IsAny(k, {"Excess", "Toxic"})) {
        if (Is(l, "Acid")) {
            if (m)
                Add(c, {w ? 111 : 112});
            else
                Add(c, {w ? 113 : 114});
        } else if (NotAcid(l)) {
            if (m)
                Add(c, {w ? 115 : 116});
            else if (w)
                Add(c, {117});
            else
                Add(c, {Is(k, "Toxic") ? 119 : 118});
        }
    }
}

void ZincCodes(QStringList& c, const QString& k, const TPetioleAnswers& a)
{
    const bool z = a.ZincSprayed;
    Add(c, {z ? 11 : 12});
    if (IsAny(k, {"Deficient", "Marginal"})) {
        if (z)
            Add(c, {21});
        Add(c, {31});
    } else if (Is(k, "Satisfactory"))
        Add(c, {z ? 32 : 33});
    else if (Is(k, "Contaminated")) {
        if (z)
            Add(c, {22, 32});
        else
            Add(c, {23, 33});
    }
}

void CopperCodes(QStringList& c, const QString& k, const TPetioleAnswers& a)
{
    const bool sprayed = a.CopperSprayed;
    if (IsAny(k, {"Deficient", "Low"}))
        Add(c, {sprayed ? 12 : 11});
    else if (Is(k, "Adequate"))
        Add(c, {sprayed ? 14 : 13});
    else if (Is(k, "High"))
        Add(c, {15});
}

void PotassiumCodes(QStringList& c, const QString& k, const TPetioleAnswers& a, const TPlantingAttributes& p)
{
    const bool e = a.PotassiumEarlySymptoms, v = a.PotassiumVeraisonSymptoms, w = p.WaterLogging;
    const QString n = NoBlanks(p.CropName);
    const QString& x = a.ExtractablePot;
    if (Is(p.RootStock.trimmed(), "Ramsey") || IsAny(n, {"CabernetSauvig", "MuscatGordoBl"}))
        Add(c, {11});
    if (Is(n, "PinotNoir"))
        Add(c, {21});
    if (IsAny(k, {"Deficient", "Marginal"})) {
        Add(c, {e ? (v ? 33 : 31) : (v ? 32 : 34)});
        if (Is(x, "Low"))
            Add(c, {w ? 43 : 41, 51});
        else if (Is(x, "High")) {
            if (!w)
                Add(c, {42, 44});
            Add(c, {52});
        }
    } else if (IsAny(k, {"Adequate", "Luxury"})) {
        if (e && !v) {
            if (Is(k, "Luxury"))
                Add(c, {37});
            else
                Add(c, {31, 37});
        }
        if (v)
            Add(c, {35});
        if (Is(x, "Low"))
            Add(c, {w ? 47 : 45});
        else if (Is(x, "High"))
            Add(c, {w ? 48 : 46});
        Add(c, {52});
    }
}

void ChlorideCodes(QStringList& c, const QString& k, const TPetioleAnswers& a)
{
    const bool s = a.ChlorideSymptoms;
    if (Is(k, "Satisfactory")) {
        if (s)
            Add(c, {11, 31});
        else
            Add(c, {12, 32});
    } else if (Is(k, "Marginal")) {
        if (s)
            Add(c, {13, 21, 33});
        else
            Add(c, {14, 32});
    } else if (Is(k, "High")) {
        if (s)
            Add(c, {15, 33});
        else
            Add(c, {16, 34});
        Add(c, {21});
    }
}

void NitrogenCodes(QStringList& c, const TPetioleAnswers& a)
{
    Add(c, {11});
    const QString& n = a.NitrogenLevel;
    const int level = Is(n, "Low") ? 0 : Is(n, "Medium") ? 1 : Is(n, "High") ? 2 : -1;
    if (level >= 0) {
        static const int less[] = {21, 22, 23}, same[] = {24, 24, 25}, more[] = {26, 27, 28};
        if (Is(a.Vigour, "Less"))
            Add(c, {less[level]});
        else if (Is(a.Vigour, "Same"))
            Add(c, {same[level]});
        else if (Is(a.Vigour, "More"))
            Add(c, {more[level]});
    }
    if (Is(a.State.trimmed(), "WA"))
        Add(c, {31});
}

// The advice buttons' nutrients by tag, with the name the nutrient has until its test item gives it
// one.
const int AdviceNutrients[] = {PetiolePhosphorus, PetioleBoron,  PetioleMagnesium, PetioleManganese, PetioleZinc,
                               PetioleIron,       PetioleCopper, PetiolePotassium, PetioleChloride,  PetioleNitrogen};

double EditNumber(const TDBEdit* edit)
{
    return SafeStrToFloat(edit->Text(), -1);
}

} // namespace

void AddAdviceCode(QStringList& codes, const QString& code)
{
    if (!codes.contains(code))
        codes << code;
}

void SortAdviceCodes(QStringList& codes)
{
    std::sort(codes.begin(), codes.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

QStringList PetioleAdviceCodes(int nutrientID, const QString& outcome, const TPetioleAnswers& answers, const TPlantingAttributes& planting)
{
    QStringList codes;
    switch (nutrientID) {
    case PetiolePhosphorus: PhosphorusCodes(codes, outcome, answers); break;
    case PetioleBoron: BoronCodes(codes, outcome, answers); break;
    case PetioleMagnesium: MagnesiumCodes(codes, outcome, answers, planting); break;
    case PetioleManganese: ManganeseCodes(codes, outcome, answers, planting); break;
    case PetioleZinc: ZincCodes(codes, outcome, answers); break;
    case PetioleIron: Add(codes, {11, answers.IronSymptoms ? 21 : 22}); break;
    case PetioleCopper: CopperCodes(codes, outcome, answers); break;
    case PetiolePotassium: PotassiumCodes(codes, outcome, answers, planting); break;
    case PetioleChloride: ChlorideCodes(codes, outcome, answers); break;
    case PetioleNitrogen: NitrogenCodes(codes, answers); break;
    default: break;
    }
    SortAdviceCodes(codes);
    return codes;
}

QString GetVarietyGroup(const QString& cropName, const QString& variety, const QString& clone, const QString& rootStock)
{
    QString all = (cropName + variety + clone + rootStock).trimmed().toLower();
    all.remove(QLatin1Char(' '));
    for (const char* group : {"PinotNoir", "RedGlobe", "Ramsey"})
        if (all.contains(QString::fromLatin1(group).toLower()))
            return QString::fromLatin1(group);
    return QStringLiteral("Normal");
}

void GetOutcomeRange(const QString& bandSet, double& lowest, double& highest)
{
    const TSQLParams name{{"Nutrient", bandSet, ftString}};
    const QString where = QStringLiteral("Where Nutrient = :Nutrient");
    lowest = GetValueFromTableList(TTavAlias::TAVClientsAndBudgets, {QStringLiteral("TendroNutrRecmdOutComes")}, tlMin, QStringLiteral("LowerValue"),
                                   where, 0.0, true, true, name)
                 .toDouble();
    highest = GetValueFromTableList(TTavAlias::TAVClientsAndBudgets, {QStringLiteral("TendroNutrRecmdOutComes")}, tlMax, QStringLiteral("UpperValue"),
                                    where, 0.0, true, true, name)
                  .toDouble();
}

QString LookUpOutcome(int nutrientID, const QString& bandSet, const QString& rangeType, double value)
{
    const auto q = OpenQueryOn(TavCBDBName,
                               QStringLiteral("Select * from TendroNutrRecmdOutComes where ((NutrientID = :ANutrientID) or (Nutrient = :ANutrient)) "
                                              "and (RangeType = :ARangeType) and (UpperValue >= :ATestValue) and (LowerValue <= :ATestValue) "
                                              "Order By UpperValue"),
                               {{"ANutrientID", nutrientID}, {"ANutrient", bandSet, ftString}, {"ARangeType", rangeType, ftString}, {"ATestValue", value, ftFloat}},
                               ooReRaise);
    return q->IsEmpty() ? QString() : q->FieldByName("Outcome")->AsString();
}

QStringList WrapAdviceText(const QString& text, int width)
{
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString& word : paragraph.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
                lines << line;
                line.clear();
            }
            QString rest = word;
            while (rest.size() > width) {
                lines << rest.left(width);
                rest = rest.mid(width);
            }
            line = line.isEmpty() ? rest : line + QLatin1Char(' ') + rest;
        }
        lines << line;
    }
    return lines;
}

// --- the form ----------------------------------------------------------------------------------------

TTendroNutrientRecmd::TTendroNutrientRecmd(TComponent* owner) : T_KeyForm(owner, QStringLiteral("TendroNutrientRecmd"))
{
    SetCaption(QStringLiteral("Petiole Nutrient Recommendations"));
    SetClientWidth(720);
    SetClientHeight(600);
    FSource = new TDataSource(this);
    FSource->SetName(QStringLiteral("ds"));
    paTitle = new TkxPanel(this, QStringLiteral("paTitle"));
    paTitle->SetAlign(alTop);
    paTitle->SetHeight(24);
    paTitle->SetCaption(QStringLiteral("Specify Petiole details for Recommendations"));

    pcNutrients = new TPageControl(this, QStringLiteral("pcNutrients"));
    pcNutrients->SetBounds(8, 32, 704, 290);
    pcNutrients->SetMultiLine(true);
    pcNutrients->SetAnchors(akLeft | akTop | akRight);
    const auto page = [this](const char* name, const QString& tab, const QString& group, TButton*& button, int tag) {
        auto* sheet = new TTabSheet(pcNutrients, QLatin1String(name), tab);
        auto* box = new TGroupBox(sheet, QLatin1String(name) + QStringLiteral("Group"), group);
        box->SetBounds(6, 6, 680, 200);
        button = new TButton(box, QStringLiteral("btn") + QLatin1String(name + 2) + QStringLiteral("Rex"), QStringLiteral("&Advice"));
        button->SetBounds(584, 164, 84, 25);
        button->SetTag(tag);
        button->OnClick = [this](TObject* sender) { DoAdviceClick(sender); };
        return box;
    };
    const auto check = [this](TGroupBox* box, const char* field, const QString& caption, int top) {
        auto* c = new TDBCheckBox(box, QStringLiteral("cb") + QLatin1String(field), caption);
        c->SetBounds(12, top, 560, 20);
        c->SetDataSource(FSource);
        c->SetDataField(QLatin1String(field));
        return c;
    };
    const auto edit = [this](TGroupBox* box, const char* name, const char* field, const QString& caption, int top, int width, int length) {
        auto* l = new TLabel(box, QStringLiteral("lb") + QLatin1String(name + 2), caption);
        l->SetBounds(12, top + 3, 220, 16);
        auto* e = new TDBEdit(box, QLatin1String(name));
        e->SetBounds(240, top, width, 21);
        e->setMaxLength(length);
        e->SetDataSource(FSource);
        e->SetDataField(QLatin1String(field));
        l->SetFocusControl(e);
        return e;
    };

    TGroupBox* g = page("tsPhos", QStringLiteral("Phosphorus"), QStringLiteral("Phosphorus Issues "), btnPhosRex, 0);
    check(g, "PhosphorusSYMPTOMS", QStringLiteral("Are phosphorus deficiency symptoms seen on the vines?"), 24);
    check(g, "PhosphorusHISTORYOK", QStringLiteral("Does the vineyard have a good history of phosphorus fertiliser use?"), 50);
    check(g, "PhosphorusTESTSOK", QStringLiteral("Are past phosphorus test results adequate?"), 76);
    edPhosPHLevel = edit(g, "edPhosPHLevel", "PHLevel", QStringLiteral("Soil pH level :"), 106, 50, 4);

    g = page("tsBoron", QStringLiteral("Boron"), QStringLiteral("Boron Issues "), btnBoronRex, 1);
    check(g, "BoronSOILTREAT", QStringLiteral("Has a boron soil treatment been applied in the last two seasons?"), 24);
    check(g, "BoronFoliarSpray", QStringLiteral("Boron foliar spray been applied before flowering?"), 50);
    check(g, "BoronSYMPTOMS", QStringLiteral("Symptoms of boron deficiency seen on vines?"), 76);

    g = page("tsMag", QStringLiteral("Magnesium"), QStringLiteral("Magnesium Issues "), btnMagRex, 2);
    check(g, "MagnesiumSYMPTOMS", QStringLiteral("Magnesium deficiency symptoms seen on vines?"), 24);
    edMagPHLevel = edit(g, "edMagPHLevel", "PHLevel", QStringLiteral("Soil pH level :"), 54, 50, 4);

    g = page("tsMang", QStringLiteral("Manganese"), QStringLiteral("Manganese Issues "), btnMangRex, 3);
    check(g, "ManganeseSPRAYED", QStringLiteral("Manganese foliar or mancozeb sprays prior to sampling?"), 24);
    check(g, "ManganeseSYMPTOMS", QStringLiteral("Manganese deficiency symptoms seen on vines?"), 50);
    edMangPHLevel = edit(g, "edMangPHLevel", "PHLevel", QStringLiteral("Soil pH level :"), 80, 50, 4);

    g = page("tsZinc", QStringLiteral("Zinc"), QStringLiteral("Zinc Issues "), btnZincRex, 4);
    check(g, "ZincSPRAYED", QStringLiteral("Has a foliar nutrient or fungal spray which contains zinc been applied?"), 24);

    g = page("tsIron", QStringLiteral("Iron"), QStringLiteral("Iron Issues "), btnIronRex, 5);
    check(g, "IronSYMPTOMS", QStringLiteral("Are iron deficiency symptoms seen on the vines?"), 24);

    g = page("tsCopper", QStringLiteral("Copper"), QStringLiteral("Copper Issues "), btnCopperRex, 6);
    check(g, "CopperSprayed", QStringLiteral("Copper spray applied before flowering this season?"), 24);

    g = page("tsPot", QStringLiteral("Potassium"), QStringLiteral("Potassium Issues"), btnPotRex, 7);
    auto* symptoms = new TLabel(g, QStringLiteral("lbPotSymptoms"), QStringLiteral("Are potassium deficiency symptoms seen on the vines..."));
    symptoms->SetBounds(12, 24, 560, 16);
    check(g, "PotassiumEARLYSYMPTOMS", QStringLiteral("Early in the season"), 44)->SetLeft(28);
    check(g, "PotassiumVERAISSYMPTOMS", QStringLiteral("Around veraison"), 68)->SetLeft(28);
    edPotExPot = edit(g, "edPotExPot", "ExtractablePotassium", QStringLiteral("Extractable potassium (mg/kg) :"), 98, 80, 10);

    g = page("tsChloride", QStringLiteral("Chloride"), QStringLiteral("Chloride Issues "), btnChlorideRex, 8);
    check(g, "ChlorideSYMPTOMS", QStringLiteral("Are symptoms of salt burn seen on the vines?"), 24);

    g = page("tsNitr", QStringLiteral("Nitrogen"), QStringLiteral("Nitrogen Issues"), btnNitrRex, 9);
    edNitrAcNitrogen = edit(g, "edNitrAcNitrogen", "ActualNitrogen", QStringLiteral("Nitrogen applied (kg/ha per season) :"), 22, 80, 10);
    const auto combo = [](TGroupBox* box, const char* name, const QString& caption, int top, const QStringList& items) {
        auto* l = new TLabel(box, QStringLiteral("lb") + QLatin1String(name + 2), caption);
        l->SetBounds(12, top + 3, 220, 16);
        auto* c = new TComboBox(box, QLatin1String(name));
        c->SetStyle(csDropDownList);
        c->SetBounds(240, top, 130, 21);
        for (const QString& item : items)
            c->Items().Add(item);
        l->SetFocusControl(c);
        return c;
    };
    cbNitrClimate = combo(g, "cbNitrClimate", QStringLiteral("Climate :"), 48, {QStringLiteral("Mild or Cool"), QStringLiteral("Hot")});
    cbNitrState = combo(g, "cbNitrState", QStringLiteral("State :"), 74,
                        {QStringLiteral("N/A"), QStringLiteral("ACT"), QStringLiteral("NSW"), QStringLiteral("QLD"), QStringLiteral("SA"), QStringLiteral("TAS"),
                         QStringLiteral("VIC"), QStringLiteral("WA")});
    const auto radio = [](TGroupBox* box, const char* name, const QString& caption, int top) {
        auto* r = new TRadioButton(box, QLatin1String(name), caption);
        r->SetBounds(12, top, 400, 20);
        return r;
    };
    rbNitrMore = radio(g, "rbNitrMore", QStringLiteral("More vigour? (Longer shoot length?)"), 104);
    rbNitrLess = radio(g, "rbNitrLess", QStringLiteral("Less vigour? (Shorter shoot length?)"), 128);
    rbNitrSame = radio(g, "rbNitrSame", QStringLiteral("No change? (The same shoot length?)"), 152);
    rbNitrMore->SetChecked(true);
    // A choice is the record's, saved with it.
    const auto choose = [this](TComboBox* box, const char* field) {
        box->OnChange = [this, box, field](TObject*) {
            if (!qry || !qry->Active() || box->ItemIndex() < 0)
                return;
            if (qry->State() != dsEdit && qry->State() != dsInsert)
                qry->Edit();
            qry->FieldByName(QLatin1String(field))->SetAsInteger(box->ItemIndex());
        };
    };
    choose(cbNitrClimate, "ClimateIndex");
    choose(cbNitrState, "StateIndex");
    pcNutrients->SetActivePageIndex(0);

    memRex = new TMemo(this, QStringLiteral("memRex"));
    memRex->SetBounds(8, 330, 704, 226);
    memRex->SetReadOnly(true);
    memRex->SetColor(clInfoBk);
    memRex->SetScrollBars(ssVertical);
    memRex->SetWordWrap(true);
    memRex->SetAnchors(akLeft | akTop | akRight | akBottom);
    btnPrint = new TButton(this, QStringLiteral("btnPrint"), QStringLiteral("&Print"));
    btnPrint->SetBounds(548, 566, 75, 25);
    btnPrint->SetAnchors(akRight | akBottom);
    btnPrint->SetEnabled(false);
    btnPrint->OnClick = [this](TObject*) { btnPrintClick(); };
    btnOk = new TButton(this, QStringLiteral("btnOk"), QStringLiteral("&Close"));
    btnOk->SetBounds(636, 566, 75, 25);
    btnOk->SetAnchors(akRight | akBottom);
    btnOk->SetModalResult(mrOk);
    btnOk->SetCancel(true);
    new TkxGlobalForm(this);
    DoCreate();
}

TTendroNutrientRecmd::~TTendroNutrientRecmd()
{
    FSource->SetDataSet(nullptr);
}

bool TTendroNutrientRecmd::OpenRecord(int jobNo)
{
    memRex->Clear();
    qry = OpenQuery(QStringLiteral("Select * from LeafRecs Where JobNo = :AJobNo"), {{"AJobNo", jobNo}}, ooLive | ooReRaise);
    if (qry->IsEmpty())
        return false;
    qry->BeforePost = [this](TDataSet*) { qryBeforePost(); };
    FSource->SetDataSet(qry.get());
    qry->Edit();
    SetOpeningDefaults();
    return true;
}

void TTendroNutrientRecmd::SetOpeningDefaults()
{
    // A stored level outside its bands, or none, starts at the bands' lowest.
    const auto level = [this](const char* bandSet, const char* field) {
        double lowest = 0, highest = 0;
        GetOutcomeRange(QLatin1String(bandSet), lowest, highest);
        TField* f = qry->FieldByName(QLatin1String(field));
        if (f->IsNull() || f->AsFloat() < lowest || f->AsFloat() > highest)
            f->SetAsFloat(lowest);
    };
    level("SoilAcid", "PHLevel");
    level("ExtractPot", "ExtractablePotassium");
    level("AcNitrogen", "ActualNitrogen");
    TField* climate = qry->FieldByName("ClimateIndex");
    if (climate->IsNull())
        climate->SetAsInteger(0);
    cbNitrClimate->SetItemIndex(climate->AsInteger() >= 0 && climate->AsInteger() < cbNitrClimate->Items().Count() ? climate->AsInteger() : -1);
    TField* state = qry->FieldByName("StateIndex");
    if (state->IsNull()) {
        state->SetAsInteger(0);
        QString clientState = GetClientDetail(6).trimmed();
        clientState.remove(QLatin1Char('.'));
        const int at = clientState.trimmed().isEmpty() ? -1 : cbNitrState->Items().IndexOf(clientState.trimmed());
        if (at >= 0)
            state->SetAsInteger(at);
    }
    cbNitrState->SetItemIndex(state->AsInteger() >= 0 && state->AsInteger() < cbNitrState->Items().Count() ? state->AsInteger() : -1);
}

void TTendroNutrientRecmd::qryBeforePost()
{
    if (cbNitrClimate->ItemIndex() >= 0)
        qry->FieldByName("ClimateIndex")->SetAsInteger(cbNitrClimate->ItemIndex());
    if (cbNitrState->ItemIndex() >= 0)
        qry->FieldByName("StateIndex")->SetAsInteger(cbNitrState->ItemIndex());
}

TDBCheckBox* TTendroNutrientRecmd::Check(const char* field) const
{
    return findChild<TDBCheckBox*>(QStringLiteral("cb") + QLatin1String(field));
}

TPetioleAnswers TTendroNutrientRecmd::Answers() const
{
    const auto yes = [this](const char* field) {
        const TField* f = qry->FindField(QLatin1String(field));
        return f && !f->IsNull() && f->AsBoolean();
    };
    TPetioleAnswers a;
    a.PhosphorusSymptoms = yes("PhosphorusSYMPTOMS");
    a.PhosphorusHistoryOK = yes("PhosphorusHISTORYOK");
    a.PhosphorusTestsOK = yes("PhosphorusTESTSOK");
    a.BoronSoilTreat = yes("BoronSOILTREAT");
    a.BoronSymptoms = yes("BoronSYMPTOMS");
    a.MagnesiumSymptoms = yes("MagnesiumSYMPTOMS");
    a.ManganeseSprayed = yes("ManganeseSPRAYED");
    a.ManganeseSymptoms = yes("ManganeseSYMPTOMS");
    a.ZincSprayed = yes("ZincSPRAYED");
    a.IronSymptoms = yes("IronSYMPTOMS");
    a.CopperSprayed = yes("CopperSprayed");
    a.PotassiumEarlySymptoms = yes("PotassiumEARLYSYMPTOMS");
    a.PotassiumVeraisonSymptoms = yes("PotassiumVERAISSYMPTOMS");
    a.ChlorideSymptoms = yes("ChlorideSYMPTOMS");
    a.Vigour = rbNitrMore->Checked() ? QStringLiteral("More") : rbNitrLess->Checked() ? QStringLiteral("Less") : QStringLiteral("Same");
    a.State = cbNitrState->Text();
    return a;
}

Variant TTendroNutrientRecmd::GetCropInfo(const QString& column, bool emptyAsText)
{
    const Variant none = emptyAsText ? Variant(QString()) : Variant();
    try {
        const auto q = OpenQuery(QStringLiteral("SELECT PerennialCropDetails.*, CropStatsBrowse.Year, CropStatsBrowse.CropCode, CropStatsBrowse.PerennialID "
                                                "FROM CropStatsBrowse INNER JOIN PerennialCropDetails ON CropStatsBrowse.PerennialID = "
                                                "PerennialCropDetails.AutoRecID Where (CropStatsBrowse.PerennialID > 0) and (CropStatsBrowse.PdkID = :APdkID) "
                                                "and (CropStatsBrowse.Year = :AYear) and (CropStatsBrowse.CropCode = :ACropCode)"),
                                 {{"APdkID", qry->FieldByName("PdkID")->AsInteger()},
                                  {"AYear", qry->FieldByName("Year")->AsString(), ftString},
                                  {"ACropCode", qry->FieldByName("CropCode")->AsString(), ftString}},
                                 ooReRaise);
        const TField* f = q->IsEmpty() ? nullptr : q->FindField(column);
        if (!f || f->AsString().isEmpty())
            return none;
        return f->AsVariant();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        // Unknown attributes are said once; the advice goes on without them.
        if (!FCropInfoFailed)
            ShowError(e, QStringLiteral("GetCropInfo()"));
        FCropInfoFailed = true;
        return none;
    }
}

bool TTendroNutrientRecmd::CheckLevelInRange(TDBEdit* edit, const QString& itemName, double highest, double lowest)
{
    const double value = SafeStrToFloat(edit->Text(), 0);
    if (value >= lowest && value <= highest)
        return true;
    ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                    QStringLiteral("Please specify a %1 level in the range of %2 to %3 before proceeding.")
                        .arg(itemName, FormatFloat(RangeMask, lowest), FormatFloat(RangeMask, highest)));
    for (QWidget* w = edit->parentWidget(); w; w = w->parentWidget())
        if (auto* sheet = dynamic_cast<TTabSheet*>(w))
            pcNutrients->SetActivePage(sheet);
    TrySetFocus(edit);
    return false;
}

void TTendroNutrientRecmd::DoAdviceClick(TObject* sender)
{
    memRex->Clear();
    memRex->repaint();
    PostIfEditing(qry.get());
    const auto* button = dynamic_cast<TButton*>(sender);
    if (!button || !findChildren<TButton*>().contains(const_cast<TButton*>(button)) || button->Tag() < 0 || button->Tag() > 9)
        return;
    const auto done = qScopeGuard([this] {
        memRex->SetText(memRex->Text().trimmed());
        memRex->SetSelStart(0);
        btnPrint->SetEnabled(!memRex->Text().isEmpty());
    });
    ShowAdvice(AdviceNutrients[button->Tag()]);
}

void TTendroNutrientRecmd::ShowAdvice(int nutrientID)
{
    const QString unable = QStringLiteral("Unable to obtain advice for Nutrient") + QStringLiteral("...") + QStringLiteral("\n\n");
    const auto note = [this](const QString& text) { ShowInfoMessage(Caption(), QStringLiteral("Please Note"), text); };
    QString name = QStringLiteral("Unknown");
    {
        const auto item = OpenQuery(QStringLiteral("Select * from LeafTest Where (TendroNutrientID = :ANutrientID)"), {{"ANutrientID", nutrientID}}, ooReRaise);
        if (item->IsEmpty()) {
            note(unable + QStringLiteral("You have not specified a Tendro ID for this Nutrient in your Leaf Test Items configuration."));
            return;
        }
        name = item->FieldByName("LongName")->AsString();
    }
    const auto values = OpenQuery(QStringLiteral("SELECT LeafRecsDet.* FROM LeafRecsDet INNER JOIN LeafTest ON LeafRecsDet.ID = LeafTest.ID WHERE "
                                                 "(LeafRecsDet.JobNo=:AJobNo) and (LeafTest.TendroNutrientID = :ANutrientID)"),
                                  {{"AJobNo", qry->FieldByName("JobNo")->AsInteger()}, {"ANutrientID", nutrientID}}, ooReRaise);
    if (values->IsEmpty() || values->FieldByName("Result")->IsNull()) {
        note(unable + QuoteForMessage(name) + QStringLiteral("\n\n") + QStringLiteral("You have not specified a value for this Nutrient in your Leaf Test records."));
        return;
    }
    const double value = values->FieldByName("Result")->AsFloat();

    TPlantingAttributes planting;
    planting.RootStock = GetCropInfo(QStringLiteral("RootStock"), true).toString();
    planting.CropName = GetCropInfo(QStringLiteral("CropName"), true).toString();
    const Variant waterLogging = GetCropInfo(QStringLiteral("AttrWaterLoggingInRootZone"), false);
    planting.WaterLogging = !waterLogging.isNull() && waterLogging.toBool();
    const QString rangeType = nutrientID == PetioleNitrogen || nutrientID == PetiolePhosphorus
                                  ? GetVarietyGroup(planting.CropName, GetCropInfo(QStringLiteral("Variety"), true).toString(),
                                                    GetCropInfo(QStringLiteral("Clone"), true).toString(), planting.RootStock)
                                  : QStringLiteral("Normal");
    QString low = QStringLiteral("0"), high = QStringLiteral("1000");
    {
        const auto range = OpenQueryOn(TavCBDBName,
                                       QStringLiteral("Select Min(LowerValue) as AMin, Max(UpperValue) as AMax from TendroNutrRecmdOutComes where (NutrientID = "
                                                      ":ANutrientID) and (RangeType = :ARangeType)"),
                                       {{"ANutrientID", nutrientID}, {"ARangeType", rangeType, ftString}}, ooReRaise);
        if (!range->IsEmpty() && !range->FieldByName("AMin")->IsNull()) {
            low = FormatFloat(RangeMask, range->FieldByName("AMin")->AsFloat());
            high = FormatFloat(RangeMask, range->FieldByName("AMax")->AsFloat());
        }
    }
    const QString outcome = LookUpOutcome(nutrientID, QString(), rangeType, value);
    if (outcome.isEmpty()) {
        note(unable + QuoteForMessage(name) + QStringLiteral("\n\n")
             + QStringLiteral("The value of %1 for this nutrient is out of range").arg(FormatFloat(RangeMask, value)) + QStringLiteral("\n\n")
             + QStringLiteral("Valid values are in the range of") + QStringLiteral("...") + QStringLiteral("\n\n")
             + QStringLiteral("%1 to %2").arg(low, high));
        return;
    }

    TPetioleAnswers answers = Answers();
    const auto levelAccepted = [this](TDBEdit* edit, const char* itemName, const char* bandSet) {
        double lowest = 0, highest = 0;
        GetOutcomeRange(QLatin1String(bandSet), lowest, highest);
        return CheckLevelInRange(edit, QLatin1String(itemName), highest, lowest);
    };
    switch (nutrientID) {
    case PetiolePhosphorus:
    case PetioleMagnesium:
    case PetioleManganese: {
        TDBEdit* own = nutrientID == PetiolePhosphorus ? edPhosPHLevel : nutrientID == PetioleMagnesium ? edMagPHLevel : edMangPHLevel;
        if (!levelAccepted(own, "pH", "SoilAcid"))
            return;
        answers.SoilPH = LookUpOutcome(0, QStringLiteral("SoilAcid"), QStringLiteral("Normal"), EditNumber(edPhosPHLevel));
        break;
    }
    case PetiolePotassium:
        if (!levelAccepted(edPotExPot, "Extractable Potassium", "ExtractPot"))
            return;
        answers.ExtractablePot = LookUpOutcome(0, QStringLiteral("ExtractPot"), QStringLiteral("Normal"), EditNumber(edPotExPot));
        break;
    case PetioleNitrogen: {
        if (!levelAccepted(edNitrAcNitrogen, "Actual Nitrogen", "AcNitrogen"))
            return;
        // Only the first choice is the mild climate; any other, or none, is the hot one.
        const QString climate = cbNitrClimate->ItemIndex() == 0 ? QStringLiteral("CoolMild") : QStringLiteral("Hot");
        answers.NitrogenLevel = LookUpOutcome(0, QStringLiteral("AcNitrogen"), climate, EditNumber(edNitrAcNitrogen));
        break;
    }
    default: break;
    }
    const QStringList codes = PetioleAdviceCodes(nutrientID, outcome, answers, planting);

    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    const auto advice = OpenQueryOn(TavCBDBName, QStringLiteral("Select * from TendroNutrRecmd where (NutrientID = :ANutrientID)"),
                                    {{"ANutrientID", nutrientID}}, ooReRaise);
    QStringList paragraphs;
    for (const QString& code : codes)
        if (advice->Locate(QStringLiteral("RecCode"), code.toInt()))
            paragraphs << advice->FieldByName("Recommendation")->AsString();
    memRex->SetText(paragraphs.join(QStringLiteral("\n\n")));
    // Advice that no published source gives is not shipped: the grower is told so, not left with none.
    if (paragraphs.isEmpty()) {
        PopBusyCursor();
        note(unable + QuoteForMessage(name) + QStringLiteral("\n\n")
             + QStringLiteral("No published source found gives advice for a level of %1 (%2) with these answers, so the program has none for it.")
                   .arg(FormatFloat(RangeMask, value), outcome));
        PushBusyCursor();
    }
}

QString TTendroNutrientRecmd::AreaText()
{
    const auto part = [this](const char* column) { return GetCropInfo(QLatin1String(column), true).toString(); };
    QString text;
    const auto add = [&](const QString& value, const QString& after) {
        if (!value.isEmpty())
            text += value + after;
    };
    add(part("Farm"), QStringLiteral(" : "));
    add(part("Pdk"), QStringLiteral(" - "));
    add(part("CropName"), QStringLiteral(" "));
    add(part("Variety"), QStringLiteral(" "));
    add(part("Clone"), QString());
    const QString area = part("Area");
    if (!area.isEmpty())
        text += QStringLiteral(" [") + area + QLatin1Char(' ') + AreaUnitShort() + QLatin1Char(']');
    return text.trimmed();
}

void TTendroNutrientRecmd::btnPrintClick()
{
    const QString advice = memRex->Text().trimmed();
    if (advice.isEmpty())
        return;
    const QString rule(120, QLatin1Char('-'));
    QStringList lines{rule, QStringLiteral("%1 for %2").arg(Caption(), FormatDateTime(QStringLiteral("dddd, d mmmm yyyy h:nn am/pm"), Now()))};
    const auto labelled = [&](const QString& label, const QString& value) { lines << label + QStringLiteral(" : ") + value; };
    labelled(QStringLiteral("Vintage"), qry->FieldByName("Year")->AsString());
    labelled(QStringLiteral("Area"), AreaText());
    labelled(QStringLiteral("Site Number"), qry->FieldByName("Site")->AsString());
    labelled(QStringLiteral("Phenology"), GetGrowthStageName(qry->FieldByName("GrowthID")->AsInteger()).trimmed());
    lines << rule << QString();
    lines << WrapAdviceText(advice, 130);
    lines << QString() << rule;
    try {
        auto printer = NewDefaultPrinter();
        QPainter painter;
        if (!painter.begin(printer.get()))
            throw Exception(QStringLiteral("The printer could not be started."));
        painter.setFont(QFont(QStringLiteral("Liberation Mono"), 7));
        const QRect page = painter.viewport();
        const int height = painter.fontMetrics().height();
        int top = 0;
        for (const QString& line : lines) {
            if (top + height > page.height()) {
                printer->newPage();
                top = 0;
            }
            painter.drawText(QPoint(0, top + painter.fontMetrics().ascent()), line);
            top += height;
        }
        painter.end();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception&) {
        ShowInfoMessage(Caption(), QStringLiteral("Error"), QStringLiteral("An Error occurred while printing file %1.").arg(QStringLiteral("Recommendation")), 1);
        return;
    }
    ShowInfoMessage(Caption(), QStringLiteral("Please Note"), QStringLiteral("%1 printed successfully.").arg(QStringLiteral("Recommendation")));
}

void ShowPetioleNutrientRecommendations(int jobNo)
{
    TTendroNutrientRecmd form;
    if (!form.OpenRecord(jobNo))
        return;
    form.ShowModal();
    PostIfEditing(form.qry.get());
}
