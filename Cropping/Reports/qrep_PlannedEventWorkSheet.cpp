/*
 * Prints one planned event job: a title with its machines, the areas, the operators, a table of
 * products with their amounts, the notes and lines to write on. Prepare() stores the options and
 * opens the row query; the areas and management groups are loaded when the report starts. The band
 * handlers then fill labels and memos from the current row and stretch their bands to fit. The
 * area A links them: it is set for the whole job at the start, replaced by the page's own area
 * when there is a page per area, and multiplied by the rate in the product rows.
 */
#include "Cropping/Reports/qrep_PlannedEventWorkSheet.h"

#include "Cropping/Reports/WorkSheetShared.h"
#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/CropAreas/PadGlobalsLookups.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QRegularExpression>
#include <QScopeGuard>

// Builds the bands and connects the handlers without reading any job data. The handlers rely on
// JobWhere and the options, so Prepare() has to come before the preview.
TPlannedEventWorkForm::TPlannedEventWorkForm(TComponent* owner) : T_StdListingForm(owner, QStringLiteral("PlannedEventWorkForm"))
{
    SetCaption(QStringLiteral("Planned Event Worksheet"));
    QR.ReportTitle = Caption();
    // The list lives as long as the form: it is emptied and refilled at each report start and
    // deleted in the destructor.
    AreaList = new TAreaList;
    SetUpWorkSheetBands(*this);
    const double width = QR.PrintableWidth();
    const double valueLeft = 130;

    ChildBand5 = QRGroup2->ChildBand();
    ChildBand5->Height = 60;
    ChildBand5->Font().Bold = true;
    AddSheetLabel(ChildBand5, QStringLiteral("lblWorksheetTitle"), QStringLiteral("Planned Event Worksheet"), 0, 2)->Font().Size = 14;
    lblPlanNo = AddSheetLabel(ChildBand5, QStringLiteral("lblPlanNo"), QString(), width - 200, 4, 200, true);
    AddSheetLabel(ChildBand5, QStringLiteral("lblStartCaption"), QStringLiteral("JOB START DATE :"), 0, 26);
    lblStartDate = AddSheetLabel(ChildBand5, QStringLiteral("lblStartDate"), QString(), valueLeft, 26);
    AddSheetLabel(ChildBand5, QStringLiteral("lblMachines"), QStringLiteral("MACHINE(S) :"), 0, 44);
    MachinesMemo = AddSheetMemo(ChildBand5, QStringLiteral("MachinesMemo"), valueLeft, 44, width - valueLeft);

    // The bands are chained as children, title to areas to operators, so they print in this order
    // ahead of the product table.
    ChildBand3 = ChildBand5->ChildBand();
    ChildBand3->Height = 30;
    lblAreas = AddSheetLabel(ChildBand3, QStringLiteral("lblAreas"), QStringLiteral("AREA(S) :"), 0, 2);
    AreasMemo = AddSheetMemo(ChildBand3, QStringLiteral("AreasMemo"), valueLeft, 2, width - valueLeft);

    ChildBand4 = ChildBand3->ChildBand();
    ChildBand4->Height = 30;
    AddSheetLabel(ChildBand4, QStringLiteral("lblOperators"), QStringLiteral("OPERATOR(S) :"), 0, 2);
    OperatorsMemo = AddSheetMemo(ChildBand4, QStringLiteral("OperatorsMemo"), valueLeft, 2, width - valueLeft);

    // The headings at 100, 330 and 440 share their positions with the cells of the Details band.
    // The batch number column has no cell, which leaves it blank for writing in.
    PdkGroup->Height = 20;
    AddSheetLabel(PdkGroup, QStringLiteral("hdProduct"), QStringLiteral("PRODUCT NAME"), 100, 2);
    AddSheetLabel(PdkGroup, QStringLiteral("hdRate"), QStringLiteral("RATE PER HA"), 330, 2, 100, true);
    AddSheetLabel(PdkGroup, QStringLiteral("hdAmount"), QStringLiteral("TOTAL AMOUNT FOR JOB"), 440, 2, 140, true);
    AddSheetLabel(PdkGroup, QStringLiteral("hdBatch"), QStringLiteral("BATCH NUMBER(S)"), 600, 2);
    Details->Height = 17;
    lblCategory = AddSheetLabel(Details, QStringLiteral("lblCategory"), QString(), 0, 2, 96);
    lblCategory->Font().Bold = true;
    cItem = AddSheetLabel(Details, QStringLiteral("cItem"), QString(), 100, 2, 226);
    cRate = AddSheetLabel(Details, QStringLiteral("cRate"), QString(), 330, 2, 100, true);
    cAmount = AddSheetLabel(Details, QStringLiteral("cAmount"), QString(), 440, 2, 140, true);

    Footer->Height = 90;
    AddSheetLabel(Footer, QStringLiteral("lblJobNotes"), QStringLiteral("JOB NOTES :"), 0, 4)->Font().Bold = true;
    NotesMemo = AddSheetMemo(Footer, QStringLiteral("NotesMemo"), valueLeft, 4, width - valueLeft);
    TQRChildBand* writeIns = Footer->ChildBand();
    writeIns->Height = 60;
    int row = 0;
    // The rows are 18 apart, at 4, 22 and 40, which fits the band height of 60; a further row
    // would need a higher band.
    for (const char* caption : {"ACTUAL DATE :", "START TIME :", "END TIME :"}) {
        AddSheetLabel(writeIns, QStringLiteral("lblWriteIn%1").arg(row), QString::fromLatin1(caption) + QStringLiteral("  ______________________________"), 0,
                   4 + 18 * row);
        ++row;
    }

    QR.BeforePrint = [this](TQuickRep*, bool&) { QRBeforePrint(); };
    ChildBand5->BeforePrint = [this](TQRBand* band, bool&) { TitleBeforePrint(band); };
    ChildBand3->BeforePrint = [this](TQRBand* band, bool&) { ChildBand3BeforePrint(band); };
    // The memo is filled first because the band's height is taken from the height the memo has
    // afterwards.
    ChildBand4->BeforePrint = [this](TQRBand* band, bool&) {
        SetMemoLines(OperatorsMemo, JobOperators(JobWhere));
        band->Height = std::max(30.0, OperatorsMemo->Top + OperatorsMemo->Height + 2);
    };
    // Forgets the products already printed, so that they are listed again under the next heading.
    PdkGroup->BeforePrint = [this](TQRBand*, bool&) { Items.clear(); };
    Details->BeforePrint = [this](TQRBand*, bool& printBand) { DetailsBeforePrint(printBand); };
    Footer->BeforePrint = [this](TQRBand* band, bool&) { band->Height = std::max(30.0, NotesMemo->Top + NotesMemo->Height + 4); };
    DoCreate();
}

// The entries are freed before the lists that hold them. The group list exists only if the last
// run of the report made one.
TPlannedEventWorkForm::~TPlannedEventWorkForm()
{
    FreeAreaListItems(AreaList);
    delete AreaList;
    if (MngtGroups) {
        FreeManagementGroupsAreasList(MngtGroups);
        delete MngtGroups;
    }
}

void TPlannedEventWorkForm::Prepare(int JobNo_, bool PagePerArea_, bool HideCropNames_, bool ManagementGroups_)
{
    JobNo = JobNo_;
    PagePerArea = PagePerArea_;
    HideCropNames = HideCropNames_;
    ManagementGroups = ManagementGroups_;
    // This condition is reused by the area, machine and operator queries, which keeps them all on
    // the same job.
    JobWhere = QStringLiteral(" (JobNo = ") + QString::number(JobNo) + QStringLiteral(")");
    // The expression uses the leading sort fields of the query below, so the rows of an area stay
    // together and each area forms one group.
    if (PagePerArea)
        QRGroup2->Expression = QStringLiteral("Farm + Pdk + CropCode");
    QString sql = QStringLiteral("SELECT * FROM PlannedEventWorksheetReport ORDER BY Farm, Pdk, CropCode, RecType, Item");
    InsertSQLWhere(sql, JobWhere);
    InsertSQLWhere(sql, QStringLiteral("PABRID = -1"));
    Qry->SetSQLText(sql);
    OpenDataset(Qry, ooReRaise);
}

// Runs at each start of the report, so whatever an earlier run loaded is freed before it is loaded
// again; otherwise the areas would be counted twice.
void TPlannedEventWorkForm::QRBeforePrint()
{
    QString notes;
    FreeAreaListItems(AreaList);
    {
        // Sorted by paddock, year and crop, so that the rows of one area follow each other. The
        // inner block closes this query as soon as the list is filled.
        const std::unique_ptr<TkxQuery> areas =
            OpenQuery(QStringLiteral("SELECT Farm, Pdk, Year, CropCode, CropName, Variety, Area, AArea, PdkID, CropID, VarietyID FROM "
                                     "PlannedEventWorksheetReport WHERE ")
                          + JobWhere + QStringLiteral(" ORDER BY PdkID, Year, CropCode, RecType"),
                      ooReRaise);
        LoadWorkSheetAreaRuns(AreaList, areas.get());
    }
    Qry->First();
    lblAreas->SetCaption(QStringLiteral("AREA(S) :"));
    if (MngtGroups) {
        FreeManagementGroupsAreasList(MngtGroups);
        delete MngtGroups;
        MngtGroups = nullptr;
    }
    // Groups stand in for the list of areas of a whole job. A page for a single area names that
    // area, so none are loaded then.
    if (ManagementGroups && !PagePerArea) {
        MngtGroups = new TStringList;
        GetManagementGroupsAreasList(MngtGroups, -999, SheetFieldText(Qry, "Year"));
        // The heading changes only when groups remain that cover the job; else it keeps the
        // wording set above.
        if (KeepGroupsCoveringJob(MngtGroups, AreaList))
            lblAreas->SetCaption(QStringLiteral("Mngt Groups").toUpper() + QStringLiteral(" :"));
    }
    // The total for the whole job. With a page per area, ChildBand3BeforePrint() overwrites it for
    // each page.
    A = WorkSheetTotalArea(AreaList);
    if (!SheetFieldText(Qry, "Notes").isEmpty())
        notes = SheetFieldText(Qry, "Notes");
    // The two-character line end is tried first, so "a\r\nb" gives two lines and not a blank one
    // between them.
    SetMemoLines(NotesMemo, notes.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))));
}

// Fills the title from the current row and lists each machine once with its planned hours, such as
// "Seeder (3.5 Hours)".
void TPlannedEventWorkForm::TitleBeforePrint(TQRBand* band)
{
    lblPlanNo->SetCaption(PlanNumberText(Qry, QStringLiteral("PABRName")));
    TField* date = Qry->FindField(QStringLiteral("TheDate"));
    lblStartDate->SetCaption(date && !date->IsNull() ? FormatDateTime(QStringLiteral("ddd. d mmmm yyyy"), date->AsDateTime()) : QString());
    QStringList lines;
    const std::unique_ptr<TkxQuery> machines =
        OpenQuery(QStringLiteral("SELECT DISTINCT WorkList.Method, WorkList.MethodID, WorkList.SprayerID FROM MachRecs LEFT JOIN WorkList ON "
                                 "MachRecs.MethodID = WorkList.MethodID WHERE ")
                      + JobWhere,
                  ooReRaise);
    for (machines->First(); !machines->Eof(); machines->Next()) {
        const int method = machines->FieldByName(QStringLiteral("MethodID"))->AsInteger();
        // With a page per area the hours are asked for the paddock, year and crop of the current
        // row; otherwise -1 and empty texts take the place of these.
        const double hours = PagePerArea ? PlannedMachineHours(JobWhere, -1, method, Qry->FieldByName(QStringLiteral("PdkID"))->AsInteger(),
                                                               SheetFieldText(Qry, "Year"), SheetFieldText(Qry, "CropCode"))
                                         : PlannedMachineHours(JobWhere, -1, method, -1, QString(), QString());
        lines.append(machines->FieldByName(QStringLiteral("Method"))->AsString() + QStringLiteral(" (")
                     + FormatFloat(QStringLiteral("#########0.#"), hours) + QStringLiteral(" ") + QStringLiteral("Hours") + QStringLiteral(")"));
    }
    SetMemoLines(MachinesMemo, lines);
    // At least 60 high, and more when there are many machines: a memo 30 high at 44 needs 44 + 30
    // + 4 = 78.
    band->Height = std::max(60.0, MachinesMemo->Top + MachinesMemo->Height + 4);
}

// Writes the areas in one of three forms: the page's own area, the management groups, or all areas
// by farm with a total. In the first form it also sets A, which the product rows need, so this
// band has to print before them.
void TPlannedEventWorkForm::ChildBand3BeforePrint(TQRBand* band)
{
    // Put back to the minimum first, because the last line takes the larger of this height and the
    // memo's; a tall earlier page would otherwise keep later ones tall.
    band->Height = 30;
    const QString unit = QStringLiteral(" ") + AreaUnitShort();
    auto areaText = [&](double area) { return QStringLiteral(" (") + FormatFloat(SheetAreaMask, area) + unit + QStringLiteral(")"); };
    QStringList lines;
    if (PagePerArea) {
        const QString key = WorkSheetAreaKey(Qry->FieldByName(QStringLiteral("PdkID"))->AsInteger(), SheetFieldText(Qry, "Year"), SheetFieldText(Qry, "CropCode"));
        QString line;
        // The loaded area supplies its worked area. If the key is not in the list, the names and
        // the area come from the current row instead.
        if (TAreaInfo* area = FindSameAreaObject(key, AreaList)) {
            A = area->WorkedArea;
            lines.append(area->Farm + QStringLiteral(" : "));
            line = area->Pdk;
            if (!HideCropNames && !IsWholePaddockCode(area->CropCode))
                line += QStringLiteral(" ") + FormatAreaCropVariety(area);
        } else {
            A = Qry->FieldByName(QStringLiteral("Area"))->AsFloat();
            lines.append(SheetFieldText(Qry, "Farm") + QStringLiteral(" : "));
            line = SheetFieldText(Qry, "Pdk");
            if (!HideCropNames && !IsWholePaddockCode(SheetFieldText(Qry, "CropCode")))
                line += QStringLiteral(" ") + QStringLiteral("%1 %2").arg(SheetFieldText(Qry, "CropName"), SheetFieldText(Qry, "Variety"));
        }
        lines.append(line + areaText(A));
    } else if (MngtGroups && MngtGroups->Count() > 0) {
        for (int i = 0; i < MngtGroups->Count(); ++i)
            lines.append(ManagementGroupName(MngtGroups->Strings(i)) + SheetTick);
    } else {
        QString farm;
        // A farm's name is written when it differs from that of the area before, with an empty
        // line ahead of every such heading but the first. Areas of North, North and South give
        // North with two lines, a gap, then South with one.
        for (int i = 0; i < AreaList->Count(); ++i) {
            TAreaInfo* area = AreaList->Items(i);
            if (i > 0 && area->Farm != farm)
                lines.append(QString());
            if (i == 0 || area->Farm != farm) {
                farm = area->Farm;
                lines.append(farm + QStringLiteral(" : "));
            }
            QString text = area->Pdk;
            if (!HideCropNames && !IsWholePaddockCode(area->CropCode))
                text += QStringLiteral(" ") + FormatAreaCropVariety(area);
            lines.append(text + areaText(area->WorkedArea) + SheetTick);
        }
        if (AreaList->Count() > 0)
            lines.append(QString());
        lines.append(QStringLiteral("%1 : %2").arg(QStringLiteral("Total"), FormatFloat(SheetAreaMask, A) + unit));
    }
    SetMemoLines(AreasMemo, lines);
    band->Height = std::max(band->Height, AreasMemo->Top + AreasMemo->Height + 2);
}

// Prints a product once under a heading, though the query can return it for several areas. The
// amount is the row's rate times A: a rate of 2.5 on 40 gives 100, followed by the unit if there
// is one.
void TPlannedEventWorkForm::DetailsBeforePrint(bool& printBand)
{
    const QString item = SheetFieldText(Qry, "Item");
    // Items are compared by their exact name. A repeat suppresses the band, so the rate shown is
    // that of the first row.
    if (Items.contains(item)) {
        printBand = false;
        return;
    }
    Items.append(item);
    const QString unit = SheetFieldText(Qry, "Unit").isEmpty() ? QString() : QStringLiteral(" ") + SheetFieldText(Qry, "Unit");
    const double rate = Qry->FieldByName(QStringLiteral("Rate"))->AsFloat();
    cItem->SetCaption(item);
    cRate->SetCaption(FormatFloat(QStringLiteral("#########0.###"), rate) + unit);
    cAmount->SetCaption(FormatFloat(QStringLiteral("#########0.###"), rate * A) + unit);
    const QString type = SheetFieldText(Qry, "RecType");
    // Only fertiliser and crop rows get a category, whatever the case of the type; other types
    // leave the label empty, which also clears the text of the row before.
    lblCategory->SetCaption(type.compare(QLatin1String("FertRec"), Qt::CaseInsensitive) == 0   ? QStringLiteral("Fertiliser").toUpper() + QStringLiteral(" :")
                            : type.compare(QLatin1String("CropRec"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Crop").toUpper() + QStringLiteral(" :")
                                                                                               : QString());
}

void ShowPlannedEventWorkSheet(int JobNo, bool PagePerArea, bool HideCropNames, bool ManagementGroups)
{
    if (JobNo < 1)
        return;
    PushBusyCursor();
    // Resets the cursor if building or preparing the form throws; on the normal path that is done
    // before the preview, so the user does not read it under a busy cursor.
    const auto reset = qScopeGuard([] { ResetBusyCursor(); });
    auto form = std::make_unique<TPlannedEventWorkForm>(nullptr);
    form->Prepare(JobNo, PagePerArea, HideCropNames, ManagementGroups);
    ResetBusyCursor();
    form->QR.Preview();
}
