#include "Reports/ReportSelections.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Shared/FastSearch.h"
#include "src/Platform/Rtl/Exceptions.h"

#include <QFontMetricsF>

TStringList* ChosenAreas = nullptr;
TStringList* ChosenItems = nullptr;
TStringList* ChosenSeasons = nullptr;
bool ReportIsRunning = false;
bool AllAreasChosen = false;
bool AllItemsChosen = false;
bool AllSeasonsChosen = false;

void TReportAreaObject::Clear()
{
    ClientName.clear();
    ClientID = -1;
    FarmID = -1;
    Farm.clear();
    PdkID = -1;
    Pdk.clear();
    CropName.clear();
    CropID = -1;
    Variety.clear();
    VarietyID = -1;
    Area = 0;
    Season.clear();
    CropCode.clear();
    PdkCode.clear();
    KeyText.clear();
}

TReportAreaObject* TReportAreaObject::Clone() const
{
    auto* c = new TReportAreaObject();
    c->ClientName = ClientName;
    c->ClientID = ClientID;
    c->FarmID = FarmID;
    c->Farm = Farm;
    c->PdkID = PdkID;
    c->Pdk = Pdk;
    c->CropName = CropName;
    c->CropID = CropID;
    c->Variety = Variety;
    c->VarietyID = VarietyID;
    c->Area = Area;
    c->Season = Season;
    c->CropCode = CropCode;
    c->PdkCode = PdkCode;
    c->KeyText = KeyText;
    return c;
}

namespace {

QStringList FieldNames(const QString& names)
{
    QStringList list;
    for (const QString& n : names.split(QLatin1Char(';')))
        if (!n.trimmed().isEmpty())
            list << n.trimmed();
    return list;
}

bool Has(const TStringList* list, const QString& text)
{
    return list && list->IndexOf(text) >= 0;
}

bool Filled(const TStringList* list)
{
    return list && list->Count() > 0;
}

QString FieldText(TDataSet* record, const QString& name)
{
    return record->FieldByName(name)->AsString();
}

// The area test: the record's key (paddock + ": " + farm) is chosen, or the record is of the yards and
// the yards are chosen.
bool AreaPasses(TDataSet* record, const QString& farmField, const QString& pdkField, bool nullIsYards)
{
    TField* pdk = record->FieldByName(pdkField);
    const QString pdkText = pdk->AsString();
    if (Has(ChosenAreas, pdkText + AreaKeySeparator + FieldText(record, farmField)))
        return true;
    const bool yards = pdkText.compare(QLatin1String("YARDS"), Qt::CaseInsensitive) == 0
                       || pdkText.compare(YardsKey, Qt::CaseInsensitive) == 0 || (nullIsYards && pdk->IsNull());
    return yards && Has(ChosenAreas, YardsKey);
}

// Takes the chosen lines of a list: a multi-select list its selected lines or all when none is
// selected; a single-select list all when no line is current, else the current one. single is set
// when exactly one line was chosen by the user.
void TakeLines(TListBox* list, const std::function<void(int)>& take, bool& single)
{
    single = false;
    if (!list)
        return;
    if (list->MultiSelect()) {
        const int selected = list->SelCount();
        for (int i = 0; i < list->Count(); ++i)
            if (selected == 0 || list->Selected(i))
                take(i);
        single = selected == 1;
    } else if (list->ItemIndex() < 0) {
        for (int i = 0; i < list->Count(); ++i)
            take(i);
    } else {
        take(list->ItemIndex());
        single = true;
    }
}

} // namespace

void CreateSelectionLists()
{
    FreeSelectionLists();
    ChosenAreas = new TStringList();
    ChosenAreas->SetOwnsObjects(true);
    ChosenItems = new TStringList();
    ChosenItems->SetSorted(true);
    ChosenItems->SetDuplicates(dupIgnore);
    ChosenSeasons = new TStringList();
    ChosenSeasons->SetSorted(true);
}

void FreeSelectionLists()
{
    delete ChosenAreas;
    delete ChosenItems;
    delete ChosenSeasons;
    ChosenAreas = ChosenItems = ChosenSeasons = nullptr;
}

QString GetSelectionsFrom(TListBox* areas, TListBox* items, TListBox* seasons, bool dateRange)
{
    if (!ChosenAreas)
        CreateSelectionLists();
    ChosenAreas->Clear();
    ChosenAreas->SetSorted(false);
    bool areaObjects = false;
    if (areas) {
        const bool none = areas->SelCount() == 0 && (areas->MultiSelect() || areas->ItemIndex() < 0);
        for (int i = 0; i < areas->Count(); ++i) {
            const bool taken = areas->MultiSelect() ? (none || areas->Selected(i)) : (none || i == areas->ItemIndex());
            if (!taken)
                continue;
            const QString text = areas->Items()[i];
            TObject* object = areas->Items().Objects(i);
            if (auto* area = dynamic_cast<TReportAreaObject*>(object)) {
                ChosenAreas->AddObject(text, area->Clone());
                areaObjects = true;
            } else if (auto* holder = dynamic_cast<TIntegerObj*>(object)) {
                ChosenAreas->AddObject(text, new TIntegerObj(holder->ClientID, holder->ID, holder->Extra));
            } else {
                ChosenAreas->Add(text);
            }
        }
    }
    if (ChosenAreas->Count() > 0) {
        if (areaObjects)
            ChosenAreas->CustomSort(CompareReportAreas);
        else
            ChosenAreas->Sort();
    }
    AllAreasChosen = areas && ChosenAreas->Count() == areas->Count();

    ChosenItems->Clear();
    bool single = false;
    TakeLines(items, [&](int i) { ChosenItems->AddObject(items->Items()[i], items->Items().Objects(i)); }, single);
    AllItemsChosen = items && items->Count() > 0 && ChosenItems->Count() == items->Count();

    QString seasonText = QStringLiteral("9999");
    ChosenSeasons->Clear();
    AllSeasonsChosen = false;
    if (dateRange)
        return seasonText;
    TakeLines(seasons, [&](int i) { ChosenSeasons->Add(seasons->Items()[i]); }, single);
    if (single && ChosenSeasons->Count() == 1)
        seasonText = ChosenSeasons->Strings(0);
    AllSeasonsChosen = seasons && seasons->Count() > 0 && ChosenSeasons->Count() == seasons->Count();
    return seasonText;
}

bool RecordMatchesSelections(TDataSet* record, const QString& fieldNames)
{
    const QStringList names = FieldNames(fieldNames);
    int mask = 0;
    if (Filled(ChosenAreas))
        mask |= 1;
    if (Filled(ChosenSeasons))
        mask |= 2;
    if (names.size() >= 4 && Filled(ChosenItems))
        mask |= 4;
    if (names.size() >= 5 && Filled(ChosenItems))
        mask |= 8;
    if ((mask & 1) && !AreaPasses(record, names.value(0), names.value(1), false))
        return false;
    if ((mask & 2) && !Has(ChosenSeasons, FieldText(record, names.value(2))))
        return false;
    if (mask & 4) {
        const bool item = Has(ChosenItems, FieldText(record, names.value(3)))
                          || ((mask & 8) && Has(ChosenItems, FieldText(record, names.value(4))));
        if (!item)
            return false;
    }
    return true;
}

bool RecordMatchesAreaAndItem(TDataSet* record, const QString& fieldNames)
{
    const QStringList names = FieldNames(fieldNames);
    if (Filled(ChosenAreas) && !AreaPasses(record, names.value(0), names.value(1), true))
        return false;
    if (names.size() >= 3 && Filled(ChosenItems) && !Has(ChosenItems, FieldText(record, names.value(2))))
        return false;
    return true;
}

bool IsAreaSelected(const QString& text)
{
    return Has(ChosenAreas, text);
}

bool IsFieldValueSelected(TDataSet* record, const QString& fieldName)
{
    TField* field = nullptr;
    for (int i = 0; i < record->Fields().Count(); ++i)
        if (record->Fields().Fields(i)->FieldName() == fieldName)
            field = record->Fields().Fields(i);
    if (!field)
        throw EListError(QStringLiteral("List index out of bounds (-1)"));
    return Has(ChosenItems, field->AsString());
}

int FindInChosenAreas(const QString& text, bool caseSensitive, int start, bool forward)
{
    if (!ChosenAreas)
        return -1;
    for (int i = 0; i < ChosenAreas->Count(); ++i) {
        const QString area = ChosenAreas->Strings(i);
        const int sep = area.indexOf(AreaKeySeparator);
        const QString pdk = sep < 0 ? area : area.left(sep);
        const QString farm = sep < 0 ? QString() : area.mid(sep + AreaKeySeparator.size());
        if (pdk.isEmpty())
            continue;
        const QString written = farm.isEmpty() ? pdk : pdk + QStringLiteral(" (") + farm.left(3) + QLatin1Char(')');
        const int pos = SmartPos(written, text, caseSensitive, start, forward);
        if (pos > 0)
            return pos;
    }
    return -1;
}

int CompareReportAreas(TStringList& list, int index1, int index2)
{
    const auto* a = dynamic_cast<const TReportAreaObject*>(list.Objects(index1));
    const auto* b = dynamic_cast<const TReportAreaObject*>(list.Objects(index2));
    if (!a || !b)
        return a ? 1 : b ? -1 : 0;
    auto text = [](const QString& x, const QString& y) { return x < y ? -1 : x > y ? 1 : 0; };
    // The yards before every farm, the overheads after.
    auto farmOrder = [](int id) { return id == -1 ? 0 : id == -20 ? 2 : 1; };
    if (int c = text(a->ClientName, b->ClientName))
        return c;
    if (farmOrder(a->FarmID) != farmOrder(b->FarmID))
        return farmOrder(a->FarmID) < farmOrder(b->FarmID) ? -1 : 1;
    for (auto field : {&TReportAreaObject::Farm, &TReportAreaObject::Pdk, &TReportAreaObject::CropName, &TReportAreaObject::Variety})
        if (int c = text(a->*field, b->*field))
            return c;
    return 0;
}

QString GetItemTableForTestType(int testKind)
{
    switch (testKind) {
    case 1: return QStringLiteral("SoilTest");
    case 2: return QStringLiteral("LeafTest");
    case 3: return QStringLiteral("WaterTest");
    case 4: return QStringLiteral("SapTest");
    case 5: return QStringLiteral("SaltTest");
    case 6: return QStringLiteral("VirusTest");
    case 7: return QStringLiteral("MasterNutrients");
    case 8: return QStringLiteral("CMonItemsMaster");
    case 9:
    case 10: return QStringLiteral("TargetsList");
    case 11: return QStringLiteral("BudTest");
    default: return QString();
    }
}

void PadTextToWidth(const QString& text, const QFont& font, int count, QChar reference, QChar pad, QString& result)
{
    result = text;
    const QFontMetricsF metrics(font);
    const double target = metrics.horizontalAdvance(QString(count, reference));
    if (metrics.horizontalAdvance(pad) <= 0)
        return;
    while (metrics.horizontalAdvance(result) < target)
        result += pad;
}
