/*
 * Keeps named super summaries, each adding up the wool summaries of several shearings, and shows
 * their income and costs. Super summaries and shearing summaries share the table LS_WoolSummaries,
 * told apart by IsSuperSummary, and a link table holds the members. Choosing a list item sets
 * FSummaryID, from which ShowFigures and the buttons work. A change of members goes from
 * PickShearingSummaries to SetSuperSummaryMembers, which replaces the links and recalculates,
 * after which the figures are read again. The labels are found by name in Values, so the two
 * tables of fields below drive both the layout and the display.
 */
#include "Livestock/Wool/fmWoolSuperSummary.h"

#include "Livestock/Wool/lsWoolSuperSummaries.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/GlobalPanel.h"
#include "Shared/Shell/InputForm.h"
#include "Livestock/Reports/WoolReportSelect.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <map>

namespace {

const QString SuperCaption = QStringLiteral("Wool Super Summary");

// Gives 0 for a zero divisor, so a summary without bales, lots or income shows zeros instead of
// infinities.
double SummaryDiv(double a, double b)
{
    return b == 0 ? 0.0 : a / b;
}

// The pick form of the shearings' summaries: one item per shearing, owning its summary's ID.
class TWoolSummaryPick : public T_KeyDlgForm {
public:
    // Builds an empty list; PickShearingSummaries fills it, marks the current members and reads
    // the selection after the form closes. The OK button comes from the base form and only gets
    // its handler here.
    TWoolSummaryPick() : T_KeyDlgForm(nullptr, QStringLiteral("WoolPick"))
    {
        SetCaption(QStringLiteral("Wool Summary items selection..."));
        SetDialogLook(*this, 380, 360);
        paTitle = new TPanel(this, QStringLiteral("paTitle"), QStringLiteral("Select Wool Shearings"));
        paTitle->SetAlign(alTop);
        paTitle->SetHeight(28);
        lbHeading = new TLabel(this, QStringLiteral("lbHeading"), QStringLiteral(" Wool Shearings..."));
        lbHeading->SetBounds(10, 36, 300, 16);
        lbxItems = new TListBox(this, QStringLiteral("lbxItems"));
        lbxItems->SetBounds(10, 56, 250, 250);
        lbxItems->SetMultiSelect(true);
        btSelectAll = new TButton(this, QStringLiteral("btSelectAll"), QStringLiteral("Select &All"));
        btSelectAll->SetBounds(270, 56, 100, 26);
        btClear = new TButton(this, QStringLiteral("btClear"), QStringLiteral("Cl&ear"));
        btClear->SetBounds(270, 88, 100, 26);
        btSelectAll->OnClick = [this](TObject*) { SelectAll(true); };
        btClear->OnClick = [this](TObject*) { SelectAll(false); };
        btOK->OnClick = [this](TObject*) { SetModalResult(mrOk); };
        DoCreate();
    }
    void SelectAll(bool selected)
    {
        for (int i = 0; i < lbxItems->Items().Count(); ++i)
            lbxItems->SetSelected(i, selected);
    }
    TPanel* paTitle = nullptr;
    TLabel* lbHeading = nullptr;
    TListBox* lbxItems = nullptr;
    TButton* btSelectAll = nullptr;
    TButton* btClear = nullptr;
};

// One figure of the income page. Field is both the column read from the summary and the key of its
// label in Values, so it must be unique among all the names shown on either page.
struct TShownValue {
    const char* Field;
    const char* Caption;
    // A printf format must take exactly one floating-point value, as ShowFigures passes just one.
    const char* Format; // "m" money, "r" ratio, else a printf format
};

// The order is the layout: entries fill the page left, right, then the next row. These 15 take
// rows 0 to 7, and the net figures stand at rows 9 and 10, so there is room for 18 before they
// would overlap.
const TShownValue IncomeValues[] = {
    {"SumTotGfw", "Total Greasy Kilograms", "%.2f"}, {"SumTally", "Tally Shorn", "%.0f"},
    {"SumBales", "Total Bales", "%.1f"},              {"SumLambs", "Lambs", "%.0f"},
    {"AvWgt", "Average Bale Weight", "%.1f"},         {"SumLots", "Number of Lots", "%.0f"},
    {"AvGfw", "Avg. Greasy Fleece Weight", "%.2f"},   {"Aveyield", "Average Yield %", "%.1f"},
    {"SumFlcs", "Number Bales: Fleeces", "%.1f"},     {"SumTotCfw", "Total Kilograms Clean", "%.2f"},
    {"SumPcs", "Number Bales: Pieces", "%.1f"},       {"AvCfw", "Avg. Clean Fleece Weight", "%.2f"},
    {"FlcstoPcs", "Fleeces : Pieces Ratio", "r"},      {"AveMicron", "Average Micron", "%.1f"},
    {"SumGross", "Gross Income", "m"},
};

// The seven costs: the field, its caption, its per-kilogram name, its third figure's name and caption
// and what that figure divides by ("%" the gross, as a percentage).
struct TCostRow {
    // Field is a column of the summary. PerKg and Third are only label names, since those two
    // figures are worked out in ShowFigures.
    const char* Field;
    const char* Caption;
    const char* PerKg;
    const char* Third;
    const char* ThirdCaption;
    // Either the name of a summary column, read when the figures are shown, or "%". Shearing costs
    // of 6000 with a tally of 1500 show 4 per head; a levy of 400 on a gross of 20000 shows 2.00.
    const char* Divisor;
};
const TCostRow CostRows[] = {
    {"SumShearing", " Shearing Costs", "ShearKg", "ShearHd", "per Head", "SumTally"},
    {"SumFreight", "Freight Costs", "freightKg", "FreightBale", "per Bale", "SumBales"},
    {"SumTests", " Wool Test Costs", "TestKg", "TestLot", "per Lot", "SumLots"},
    {"SumLevy", " Wool Levy", "LevyKg", "LevyPerc", "% of Gross", "%"},
    {"SumTax", " Wool Tax", "TaxKg", "TaxPerc", "% of Gross", "%"},
    {"SumBroker", "Brokerage", "BrokerKg", "BrokerPerc", "% of Gross", "%"},
    {"SumOther", "Other Costs", "OtherKg", "OtherPerc", "% of Gross", "%"},
};

} // namespace

// --- the pick form ------------------------------------------------------------------------------------------

bool PickShearingSummaries(bool show, int superSummaryID, std::vector<int>& chosen)
{
    const int client = CurrentClientID();
    // A shearing's summary without an ID is given one, so that it can be a member.
    {
        const auto missing = OpenQuery(QStringLiteral("SELECT ShearingID FROM LS_WoolSummaries WHERE (ClientID = :Client) AND (IsSuperSummary = False) AND "
                                                      "((SummaryID IS NULL) OR (SummaryID = 0))"),
                                       {{"Client", client}}, ooReRaise);
        // The shearings are gathered first and updated afterwards, so the table is not changed
        // while the query that picks rows by their missing ID is still being read.
        std::vector<int> shearings;
        for (missing->First(); !missing->Eof(); missing->Next())
            shearings.push_back(missing->FieldByName(QStringLiteral("ShearingID"))->AsInteger());
        // The update repeats the test for a missing ID, so a summary that has been given one in
        // the meantime keeps it. This step runs before the form is shown, and cancelling the form
        // does not undo it.
        for (int shearing : shearings)
            ExecuteSQL(QStringLiteral("UPDATE LS_WoolSummaries SET SummaryID = :Summary WHERE (ClientID = :Client) AND (ShearingID = :Shearing) AND "
                                      "(IsSuperSummary = False) AND ((SummaryID IS NULL) OR (SummaryID = 0))"),
                       {{"Summary", GetNextPrimaryID()}, {"Client", client}, {"Shearing", shearing}});
    }
    TWoolSummaryPick pick;
    // The inner join leaves out summaries without a shearing of the same client. Each item carries
    // its SummaryID as its object, which is how the selection is turned back into IDs below.
    const auto q = OpenQuery(QStringLiteral("SELECT S.[Name], S.ShearingID, W.SummaryID FROM LS_Shearings S INNER JOIN LS_WoolSummaries W ON "
                                            "(S.ShearingID = W.ShearingID) AND (S.ClientID = W.ClientID) WHERE (S.ClientID = :Client) AND "
                                            "(W.IsSuperSummary = False) ORDER BY S.StartDate"),
                             {{"Client", client}}, ooReRaise);
    for (q->First(); !q->Eof(); q->Next())
        pick.lbxItems->Items().AddObject(q->FieldByName(QStringLiteral("Name"))->AsString(),
                                         IntToObj(q->FieldByName(QStringLiteral("SummaryID"))->AsInteger()));
    const auto members = OpenQuery(QStringLiteral("SELECT SummaryID FROM LS_WoolSummariesToSuperSummaries WHERE (SuperSummaryID = :Super) AND (ClientID = "
                                                  ":Client)"),
                                   {{"Super", superSummaryID}, {"Client", client}}, ooReRaise);
    std::vector<int> current;
    for (members->First(); !members->Eof(); members->Next())
        current.push_back(members->FieldByName(QStringLiteral("SummaryID"))->AsInteger());
    // Sets every item, selected or not, by looking its ID up among the members. A super summary
    // without members starts with nothing selected.
    for (int i = 0; i < pick.lbxItems->Items().Count(); ++i)
        pick.lbxItems->SetSelected(i, std::find(current.begin(), current.end(), int(ObjToInt(pick.lbxItems->Items().Objects(i)))) != current.end());
    if (show && pick.ShowModal() != mrOk)
        return false;
    // Cleared only after the form was accepted, so IDs the caller passed in are not mixed with the
    // new ones.
    chosen.clear();
    for (int i = 0; i < pick.lbxItems->Items().Count(); ++i)
        if (pick.lbxItems->Selected(i))
            chosen.push_back(int(ObjToInt(pick.lbxItems->Items().Objects(i))));
    return true;
}

// Replaces the whole membership: summaries not in the list stop being members, and an empty list
// leaves none. Each entry becomes one row without a check for duplicates, so the caller passes
// each ID once. Errors go up to the caller.
void SetSuperSummaryMembers(int superSummaryID, const std::vector<int>& summaryIDs)
{
    TDatabase* db = CurrentDatabase();
    // The connection must be open before a transaction can be started on it.
    if (!db->Connected())
        db->Open();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    const int client = CurrentClientID();
    ExecuteSQL(QStringLiteral("DELETE FROM LS_WoolSummariesToSuperSummaries WHERE (SuperSummaryID = :Super) AND (ClientID = :Client)"),
               {{"Super", superSummaryID}, {"Client", client}});
    for (int summary : summaryIDs) {
        transaction.CheckOpen();
        ExecuteSQL(QStringLiteral("INSERT INTO LS_WoolSummariesToSuperSummaries (ClientID, SummaryID, SuperSummaryID) VALUES (:Client, :Summary, :Super)"),
                   {{"Client", client}, {"Summary", summary}, {"Super", superSummaryID}});
    }
    // Runs after the new links are written and before the commit, so that the links and the
    // figures that go with them are committed together.
    RecalculateSuperSummary(superSummaryID);
    transaction.Commit();
}

// --- the form -------------------------------------------------------------------------------------------------

TfmWoolSuperSummary::TfmWoolSuperSummary(TComponent* owner) : T_KeyForm(owner, QStringLiteral("fmWoolSuperSummary"))
{
    SetCaption(SuperCaption);
    SetHelpContext(2002);
    SetDialogLook(*this, 700, 470);
    lbSummaries = new TLabel(this, QStringLiteral("lbSummaries"), QStringLiteral("  &Wool Super Summaries:"));
    lbSummaries->SetBounds(8, 8, 200, 16);
    lbxSummaries = new TListBox(this, QStringLiteral("lbxSummaries"));
    lbxSummaries->SetBounds(8, 28, 200, 300);
    lbSummaries->SetFocusControl(lbxSummaries);
    stViewOnly = new TLabel(this, QStringLiteral("stViewOnly"), QStringLiteral(" View Mode Only "));
    stViewOnly->SetBounds(8, 336, 200, 16);
    btAdd = new TButton(this, QStringLiteral("btAdd"), QStringLiteral("&Add"));
    btAdd->SetBounds(8, 360, 96, 26);
    btAdd->SetHint(QStringLiteral("Add a new Wool Super Summary..."));
    btDelete = new TButton(this, QStringLiteral("btDelete"), QStringLiteral("&Delete"));
    btDelete->SetBounds(112, 360, 96, 26);
    btDelete->SetHint(QStringLiteral("Remove Wool Super Summary..."));
    btSelect = new TButton(this, QStringLiteral("btSelect"), QStringLiteral("&Select Shearings to include in Summary..."));
    btSelect->SetBounds(220, 400, 300, 26);
    btReports = new TButton(this, QStringLiteral("btReports"), QStringLiteral("&Reports"));
    btReports->SetBounds(8, 436, 96, 26);
    btOK = new TButton(this, QStringLiteral("btOK"), QStringLiteral("&OK"));
    btOK->SetBounds(596, 436, 96, 26);
    pcPages = new TPageControl(this, QStringLiteral("pcPages"));
    pcPages->SetBounds(220, 8, 472, 384);
    tsIncome = new TTabSheet(pcPages, QStringLiteral("tsIncome"), QStringLiteral("&Income"));
    tsExpenses = new TTabSheet(pcPages, QStringLiteral("tsExpenses"), QStringLiteral("E&xpenses"));
    int i = 0;
    for (const TShownValue& v : IncomeValues) {
        // Even entries go left and odd ones right: entry 5 lands in column 1 of row 2, entry 14 in
        // column 0 of row 7.
        AddValue(tsIncome, v.Field, v.Caption, i % 2, i / 2);
        ++i;
    }
    // The net figures are not in the table, because ShowFigures sets them on their own.
    AddValue(tsIncome, "NetKg", "Net per Kg", 0, 9);
    AddValue(tsIncome, "NetHd", "Net per Head", 1, 9);
    AddValue(tsIncome, "SumNet", "Net Income", 0, 10);
    int row = 0;
    // Each cost takes one line: its amount, the amount per kilogram and the third figure, all
    // right-aligned so that the numbers line up.
    for (const TCostRow& c : CostRows) {
        auto* caption = new TLabel(tsExpenses, QStringLiteral("lb") + QString::fromLatin1(c.Field), QString::number(row + 1) + QLatin1Char(' ') + QString::fromLatin1(c.Caption));
        caption->SetBounds(6, 10 + row * 26, 130, 16);
        // Three columns of values, then the third's unit, within the page.
        for (const auto& [name, x] : {std::pair{c.Field, 140}, std::pair{c.PerKg, 228}, std::pair{c.Third, 316}}) {
            auto* value = new TLabel(tsExpenses, QStringLiteral("va") + QString::fromLatin1(name));
            value->SetBounds(x, 10 + row * 26, 84, 16);
            value->SetAlignment(taRightJustify);
            Values.insert(QString::fromLatin1(name), value);
        }
        (new TLabel(tsExpenses, QStringLiteral("lbThird") + QString::fromLatin1(c.Field), QString::fromLatin1(c.ThirdCaption)))->SetBounds(406, 10 + row * 26, 30, 16);
        ++row;
    }
    // After the loop row is 7, one past the last cost, so the totals follow directly below and
    // move down when a cost is added.
    auto* totals = new TLabel(tsExpenses, QStringLiteral("lbTotCost"), QStringLiteral("Total Costs"));
    totals->SetBounds(6, 10 + row * 26, 130, 16);
    for (const auto& [name, x] : {std::pair{"TotCost", 140}, std::pair{"TotCostKg", 228}, std::pair{"TotCostPerc", 316}}) {
        auto* value = new TLabel(tsExpenses, QStringLiteral("va") + QString::fromLatin1(name));
        value->SetBounds(x, 10 + row * 26, 84, 16);
        value->SetAlignment(taRightJustify);
        Values.insert(QString::fromLatin1(name), value);
    }
    (new TLabel(tsExpenses, QStringLiteral("lbPercNote"), QStringLiteral("Please note: Percentage values are calculated based on your Gross Income amount.")))
        ->SetBounds(6, 40 + row * 26, 450, 16);

    lbxSummaries->OnClick = [this](TObject*) { ListClick(); };
    btAdd->OnClick = [this](TObject*) { AddClick(); };
    btDelete->OnClick = [this](TObject*) { DeleteClick(); };
    btSelect->OnClick = [this](TObject*) { SelectClick(); };
    // The wool reports selector belongs to the wool records, which are not built yet.
    btReports->OnClick = [](TObject*) { ShowWoolReports(); };
    btOK->OnClick = [this](TObject*) { SetModalResult(mrOk); };
    // Must be set before FillList, which ends in EnableControls and reads it. The labels in Values
    // must exist by then too, as FillList also shows the first summary's figures.
    FViewOnly = !LivestockEditAllowed;
    stViewOnly->SetVisible(FViewOnly);
    pcPages->SetActivePage(tsIncome);
    FillList();
    DoCreate();
}

// Places a caption with its value beside it and registers the value under the field name, where
// ShowFigures looks it up. Columns are 232 apart and rows 28, so column 1, row 2 has its caption
// at 238, 66 and its value at 382, 66.
TLabel* TfmWoolSuperSummary::AddValue(TTabSheet* page, const char* field, const char* caption, int column, int row)
{
    const int x = 6 + column * 232, y = 10 + row * 28;
    (new TLabel(page, QStringLiteral("lb") + QString::fromLatin1(field), QString::fromLatin1(caption)))->SetBounds(x, y, 140, 16);
    auto* value = new TLabel(page, QStringLiteral("va") + QString::fromLatin1(field));
    value->SetBounds(x + 144, y, 80, 16);
    value->SetAlignment(taRightJustify);
    Values.insert(QString::fromLatin1(field), value);
    return value;
}

// Reads the list again and selects the item named by choose, without regard to case. With no match
// the first item is selected, or none (-1) when the list is empty.
void TfmWoolSuperSummary::FillList(const QString& choose)
{
    lbxSummaries->Items().Clear();
    const auto q = OpenQuery(QStringLiteral("SELECT SummaryName, SummaryID FROM LS_WoolSummaries WHERE (ClientID = :Client) AND (IsSuperSummary = True) "
                                            "ORDER BY SummaryName"),
                             {{"Client", CurrentClientID()}}, ooReRaise);
    for (q->First(); !q->Eof(); q->Next())
        lbxSummaries->Items().AddObject(q->FieldByName(QStringLiteral("SummaryName"))->AsString(),
                                        IntToObj(q->FieldByName(QStringLiteral("SummaryID"))->AsInteger()));
    int index = lbxSummaries->Items().Count() > 0 ? 0 : -1;
    for (int i = 0; i < lbxSummaries->Items().Count(); ++i)
        if (!choose.isEmpty() && lbxSummaries->Items()[i].compare(choose, Qt::CaseInsensitive) == 0)
            index = i;
    lbxSummaries->SetItemIndex(index);
    // Called directly, so that FSummaryID, the figures and the buttons follow the new selection,
    // also when the list has become empty.
    ListClick();
}

// The one place where FSummaryID is set. 0 stands for no summary, and the other methods test for
// it before they touch the database.
void TfmWoolSuperSummary::ListClick()
{
    const int index = lbxSummaries->ItemIndex();
    FSummaryID = index >= 0 ? int(ObjToInt(lbxSummaries->Items().Objects(index))) : 0;
    ShowFigures();
    EnableControls();
}

// In view mode adding, deleting, selecting shearings and the list itself are all disabled; Reports
// and OK are not touched. Delete and Select also need a chosen summary with an ID.
void TfmWoolSuperSummary::EnableControls()
{
    const bool any = lbxSummaries->Items().Count() > 0;
    lbxSummaries->SetEnabled(any && !FViewOnly);
    btAdd->SetEnabled(!FViewOnly);
    btDelete->SetEnabled(any && FSummaryID != 0 && !FViewOnly);
    btSelect->SetEnabled(any && FSummaryID != 0 && !FViewOnly);
}

void TfmWoolSuperSummary::ShowFigures()
{
    // All labels are blanked first, so that without a summary, or when its row is gone, no figures
    // of the previous one stay on the pages.
    for (TLabel* label : std::as_const(Values))
        label->SetCaption(QString());
    if (FSummaryID == 0)
        return;
    const auto q = OpenQuery(QStringLiteral("SELECT * FROM LS_WoolSummaries WHERE (SummaryID = :Summary) AND (ClientID = :Client) AND (IsSuperSummary = True)"),
                             {{"Summary", FSummaryID}, {"Client", CurrentClientID()}}, ooReRaise);
    if (q->IsEmpty())
        return;
    std::map<QString, double> v;
    // A column that is missing or null counts as 0, so a super summary that has just been added
    // shows zeros.
    auto field = [&](const char* name) {
        TField* f = q->FindField(QString::fromLatin1(name));
        return f && !f->IsNull() ? f->AsFloat() : 0.0;
    };
    for (const TShownValue& s : IncomeValues)
        v[QString::fromLatin1(s.Field)] = field(s.Field);
    double costs = 0;
    for (const TCostRow& c : CostRows)
        costs += v[QString::fromLatin1(c.Field)] = field(c.Field);
    // Net income is the stored SumNet, not gross less the costs added up above.
    const double gfw = v[QStringLiteral("SumTotGfw")], gross = v[QStringLiteral("SumGross")], net = field("SumNet");
    auto money = [](double x) { return Format(QStringLiteral("%m "), {x}); };
    for (const TShownValue& s : IncomeValues) {
        const QString name = QString::fromLatin1(s.Field);
        const QString format = QString::fromLatin1(s.Format);
        QString text;
        if (format == QLatin1String("m"))
            text = money(v[name]);
        else if (format == QLatin1String("r"))
            text = Format(QStringLiteral("%.0f : 1"), {SummaryDiv(v[QStringLiteral("SumFlcs")], v[QStringLiteral("SumPcs")])});
        else
            text = Format(format, {v[name]});
        // The name must have been registered by AddValue or the constructor, since the label found
        // is used without a test.
        Values[name]->SetCaption(text);
    }
    Values[QStringLiteral("SumNet")]->SetCaption(money(net));
    Values[QStringLiteral("NetKg")]->SetCaption(money(SummaryDiv(net, gfw)));
    Values[QStringLiteral("NetHd")]->SetCaption(money(SummaryDiv(net, v[QStringLiteral("SumTally")])));
    // With 4000 kg greasy and a gross of 20000, brokerage of 500 gives 0.125 per kilogram before
    // money formatting and 2.50 as its percentage.
    for (const TCostRow& c : CostRows) {
        const double cost = v[QString::fromLatin1(c.Field)];
        Values[QString::fromLatin1(c.Field)]->SetCaption(money(cost));
        Values[QString::fromLatin1(c.PerKg)]->SetCaption(money(SummaryDiv(cost, gfw)));
        const bool percent = QLatin1String(c.Divisor) == QLatin1String("%");
        // The percentage divides by the gross; otherwise Divisor names the column to divide by.
        // Either way a zero divisor gives 0.
        const double third = percent ? SummaryDiv(cost, gross) * 100 : SummaryDiv(cost, field(c.Divisor));
        Values[QString::fromLatin1(c.Third)]->SetCaption(percent ? FormatFloat(QStringLiteral("#######0.00"), third) : money(third));
    }
    Values[QStringLiteral("TotCost")]->SetCaption(money(costs));
    Values[QStringLiteral("TotCostKg")]->SetCaption(money(SummaryDiv(costs, gfw)));
    Values[QStringLiteral("TotCostPerc")]->SetCaption(FormatFloat(QStringLiteral("#######0.00"), SummaryDiv(costs, gross) * 100));
}

// Adds an empty super summary and goes straight on to choosing its shearings. Cancelling that
// choice keeps the new summary, without members.
void TfmWoolSuperSummary::AddClick()
{
    QString name;
    if (!InputTextLimited(QStringLiteral("Please enter a Summary Name"), name, 40))
        return;
    name = name.trimmed();
    if (name.isEmpty())
        return;
    // Names are compared without regard to case, as either engine may compare them.
    const auto names = OpenQuery(QStringLiteral("SELECT SummaryName FROM LS_WoolSummaries WHERE (ClientID = :Client) AND (SummaryName IS NOT NULL)"),
                                 {{"Client", CurrentClientID()}}, ooReRaise);
    for (names->First(); !names->Eof(); names->Next())
        if (names->FieldByName(QStringLiteral("SummaryName"))->AsString().trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            ShowInfoMessage(SuperCaption, QStringLiteral("Please Note"),
                            QStringLiteral("Super Summary...\n\n%1\n\n... already exists, please select another name.").arg(name));
            return;
        }
    try {
        // ShearingID is filled as well, with a fresh ID of its own, although the row belongs to no
        // single shearing.
        const int id = GetNextPrimaryID();
        ExecuteSQL(QStringLiteral("INSERT INTO LS_WoolSummaries (ClientID, SummaryID, ShearingID, SummaryName, IsSuperSummary) VALUES (:Client, :Summary, "
                                  ":Shearing, :Name, True)"),
                   {{"Client", CurrentClientID()}, {"Summary", id}, {"Shearing", GetNextPrimaryID()}, {"Name", name}});
        // Selects the new item by its name, which sets FSummaryID to it; the SelectClick below
        // depends on that.
        FillList(name);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Add New Wool Super Summary"));
        return;
    }
    SelectClick();
}

// Needs a chosen summary and a plain Yes; No and Cancel both leave it alone. The shearings' own
// summaries are kept, and only their links to this one are removed.
void TfmWoolSuperSummary::DeleteClick()
{
    const int index = lbxSummaries->ItemIndex();
    if (index < 0 || FSummaryID == 0)
        return;
    const QString name = lbxSummaries->Items()[index];
    if (AskYesNoCancel(SuperCaption, QStringLiteral("Confirmation"), QStringLiteral("Do you wish to remove this Summary ...?\n\n%1").arg(name)) != mrYes)
        return;
    try {
        TDatabase* db = CurrentDatabase();
        if (!db->Connected())
            db->Open();
        TTransactionScope transaction(db, StartWriteTransaction(db));
        const TSQLParams p{{"Super", FSummaryID}, {"Client", CurrentClientID()}};
        // Links first, then the summary, in one transaction, so a committed delete leaves no links
        // to a summary that is gone. The test of IsSuperSummary in the second statement keeps a
        // shearing's summary from being deleted through this form.
        ExecuteSQL(QStringLiteral("DELETE FROM LS_WoolSummariesToSuperSummaries WHERE (SuperSummaryID = :Super) AND (ClientID = :Client)"), p);
        transaction.CheckOpen();
        ExecuteSQL(QStringLiteral("DELETE FROM LS_WoolSummaries WHERE (SummaryID = :Super) AND (ClientID = :Client) AND (IsSuperSummary = True)"), p);
        transaction.Commit();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Remove Wool Super Summary"));
    }
    // Runs after an error too, so the list shows what is really in the database. The selection
    // goes back to the first item.
    FillList();
}

// Cancelling leaves the members and the shown figures as they are. OK with nothing selected is
// accepted and removes all members.
void TfmWoolSuperSummary::SelectClick()
{
    if (FSummaryID == 0)
        return;
    try {
        std::vector<int> chosen;
        if (!PickShearingSummaries(true, FSummaryID, chosen))
            return;
        SetSuperSummaryMembers(FSummaryID, chosen);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Get Super Summary figures"));
    }
    // Reached after an error as well, so the pages show the stored figures whether or not the
    // change went through.
    ShowFigures();
}

// The form lives on the stack, so it is destroyed when the dialog closes. Its modal result is not
// needed, because each change is stored as it is made.
void ShowWoolSuperSummaries()
{
    TfmWoolSuperSummary form;
    form.ShowModal();
}
