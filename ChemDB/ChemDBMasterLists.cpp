/*
 * Keeps the master lists of products and actives, moves a single table to and from an XML file,
 * and builds the update package with its version text. The rebuilds and the import hand their work
 * to InTransaction, which commits it as a whole or shows the error. The export and the package
 * builder handle cursor and errors themselves, in the same pattern. An ordinary failure is shown
 * and returned as false, while EAbort is passed on to the caller without a message.
 */
#include "ChemDB/ChemDBMasterLists.h"

#include "ChemDB/ChemDBMaintSql.h"
#include "Shared/Common/ChemDBGlobal.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Files/ZipArchive.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Shared/FileUtils.h"
#include "src/Xml/XmlDataFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <cmath>

namespace ChemDB {

namespace {

void ShowListError(const QString& caption, const QString& message)
{
    ForceDefaultCursor();
    ShowChemDBMessage(caption, QStringLiteral("Error"), message, pmError, pmCenter);
}

// Runs the work in one transaction of the chemical database; a failure is shown under the caption.
bool InTransaction(const QString& caption, const std::function<void()>& work)
{
    PushCursorWait();
    try {
        TDatabase* db = MaintDatabase();
        // If work throws, Commit is skipped and the scope object is destroyed before a handler
        // runs, so the error box does not stand open while it is alive.
        TTransactionScope transaction(db, StartWriteTransaction(db));
        work();
        transaction.Commit();
    } catch (const EAbort&) {
        PopCursorWait();
        throw;
    } catch (const std::exception& e) {
        // The cursor is popped by hand on each path because it has to happen before the message is
        // shown.
        PopCursorWait();
        ShowListError(caption, QString::fromUtf8(e.what()));
        return false;
    }
    PopCursorWait();
    return true;
}

// Max over an empty table still returns one row, holding null, hence the second test. Both cases
// give 0, so callers that add 1 start numbering at 1.
int MaxOf(const QString& sql)
{
    auto q = MaintSelect(sql);
    return q->Eof() || q->Fields()[0]->IsNull() ? 0 : q->Fields()[0]->AsInteger();
}

} // namespace

// Gives uncoded products a code in three steps: reuse or create a master row by name, number the
// master rows that still hold 0, then copy the master codes back to the products.
bool KWD_RebuildMasterProductList()
{
    return InTransaction(Application->Title(), [] {
        // With a highest code of 40 the next is 41. The counter is shared by both numbering loops
        // below, so a number handed out in the first is not used again in the second.
        int next = MaxOf(QStringLiteral("SELECT Max(KWDProductCode) AS MaxProdCode FROM KWDMasterProducts")) + 1;
        QMap<QString, int> codes;
        for (auto q = MaintSelect(QStringLiteral("SELECT KWDProductCode, Product FROM KWDMasterProducts")); !q->Eof(); q->Next())
            if (!q->FieldByName("Product")->IsNull())
                codes.insert(q->FieldByName("Product")->AsString().toLower(), q->FieldByName("KWDProductCode")->AsInteger());
        // The names are collected before any change, because the loop below updates the same table
        // this query reads.
        QStringList products;
        for (auto q = MaintSelect(QStringLiteral("SELECT DISTINCT Product FROM ChemDB_Product WHERE ((KWDProductCode Is Null) OR (KWDProductCode <= 0)) "
                                                 "AND (Product Is Not Null) ORDER BY Product"));
             !q->Eof(); q->Next())
            products << q->Fields()[0]->AsString();
        for (const QString& product : products) {
            // A name missing from the map yields 0, which therefore means "no code yet".
            int code = codes.value(product.toLower());
            if (!code) {
                code = next++;
                MaintExec(QStringLiteral("INSERT INTO KWDMasterProducts (KWDProductCode, Product) VALUES (:Code, :Product)"),
                          {{QStringLiteral("Code"), code}, {QStringLiteral("Product"), product}});
                // DISTINCT can return spellings that differ just in case. Once "Abc" is added with
                // code 41, "ABC" finds 41 here and no second master row is made.
                codes.insert(product.toLower(), code);
            }
            // Matches the spelling as it was read and touches only rows still without a code, so
            // existing codes survive this step.
            MaintExec(QStringLiteral("UPDATE ChemDB_Product SET KWDProductCode = :Code WHERE (Product = :Product) AND "
                                     "((KWDProductCode Is Null) OR (KWDProductCode <= 0))"),
                      {{QStringLiteral("Code"), code}, {QStringLiteral("Product"), product}});
        }
        QStringList uncoded;
        for (auto q = MaintSelect(QStringLiteral("SELECT Product FROM KWDMasterProducts WHERE KWDProductCode = 0 ORDER BY Product")); !q->Eof(); q->Next())
            uncoded << q->Fields()[0]->AsString();
        // Repeating the test for 0 leaves numbered rows alone. If a name is listed twice, the
        // first pass numbers both rows and the second changes nothing, leaving a gap in the
        // numbers.
        for (const QString& product : uncoded)
            MaintExec(QStringLiteral("UPDATE KWDMasterProducts SET KWDProductCode = :Code WHERE (KWDProductCode = 0) AND (Product = :Product)"),
                      {{QStringLiteral("Code"), next++}, {QStringLiteral("Product"), product}});
        // Has to come last, since the loop above may just have numbered master rows. Unlike the
        // earlier update it has no filter on the old code, so a product's existing code is
        // replaced by that of the master row with its name.
        MaintExec(QStringLiteral("UPDATE KWDMasterProducts INNER JOIN ChemDB_PRODUCT ON KWDMasterProducts.Product = ChemDB_PRODUCT.PRODUCT "
                                 "SET ChemDB_PRODUCT.KWDProductCode = [KWDMasterProducts].[KWDProductCode] "));
    });
}

// Adds the constituents that Actives lacks and leaves its existing rows as they are. Names are
// compared trimmed and in lower case, but stored with their own capitals.
bool KWD_RebuildMasterActivesList(const TListProgress& progress)
{
    return InTransaction(Application->Title(), [&] {
        int next = MaxOf(QStringLiteral("SELECT Max(ActiveID) FROM Actives")) + 1;
        QSet<QString> known;
        for (auto q = MaintSelect(QStringLiteral("SELECT Active FROM Actives")); !q->Eof(); q->Next())
            known << q->Fields()[0]->AsString().trimmed().toLower();
        QStringList names;
        for (auto q = MaintSelect(QStringLiteral("SELECT DISTINCT CONSTITUEN AS Active FROM ChemDB_ACTIVE WHERE CONSTITUEN Is Not Null ORDER BY CONSTITUEN"));
             !q->Eof(); q->Next())
            names << q->Fields()[0]->AsString().trimmed();
        int done = 0;
        for (const QString& name : names) {
            // Trimming can leave a blank name, or two equal ones that DISTINCT saw as different;
            // the first is skipped here and the second is caught by the known set.
            if (!name.isEmpty() && !known.contains(name.toLower())) {
                MaintExec(QStringLiteral("INSERT INTO Actives (ActiveID, Active) VALUES (:Id, :Active)"),
                          {{QStringLiteral("Id"), next++}, {QStringLiteral("Active"), name}});
                known << name.toLower();
            }
            if (progress)
                progress(int(++done * 100 / names.size()), int(known.size()));
        }
    });
}

bool KWD_ExportMasterDataFile(const QString& table, const QString& fileName)
{
    PushCursorWait();
    try {
        if (QFileInfo::exists(fileName)) {
            // Only the last suffix is replaced, so "Actives.v2.xml" is kept as "Actives.v2.bak".
            // QFile::copy does not overwrite, which is why the earlier backup is removed first.
            const QString backup = QFileInfo(fileName).path() + QLatin1Char('/') + QFileInfo(fileName).completeBaseName() + QStringLiteral(".bak");
            QFile::remove(backup);
            if (!QFile::copy(fileName, backup))
                throw EInOutError(QStringLiteral("Unable to keep %1 as %2").arg(fileName, backup));
        }
        // Called for its effect: DBtoXML receives only the database name, so the connection is
        // made and opened beforehand.
        MaintDatabase();
        TStringList tables;
        tables.Add(table);
        if (!DBtoXML(gDatabaseName, fileName, &tables, {}, {}, dbBorland))
            throw Exception(QStringLiteral("DBtoXML failed"));
    } catch (const EAbort&) {
        PopCursorWait();
        throw;
    } catch (const std::exception& e) {
        PopCursorWait();
        ShowListError(QStringLiteral("Export Master List Data File"), QString::fromUtf8(e.what()));
        return false;
    }
    PopCursorWait();
    return true;
}

// Replaces the table's whole content with that of the file. A missing file returns false without a
// message, whereas a failed import shows one first.
bool KWD_ImportMasterDataFile(const QString& table, const QString& fileName)
{
    if (!QFileInfo::exists(fileName))
        return false;
    return InTransaction(QStringLiteral("Import Master List Data File"), [&] {
        MaintExec(QStringLiteral("DELETE FROM [%1]").arg(table));
        TStringList tables;
        tables.Add(table);
        // A false result is turned into an exception so that InTransaction does not commit after
        // the DELETE above.
        if (!XMLtoDB(fileName, gDatabaseName, &tables, {}, {}, dbBorland))
            throw Exception(QStringLiteral("XMLToDB failed"));
    });
}

// Lists the tables the import map names for the source, plus three shared ones that go into every
// package.
QStringList UpdatePackageTables(const QString& companyName)
{
    QStringList tables;
    for (auto q = MaintSelect(QStringLiteral("SELECT DISTINCT ChemDBTableName FROM TableImportMap WHERE (TableImportMap.CompanyCode = :Code)"),
                              {{QStringLiteral("Code"), companyName}});
         !q->Eof(); q->Next())
        tables << q->Fields()[0]->AsString().trimmed();
    // The check ignores case, so a map entry "actives" does not bring the same table in twice.
    for (const char* shared : {"Actives", "ChemDB_Units", "ChemDB_STATE"})
        if (!tables.contains(QLatin1String(shared), Qt::CaseInsensitive))
            tables << QLatin1String(shared);
    // The query sets no order, so sorting gives the package the same table order each time.
    std::sort(tables.begin(), tables.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return tables;
}

// The date is cut to whole days, so 45292.75 is written as Date=45292. The size is in bytes, and
// each line ends in CR LF.
QString VersionFileText(double date, qint64 fileSize, const QString& companyName, const QString& sha256)
{
    return QStringLiteral("App=ChemDB\r\nDate=%1\r\nFileSize=%2\r\nCompanyCode=%3\r\nSHA256=%4\r\n")
        .arg(qint64(std::floor(date)))
        .arg(fileSize)
        .arg(companyName, sha256);
}

// The two options are independent: the package can be built, the database file copied, or both, in
// that order. The new VERSION date is committed on its own before the export, so it stays even
// when a later step fails.
bool CreateKWDUpdateFilesAndCopy(TChemDBCompanyCode code, const TUpdatePackageOptions& options)
{
    const auto status = [&](const QString& text) {
        if (options.Status)
            options.Status(text + QStringLiteral(" :"));
    };
    PushCursorWait();
    try {
        // Read once, so that the VERSION table and Version.txt carry the same day even if the work
        // runs past midnight.
        const double today = std::floor(Now());
        const QString name = ChemDB_GetCompanyCodeNameForCompanyCode(code);
        if (name.isEmpty())
            throw Exception(QStringLiteral("TDataMaint.CreateKWDUpdateFilesAndCopy() - Unknown COmpany Code"));
        if (options.CreateVersionFiles) {
            status(QStringLiteral("Updating Version Table"));
            {
                TDatabase* db = MaintDatabase();
                TTransactionScope transaction(db, StartWriteTransaction(db));
                WriteVersionDate(name, today);
                transaction.Commit();
            }
            const QString folder = IncludeTrailingPathDelimiter(options.LocalFolder.trimmed());
            if (!QDir().mkpath(folder + QStringLiteral("Downloads")))
                throw EInOutError(QStringLiteral("Unable to create the folder %1").arg(folder + QStringLiteral("Downloads")));
            // The data file is written in the operation's own folder and goes once it is zipped.
            const QString work = GetTemporaryPath() + QStringLiteral("ChemDBPackage/");
            // Clears what an interrupted run may have left, so the folder holds just this run's
            // export.
            QDir(work).removeRecursively();
            QDir().mkpath(work);
            const QString xml = work + QStringLiteral("ChemDB.xml");
            status(QStringLiteral("Exporting to XML"));
            TStringList tables;
            for (const QString& t : UpdatePackageTables(name))
                tables.Add(t);
            // Narrows the export to the source's own rows by changing the statement in place. A
            // table T with a CompanyCode column gets a condition on T.CompanyCode; a table without
            // that column is exported whole.
            const auto beforeOpen = [&](TObject*, QString& sql, TDataSet*, const QString& table) {
                if (!sql.isEmpty() && !table.isEmpty() && TableColumns(table).contains(QStringLiteral("CompanyCode"), Qt::CaseInsensitive))
                    ChemDB::InsertSQLWhere(sql, table + QStringLiteral(".CompanyCode = ") + ChemDB::Quote(name));
            };
            const bool exported = DBtoXML(gDatabaseName, xml, &tables, {}, {}, dbBorland, beforeOpen);
            // The result is kept and tested afterwards so that the work folder is removed before
            // the exception leaves.
            if (!exported) {
                QDir(work).removeRecursively();
                throw Exception(QStringLiteral("DBtoXML failed"));
            }
            status(QStringLiteral("Creating Zip File"));
            const QString archive = folder + QStringLiteral("Downloads/ChemDBXMLu.zip");
            try {
                // The writer lives in this inner block, so it is finished with the archive before
                // the file is read back for its hash. On an error, a cancel included, the work
                // folder is removed and the exception goes on.
                TZipWriter zip(archive, true);
                zip.AddFile(xml, QStringLiteral("ChemDB.xml"));
                zip.Commit();
            } catch (...) {
                QDir(work).removeRecursively();
                throw;
            }
            QDir(work).removeRecursively();
            status(QStringLiteral("Creating Version.Txt File"));
            // Size and hash are taken from the finished archive on disk, so they describe the very
            // bytes to be downloaded. Version.txt needs both and is therefore written last.
            QFile zipFile(archive);
            if (!zipFile.open(QIODevice::ReadOnly))
                throw EInOutError(QStringLiteral("Unable to read %1").arg(archive));
            QCryptographicHash hash(QCryptographicHash::Sha256);
            hash.addData(&zipFile);
            const qint64 size = zipFile.size();
            zipFile.close();
            QFile version(folder + QStringLiteral("Version.txt"));
            // The tests run from left to right and stop at the first failure, so nothing is
            // written to a file that did not open. The flush brings out write errors that
            // buffering would hide.
            if (!version.open(QIODevice::WriteOnly | QIODevice::Truncate)
                || version.write(VersionFileText(today, size, name, QString::fromLatin1(hash.result().toHex())).toLatin1()) < 0 || !version.flush())
                throw EInOutError(QStringLiteral("Unable to write %1").arg(version.fileName()));
        }
        if (options.CopyToServer) {
            status(QStringLiteral("Copying to Server"));
            const QString target = IncludeTrailingPathDelimiter(options.ServerFolder.trimmed()) + QStringLiteral("ChemDB ") + name + QStringLiteral(".mdb");
            // QFile::copy fails when the target exists, so the previous copy is deleted first. For
            // a source named X the target is "ChemDB X.mdb" in the server folder.
            QFile::remove(target);
            if (!QFile::copy(MaintDatabase()->FileName(), target))
                throw EInOutError(QStringLiteral("Unable to copy the chemical database to %1").arg(target));
        }
    } catch (const EAbort&) {
        PopCursorWait();
        throw;
    } catch (const std::exception& e) {
        PopCursorWait();
        ShowListError(Application->Title(), QStringLiteral("CreateKWDUpdateFilesAndCopy()\n\n") + QString::fromUtf8(e.what()));
        return false;
    }
    PopCursorWait();
    return true;
}

} // namespace ChemDB
