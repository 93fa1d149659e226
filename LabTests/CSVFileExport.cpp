/*
 * Builds the whole export in memory, line by line, then encodes it and saves it in one step. The
 * items used in the season are queried first and fix the header; each test then gets one query for
 * its own row and one for its results, and every value is dropped into the column found by name in
 * that header. The dialog takes its years from the same header table, hands the chosen year and
 * file name to the export and closes only when the export has returned. The queries are bound to
 * the current client, and an error ends the export before the target file is touched.
 */
#include "LabTests/CSVFileExport.h"

#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "LabTests/TestRecsData.h"
#include "src/Db/ConfigFiler.h"
#include "src/Global/GlobalTools.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/Encoding.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// The position in this table is the kind number used by the callers. Clamping keeps the index
// inside the table: -1 gives Soil and 9 gives Nutrient.
TTestKind ExportKind(int kind)
{
    static const TTestKind kinds[] = {TTestKind::Soil, TTestKind::Leaf, TTestKind::Sap, TTestKind::Nutrient};
    return kinds[std::clamp(kind, 0, 3)];
}

// The leading columns every line starts with; item columns follow them.
const QStringList LeadingColumns{QStringLiteral("Lat"),  QStringLiteral("Long"),        QStringLiteral("Field ID"),
                                 QStringLiteral("Sample No"), QStringLiteral("Site"), QStringLiteral("Sample Date")};

// The first item column (after the leading ones) of the name, -1 when none.
int ItemColumn(const QStringList& header, const QString& name)
{
    // The search starts behind the leading columns (index 6), so an item that happens to be called
    // "Site" or "Lat" gets its own column and never overwrites a leading one. With two columns of
    // the same name the first wins.
    for (int i = int(LeadingColumns.size()); i < header.size(); ++i)
        if (header[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

QString CSVLine(const QStringList& values)
{
    // Shared by the header and the test lines, so both follow the same quoting. An empty value is
    // written as nothing between two commas.
    QStringList out;
    for (const QString& v : values) {
        bool quote = false;
        for (QChar c : v)
            quote = quote || c == QLatin1Char(' ') || c.unicode() < 32 || c == QLatin1Char('"') || c == QLatin1Char(',');
        // The value pH stays as it is, Sample No becomes "Sample No", and 5" core becomes "5""
        // core". The doubling works on a copy because the list is const.
        out << (quote ? QStringLiteral("\"") + QString(v).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + QStringLiteral("\"") : v);
    }
    return out.join(QLatin1Char(','));
}

// Works in two passes: the items of the season give the header, then each job number gives one
// line of exactly the header's width.
int ExportTestRecordsCSV(int kind, const QString& season, const QString& fileName)
{
    const TTestTables& t = TestTables(ExportKind(kind));
    const bool nutrient = kind == 3;
    // Both season queries share these parameters, so the columns and the listed tests cover the
    // same client and year.
    const TSQLParams seasonOfClient{{"Year", season}, {"ClientID", CurrentClientID()}};
    QStringList header = LeadingColumns;
    // Here %1 is the header table, %2 the detail table and %3 the item table. The nutrient query
    // gives Nutrient the alias LongName and a constant 'N' as TextOrNum, which lets the loop below
    // treat all kinds alike. UserPick is selected only for the sort, since many engines let a
    // DISTINCT query order only by selected columns.
    const auto items = OpenQuery(
        (nutrient ? QStringLiteral("SELECT DISTINCT %3.Nutrient AS LongName, 'N' AS TextOrNum, %3.UserPick FROM (%1 INNER JOIN %2 ON %1.JobNo = %2.JobNo) "
                                  "INNER JOIN %3 ON %2.Id = %3.NutrientID WHERE (%1.[Year] = :Year) AND (%1.ClientID = :ClientID) "
                                  "ORDER BY %3.UserPick, %3.Nutrient")
                 : QStringLiteral("SELECT DISTINCT %3.LongName, %3.TextOrNum, %3.UserPick FROM (%1 INNER JOIN %2 ON %1.JobNo = %2.JobNo) INNER JOIN %3 "
                                  "ON %3.Id = %2.Id WHERE (%1.[Year] = :Year) AND (%1.ClientID = :ClientID) ORDER BY %3.UserPick, %3.LongName"))
            .arg(t.Header, t.Detail, t.Items),
        seasonOfClient, ooReRaise);
    for (; !items->Eof(); items->Next()) {
        // A numeric item such as Clay takes two columns, "Clay" and "Clay - Comment"; a text item
        // takes one, which holds its comment. The suffix must match the one looked up when the
        // lines are filled.
        const QString name = items->FieldByName("LongName")->AsString();
        header << name;
        if (items->FieldByName("TextOrNum")->AsString() == QLatin1String("N"))
            header << name + QStringLiteral(" - Comment");
    }
    // Notes has to stay last, because the lines fill it by the position header.size() - 1.
    header << QStringLiteral("Notes");
    QStringList lines{CSVLine(header)};

    const auto tests = OpenQuery(QStringLiteral("SELECT DISTINCT JobNo FROM %1 WHERE ([Year] = :Year) AND (ClientID = :ClientID) ORDER BY JobNo").arg(t.Header),
                                 seasonOfClient, ooReRaise);
    for (; !tests->Eof(); tests->Next()) {
        const int jobNo = tests->FieldByName("JobNo")->AsInteger();
        // The inner join drops a test whose paddock has no PdkStats row, and such a test is
        // skipped below without being counted. The left join keeps tests that have no map link.
        const auto test = OpenQuery(QStringLiteral("SELECT PdkStats.Pdk, %1.Site, %1.TheDate, MapLinks.ObjectID, %1.Notes FROM (%1 INNER JOIN PdkStats ON "
                                                   "%1.PdkID = PdkStats.PdkID) LEFT JOIN MapLinks ON %1.MapID = MapLinks.DataLinkID WHERE (%1.JobNo = :JobNo)")
                                        .arg(t.Header),
                                    {{"JobNo", jobNo}}, ooReRaise);
        if (test->IsEmpty())
            continue;
        // Sized to the header from the start, so an item this test lacks stays empty and the line
        // still has as many values as the header.
        QStringList line(header.size(), QString());
        // The fixed positions follow LeadingColumns: 2 is "Field ID", 4 is "Site" and 5 is "Sample
        // Date". A change of order there must be made here too.
        line[2] = test->FieldByName("Pdk")->AsString();
        line[4] = test->FieldByName("Site")->AsString();
        line[5] = test->FieldByName("TheDate")->IsNull() ? QString() : DateTimeToStr(test->FieldByName("TheDate")->AsDateTime());
        line[header.size() - 1] = test->FieldByName("Notes")->AsString().trimmed();
        // The same aliases as in the header query, so the names match the header's item columns.
        const auto details = OpenQuery(
            (nutrient ? QStringLiteral("SELECT %2.Nutrient AS LongName, 'N' AS TextOrNum, %1.Result, %1.Comment FROM %1 INNER JOIN %2 ON %1.Id = "
                                       "%2.NutrientID WHERE %1.JobNo = :JobNo")
                      : QStringLiteral("SELECT %2.LongName, %2.TextOrNum, %1.Result, %1.Comment FROM %1 INNER JOIN %2 ON %1.Id = %2.Id "
                                       "WHERE %1.JobNo = :JobNo"))
                .arg(t.Detail, t.Items),
            {{"JobNo", jobNo}}, ooReRaise);
        for (details->First(); !details->Eof(); details->Next()) {
            const QString name = details->FieldByName("LongName")->AsString();
            const int column = ItemColumn(header, name);
            // A result whose item has no column is left out rather than written to a wrong place.
            if (column < 0)
                continue;
            // A text item has no number to show: its comment is the value and goes into the item's
            // only column.
            if (details->FieldByName("TextOrNum")->AsString() != QLatin1String("N")) {
                line[column] = details->FieldByName("Comment")->AsString();
                continue;
            }
            // A missing result stays blank, so it can't be mistaken for a measured 0.
            line[column] = details->FieldByName("Result")->IsNull() ? QString() : FloatToStr(details->FieldByName("Result")->AsFloat());
            if (!details->FieldByName("Comment")->IsNull()) {
                const int comment = ItemColumn(header, name + QStringLiteral(" - Comment"));
                if (comment >= 0)
                    line[comment] = details->FieldByName("Comment")->AsString();
            }
        }
        lines << CSVLine(line);
    }
    // QSaveFile writes to a temporary file and puts it in place of the target only on commit; when
    // an exception leaves the function first, the temporary file is discarded.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("Cannot create file %1: %2").arg(fileName, file.errorString()));
    const QByteArray bytes = EncodeText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), QStringLiteral("Windows-1252"));
    // A short write is caught before the commit is tried, so a truncated text never replaces an
    // earlier file.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw Exception(QStringLiteral("Cannot write file %1: %2").arg(fileName, file.errorString()));
    // The header is one of the lines, so 13 lines mean 12 tests; a season without tests gives 0
    // and a file with the header alone.
    return int(lines.size()) - 1;
}

TfrmCSVExport::TfrmCSVExport(int kind, TComponent* owner) : T_KeyForm(owner, QStringLiteral("frmCSVExport")), FKind(kind)
{
    SetCaption(QStringLiteral("CSV File Export"));
    SetDialogLook(*this, 460, 190);
    pnlTitle = new TkxPanel(this, QStringLiteral("pnlTitle"));
    pnlTitle->SetAlign(alTop);
    pnlTitle->SetHeight(30);
    pnlTitle->SetCaption(QStringLiteral("Export CSV Laboratory Test File"));
    pnlTitle->SetColor(clInfoBk);
    auto* yearLabel = new TLabel(this, QStringLiteral("lblYear"), QStringLiteral("Export Test Data for Year:"));
    yearLabel->SetBounds(12, 46, 200, 16);
    cbYear = new TComboBox(this, QStringLiteral("cbYear"));
    cbYear->SetBounds(220, 42, 90, 22);
    cbYear->SetStyle(csDropDownList);
    auto* fileLabel = new TLabel(this, QStringLiteral("lblFileName"), QStringLiteral("Please specify the filename to Export to:"));
    fileLabel->SetBounds(12, 76, 400, 16);
    edFileName = new TEdit(this, QStringLiteral("edFileName"));
    edFileName->SetBounds(12, 96, 340, 22);
    btnBrowse = new TButton(this, QStringLiteral("btnBrowse"), QStringLiteral("Browse..."));
    btnBrowse->SetBounds(360, 95, 88, 25);
    btOk = new TButton(this, QStringLiteral("btOk"), QStringLiteral("&OK"));
    btOk->SetBounds(274, 156, 83, 25);
    btOk->SetDefault(true);
    btCancel = new TButton(this, QStringLiteral("btCancel"), QStringLiteral("Cancel"));
    btCancel->SetBounds(365, 156, 83, 25);
    btCancel->SetModalResult(mrCancel);
    btCancel->SetCancel(true);
    btnBrowse->OnClick = [this](TObject*) { BrowseClick(); };
    btOk->OnClick = [this](TObject*) { btOkClick(); };
    DoCreate();

    // The list offers the years in which this client has tests of this kind, in descending order,
    // so the entry preselected below is the highest year.
    const auto seasons = OpenQuery(QStringLiteral("SELECT DISTINCT [Year] FROM %1 WHERE ClientID = :ClientID ORDER BY [Year] DESC")
                                       .arg(TestTables(ExportKind(kind)).Header),
                                   {{"ClientID", CurrentClientID()}}, ooReRaise);
    for (; !seasons->Eof(); seasons->Next())
        if (!seasons->Fields().Fields(0)->AsString().trimmed().isEmpty())
            cbYear->Items().Add(seasons->Fields().Fields(0)->AsString());
    if (cbYear->Items().Count() > 0)
        cbYear->SetItemIndex(0);
}

void TfrmCSVExport::BrowseClick()
{
    TSaveDialog dialog(this);
    dialog.SetFilter(QStringLiteral("CSV Files (*.csv)|*.csv"));
    const QFileInfo typed(edFileName->Text());
    if (!edFileName->Text().trimmed().isEmpty()) {
        dialog.SetFileName(typed.fileName());
        // A typed path with a slash opens the dialog in its own folder; a bare name opens it in
        // the folder of the last export, or the current directory when none is stored.
        dialog.SetInitialDir(edFileName->Text().contains(QLatin1Char('/'))
                                 ? typed.absolutePath()
                                 : GetConfigPathString(clUser, QStringLiteral("MA_LastTestExport"), QDir::currentPath()));
    }
    if (!dialog.Execute())
        return;
    const QFileInfo chosen(dialog.FileName());
    // The last suffix is replaced and a missing one added: soil.txt and soil both become soil.csv,
    // and soil.a.txt becomes soil.a.csv.
    const QString name = QDir(chosen.absolutePath()).filePath(chosen.completeBaseName() + QStringLiteral(".csv"));
    edFileName->SetText(name);
    SetConfigString(clUser, QStringLiteral("MA_LastTestExport"), chosen.absolutePath());
}

void TfrmCSVExport::btOkClick()
{
    const QString season = cbYear->Text().trimmed();
    const QString fileName = edFileName->Text().trimmed();
    // With no year or no file name nothing happens and the dialog stays open.
    if (season.isEmpty() || fileName.isEmpty())
        return;
    int tests = 0;
    {
        // The guard's block ends before the message is shown, so the busy cursor covers only the
        // export.
        TCursorGuard busy;
        tests = ExportTestRecordsCSV(FKind, season, fileName);
    }
    // The count is filled in by itself, then season and file name in one call, so a percent sign
    // in the file name isn't taken for a placeholder.
    ShowInfoMessage(Caption(), QStringLiteral("Export Complete"),
                    tests == 1 ? QStringLiteral("1 test of %1 was exported to \"%2\".").arg(season, fileName)
                               : QStringLiteral("%1 tests of %2 were exported to \"%3\".").arg(tests).arg(season, fileName),
                    2, 5);
    // Reached only when the export didn't throw; after an error the modal result stays unset.
    SetModalResult(mrOk);
}

void ShowTestRecordsCSVExport(int kind)
{
    TfrmCSVExport dialog(kind);
    dialog.ShowModal();
}
