/*
 * Exports payroll lines for a chosen date range to a text file. The constructor proposes a folder
 * and a dated file name, and OK turns them into a path, stores the folder for next time and
 * queries ExportPayroll for the range. An empty result ends with a message and no file. Otherwise
 * the open query goes to WriteQueryToTextFile, which writes it row by row and reports success or
 * failure to the user itself.
 */
#include "Setup/Form2.h"

#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/FolderPicker.h"
#include "Shared/Shell/GlobalDisplay.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/DatePanel.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Shared/TextUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStringEncoder>
#include <cmath>

// Folder "C:/Pay" and name " June " give "C:/Pay/June.TXT"; a folder that already ends in either
// kind of slash gets no second one.
QString PayrollFilePath(const QString& folder, const QString& name)
{
    QString dir = folder.trimmed();
    // An empty folder must stay empty: adding the slash would turn a relative name into a path at
    // the root of the drive.
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')) && !dir.endsWith(QLatin1Char('\\')))
        dir += QLatin1Char('/');
    return dir + ValidateFileName(name.trimmed()) + QStringLiteral(".TXT");
}

// 5 March 2024 gives "Payroll_202435".
QString DefaultPayrollName(TDateTime today)
{
    int y = 0, m = 0, d = 0;
    DecodeDate(today, y, m, d);
    return QStringLiteral("Payroll_%1%2%3").arg(y).arg(m).arg(d);
}

TForm2::TForm2(TComponent* owner) : T_KeyDlgForm(owner, QStringLiteral("Form2"))
{
    SetCaption(QStringLiteral("Export Payroll ..."));
    SetDialogLook(*this, 440, 250);
    lbFolder = new TLabel(this, QStringLiteral("lbFolder"), QStringLiteral("&Folder"));
    lbFolder->SetBounds(10, 13, 70, 16);
    edFolder = new TEdit(this, QStringLiteral("edFolder"));
    edFolder->SetBounds(86, 10, 300, 21);
    btnBrowse = new TButton(this, QStringLiteral("btnBrowse"), QStringLiteral("..."));
    btnBrowse->SetBounds(392, 9, 30, 23);
    lbName = new TLabel(this, QStringLiteral("lbName"), QStringLiteral("File &Name"));
    lbName->SetBounds(10, 43, 70, 16);
    edName = new TEdit(this, QStringLiteral("edName"));
    edName->SetBounds(86, 40, 200, 21);
    lbExtension = new TLabel(this, QStringLiteral("lbExtension"), QStringLiteral(".TXT"));
    lbExtension->SetBounds(290, 43, 40, 16);
    DatePanel1 = new TDatePanel(this, QStringLiteral("DatePanel1"));
    DatePanel1->SetBounds(10, 70, 420, 120);
    FillDateRangePresets(DatePanel1);
    // The same user setting that btOKClick writes, so the dialog opens on the folder last
    // confirmed.
    edFolder->SetText(GetConfigString(clUser, QStringLiteral("ExportDir"), DefaultDialogFolder()));
    edName->SetText(DefaultPayrollName(Date()));
    btnBrowse->OnClick = [this](TObject*) {
        QString folder;
        if (SelectFolder(edFolder->Text(), folder, this, QStringLiteral("Select a Folder")))
            edFolder->SetText(folder);
    };
    btOK->OnClick = [this](TObject*) { btOKClick(); };
    DoCreate();
}

void TForm2::btOKClick()
{
    const QString path = PayrollFilePath(edFolder->Text(), edName->Text());
    // Stored before the query runs, so the folder is remembered even when the range turns out to
    // hold no rows.
    SetConfigString(clUser, QStringLiteral("ExportDir"), edFolder->Text().trimmed());
    // Both ends of the range are inclusive. A TDateTime counts days with the time as its fraction,
    // so floor cuts each bound to midnight: 45000.75 becomes 45000.
    std::unique_ptr<TkxQuery> q = OpenQuery(QStringLiteral("Select LineItem from ExportPayroll Where TheDate >= :FromDate AND TheDate <= :ToDate "
                                                           "ORDER BY TheDate, LineItem"),
                                            TSQLParams{{"FromDate", std::floor(double(DatePanel1->FromDate())), ftDateTime},
                                                       {"ToDate", std::floor(double(DatePanel1->ToDate())), ftDateTime}},
                                            ooReRaise);
    // Closes the query on every way out of the method, the early return below included.
    const auto close = qScopeGuard([&q] { q->Close(); });
    if (q->Eof()) {
        ShowInfoMessage(Caption(), QStringLiteral("Please Note..."), QStringLiteral("No data found in your date range..."), 5, 2);
        return;
    }
    WriteQueryToTextFile(q.get(), path);
}

// Exceptions raised while opening, encoding or writing end in the catch block as a message and a
// false result, so the caller need not report them again.
bool WriteQueryToTextFile(TDataSet* query, const QString& path)
{
    try {
        if (!query->Active())
            query->Open();
        const QFileInfo info(path);
        // mkpath also succeeds when the folder already exists, so this throws only when it really
        // cannot be made.
        if (!QDir().mkpath(info.absolutePath()))
            throw Exception(QStringLiteral("The folder \"%1\" could not be made").arg(info.absolutePath()));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw Exception(file.errorString());
        // A payroll program reads the file: Windows-1252 where the system has it, lines ending CR LF.
        QStringEncoder encoder("windows-1252");
        // Latin-1 is built into Qt and so is there as a fallback, but it lacks some Windows-1252
        // characters, such as the euro sign.
        if (!encoder.isValid())
            encoder = QStringEncoder(QStringConverter::Latin1);
        for (query->First(); !query->Eof(); query->Next()) {
            QString line;
            for (int i = 0; i < query->Fields().Count(); ++i) {
                // Tests the text so far, not the column number: "", "A", "B" give "A,B", while
                // "A", "", "B" give "A,,B".
                if (!line.isEmpty())
                    line += QLatin1Char(',');
                line += query->Fields().Fields(i)->AsString();
            }
            const QByteArray bytes = encoder.encode(line + QStringLiteral("\r\n"));
            // write returns -1 on an error, so comparing with the full size catches both a failure
            // and a partial write.
            if (file.write(bytes) != bytes.size())
                throw Exception(file.errorString());
        }
        file.close();
        ShowInfoMessage(Application->Title(), QStringLiteral("Please Note"), QStringLiteral("Created file ") + path, 5, 2);
        return true;
    } catch (const std::exception& e) {
        ShowInfoMessage(Application->Title(), QStringLiteral("Error"),
                        QStringLiteral("Error exporting to file...\n\n") + path + QStringLiteral("\n\n") + ErrorMessage(e), 5, 2);
        return false;
    }
}

bool ShowExportPayroll()
{
    TForm2 dlg;
    return dlg.ShowModal() == mrOk;
}
