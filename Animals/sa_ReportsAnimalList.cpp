// The Animal List of the register's screen and the status-event report with its options dialog.

#include "Animals/sa_ReportsAnimalList.h"

#include "Animals/sa_Global.h"
#include "Livestock/Reports/LSReportBands.h"
#include "Reports/ReportSelections.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/Country.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/DatePanel.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Vcl.h"

#include <QScopeGuard>

using namespace LSReportBands;

namespace {

// The detail text of a date field: the short date, empty for none.
void PrintListDate(TDataSet* d, const char* field, QString& text)
{
    // FindField gives null for a field the dataset does not have, so an absent column prints
    // blank, just as a null date does. The text handed in is replaced in both cases.
    TField* f = d->FindField(QLatin1String(field));
    text = f && !f->IsNull() ? DateToStr(f->AsDateTime()) : QString();
}

// One column of a listing. Both listing constructors walk an array of these, so heading and detail
// text share one left edge and one width, and adding a row moves the later columns to the right.
struct TListColumnSpec {
    const char* Heading;
    const char* Field;
    double Width;
};

} // namespace

// --- Animal List --------------------------------------------------------------------------------------

QString AnimalListAgeText(double ageYears)
{
    // Rounds to one decimal, so 2.46 years prints as "2.5".
    return QString::asprintf("%.1f", ageYears);
}

// Builds the bands once, from a table of columns. The query gets its statement later, in
// ShowAnimalListReport, so the print handlers look their fields up by name at print time instead
// of holding field pointers.
TfmSARep_AnimalList::TfmSARep_AnimalList(TComponent* owner)
    : T_StdListingForm(owner, QStringLiteral("fmSARep_AnimalList"))
{
    SetCaption(QStringLiteral("Individual Animal Report - Animal List"));
    Qry->SetRequestLive(false);
    Qry->SetDatabaseName(TavLocalDBName);
    Title->Height = 58;
    lblNumberAnimals = Label(Title, QStringLiteral("lblNumberAnimals"), QStringLiteral("Number of Animals:"), 0, 400, false, 36);
    lblNumberAnimals->Font().Size = 9;
    lblNumberAnimals->Font().Color = Qt::black;
    ColHead->Height = 18;
    ColHead->Font().Size = 8;
    ColHead->Font().Bold = true;
    Details->Font().Size = 8;
    Details->Height = 15;
    // The widths add up to 708, and the running left edge puts Tattoo at 80 + 80 = 160. A wider
    // column pushes all the later ones along, so check the total against the page width.
    const TListColumnSpec columns[] = {{"Visual ID", "VisualID", 80}, {"Nickname", "NickName", 80}, {"Tattoo", "Tattoo", 60},
                                   {"Other ID", "OtherID", 70},   {"Birthdate", "BirthDate", 68}, {"Age (Years)", "AgeStr", 56},
                                   {"Sex", "SexLong", 52},        {"Mob Code", "MobCode", 70},    {"Paddock", "Pdk", 80},
                                   {"Status", "StatusLong", 92}};
    double left = 0;
    for (const TListColumnSpec& c : columns) {
        const QString field = QString::fromLatin1(c.Field);
        // The text is 4 narrower than its column, which leaves a gap before the next one.
        Label(ColHead, QStringLiteral("lbl") + field, QString::fromLatin1(c.Heading), left, c.Width - 4);
        // The calculated texts print over the fields they come from.
        const QString source = field == QLatin1String("AgeStr") ? QStringLiteral("Age")
            : field == QLatin1String("SexLong")                 ? QStringLiteral("Sex")
            : field == QLatin1String("StatusLong")              ? QStringLiteral("Status")
                                                                : field;
        // The control is named after the printed column but bound to the stored one: "dbAgeStr"
        // reads Age. The handlers below then turn the stored value into its text.
        TQRDBText* text = Field(Details, QStringLiteral("db") + field, source, left, c.Width - 4);
        if (field == QLatin1String("AgeStr"))
            text->OnPrint = [this](TQRCustomLabel*, QString& t) {
                // A null age is passed on as 0, so it prints "0.0" and not an empty cell.
                TField* f = Qry->FieldByName(QStringLiteral("Age"));
                t = AnimalListAgeText(f->IsNull() ? 0 : f->AsFloat());
            };
        else if (field == QLatin1String("SexLong"))
            text->OnPrint = [this](TQRCustomLabel*, QString& t) { t = SexCodeText(Qry->FieldByName(QStringLiteral("Sex"))->AsString()); };
        else if (field == QLatin1String("StatusLong"))
            text->OnPrint = [this](TQRCustomLabel*, QString& t) { t = AnimalStatusText(Qry->FieldByName(QStringLiteral("Status"))->AsInteger()); };
        else if (field == QLatin1String("BirthDate"))
            text->OnPrint = [this](TQRCustomLabel*, QString& t) { PrintListDate(Qry, "BirthDate", t); };
        left += c.Width;
    }
    // This is a plain list without groups or totals, so the group and summary bands of the base
    // form are switched off here and below.
    for (TQRBand* unused : {PdkFooter, Footer, Summary})
        unused->Enabled = false;
    PdkGroup->Enabled = false;
    QRGroup2->Enabled = false;
    ClearFooterLines(QR);
    DoCreate();
}

// Runs the caller's statement as it stands and previews the result. The form lives on the stack,
// so its query and bands last until the preview call returns.
void ShowAnimalListReport(const QString& listSQL, const QString& listDescription)
{
    TfmSARep_AnimalList form;
    PushBusyCursor();
    // The same text serves as the printed heading and as the title of the report itself, so the
    // two cannot differ.
    const QString title = QStringLiteral("Individual Animal Report - Animal List (") + listDescription + QStringLiteral(" as at ") + DateToStr(Date()) + QLatin1Char(')');
    form.QRTitle->SetCaption(title);
    form.QR.ReportTitle = title;
    form.Qry->SetSQLText(listSQL);
    // An error opening the list reaches the caller.
    form.Qry->Open();
    ResetBusyCursor();
    // The guard is declared after the form and is therefore destroyed before it, so the query is
    // closed while the form still exists, also when the preview throws.
    const auto close = qScopeGuard([&form] { form.Qry->Close(); });
    // The count can be read from here on, since the query is open; the constructor had no rows to
    // count.
    form.lblNumberAnimals->SetCaption(Format(QStringLiteral("Number of Animals: %d"), {form.Qry->RecordCount()}));
    form.QR.Preview();
}

// --- status events --------------------------------------------------------------------------------------

TActivitiesByVIDRepForm::TActivitiesByVIDRepForm(TComponent* owner)
    : T_StdListingForm(owner, QStringLiteral("ActivitiesByVIDRepForm"))
{
    SetCaption(QStringLiteral("Individual Animal Events by Visual ID"));
    Qry->SetRequestLive(false);
    Qry->SetDatabaseName(TavLocalDBName);
    ColHead->Height = 18;
    ColHead->Font().Bold = true;
    // These widths add up to 670. Each field name must also appear in the SELECT of
    // ShowAnimalEventsReport, which supplies the rows.
    const TListColumnSpec columns[] = {{"Visual ID", "VisualID", 110}, {"Electronic ID", "ElectronicID", 140}, {"NLIS ID", "NLISID", 140},
                                   {"Mob Code", "MobCode", 100},   {"Sex", "Sex", 90},                    {"Date", "StatusDate", 90}};
    double left = 0;
    for (const TListColumnSpec& c : columns) {
        const QString field = QString::fromLatin1(c.Field);
        TQRLabel* heading = Label(ColHead, QStringLiteral("lbl") + field, QString::fromLatin1(c.Heading), left, c.Width - 4);
        // This heading is kept in a member because ShowAnimalEventsReport may change its caption
        // for the country.
        if (field == QLatin1String("NLISID"))
            lblNLISID = heading;
        TQRDBText* text = Field(Details, QStringLiteral("db") + field, field, left, c.Width - 4);
        if (field == QLatin1String("Sex"))
            text->OnPrint = [this](TQRCustomLabel*, QString& t) {
                // A code without a text prints as "Unknown" here, whereas the Animal List leaves
                // such a cell empty.
                t = SexCodeText(Qry->FieldByName(QStringLiteral("Sex"))->AsString());
                if (t.isEmpty())
                    t = QStringLiteral("Unknown");
            };
        else if (field == QLatin1String("StatusDate"))
            text->OnPrint = [this](TQRCustomLabel*, QString& t) { PrintListDate(Qry, "StatusDate", t); };
        left += c.Width;
    }
    // The paddock group of the base groups by status.
    PdkGroup->Height = 20;
    QRLabel22->SetCaption(QStringLiteral("Event Type : "));
    QRLabel22->AutoSize = false;
    QRLabel22->Width = 80;
    // The group header shows the status as text, while the grouping itself runs on the numeric
    // Status set in ShowAnimalEventsReport.
    auto* status = Field(PdkGroup, QStringLiteral("dbStatusText"), QStringLiteral("Status"), 84, 300);
    status->OnPrint = [this](TQRCustomLabel*, QString& t) { t = AnimalStatusText(Qry->FieldByName(QStringLiteral("Status"))->AsInteger()); };
    PdkFooter->Height = 20;
    QRLabel21->SetCaption(QStringLiteral("Count :"));
    QRLabel21->AutoSize = false;
    QRLabel21->Width = 80;
    auto* groupCount = Expr(PdkFooter, QStringLiteral("exGroupCount"), QStringLiteral("COUNT"), 84, 60, false);
    // The count starts again after each group footer, while the one in the summary band runs on.
    // With 3 animals in one status and 2 in the next, the footers print 3 and 2 and the summary
    // prints 5.
    groupCount->ResetAfterPrint = true;
    Footer->Enabled = false;
    QRGroup2->Enabled = false;
    Summary->Height = 20;
    Total->SetCaption(QStringLiteral("Count:"));
    Total->AutoSize = false;
    Total->Width = 80;
    Expr(Summary, QStringLiteral("exCount"), QStringLiteral("COUNT"), 84, 60, false);
    ClearFooterLines(QR);
    DoCreate();
}

// Builds the statement from the codes and dates, opens it and previews it when there are rows. The
// list needs at least one code, since an empty one would give "IN ()", which is not valid SQL;
// btDoItClick returns before calling with none.
void ShowAnimalEventsReport(const QList<int>& statusCodes, TDateTime startDate, TDateTime endDate)
{
    TActivitiesByVIDRepForm form(nullptr);
    // The period is added to the heading the form already has, so this must run once per form.
    const QString title = form.QRTitle->Caption + QStringLiteral(" for ") + DateToStr(startDate) + QStringLiteral(" to ") + DateToStr(endDate);
    form.QRTitle->SetCaption(title);
    form.QR.ReportTitle = title;
    const TCountry* country = CurrentCountry();
    // Without a current country the heading stays "NLIS ID".
    if (country && country->IsCountry(1))
        form.lblNLISID->SetCaption(QStringLiteral("NAIT"));
    // The group breaks when Status changes from one row to the next, so the ORDER BY below has to
    // begin with Status. Otherwise one status would be split over several groups with partial
    // counts.
    form.PdkGroup->Expression = QStringLiteral("Status");
    QStringList codes;
    for (int code : statusCodes)
        codes << QString::number(code);
    form.Qry->SQL().Clear();
    form.Qry->SQL().Add(QStringLiteral("SELECT VisualID, ElectronicID, NLISID, StatusDate, Status, Sex, MobCode"));
    form.Qry->SQL().Add(QStringLiteral("FROM SA_AllAnimalsDetails"));
    // The codes 3 and 5 give "[Status] IN (3,5)". BETWEEN includes both ends, so equal dates
    // report that one day.
    form.Qry->SQL().Add(Format(QStringLiteral("WHERE ([Status] IN (%s)) AND (StatusDate BETWEEN %s AND %s)"),
                               {codes.join(QLatin1Char(',')), DateToSQLStr(false, startDate), DateToSQLStr(false, endDate)}));
    form.Qry->SQL().Add(QStringLiteral("ORDER BY [Status], VisualID"));
    OpenDataset(form.Qry);
    // Covers the two early returns below as well as the end of the preview.
    const auto close = qScopeGuard([&form] { CloseDataset(form.Qry); });
    if (!form.Qry->Active())
        return;
    // An empty result gets a message instead of a blank preview, and the options dialog stays open
    // behind it for another try.
    if (form.Qry->IsEmpty()) {
        ShowInfoMessage(form.Caption(), QStringLiteral("Please Note"),
                        QStringLiteral("There were no records found using your Report Options.\n\nPlease adjust your Report Options and try again."));
        return;
    }
    form.QR.Preview();
}

// --- options dialog ----------------------------------------------------------------------------------

TTREP_AnimalActivities::TTREP_AnimalActivities(TComponent* owner)
    : T_ReportSelector(owner, QStringLiteral("TREP_AnimalActivities"))
{
    SetCaption(QStringLiteral("Individual Animal Activities Reports"));
    AreaKind = 4;
    // The base selector's report list is cut down to one chosen entry before it is hidden, so its
    // item index stays valid.
    cbReportList->Items().Clear();
    cbReportList->Items().Add(QStringLiteral("List Sales by Visual ID"));
    cbReportList->SetItemIndex(0);
    GrpReportDateType->SetItemIndex(1);
    // The controls of the base selector are hidden and not deleted, so the base class's pointers
    // to them stay valid.
    for (QWidget* hidden : std::initializer_list<QWidget*>{GroupBox1, cbReportList, grpYearSelection, GrpReportDateType, FullorSummary, grpSelect_1,
                                                           kxBackPanel, pcPaddocks, grpSelect_2, ReportTitle->parentWidget()})
        hidden->setVisible(false);
    GroupBox2 = new TGroupBox(this, QStringLiteral("GroupBox2"), QStringLiteral("Step &1 : Select Activities"));
    // Each row holds the address of a member pointer, so the loop both creates the box and stores
    // it in its field. The code goes into the Tag, from which btDoItClick reads it back.
    const struct {
        TCheckBox** Box;
        const char* Name;
        const char* Caption;
        int Code;
    } boxes[] = {{&chkAgistAway, "chkAgistAway", "&Agisted Away", 1}, {&chkTransferOut, "chkTransferOut", "&Transfer Out", 2},
                 {&chkDeaths, "chkDeaths", "&Deaths", 3},             {&chkRations, "chkRations", "&Rations", 4},
                 {&chkLost, "chkLost", "&Lost", 5},                   {&chkSoldLive, "chkSoldLive", "&Sold (Live)", 6},
                 {&chkSoldDressed, "chkSoldDressed", "S&old (Slaughtered)", 7}};
    int top = 22;
    for (const auto& b : boxes) {
        *b.Box = new TCheckBox(GroupBox2, QString::fromLatin1(b.Name), QString::fromLatin1(b.Caption));
        (*b.Box)->SetTag(b.Code);
        (*b.Box)->SetBounds(14, top, 190, 22);
        // The seven boxes stand at 22, 50 and so on to 190; the last ends at 212, inside the
        // group's height of 236.
        top += 28;
    }
    Button1 = new TButton(GroupBox2, QStringLiteral("Button1"), QStringLiteral("S&elect All"));
    Button1->SetBounds(220, 22, 110, 25);
    Button1->OnClick = [this](TObject*) { Button1Click(); };
    Button2 = new TButton(GroupBox2, QStringLiteral("Button2"), QStringLiteral("Select &None"));
    Button2->SetBounds(220, 54, 110, 25);
    Button2->OnClick = [this](TObject*) { Button2Click(); };
    grpDateSelection->SetText(QStringLiteral("Step &2: Date Selection"));
    grpDateSelection->SetVisible(true);
    btDoIt->OnClick = [this](TObject*) { btDoItClick(); };
    // A virtual call during the base constructor would not reach this class's override, so the
    // call is made here, where it does.
    SetupFarmButton();
    // The two steps side by side under the buttons.
    btDoIt->SetLeft(8);
    // Each button is placed from the right edge of the one before it, so the order of these calls
    // matters.
    btCancel->SetLeft(btDoIt->Left() + btDoIt->Width() + 6);
    btHelp->SetLeft(btCancel->Left() + btCancel->Width() + 6);
    GroupBox2->SetBounds(4, 44, 344, 236);
    grpDateSelection->SetBounds(354, 44, 390, 236);
    DatePanel1->SetBounds(8, 20, 370, 120);
    // The size follows from the groups: 354 + 390 leaves a margin of 6 at the right, and 44 + 236
    // leaves 8 at the bottom.
    SetClientWidth(750);
    SetClientHeight(288);
}

TTREP_AnimalActivities::~TTREP_AnimalActivities() = default;

QList<TCheckBox*> TTREP_AnimalActivities::Boxes() const
{
    // The order here is the order of StatusCodes. A new status needs an entry both here and in the
    // constructor's table, or the select buttons and the report pass it by.
    return {chkAgistAway, chkTransferOut, chkDeaths, chkRations, chkLost, chkSoldLive, chkSoldDressed};
}

void TTREP_AnimalActivities::SetupFarmButton()
{
    btnSelectFarm->SetVisible(false);
    btnSelectFarm->SetEnabled(false);
}

void TTREP_AnimalActivities::Button1Click()
{
    for (TCheckBox* b : Boxes())
        b->SetChecked(true);
}

void TTREP_AnimalActivities::Button2Click()
{
    for (TCheckBox* b : Boxes())
        b->SetChecked(false);
}

// Collects the ticked codes and hands them with the period to ShowAnimalEventsReport. A second
// click while a report runs does nothing.
void TTREP_AnimalActivities::btDoItClick()
{
    if (ReportIsRunning)
        return;
    T_ReportSelector::btDoItClick();
    // The list is a member and would otherwise still hold the codes of the previous run.
    StatusCodes.clear();
    for (TCheckBox* b : Boxes())
        if (b->Checked())
            StatusCodes << b->Tag();
    // With nothing ticked no report is opened and no message is shown from here.
    if (StatusCodes.isEmpty())
        return;
    ShowAnimalEventsReport(StatusCodes, DatePanel1->FromDate(), DatePanel1->ToDate());
}

void ShowAnimalActivitiesReports()
{
    TTREP_AnimalActivities form(nullptr);
    form.ShowModal();
}
