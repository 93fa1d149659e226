#include "ChemDB/ChemDBReports.h"

#include "ChemDB/ChemDBMessage.h"
#include "ChemDB/ChemDBPreview.h"
#include "ChemDB/ChemDBRoutines.h"
#include "Shared/Common/ChemDBGlobal.h"
#include "Shared/Common/ChemDBLink.h"
#include "Shared/Common/dbChemDB.h"
#include "Shared/Shell/BaseForms.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Report/ReportDataSet.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QScopeGuard>
#include <array>

namespace ChemDB {

namespace {

const QString NoRecordsMessage =
    QStringLiteral("There are no records for this report using your selected Report options.\n\nPlease adjust your Report options and try again.");

// A numeric option's three digits; an unreadable value gives the default.
int NumberOption(QString& text, QChar letter, int defaultValue, bool& found)
{
    const QString key = QStringLiteral(";%1=").arg(letter);
    const int at = text.indexOf(key, 0, Qt::CaseInsensitive);
    found = at >= 0;
    if (!found)
        return defaultValue;
    const QString value = text.mid(at + 3, 3);
    text.remove(at, 6);
    bool ok = false;
    const int n = value.toInt(&ok);
    return ok && n >= 0 ? n : defaultValue;
}

// A one-letter option; empty when absent.
QString LetterOption(QString& text, QChar letter)
{
    const QString key = QStringLiteral(";%1=").arg(letter);
    const int at = text.indexOf(key, 0, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    const QString value = text.mid(at + 3, 1);
    text.remove(at, 4);
    return value.isEmpty() ? QStringLiteral(" ") : value;
}

bool IsOn(const QString& letter, bool defaultValue)
{
    if (letter.isEmpty())
        return defaultValue;
    return letter.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0 || letter.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0;
}

// One kind's listing: the stored view, the column headers, the data fields, the fields the three
// lists filter and the gap between columns.
struct TKindLayout {
    const char* View;
    QStringList Headers;
    QStringList Fields;
    const char* Filter[3];
    int Gap;
};

const QStringList RateHeaders = {"Mix Rate Low / 100L;W=065;H=030;J=R;R=T", "Mix Rate High / 100L;W=065;H=030;J=R;R=T",
                                 "Appl. Rate Low / Ha;W=065;H=030;J=R;R=T", "Appl. Rate High / Ha;W=065;H=000;J=R;R=T;S=T"};
const QStringList RateFields = {"LOW_MIX;W=065;J=R", "HI_MIX;W=065;J=R", "LOW_APP;W=065;J=R", "HI_APP;W=065;J=R"};
const QStringList ProductHeaders = {"Product;W=120", "Brand;W=120", "WHP;W=060;J=R", "Schedule;W=060;J=R", "Actives;W=110", "Action;W=180"};
const QStringList ProductFields = {"Product;W=120", "Brand;W=120", "WHP;W=060;J=R", "Schedule;W=060;J=R", "CONSTITUEN;W=110", "Action;W=180;R=T;S=T"};
const QString MRLHeader = QStringLiteral("MRL ") + rsmgPerkg + QStringLiteral(";W=070;J=R");

const TKindLayout& Layout(int kind)
{
    static const TKindLayout layouts[] = {
        {"rptTargetsByActives",
         {"Pest Name;W=120", "Active;W=100", "Group Name;W=145", "Product;W=100", "Action;W=170", "State;W=050"},
         {"PestName;W=120", "CONSTITUEN;W=100", "GroupName;W=145", "Product;W=100", "Action;W=170;R=T;S=T", "State;W=050"},
         {"PestName", "State_Name", "Product"},
         10},
        {"rptTargetsByProducts",
         QStringList{"Pest Name;W=120", "State;W=050", "Product;W=100"} + RateHeaders + QStringList{"Units;W=050"},
         QStringList{"PestName;W=120", "State;W=050", "Product;W=100"} + RateFields + QStringList{"Unit;W=050"},
         {"PestName", "State_Name", "Product"},
         10},
        {"rptProductsByTargets",
         QStringList{"Product;W=100", "State;W=050", "Pest Name;W=120"} + RateHeaders + QStringList{"Units;W=050"},
         QStringList{"Product;W=100", "State;W=050", "PestName;W=120"} + RateFields + QStringList{"Unit;W=050"},
         {"Product", "PestName", "State_Name"},
         10},
        {"rptChemicalGroups",
         {"Group Name;W=145", "Actives;W=110", "LD50;W=075;J=R", "Action;W=180", "Product;W=120"},
         {"GroupName;W=145", "CONSTITUEN;W=110", "LD50;W=075;J=R", "Action;W=180;R=T;S=T", "Product;W=120"},
         {"GroupName", "Constituen", "Product"},
         20},
        {"rptActiveIngredients",
         {"Actives;W=110", "Group Name;W=145", "Action;W=180", "Product;W=120"},
         {"CONSTITUEN;W=110", "GroupName;W=145", "Action;W=180;R=T;S=T", "Product;W=120"},
         {"Constituen", "GroupName", "Product"},
         20},
        {"rptAllRegisteredProducts", ProductHeaders, ProductFields, {"Product", "Constituen", "HazardLevel"}, 10},
        {"rptAllBrands",
         {"Brand;W=120", "Product;W=120", "Uses;W=100", "WHP;W=060;J=R", "Actives;W=110"},
         {"Brand;W=120", "Product;W=120", "Uses;W=100", "WHP;W=060;J=R", "CONSTITUEN;W=110"},
         {"Brand", "Product", "Constituen"},
         20},
        {"rptModesOfAction", {}, {"GroupName;W=145;L=160"}, {"Descript", "GroupName", ""}, 10},
        {"rptAllUnRegisteredProducts", ProductHeaders, ProductFields, {"Product", "Constituen", "HazardLevel"}, 10},
        {"rptMRLByCountry",
         {"Destination / Standard;W=130", "Active;W=120", MRLHeader},
         {"Country;W=130", "CONSTITUEN;W=120", "MRL;W=070;J=R"},
         {"Country", "Constituen", ""},
         20},
        {"rptMRLByActive",
         {"Active;W=120", "Group Name;W=145", "Destination / Standard;W=130", MRLHeader},
         {"CONSTITUEN;W=120", "GroupName;W=145", "Country;W=130", "MRL;W=070;J=R"},
         {"Constituen", "Country", ""},
         20},
        {"rptMRLNotesPerActive",
         {"Destination / Standard;W=130", "Active;W=120", "Note;W=400"},
         {"Country;W=130", "CONSTITUEN;W=120", "Note_Desc;W=400;R=T;S=T"},
         {"Country", "Constituen", ""},
         20},
        {"rptMRLCountryNotes", {"Destination / Standard;W=130", "Note;W=550"}, {"Country;W=130", "Note_Desc;W=550;R=T;S=T"}, {"Country", "", ""}, 20},
    };
    return layouts[kind];
}

// Whether the row stands one list's picks (a row without the field is not refused by it).
bool PairAccepts(TDataSet* dataSet, const QString& fieldName, const TListBox* list)
{
    if (fieldName.isEmpty() || !list)
        return true;
    const int count = list->Count();
    if (count == 0)
        return false;
    const int selected = list->SelCount();
    if (selected == 0 || selected == count)
        return true;
    TField* field = dataSet->FindField(fieldName);
    if (!field)
        return true;
    const QString text = field->AsString();
    for (int i = 0; i < count; ++i)
        if (list->Items()[i].compare(text, Qt::CaseInsensitive) == 0 && list->Selected(i))
            return true;
    return false;
}

} // namespace

QString ExtractPropertyValues(const QString& spec, TColumnOptions& o)
{
    QString text = spec;
    o = TColumnOptions();
    bool found = false;
    const int left = NumberOption(text, QLatin1Char('L'), 5, found);
    o.Left = found ? left : -1;
    o.Top = NumberOption(text, QLatin1Char('T'), 2, found);
    o.Width = NumberOption(text, QLatin1Char('W'), 120, found);
    o.Height = NumberOption(text, QLatin1Char('H'), 15, found);
    o.AutoSize = IsOn(LetterOption(text, QLatin1Char('A')), false);
    o.WordWrap = IsOn(LetterOption(text, QLatin1Char('R')), false);
    o.Transparent = IsOn(LetterOption(text, QLatin1Char('P')), true);
    o.AutoStretch = IsOn(LetterOption(text, QLatin1Char('S')), false);
    const QString j = LetterOption(text, QLatin1Char('J')).toUpper();
    o.Justification = j == QLatin1String("R") ? taRightJustify : j == QLatin1String("C") ? taCenter : taLeftJustify;
    return text;
}

QString CleanReportTitle(const QString& caption)
{
    QString title = caption;
    title.remove(QLatin1Char('.'));
    title.replace(QLatin1String("&&"), QLatin1String("and"));
    title.remove(QLatin1Char('&'));
    return title;
}

TChemDBReport::TChemDBReport(const QString& title, int reportType, TListBox* list1, TListBox* list2, TListBox* list3)
    : FTitle(title)
    , FReportType(reportType)
    , FFilterList1(list1)
    , FFilterList2(list2)
    , FFilterList3(list3)
{
    FCaption = QStringLiteral("%1 Report").arg(title);
    QR.ReportTitle = FCaption;
    QR.Page.PaperSize = qrpA4;
    QR.Page.Orientation = poPortrait;
    QR.Options.FirstPageHeader = true;
    QR.Options.LastPageFooter = true;
    QR.Font.Size = 8;
    Qry = new TkxQuery;
    Qry->SetName(QStringLiteral("Qry"));
    Qry->SetDatabaseName(gDatabaseName);
    Qry->SetOnFilterRecord([this](TDataSet* ds, bool& accept) { accept = QryFilterRecord(ds); });
}

TChemDBReport::~TChemDBReport()
{
    CloseTb(Qry);
    delete Qry;
}

template <class T>
void TChemDBReport::Place(T* e, const TColumnOptions& o, int& position)
{
    if (o.Left >= 0)
        position = o.Left;
    e->Left = position;
    e->Top = o.Top;
    e->Width = o.Width;
    e->Height = o.Height;
    e->AutoSize = o.AutoSize;
    e->WordWrap = o.WordWrap;
    e->AutoStretch = o.AutoStretch;
    e->Alignment = o.Justification;
    e->Transparent = o.Transparent;
    position += o.Width + FColumnGap;
}

void TChemDBReport::CreateQRLabels(TQRBand* band, const QStringList& specs)
{
    int position = 5;
    for (const QString& spec : specs) {
        TColumnOptions o;
        const QString caption = ExtractPropertyValues(spec, o);
        TQRLabel* label = band->AddLabel(QStringLiteral("QRLabel%1").arg(++FElementNo), QString(), 0);
        label->Caption = caption;
        Place(label, o, position);
    }
}

void TChemDBReport::CreateQRDBTextControls(TQRBand* band, const QStringList& specs)
{
    int position = 5;
    for (const QString& spec : specs) {
        TColumnOptions o;
        const QString field = ExtractPropertyValues(spec, o);
        TQRDBText* text = band->AddDBText(QStringLiteral("QRDBText%1").arg(++FElementNo), field, 0);
        Place(text, o, position);
    }
}

bool TChemDBReport::Build()
{
    if (FReportType < 0 || FReportType > crkLastKind)
        return false;
    const TKindLayout& k = Layout(FReportType);
    FColumnGap = k.Gap;
    FFilterField1 = QLatin1String(k.Filter[0]);
    FFilterField2 = QLatin1String(k.Filter[1]);
    FFilterField3 = QLatin1String(k.Filter[2]);

    TQRBand* title = QR.AddBand(rbTitle, QStringLiteral("TitleBand"));
    title->Height = 30;
    TQRLabel* qrTitle = title->AddLabel(QStringLiteral("QRTitle"), FCaption, 5);
    qrTitle->Font().Size = 12;
    qrTitle->Font().Bold = true;
    qrTitle->SetCaption(FCaption);

    TQRBand* pageHeader = QR.AddBand(rbPageHeader, QStringLiteral("PageHeader"));
    pageHeader->Height = 18;
    auto* page2 = pageHeader->Add<TQRSysData>(QStringLiteral("Page2"));
    page2->Data = qrsPageNumber;
    page2->Text = QStringLiteral("Page ");
    page2->Width = 60;
    page2->AutoSize = false;
    page2->Alignment = taRightJustify;
    page2->Left = pageHeader->Width() - page2->Width;

    TQRBand* colHead = nullptr;
    if (!k.Headers.isEmpty()) {
        colHead = QR.AddBand(rbColumnHeader, QStringLiteral("ColHead"));
        colHead->Frame.DrawBottom = true;
        int tallest = 15;
        for (const QString& h : k.Headers) {
            TColumnOptions o;
            ExtractPropertyValues(h, o);
            tallest = std::max(tallest, o.Height);
        }
        colHead->Height = tallest + 6;
        CreateQRLabels(colHead, k.Headers);
        colHead->Font().Bold = true;
    }
    if (FReportType == crkModesOfAction) {
        TQRGroup* group = QR.AddGroup(QStringLiteral("QRGroup1"), QStringLiteral("Descript"));
        group->Frame.DrawTop = true;
        group->Height = 20;
        CreateQRLabels(group, {QStringLiteral("Mode :;W=080")});
        CreateQRDBTextControls(group, {QStringLiteral("Descript;W=150;L=080;A=T")});
        TQRChildBand* child = group->ChildBand();
        child->Height = 18;
        CreateQRLabels(child, {QStringLiteral("Information :;W=080")});
        CreateQRDBTextControls(child, {QStringLiteral("Info;W=350;L=080;R=T;S=T")});
    }
    TQRBand* details = QR.AddBand(rbDetail, QStringLiteral("Details"));
    details->Height = 18;
    CreateQRDBTextControls(details, k.Fields);
    details->BeforePrint = [this](TQRBand* band, bool&) { DetailsBeforePrint(band); };
    details->AfterPrint = [this](TQRBand*, bool) { DetailsAfterPrint(); };

    TQRBand* footer = QR.AddBand(rbPageFooter, QStringLiteral("PageFooter"));
    footer->Height = 18;
    auto* when = footer->Add<TQRSysData>(QStringLiteral("QRSysData1"));
    when->Data = qrsDateTime;
    when->Left = 5;
    TQRLabel* advert = footer->AddLabel(QStringLiteral("Advert"), QString(), 0);
    advert->SetCaption(QStringLiteral("%1 Report").arg(Application->Title()));
    advert->Left = footer->Width() - advert->Width;

    Qry->SetSQLText(QStringLiteral("Select * from ") + QLatin1String(k.View));
    return true;
}

bool TChemDBReport::OpenQuery()
{
    Qry->SetFiltered(true);
    if (!OpenTb(Qry))
        return false;
    FPreviousValues.assign(Qry->FieldCount(), QString());
    SetReportDataSet(QR, Qry);
    return true;
}

bool TChemDBReport::QryFilterRecord(TDataSet* dataSet) const
{
    return PairAccepts(dataSet, FFilterField1, FFilterList1) && PairAccepts(dataSet, FFilterField2, FFilterList2) &&
           PairAccepts(dataSet, FFilterField3, FFilterList3);
}

void TChemDBReport::DetailsBeforePrint(TQRBand* band)
{
    bool printing = !FSuppressRepeats;
    const int fields = Qry->FieldCount();
    for (int i = 0; i < fields; ++i) {
        TField* field = Qry->Fields()[i];
        const QString text = field->AsString();
        for (int e = 0; e < band->ElementCount(); ++e) {
            auto* dbText = dynamic_cast<TQRDBText*>(band->Element(e));
            if (!dbText || dbText->DataField.compare(field->FieldName(), Qt::CaseInsensitive) != 0)
                continue;
            if (!printing && (i >= int(FPreviousValues.size()) || FPreviousValues[i] != text))
                printing = true;
            dbText->Enabled = printing;
        }
    }
}

void TChemDBReport::DetailsAfterPrint()
{
    const int fields = Qry->FieldCount();
    FPreviousValues.resize(fields);
    for (int i = 0; i < fields; ++i)
        FPreviousValues[i] = Qry->Fields()[i]->AsString();
}

void DoChemDBReport(const QString& title, int reportType, TListBox* list1, TListBox* list2, TListBox* list3)
{
    std::unique_ptr<TChemDBReport> report;
    try {
        report = std::make_unique<TChemDBReport>(title, reportType, list1, list2, list3);
        PushCursorWait();
        const auto pop = qScopeGuard([] { PopCursorWait(); });
        if (!report->Build())
            return;
        if (!report->OpenQuery())
            return;
        if (report->Qry->IsEmpty()) {
            ForceDefaultCursor();
            ShowChemDBMessageBox(Application->Title(), rsChemDB_PleaseNote, NoRecordsMessage, pminfo, pmCenter);
            return;
        }
        ForceDefaultCursor();
        ShowChemDBPreview(report->QR);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ForceDefaultCursor();
        ShowChemDBMessageBox(Application->Title(), rsChemDB_Error,
                             (report ? report->Caption() : title) + QStringLiteral("\n\n") + QString::fromUtf8(e.what()), pmError, pmCenter);
    }
}

// --- The report options dialog ------------------------------------------------------------------------

TfmReportSel::TfmReportSel(TComponent* owner) : TForm(owner, QStringLiteral("fmReportSel"))
{
    SetCaption(QStringLiteral("Report Options"));
    SetDialogLook(*this, 620, 420);
    SetPosition(poOwnerFormCenter);
    pnlTitle = new TPanel(this, QStringLiteral("pnlTitle"));
    pnlTitle->SetBounds(10, 10, 600, 30);
    pnlLists = new TPanel(this, QStringLiteral("pnlLists"));
    pnlLists->SetBounds(10, 48, 600, 326);
    TLabel** labels[] = {&Label1, &Label2, &Label3};
    TListBox** lists[] = {&lb1, &lb2, &lb3};
    const char* words[] = {"Select All", "Select None", "Invert"};
    for (int l = 0; l < 3; ++l) {
        const int left = 10 + l * 196;
        *labels[l] = new TLabel(pnlLists, QStringLiteral("Label%1").arg(l + 1));
        (*labels[l])->SetBounds(left, 6, 180, 15);
        *lists[l] = new TListBox(pnlLists, QStringLiteral("lb%1").arg(l + 1));
        (*lists[l])->SetBounds(left, 24, 186, 200);
        (*lists[l])->SetMultiSelect(true);
        (*labels[l])->SetFocusControl(*lists[l]);
        for (int b = 0; b < 3; ++b) {
            auto* btn = new TButton(pnlLists, QStringLiteral("btnSel%1_%2").arg(l + 1).arg(b + 1), QLatin1String(words[b]));
            btn->SetBounds(left + b * 63, 228, 60, 23);
            btn->SetTag(l * 3 + b);
            btn->OnClick = [this](TObject* s) { btnSelAll1Click(s); };
            SelButtons[l * 3 + b] = btn;
        }
    }
    memInfo = new TMemo(pnlLists, QStringLiteral("memInfo"));
    memInfo->SetBounds(10, 258, 578, 62);
    memInfo->SetReadOnly(true);
    memInfo->SetText(QStringList{QString(), QStringLiteral(" Select which items you wish to appear in the"), QStringLiteral(" report."), QString(),
                                 QStringLiteral(" You do not have to select all items in a list to"),
                                 QStringLiteral(" include them in the report. If no items in a list"), QStringLiteral(" are selected, then all items will be included.")}
                         .join(QLatin1Char('\n')));
    btnOk = new TButton(this, QStringLiteral("btnOk"), QStringLiteral("Generate &Report"));
    btnOk->SetBounds(400, 384, 120, 25);
    btnOk->SetDefault(true);
    btnOk->OnClick = [this](TObject*) { btnOkClick(); };
    btnClose = new TButton(this, QStringLiteral("btnClose"), QStringLiteral("&Close"));
    btnClose->SetBounds(530, 384, 80, 25);
    btnClose->SetCancel(true);
    btnClose->SetModalResult(mrCancel);
    DoCreate();
}

void TfmReportSel::Prepare(const QString& caption, int reportType)
{
    FReportType = reportType;
    FTitle = CleanReportTitle(caption);
    pnlTitle->SetCaption(QStringLiteral("\"%1\" Report").arg(FTitle));
    using TFill = void (*)(QObject*);
    struct TListSpec {
        TFill Fill;
        const char* Word;
    };
    const TListSpec pests{FillPests, "Target"}, states{FillStates, "State"}, products{FillRegisteredProducts, "Product"},
        groups{FillGroups, "Group"}, actives{FillActives, "Active"}, hazards{FillHazardLevels, "Hazard"}, brands{FillBrands, "Brand"},
        modes{FillGroupModes, "Mode"}, unregistered{FillUnRegisteredProducts, "Product"}, countries{FillCountries, "Country"}, none{nullptr, ""};
    std::array<TListSpec, 3> specs;
    switch (reportType) {
    case crkProductUses: specs = {products, pests, states}; break;
    case crkChemicalGroups: specs = {groups, actives, products}; break;
    case crkActiveIngredients: specs = {actives, groups, products}; break;
    case crkRegisteredProducts: specs = {products, actives, hazards}; break;
    case crkBrands: specs = {brands, products, actives}; break;
    case crkModesOfAction: specs = {modes, groups, none}; break;
    case crkUnregisteredProducts: specs = {unregistered, actives, hazards}; break;
    case crkMRLByCountry: specs = {countries, actives, none}; break;
    case crkMRLByActive: specs = {actives, countries, none}; break;
    case crkMRLActiveNotes: specs = {countries, actives, none}; break;
    case crkMRLCountryNotes: specs = {countries, none, none}; break;
    default: specs = {pests, states, products}; break;
    }
    TListBox* lists[] = {lb1, lb2, lb3};
    TLabel* labels[] = {Label1, Label2, Label3};
    for (int i = 0; i < 3; ++i)
        if (specs[i].Fill) {
            specs[i].Fill(lists[i]);
            labels[i]->SetCaption(SetLabel(QLatin1String(specs[i].Word)));
        }
    if (!specs[1].Fill)
        SwitchToOneListForm();
    else if (!specs[2].Fill)
        SwitchToTwoListForm();
    bool enabled = true;
    for (TListBox* l : lists)
        if (l->isVisibleTo(this) && l->Count() == 0)
            enabled = false;
    btnOk->SetEnabled(enabled);
}

void TfmReportSel::SwitchToTwoListForm()
{
    lb3->SetVisible(false);
    Label3->SetVisible(false);
    for (int b = 6; b < 9; ++b)
        SelButtons[b]->SetVisible(false);
    memInfo->SetVisible(false);
    const int bottom = lb3->Top() + lb3->Height() + memInfo->Top() + memInfo->Height() - SelButtons[6]->Top() - SelButtons[6]->Height() - 4;
    for (TListBox* l : {lb1, lb2})
        l->SetHeight(bottom - l->Top());
    for (int b = 0; b < 6; ++b)
        SelButtons[b]->SetTop(lb1->Top() + lb1->Height() + 4);
}

void TfmReportSel::SwitchToOneListForm()
{
    SwitchToTwoListForm();
    lb2->SetVisible(false);
    Label2->SetVisible(false);
    for (int b = 3; b < 6; ++b)
        SelButtons[b]->SetVisible(false);
    const int narrower = pnlLists->Width() - (Label2->Left() - 10);
    pnlLists->SetWidth(pnlLists->Width() - narrower);
    pnlTitle->SetWidth(pnlLists->Width());
    // The dialog keeps room for its two buttons side by side.
    SetClientWidth(std::max(ClientWidth() - narrower, btnOk->Width() + btnClose->Width() + 30));
    btnClose->SetLeft(ClientWidth() - 10 - btnClose->Width());
    btnOk->SetLeft(btnClose->Left() - 10 - btnOk->Width());
}

void TfmReportSel::btnSelAll1Click(TObject* sender)
{
    const int tag = dynamic_cast<TComponent*>(sender)->Tag();
    TListBox* list = tag < 3 ? lb1 : tag < 6 ? lb2 : lb3;
    const int current = list->ItemIndex();
    list->setUpdatesEnabled(false);
    for (int i = 0; i < list->Count(); ++i)
        switch (tag % 3) {
        case 0: list->SetSelected(i, true); break;
        case 1: list->SetSelected(i, false); break;
        default: list->SetSelected(i, !list->Selected(i)); break;
        }
    if (current >= 0 && current < list->Count()) {
        const bool keep = list->Selected(current);
        list->SetItemIndex(current);
        list->SetSelected(current, keep);
    }
    list->setUpdatesEnabled(true);
}

void TfmReportSel::btnOkClick()
{
    DoChemDBReport(FTitle, FReportType, lb1, lb2->isVisibleTo(this) ? lb2 : nullptr, lb3->isVisibleTo(this) ? lb3 : nullptr);
}

void DoReportOptionsSelection(const QString& caption, int reportType)
{
    TfmReportSel dialog(nullptr);
    PushCursorWait();
    {
        const auto pop = qScopeGuard([] { PopCursorWait(); });
        dialog.Prepare(caption, reportType);
    }
    dialog.ShowModal();
}

} // namespace ChemDB
