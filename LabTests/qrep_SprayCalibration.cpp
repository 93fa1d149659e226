/*
 * Lays out and prints spray calibrations as a grouped listing on top of the standard listing form.
 * The constructor builds the bands and cells once and gives the group heading, the detail and the
 * footer a BeforePrint handler, which fills their captions from the query's current row while the
 * report runs. Prepare supplies the rows, one per nozzle with the calibration's own figures
 * repeated on each, so it has to run before the preview. The sprayer type (1, 2 or 3) decides
 * which captions, figures and heights apply.
 */
#include "LabTests/qrep_SprayCalibration.h"

#include "Inventory/InvReportParts.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/db/dbUtil.h"
#include "LabTests/SprayerOutput/SprayerOutput.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QScopeGuard>

namespace {

// A null field gives an empty cell, so a reading that was not taken is not mistaken for a stored
// 0, which still prints.
QString FieldFigure(TField* f)
{
    return f->IsNull() ? QString() : f->AsString();
}

} // namespace

// The comparison is on the exact text, so "1" becomes "Cone" while "01" or an empty type passes
// through unchanged.
QString NozzleTypeWord(const QString& type)
{
    if (type == QLatin1String("1"))
        return QStringLiteral("Cone");
    if (type == QLatin1String("2"))
        return QStringLiteral("Fan");
    return type;
}

TfrmHerbicideSprayCalibrationReport::TfrmHerbicideSprayCalibrationReport(TComponent* owner)
    : T_StdListingForm(owner, QStringLiteral("qrep_SprayCalibration"))
{
    SetCaption(QStringLiteral("Spray Calibration Report"));
    Qry->SetDatabaseName(QStringLiteral("TavLocal"));
    Qry->SetRequestLive(false);
    // These inherited bands are both disabled and flattened to height 0. The two casts give the
    // braced list a single element type, without which the loop would not compile.
    for (TQRBand* b : {static_cast<TQRBand*>(Title), static_cast<TQRBand*>(ProjectHeader), ProjectFooter, PdkFooter, Summary, ColHead}) {
        b->Enabled = false;
        b->Height = 0;
    }
    // With its expression emptied, this inherited group adds no break of its own; pages are
    // divided by QRGroup2 alone.
    PdkGroup->Expression = QString();
    PdkGroup->Enabled = false;
    PdkGroup->Height = 0;

    // One calibration a page: a sprayer on a date.
    QRGroup2->Expression = QStringLiteral("Qry.CalKey");
    QRGroup2->ForceNewPage = true;
    QRGroup2->Height = 204;
    lblCalibrationTitle = AddColumnCell(QRGroup2, "lblCalibrationTitle", 10, 400);
    const char* headings[] = {"Spray Unit", "Date", "Tractor/ Vehicle", "Gearing", "RPM", "Sprayer Pressure"};
    // Headings and left positions are paired by index, so a new column needs an entry in both
    // arrays and a higher loop limit. The value cells further down repeat the same left positions.
    const double lefts[] = {10, 130, 220, 340, 420, 500};
    for (int i = 0; i < 6; ++i)
        AddColumnHeading(QRGroup2, QStringLiteral("lblHead%1").arg(i).toLatin1().constData(), QString::fromLatin1(headings[i]), lefts[i])->Top = 30;
    // Past the widest heading before it, "Sprayer Pressure".
    lblLastHeading = AddColumnHeading(QRGroup2, "lblLastHeading", QString(), 615);
    lblLastHeading->Top = 30;
    // Puts a value cell at 50, which is 20 below the headings at 30. The left position passed in
    // must match that of its heading.
    const auto value = [this](const char* name, double left, double width) {
        TQRLabel* l = AddColumnCell(QRGroup2, name, left, width);
        l->Top = 50;
        return l;
    };
    qrSprayUnit = value("qrSprayUnit", 10, 116);
    qrDate = value("qrDate", 130, 86);
    qrVehicle = value("qrVehicle", 220, 116);
    qrGear = value("qrGear", 340, 76);
    qrRPM = value("qrRPM", 420, 76);
    qrPressure = value("qrPressure", 500, 96);
    qrLast = value("qrLast", 615, 96);
    lblScales = AddColumnCell(QRGroup2, "lblScales", 10, 300);
    lblScales->Top = 80;
    lblAdjustments = AddColumnCell(QRGroup2, "lblAdjustments", 10, 600);
    lblAdjustments->Top = 100;
    TQRLabel* nozzles = AddColumnHeading(QRGroup2, "lblNozzles", QStringLiteral(" Nozzles"), 10);
    nozzles->Top = 130;
    const char* nozzleHeadings[] = {"Nozzle No", "Manufacturer", "Type", "Specified Output", "Actual Output"};
    const double nozzleLefts[] = {10, 110, 300, 380, 500};
    for (int i = 0; i < 5; ++i)
        AddColumnHeading(QRGroup2, QStringLiteral("lblNozzleHead%1").arg(i).toLatin1().constData(), QString::fromLatin1(nozzleHeadings[i]),
                         nozzleLefts[i])
            ->Top = 160;
    // The calibration's fields are the same on every nozzle row of the group, so whichever of its
    // rows is current gives the right heading.
    QRGroup2->BeforePrint = [this](TQRBand* band, bool&) {
        const int type = Qry->FieldByName(QStringLiteral("SprayerTypeID"))->AsInteger();
        // The query admits only types 1, 2 and 3, so the last branch stands for 3. A further type
        // added to the query would be titled as a CDA sprayer unless it gets a case here.
        lblCalibrationTitle->SetCaption(type == 1   ? QStringLiteral("Canopy Sprayer Calibration Record")
                                        : type == 2 ? QStringLiteral("Ground Sprayer Calibration Record")
                                                    : QStringLiteral("CDA Sprayer Calibration Record"));
        qrSprayUnit->SetCaption(Qry->FieldByName(QStringLiteral("SprayUnit"))->AsString());
        qrDate->SetCaption(DateToStr(Qry->FieldByName(QStringLiteral("TheDate"))->AsDateTime()));
        qrVehicle->SetCaption(Qry->FieldByName(QStringLiteral("Vehicle"))->AsString());
        qrGear->SetCaption(Qry->FieldByName(QStringLiteral("Gear"))->AsString());
        qrRPM->SetCaption(FieldFigure(Qry->FieldByName(QStringLiteral("RPM"))));
        qrPressure->SetCaption(FieldFigure(Qry->FieldByName(QStringLiteral("Pressure"))));
        // The heading and the figure under it are chosen by the same test and must change
        // together. For type 1 this column is taken by the flow meter, and its StripWidth is
        // printed in the footer as the row width instead.
        lblLastHeading->SetCaption(type == 1 ? QStringLiteral("Flow Meter Reading") : QStringLiteral("Strip Width (m)"));
        qrLast->SetCaption(FieldFigure(Qry->FieldByName(type == 1 ? QStringLiteral("FlowMeter") : QStringLiteral("StripWidth"))));
        lblScales->SetCaption(type == 1 ? QStringLiteral(" Scales Correct?") + (Qry->FieldByName(QStringLiteral("ScalesCorrect"))->AsBoolean()
                                                                                      ? QStringLiteral(" YES")
                                                                                      : QStringLiteral(" NO"))
                                        : QString());
        lblAdjustments->SetCaption(type == 1 ? QStringLiteral(" Adjustments") + QLatin1Char(' ') + Qry->FieldByName(QStringLiteral("Adjustments"))->AsString()
                                             : QString());
        // The nozzle column headings sit at 160, so a height of 150 ends the band above them for
        // type 3, while 204 leaves room for them on the other types. The height is set on each
        // print because one report can mix the types.
        band->Height = type == 3 ? 150 : 204;
    };

    qrNozzleNo = AddColumnCell(Details, "qrNozzleNo", 10, 96);
    qrManufacturer = AddColumnCell(Details, "qrManufacturer", 110, 186);
    qrType = AddColumnCell(Details, "qrType", 300, 76);
    qrSpecified = AddColumnCell(Details, "qrSpecified", 380, 116);
    qrActual = AddColumnCell(Details, "qrActual", 500, 116);
    Details->Height = 18;
    // The outer join gives even a calibration without nozzles one row, so type 3 still reaches
    // this handler and has to suppress the band itself. For types 1 and 2 such a row prints with
    // empty figures.
    Details->BeforePrint = [this](TQRBand*, bool& printBand) {
        // A CDA sprayer has no nozzle table.
        if (Qry->FieldByName(QStringLiteral("SprayerTypeID"))->AsInteger() == 3) {
            printBand = false;
            return;
        }
        qrNozzleNo->SetCaption(FieldFigure(Qry->FieldByName(QStringLiteral("NozzleNumber"))));
        qrManufacturer->SetCaption(Qry->FieldByName(QStringLiteral("Manufacturer"))->AsString());
        qrType->SetCaption(NozzleTypeWord(Qry->FieldByName(QStringLiteral("NozzleType"))->AsString()));
        qrSpecified->SetCaption(FieldFigure(Qry->FieldByName(QStringLiteral("DefaultOutput"))));
        qrActual->SetCaption(FieldFigure(Qry->FieldByName(QStringLiteral("Output"))));
    };

    // The calibration's footer shows its speed and output, not totals: no "Totals :" caption.
    QRLabel23->Enabled = false;
    AddColumnHeading(Footer, "lblSpeed", QStringLiteral("Ground Speed"), 10);
    lblRowWidth = AddColumnHeading(Footer, "lblRowWidth", QStringLiteral("Row Width (m)"), 130);
    AddColumnHeading(Footer, "lblTotalMin", QStringLiteral("Total Output (L/min)"), 260);
    AddColumnHeading(Footer, "lblTotalHa", QStringLiteral("Total Output (L/Ha)"), 420);
    ftSpeed = AddColumnCell(Footer, "ftSpeed", 10, 110);
    ftRowWidth = AddColumnCell(Footer, "ftRowWidth", 130, 120);
    ftTotal = AddColumnCell(Footer, "ftTotal", 260, 150);
    ftRate = AddColumnCell(Footer, "ftRate", 420, 150);
    for (TQRLabel* l : {ftSpeed, ftRowWidth, ftTotal, ftRate})
        l->Top = 20;
    Footer->Height = 44;
    Footer->Frame.DrawTop = true;
    // Reads the calibration's fields from the query's current row. The row width caption is
    // emptied along with its figure when the type is not 1, so that no heading stands over a
    // blank.
    Footer->BeforePrint = [this](TQRBand*, bool&) {
        const int type = Qry->FieldByName(QStringLiteral("SprayerTypeID"))->AsInteger();
        ftSpeed->SetCaption(FieldFigure(Qry->FieldByName(QStringLiteral("Speed"))));
        lblRowWidth->SetCaption(type == 1 ? QStringLiteral("Row Width (m)") : QString());
        ftRowWidth->SetCaption(type == 1 ? FieldFigure(Qry->FieldByName(QStringLiteral("StripWidth"))) : QString());
        ftTotal->SetCaption(FieldFigure(Qry->FieldByName(QStringLiteral("TotalOutput"))));
        // CalcSprayerOutput hands its results back through these two variables; only the rate is
        // printed. The format keeps one digit before the point and at most three decimals, so 0
        // prints as "0" and 82.5 as "82.5".
        double rate = 0;
        QString text;
        CalcSprayerOutput(type, Qry, rate, text);
        ftRate->SetCaption(FormatFloat(QStringLiteral("#########0.###"), rate));
    };
    DisableBusinessUnitGrouping();
    DoCreate();
}

// Sets the titles and opens the query. CalKey multiplies the sprayer's id before adding the day
// number: sprayer 7 on day 45000 gives 745000 and sprayer 8 on day 44999 gives 844999, where plain
// sums would both be 45007. Int drops a time of day. The ORDER BY starts with sprayer and date so
// that rows of one key stay adjacent; otherwise a calibration would break into several pages. The
// outer joins keep calibrations that have no vehicle or nozzles, and the vehicle's name falls back
// to the typed description, then to an empty text.
void TfrmHerbicideSprayCalibrationReport::Prepare(int year)
{
    QRTitle->SetCaption(Caption());
    QR.ReportTitle = Caption();
    // A calibration is a sprayer on a date: one key for both, so that no two calibrations share a page
    // by their sum.
    Qry->SetSQLText(QStringLiteral(
        "SELECT MachineryQARecs.MethodID, WorkList.Method AS SprayUnit, MachineryQARecs.TheDate, "
        "MachineryQARecs.MethodID * 100000 + Int(MachineryQARecs.TheDate) AS CalKey, "
        "IIf(WorkList_1.Method IS NOT NULL, WorkList_1.Method, IIf(MachineryQARecs.VehicleDescription IS NOT NULL, "
        "MachineryQARecs.VehicleDescription, '')) AS Vehicle, MachineryQARecs.Gear, MachineryQARecs.RPM, MachineryQARecs.Pressure, "
        "MachineryQARecs.StripWidth, MachineryQARecs.Speed, MachineryQARecs.JobNo, MachineryQARecs.TotalOutput, MachineryQARecs.FlowMeter, "
        "MachineryQARecs.Adjustments, MachineryQARecs.ScalesCorrect, SprayNozzleOutput.NozzleNumber, SprayNozzleOutput.NozzleType, "
        "SprayNozzleOutput.Output, SprayNozzles.DefaultOutput, SprayNozzles.Manufacturer, SprayNozzles.NoJets, WorkList.SprayerTypeID "
        "FROM (((MachineryQARecs INNER JOIN WorkList ON MachineryQARecs.MethodID = WorkList.MethodId) LEFT JOIN WorkList AS WorkList_1 ON "
        "MachineryQARecs.VehicleID = WorkList_1.MethodId) LEFT JOIN SprayNozzleOutput ON MachineryQARecs.JobNo = SprayNozzleOutput.JobNo) "
        "LEFT JOIN SprayNozzles ON SprayNozzles.NozzleID = SprayNozzleOutput.NozzleID "
        "WHERE (WorkList.SprayerTypeID IN (1,2,3)) AND (Year(MachineryQARecs.TheDate) = :Year) AND (MachineryQARecs.[Action] = 1) AND "
        "(MachineryQARecs.ClientID = :ClientID) "
        "ORDER BY MachineryQARecs.MethodID, MachineryQARecs.TheDate, SprayNozzleOutput.NozzleNumber"));
    // Both parameters belong to the SQL set just above, so they are given after it and before the
    // query is opened.
    Qry->ParamByName(QStringLiteral("Year"))->SetAsInteger(year);
    Qry->ParamByName(QStringLiteral("ClientID"))->SetAsInteger(CurrentClientID());
    OpenDataset(Qry, ooReRaise);
}

void PreviewSprayCalibrationReport(int year)
{
    PushBusyCursor();
    TfrmHerbicideSprayCalibrationReport form;
    // Declared after the form, so it runs before the form is destroyed and the query is still
    // there to close. It also runs when Prepare or the preview throws.
    const auto done = qScopeGuard([&form] {
        ResetBusyCursor();
        form.Qry->Close();
    });
    form.Prepare(year);
    // The busy cursor covers only the loading; it is reset here so that it does not stay on while
    // the user reads the preview. The guard's own reset serves the path where Prepare throws.
    ResetBusyCursor();
    form.QR.Preview();
}
