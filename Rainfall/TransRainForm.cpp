// The rainfall export dialog and the lines of its two layouts.

#include "Rainfall/TransRainForm.h"

#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbListsCrops.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Encoding.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QScopeGuard>
#include <vector>

namespace {

// The column prefixes of monthtot, indexed by month minus 1: "mar" at index 2 gives martot and
// marwet. They must match the column names in the query of RainfallExportLines.
const char* const ExportMonthCodes[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};

// Pads months and days to two places, 7 to "07" and 12 to "12", so that a CSV date keeps its eight
// places after a four-digit year.
QString ExportTwoDigits(int n)
{
    return n < 10 ? QLatin1Char('0') + QString::number(n) : QString::number(n);
}

// A missing field and a null both count as 0, so a day or month without a reading is exported as
// zero rain and not left out.
double ExportNumber(const TField* f)
{
    return f && !f->IsNull() ? f->AsFloat() : 0;
}

} // namespace

// For 1998, month 3, day 7 and 12.5 the two layouts give "dr DAYTOT 1998 03 07 0 0  12.50  1  1  1
// 0#" and "19980307, 12.50". The amount is padded to six places. QString::asprintf ignores the
// user's locale, so the decimal mark stays a point and cannot be mistaken for the CSV comma.
QString RainfallDayLine(const QString& year, int month, int day, double amount, bool lst)
{
    if (lst)
        return QStringLiteral("dr DAYTOT ") + year + QLatin1Char(' ') + ExportTwoDigits(month) + QLatin1Char(' ') + ExportTwoDigits(day) + QStringLiteral(" 0 0 ")
               + QString::asprintf("%6.2f", amount) + QStringLiteral("  1  1  1  0#");
    return year + ExportTwoDigits(month) + ExportTwoDigits(day) + QLatin1Char(',') + QString::asprintf("%6.2f", amount);
}

// Day 00 marks a month total. For 1998, month 3, total 45.5 and 6 wet days the LST line is "dr
// MONTOT 1998 03 00 0 0   45.5  6  1  1  0#" and the CSV line "19980300, 45.50". LST has one
// decimal and the wet days; CSV has two decimals and leaves wetDays out.
QString RainfallMonthLine(const QString& year, int month, double total, int wetDays, bool lst)
{
    if (lst)
        return QStringLiteral("dr MONTOT ") + year + QLatin1Char(' ') + ExportTwoDigits(month) + QLatin1Char(' ') + QStringLiteral("00") + QStringLiteral(" 0 0 ")
               + QString::asprintf("%6.1f", total) + QLatin1Char(' ') + QString::asprintf("%2d", wetDays) + QStringLiteral("  1  1  0#");
    return year + ExportTwoDigits(month) + QStringLiteral("00") + QLatin1Char(',') + QString::asprintf("%6.2f", total);
}

QStringList RainfallExportLines(int gaugeID, bool lst)
{
    // These rows drive the export: their order is the order of the years in the file, and a year
    // with day rows but no row here gives no lines.
    const std::unique_ptr<TkxQuery> months =
        OpenQuery(QStringLiteral("Select year, jantot, febtot, martot, aprtot, maytot, juntot, jultot, augtot, septot, octtot, novtot, dectot,  janwet, "
                                 "febwet, marwet, aprwet, maywet, junwet, julwet, augwet, sepwet, octwet, novwet, decwet  from monthtot where GaugeID = "
                                 ":GaugeID order by year"),
                  {{"GaugeID", gaugeID}}, ooReRaise);
    // The sort by year and month is a precondition of the loops below: it keeps the rows of one
    // year together with January first, so a year can be read as one run from its January row.
    const std::unique_ptr<TkxQuery> days =
        OpenQuery(QStringLiteral("select * from daytotal where GaugeID = :GaugeID order by GaugeID, Year, Month"), {{"GaugeID", gaugeID}}, ooReRaise);
    // The day fields in field order with their day numbers, and where each year's January row stands.
    std::vector<std::pair<TField*, int>> dayFields;
    // The day number comes from the field's name and not from its position: "Day17" gives 17. The
    // name test ignores case, and the list is built once because the fields are the same for all
    // rows.
    for (int i = 0; i < days->Fields().Count(); ++i) {
        TField* f = days->Fields().Fields(i);
        if (f->FieldName().startsWith(QLatin1String("DAY"), Qt::CaseInsensitive))
            dayFields.emplace_back(f, f->FieldName().mid(3).toInt());
    }
    struct TDayLine {
        QString Year;
        int Month;
        std::vector<double> Days;
    };
    std::vector<TDayLine> dayRows;
    QHash<QString, size_t> january;
    // The day rows are read into memory once, so that each year of the outer loop finds its run
    // through the index without another query.
    for (days->First(); !days->Eof(); days->Next()) {
        TDayLine row{days->FieldByName("Year")->AsString().trimmed(), days->FieldByName("Month")->AsInteger(), {}};
        for (const auto& [field, day] : dayFields)
            row.Days.push_back(ExportNumber(field));
        // The size before the push is the index this row is about to get. With twelve rows for
        // 1998 followed by those of 1999, january holds 1998 at 0 and 1999 at 12. If a year has
        // two January rows, the first one counts.
        if (row.Month == 1 && !january.contains(row.Year))
            january.insert(row.Year, dayRows.size());
        dayRows.push_back(std::move(row));
    }
    QStringList lines;
    for (months->First(); !months->Eof(); months->Next()) {
        // Trimmed like the key of the day rows, since the two are compared as text; a stray blank
        // on one side would send the year to the month lines.
        const QString year = months->FieldByName("year")->AsString().trimmed();
        const auto first = january.constFind(year);
        if (first != january.constEnd()) {
            // The run ends at the first row of another year or at the end of the rows. The values
            // in Days stand in the order of dayFields, so index d serves both.
            for (size_t r = first.value(); r < dayRows.size() && dayRows[r].Year == year; ++r)
                for (size_t d = 0; d < dayFields.size(); ++d)
                    lines << RainfallDayLine(dayRows[r].Year, dayRows[r].Month, dayFields[d].second, dayRows[r].Days[d], lst);
            continue;
        }
        // Reached when the year has no January day row, even if later months have day rows: rows
        // for March to December alone still give twelve month lines.
        for (int m = 1; m <= 12; ++m) {
            const QString code = QLatin1String(ExportMonthCodes[m - 1]);
            lines << RainfallMonthLine(year, m, ExportNumber(months->FieldByName(code + QStringLiteral("tot"))),
                                       int(ExportNumber(months->FieldByName(code + QStringLiteral("wet")))), lst);
        }
    }
    return lines;
}

// Leaving by an exception before commit() makes QSaveFile discard its temporary file, so a short
// write never reaches the target name.
void SaveRainfallExport(const QString& fileName, const QStringList& lines)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EInOutError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    const QByteArray bytes = EncodeText(text, QStringLiteral("Windows-1252"));
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw EInOutError(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, file.errorString()));
}

// The controls and handlers are set up before DoCreate(); FormCreate() then fills the station
// list. Children made with this form as owner need no delete here.
TTransRainForm::TTransRainForm(TComponent* owner) : T_KeyDlgForm(owner, QStringLiteral("TransRainForm"))
{
    SetCaption(QStringLiteral("Rainfall Data Export"));
    SetHelpContext(6030);
    SetDialogLook(*this, 360, 130);
    paTitle = new TkxPanel(this, QStringLiteral("paTitle"));
    paTitle->SetAlign(alTop);
    paTitle->SetHeight(24);
    paTitle->SetCaption(QStringLiteral("Export Data From..."));
    lbStation = new TLabel(this, QStringLiteral("lbStation"), QStringLiteral("&Station"));
    lbStation->SetBounds(12, 44, 60, 16);
    cbxGauge = new TComboBox(this, QStringLiteral("cbxGauge"), csDropDownList);
    cbxGauge->SetBounds(76, 40, 270, 21);
    cbxGauge->SetDropDownCount(16);
    cbxGauge->SetHint(QStringLiteral("Select station from which data is to exported"));
    lbStation->SetFocusControl(cbxGauge);
    ProgressBar1 = new TProgressBar(this, QStringLiteral("ProgressBar1"));
    ProgressBar1->SetBounds(12, 72, 334, 14);
    ProgressBar1->SetVisible(false);
    SaveFile = new TSaveDialog(this, QStringLiteral("SaveFile"));
    SaveFile->SetTitle(QStringLiteral("Save Rainfall Data"));
    SaveFile->SetFilter(QStringLiteral("Brindell Rainfall Data Format|*.LST|Generic CSV Data Format|*.CSV"));
    SaveFile->SetDefaultExt(QStringLiteral("LST"));
    SaveFile->SetOptions(ofOverwritePrompt | ofHideReadOnly | ofEnableSizing);
    btOK->SetCaption(QStringLiteral("Export"));
    // With no modal result on the button a click does not close the dialog; the handler does all
    // the work.
    btOK->SetModalResult(mrNone);
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    btCancel->SetCaption(QStringLiteral("Close"));
    btHelp->SetVisible(false);
    OnShow = [this](TObject*) { FormShow(); };
    new TkxGlobalForm(this);
    DoCreate();
    FormCreate();
}

void TTransRainForm::FormCreate()
{
    cbxGauge->Clear();
    FillRainGauges(cbxGauge);
    // Blank entries are taken out because a station is looked up by its name. The loop runs
    // backwards so that a deletion does not shift the entries still to be tested.
    for (int i = cbxGauge->Items().Count() - 1; i >= 0; --i)
        if (cbxGauge->Items().Strings(i).trimmed().isEmpty())
            cbxGauge->Items().Delete(i);
}

void TTransRainForm::FormShow()
{
    if (cbxGauge->CanFocus())
        cbxGauge->SetFocus();
}

// Checks the station, asks for the file, then exports. A missing station or a cancelled file
// dialog returns before the progress bar and the busy cursor are touched.
void TTransRainForm::btOKClick()
{
    SetModalResult(mrNone);
    const QString name = cbxGauge->Text();
    // An empty choice is not looked up: it counts as 0 and gets the same message as a name without
    // a positive ID.
    const int gaugeID = name.isEmpty() ? 0 : GetGaugeIDForName(name);
    if (gaugeID <= 0) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), QStringLiteral("Please specify the %1 before proceeding.").arg(QStringLiteral("Rainfall Station")));
        return;
    }
    if (!SaveFile->Execute())
        return;
    const QString fileName = SaveFile->FileName();
    RefreshActiveForm(false);
    ProgressBar1->SetPosition(0);
    ProgressBar1->SetVisible(true);
    PushBusyCursor();
    // Runs on every way out from here, including the rethrown abort, so the busy cursor pushed
    // above is always popped.
    const auto cleanUp = qScopeGuard([this] {
        ProgressBar1->SetVisible(false);
        PopBusyCursor();
    });
    try {
        // The file's extension chooses the layout: "rain.LST" and "rain.lst" give the fixed
        // columns, any other extension the CSV.
        const bool lst = QFileInfo(fileName).suffix().compare(QLatin1String("lst"), Qt::CaseInsensitive) == 0;
        // The lines are complete before SaveRainfallExport is entered, so a failing query leaves
        // the chosen file untouched.
        SaveRainfallExport(fileName, RainfallExportLines(gaugeID, lst));
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("TTransRainForm.btOKClick()"));
        return;
    }
    // Hidden here already, because the guard runs only after the closing message has been
    // dismissed.
    ProgressBar1->SetVisible(false);
    RefreshActiveForm(false);
    ShowInfoMessage(Caption(), QStringLiteral("Please Note"), Caption() + QStringLiteral("\n\nProcess Complete"));
}

// The inner block destroys the form before the second refresh. The station is set before
// ShowModal(), so the dialog opens with it chosen.
void ShowRainfallExport(const QString& gaugeName)
{
    RefreshActiveForm(false);
    {
        TTransRainForm form;
        form.cbxGauge->SetItemIndex(form.cbxGauge->Items().IndexOf(gaugeName));
        form.ShowModal();
    }
    RefreshActiveForm(false);
}
