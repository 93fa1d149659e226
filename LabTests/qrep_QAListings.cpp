/*
 * Prints the QA listings for grain storage, unsealed storage, machinery and water sources. Each
 * preview function creates a TQAListing, names its group and columns, and ends with Preview, which
 * opens the caller's SQL and shows the report. Group and SetColumns only hook up handlers; the
 * texts are fetched while printing, from the row the query then stands on. The listing must
 * therefore be fully set up before Preview and stay alive until it returns.
 */
#include "LabTests/qrep_QAListings.h"

#include "Inventory/InvReportParts.h"
#include "Reports/StdListingForm.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/db/SQLParams.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"

#include <QScopeGuard>
#include <functional>
#include <vector>

namespace {

// A column of a listing: its heading, the field it prints (or a text worked out from the row), where
// it stands and how a number is shown.
struct TListingColumn {
    QString Heading;
    QString Field;
    double Left;
    double Width;
    // A mask also marks the column as a number column, whose heading is moved to the right edge.
    QString Mask;
    // When set, this replaces the field lookup completely, so it has to deal with null values
    // itself.
    std::function<QString(TDataSet*)> Text;
};

// The order of the checks matters. A column's own text function comes first, null prints as
// nothing, dates go before the mask, and yes/no fields are put into words only when there is no
// mask.
QString FieldText(TDataSet* ds, const TListingColumn& c)
{
    if (c.Text)
        return c.Text(ds);
    TField* f = ds->FieldByName(c.Field);
    if (f->IsNull())
        return QString();
    if (f->DataType() == ftDate || f->DataType() == ftDateTime)
        return DateToStr(f->AsDateTime());
    if (!c.Mask.isEmpty())
        return FormatFloat(c.Mask, f->AsFloat());
    if (f->DataType() == ftBoolean)
        return f->AsBoolean() ? QStringLiteral("Yes") : QStringLiteral("No");
    return f->AsString();
}

// A listing over the SQL: one group per value of the group expression with its header text, the
// columns on each detail line, the rows whose filter field is among the chosen.
class TQAListing {
public:
    // Sets up what the listings share: a read-only query, and the unused bands switched off with
    // no height. A suffix of "9999" or an empty one leaves the caption as it is.
    TQAListing(const QString& name, const QString& caption, const QString& titleSuffix) : Form(nullptr, name)
    {
        Form.SetCaption(titleSuffix == QLatin1String("9999") || titleSuffix.isEmpty() ? caption : caption + QLatin1Char(' ') + titleSuffix);
        Form.QRTitle->SetCaption(Form.Caption());
        Form.QR.ReportTitle = Form.Caption();
        Form.Qry->SetDatabaseName(QStringLiteral("TavLocal"));
        Form.Qry->SetRequestLive(false);
        Form.PdkGroup->Expression = QString();
        Form.PdkGroup->Enabled = false;
        Form.PdkGroup->Height = 0;
        for (TQRBand* b : {static_cast<TQRBand*>(Form.ProjectHeader), Form.ProjectFooter, Form.PdkFooter, Form.Footer, Form.Summary}) {
            b->Enabled = false;
            b->Height = 0;
        }
        Form.DisableBusinessUnitGrouping();
    }

    // A new group starts when the expression's value changes from one row to the next. Nothing
    // here sorts the rows, so the SQL must deliver them in group order. The header function is
    // called with the query on the group's row.
    void Group(const QString& expression, std::function<QString(TDataSet*)> header)
    {
        Form.QRGroup2->Expression = expression;
        Form.QRGroup2->Enabled = true;
        Form.QRGroup2->Height = 22;
        TQRLabel* label = AddColumnCell(Form.QRGroup2, "lblGroupTitle", 10, 680);
        label->Font().Bold = true;
        TDataSet* q = Form.Qry;
        Form.QRGroup2->BeforePrint = [q, label, header = std::move(header)](TQRBand*, bool&) { label->SetCaption(header(q)); };
    }

    void SetColumns(std::vector<TListingColumn> columns)
    {
        // The columns are kept in the object because the print handler reads them later through
        // this. The listing must not be copied or moved after this call.
        FColumns = std::move(columns);
        std::vector<TQRLabel*> cells;
        for (size_t i = 0; i < FColumns.size(); ++i) {
            const TListingColumn& c = FColumns[i];
            TQRLabel* heading = AddColumnHeading(Form.ColHead, QStringLiteral("lblHead%1").arg(i).toLatin1().constData(), c.Heading, c.Left, !c.Mask.isEmpty());
            // Lines the heading up with the right edge of its figures. For a column at 94 with
            // width 70 the edge is 164, so a heading 60 wide starts at 104.
            if (!c.Mask.isEmpty())
                heading->Left = c.Left + c.Width - heading->Width;
            TQRLabel* cell = AddColumnCell(Form.Details, QStringLiteral("qrCell%1").arg(i).toLatin1().constData(), c.Left, c.Width, !c.Mask.isEmpty());
            // Long texts wrap and the cell grows downwards, so notes are not cut off at the
            // column's width.
            cell->WordWrap = true;
            cell->AutoStretch = true;
            cells.push_back(cell);
        }
        Form.Details->Height = 18;
        TDataSet* q = Form.Qry;
        Form.Details->BeforePrint = [this, q, cells](TQRBand*, bool&) {
            for (size_t i = 0; i < FColumns.size(); ++i)
                cells[i]->SetCaption(FieldText(q, FColumns[i]));
        };
    }

    // Call this last, after the group and columns are set. An empty chosen list prints all rows of
    // the SQL. Otherwise a row prints when its filter field matches a chosen name in any letter
    // case, so the SQL must return that field.
    void Preview(const QString& sql, const QString& filterField, const QStringList& chosen)
    {
        PushBusyCursor();
        // Closes the query and restores the cursor on every way out, including a failure to open.
        // The query has to stay open while Preview runs because the handlers read from it.
        const auto done = qScopeGuard([this] {
            ResetBusyCursor();
            Form.Qry->Close();
        });
        Form.Qry->SetSQLText(sql);
        if (!chosen.isEmpty()) {
            Form.Qry->SetOnFilterRecord([chosen, filterField](TDataSet* ds, bool& accept) {
                accept = chosen.contains(ds->FieldByName(filterField)->AsString(), Qt::CaseInsensitive);
            });
            // The filter is switched on before opening, so the report does not see rows that were
            // not chosen.
            Form.Qry->SetFiltered(true);
        }
        OpenDataset(Form.Qry, ooReRaise);
        ResetBusyCursor();
        Form.QR.Preview();
    }

    // Public so that the preview functions can turn the page and add bands below the details.
    T_StdListingForm Form;

private:
    std::vector<TListingColumn> FColumns;
};

// Header text for both storage listings, for example "Season : 2024     Silo : North".
QString SeasonAndSilo(TDataSet* q)
{
    return QStringLiteral("Season : ") + q->FieldByName(QStringLiteral("Year"))->AsString() + QStringLiteral("     Silo : ")
           + q->FieldByName(QStringLiteral("Destination"))->AsString();
}

} // namespace

void PreviewGrainStorageReport(const QString& sql, const QStringList& chosen, const QString& titleSuffix)
{
    TQAListing r(QStringLiteral("qrep_SkarnQARep50"), QStringLiteral("Grain Storage and Treatments Report : Listed by Silos"), titleSuffix);
    r.Form.QR.Page.Orientation = poLandscape;
    // Year and silo together form the group, so the same silo in another season gets its own
    // header.
    r.Group(QStringLiteral("Qry.Year+Qry.Destination"), SeasonAndSilo);
    // Field names must match the columns of the caller's SQL. The mask's three parts are for
    // positive, negative and zero values, so only a positive moisture is printed.
    r.SetColumns({
        {QStringLiteral("Date"), QStringLiteral("TheDate"), 10, 80, QString(), {}},
        {QStringLiteral("Moisture%"), QStringLiteral("PcWater"), 94, 70, QStringLiteral("#########.##; ; "), {}},
        {QStringLiteral("Chemical Applied"), QStringLiteral("Consumable"), 180, 200, QString(), {}},
        {QStringLiteral("Rate"), QStringLiteral("Rate"), 384, 110, QString(),
         [](TDataSet* q) {
             // Joins the figure and its unit, such as "2.5 L/t". With no rate, or one the mask
             // leaves blank, trimming removes the spaces and only the unit is left.
             TField* rate = q->FieldByName(QStringLiteral("Rate"));
             const QString figure = rate->IsNull() ? QString() : FormatFloat(QStringLiteral("#########.###; ; "), rate->AsFloat());
             return (figure + QLatin1Char(' ') + q->FieldByName(QStringLiteral("ApplUnit"))->AsString()).trimmed();
         }},
        {QStringLiteral("Target"), QStringLiteral("ItemName"), 500, 190, QString(), {}},
        {QStringLiteral("Result"), QStringLiteral("Result"), 694, 150, QString(), {}},
        {QStringLiteral("Signatory"), QStringLiteral("Signatory"), 848, 150, QString(), {}},
    });
    r.Preview(sql, QStringLiteral("destination"), chosen);
}

void PreviewUnsealedStorageReport(const QString& sql, const QStringList& chosen, const QString& titleSuffix)
{
    TQAListing r(QStringLiteral("qrep_SkarnQARep70"), QStringLiteral("Unsealed Storage Maintenance Report : Listed by Storage"), titleSuffix);
    r.Form.QR.Page.Orientation = poLandscape;
    r.Group(QStringLiteral("Qry.Year+Qry.Destination"), SeasonAndSilo);
    // Stages 0 and 1 are put into words; any other value is printed as it is stored.
    const auto stage = [](TDataSet* q) {
        const QString s = q->FieldByName(QStringLiteral("TheCheckStage"))->AsString();
        return s == QLatin1String("0") ? QStringLiteral("Pre-Filling") : s == QLatin1String("1") ? QStringLiteral("Post-Filling") : s;
    };
    r.SetColumns({
        {QStringLiteral("Date"), QStringLiteral("TheDate"), 10, 80, QString(), {}},
        {QStringLiteral("Site Cleaned"), QStringLiteral("IsClearChem"), 100, 110, QString(), {}},
        {QStringLiteral("Hygiene Checked"), QStringLiteral("isChecked"), 220, 120, QString(), {}},
        {QStringLiteral("Base Checked"), QStringLiteral("IsBaseChecked"), 350, 110, QString(), {}},
        {QStringLiteral("Cover Checked"), QStringLiteral("IsCoverChecked"), 470, 110, QString(), {}},
        {QStringLiteral("Check Stage"), QStringLiteral("TheCheckStage"), 590, 110, QString(), stage},
        {QStringLiteral("Signatory"), QStringLiteral("Signatory"), 710, 200, QString(), {}},
    });
    // Under each check: the chemicals applied to the cover, then its notes.
    TQRBand* chemicals = r.Form.Details->ChildBand();
    // These headings belong to the child band, so they appear only under checks that have
    // chemicals to show.
    AddColumnHeading(chemicals, "lblChemicalsApplied", QStringLiteral("Chemicals Applied"), 100);
    AddColumnHeading(chemicals, "lblQuantity", QStringLiteral("Quantity"), 400);
    TQRLabel* names = AddColumnCell(chemicals, "qrChemicals", 100, 290);
    TQRLabel* amounts = AddColumnCell(chemicals, "qrQuantities", 400, 200);
    // Each line of names must stand beside its quantity. Without wrapping, a long name stays on
    // one line and cannot push the ones below it out of step.
    for (TQRLabel* l : {names, amounts}) {
        l->Top = 20;
        l->WordWrap = false;
    }
    TDataSet* q = r.Form.Qry;
    // Runs a query for each check as it prints and builds two lists of equal length, one with
    // names and one with quantities.
    chemicals->BeforePrint = [q, names, amounts](TQRBand* band, bool& printBand) {
        QStringList chemicalLines, quantityLines;
        const int jobNo = q->FieldByName(QStringLiteral("JobNo"))->AsInteger();
        // A missing job number reads as 0, which has no rows to look up; the lists then stay empty
        // and the band is not printed.
        if (jobNo > 0) {
            const auto rows = OpenQuery(QStringLiteral("SELECT * FROM UnsealedStorageDetbrowse WHERE (JobNo = :JobNo)"), {{"JobNo", jobNo}}, ooReRaise);
            for (rows->First(); !rows->Eof(); rows->Next()) {
                chemicalLines << rows->FieldByName(QStringLiteral("Consumable"))->AsString();
                quantityLines << QString::asprintf("%.3f", rows->FieldByName(QStringLiteral("Rate"))->AsFloat()) + QStringLiteral("  ")
                                     + rows->FieldByName(QStringLiteral("ApplUnitsLong"))->AsString();
            }
        }
        // With no chemicals the band is suppressed and its height becomes zero, so it leaves no
        // gap.
        printBand = !chemicalLines.isEmpty();
        names->SetCaption(chemicalLines.join(QLatin1Char('\n')));
        amounts->SetCaption(quantityLines.join(QLatin1Char('\n')));
        // Allows 15 per line. Three chemicals give labels 45 high, and the band becomes 20 + 45 +
        // 5 = 70.
        names->Height = amounts->Height = 15 * chemicalLines.size();
        band->Height = printBand ? names->Top + names->Height + 5 : 0;
    };
    // Hangs below the chemicals band, so the notes follow them under the same check.
    TQRBand* notes = chemicals->ChildBand();
    AddColumnHeading(notes, "lblNotes", QStringLiteral("Notes"), 10);
    TQRLabel* noteText = AddColumnCell(notes, "qrNotes", 100, 800);
    noteText->WordWrap = true;
    noteText->AutoStretch = true;
    notes->Height = 18;
    notes->BeforePrint = [q, noteText](TQRBand*, bool& printBand) {
        // FindField returns null for a field the SQL lacks, where FieldByName would raise an
        // error. Notes are thus optional, and blank ones do not print the band.
        TField* f = q->FindField(QStringLiteral("Notes"));
        printBand = f && !f->AsString().trimmed().isEmpty();
        noteText->SetCaption(printBand ? f->AsString().trimmed() : QString());
    };
    r.Preview(sql, QStringLiteral("Destination"), chosen);
}

void PreviewMachineryQAReport(const QString& sql, const QStringList& chosen, const QString& titleSuffix)
{
    TQAListing r(QStringLiteral("qrep_MachineryQA"), QStringLiteral("Machinery QA Report: Listed by Machine"), titleSuffix);
    r.Form.QR.Page.Orientation = poLandscape;
    r.Group(QStringLiteral("Qry.Machine"), [](TDataSet* q) { return QStringLiteral("Machine : ") + q->FieldByName(QStringLiteral("Machine"))->AsString(); });
    // The details start at 268. With a width of 360 they end at 628, just before the odometer at
    // 632; with 460 they end at 728, just before the cost at 732.
    const bool odometer = ProgramOptions.MachMaintenaceAndScheduling;
    // Without scheduling the details take the odometer's room.
    std::vector<TListingColumn> columns{
        {QStringLiteral("Date"), QStringLiteral("TheDate"), 10, 80, QString(), {}},
        {QStringLiteral("Action"), QStringLiteral("ActionTaken"), 94, 170, QString(), {}},
        {QStringLiteral("Details"), QStringLiteral("Notes"), 268, odometer ? 360.0 : 460.0, QString(), {}},
    };
    // Added between the details and the cost to keep the list in the order of the positions on the
    // page.
    if (odometer)
        columns.push_back({QStringLiteral("Odometer"), QStringLiteral("OdometerStart"), 632, 96, QStringLiteral("#########0;-#########0; "), {}});
    // The empty third part of the mask leaves a cost of zero blank, while a negative cost prints
    // with a minus sign before the dollar sign.
    columns.push_back({QStringLiteral("Cost"), QStringLiteral("Cost"), 732, 100, QStringLiteral("$#########.##;-$#########.##; "), {}});
    columns.push_back({QStringLiteral("Signatory"), QStringLiteral("Done By"), 840, 160, QString(), {}});
    r.SetColumns(std::move(columns));
    // The filter looks at "machinename" while the group header prints "Machine", so the SQL must
    // return both fields.
    r.Preview(sql, QStringLiteral("machinename"), chosen);
}

// Keeps the form's own page orientation, unlike the other listings here, so its columns have to
// fit a narrower page: the last one ends at 690.
void PreviewWaterSourceReport(const QString& sql, const QStringList& chosen, const QString& titleSuffix)
{
    TQAListing r(QStringLiteral("qrep_SkarnQARep90"), QStringLiteral("Water Source Monitoring Report: Listed By Water Source"), titleSuffix);
    // The field name contains a space, so the group expression has to put it in square brackets.
    // FieldByName takes the plain name.
    r.Group(QStringLiteral("[Water Source]"),
            [](TDataSet* q) { return QStringLiteral("Water Source : ") + q->FieldByName(QStringLiteral("Water Source"))->AsString(); });
    r.SetColumns({
        {QStringLiteral("Date"), QStringLiteral("Date"), 10, 80, QString(), {}},
        {QStringLiteral("Reading"), QStringLiteral("Reading"), 94, 100, QStringLiteral("#########.###; ; "), {}},
        {QStringLiteral("Notes"), QStringLiteral("Notes"), 210, 480, QString(), {}},
    });
    r.Preview(sql, QStringLiteral("water source"), chosen);
}
