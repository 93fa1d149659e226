#include "ChemDB/ChemDBUpdate.h"

#include "ChemDB/ChemDBMaintSql.h"
#include "ChemDB/ChemDBMasterLists.h"
#include "ChemDB/ChemDBRoutines.h"
#include "Shared/Common/ChemDBGlobal.h"
#include "Shared/Common/ChemDBLink.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbUtil.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Files/ZipArchive.h"
#include "src/Platform/Rtl/StringList.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/CurlLibrary.h"
#include "src/Shared/FileUtils.h"
#include "src/Xml/XmlDataFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <QUrlQuery>

namespace ChemDB {

namespace {

const QString Unreadable = QStringLiteral("Unable to read version information from website.");

struct TTransfer {
    QIODevice* Out = nullptr;
    qint64 Received = 0;
    qint64 Max = 0;
    bool TooLarge = false;
    bool WriteFailed = false;
    const std::function<void(qint64)>* Progress = nullptr;
};

size_t WriteData(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<TTransfer*>(user);
    const qint64 n = qint64(size * count);
    if (t->Received + n > t->Max) {
        t->TooLarge = true;
        return 0;
    }
    if (t->Out->write(data, n) != n) {
        t->WriteFailed = true;
        return 0;
    }
    t->Received += n;
    if (t->Progress && *t->Progress)
        (*t->Progress)(t->Received);
    return size_t(n);
}

QString Setting(const char* key, const QString& fallback)
{
    try {
        return GetConfigString(clSystem, QLatin1String(key), fallback);
    } catch (const std::exception&) {
        return fallback;
    }
}

} // namespace

QString TUpdateSettings::VersionAddress() const
{
    return Host.trimmed() + VersionPath;
}

QString TUpdateSettings::PackageAddress() const
{
    QUrl url(Host.trimmed() + PackagePath);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("p"), AccessParameter);
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

TUpdateSettings ReadUpdateSettings()
{
    TUpdateSettings s;
    s.Host = Setting("ChemDBUpdateHost", s.Host);
    s.VersionPath = Setting("ChemDBUpdateVersionPath", s.VersionPath);
    s.PackagePath = Setting("ChemDBUpdatePackagePath", s.PackagePath);
    s.AccessParameter = Setting("ChemDBUpdateAccessParameter", s.AccessParameter);
    s.CAFile = Setting("ChemDBUpdateCAFile", s.CAFile);
    return s;
}

TVersionBlock ParseVersionFile(const QString& text, const QString& companyName)
{
    QStringList lines = text.trimmed().split(QLatin1Char('\n'));
    if (text.trimmed().isEmpty())
        throw Exception(Unreadable);
    struct TLine {
        QString Name, Value;
    };
    QList<TLine> parsed;
    for (QString l : lines) {
        l = l.trimmed();
        const int eq = int(l.indexOf(QLatin1Char('=')));
        parsed.push_back(eq < 0 ? TLine{l, QString()} : TLine{l.left(eq).trimmed(), l.mid(eq + 1, 999).trimmed()});
    }
    const auto is = [&](int i, const char* name) { return i < parsed.size() && parsed[i].Name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    for (int i = 0; i < parsed.size(); ++i) {
        if (!is(i, "App") || parsed[i].Value.compare(QLatin1String("ChemDB"), Qt::CaseInsensitive) != 0)
            continue;
        if (!is(i + 1, "Date") || !is(i + 2, "FileSize"))
            continue;
        TVersionBlock b;
        b.Date = ChemDB::StrToFloatDef(parsed[i + 1].Value, 0.0);
        b.FileSize = ChemDB::StrToFloatDef(parsed[i + 2].Value, 0.0);
        QString company;
        int next = i + 3;
        if (next >= parsed.size())
            company = QStringLiteral("Tendro");
        else if (is(next, "CompanyCode"))
            company = parsed[next++].Value;
        else
            continue;
        // An unknown name fails the check as it stands.
        ChemDB_GetCompanyCodeForCompanyName(company);
        if (company.compare(companyName, Qt::CaseInsensitive) != 0)
            continue;
        if (is(next, "SHA256"))
            b.Sha256 = parsed[next].Value.toLower();
        if (b.Date <= 0 || b.FileSize <= 0)
            throw Exception(Unreadable);
        if (b.Sha256.size() != 64)
            throw Exception(Unreadable + QStringLiteral(" The update file's checksum is missing."));
        return b;
    }
    throw Exception(Unreadable);
}

void HttpsGet(const QString& address, const QString& caFile, QIODevice& out, qint64 maxBytes, const std::function<void(qint64)>& progress)
{
    const QUrl url(address);
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 || url.host().isEmpty())
        throw Exception(QStringLiteral("Updates are fetched from secure (https) addresses only, not from \"%1\"").arg(address));
    const TCurlApi* c = CurlLibrary();
    if (!c)
        throw Exception(QStringLiteral("The transfer library (libcurl) cannot be loaded"));
    CURL* h = c->easy_init();
    if (!h)
        throw Exception(QStringLiteral("The transfer library (libcurl) cannot start a transfer"));
    char error[CURL_ERROR_SIZE] = {0};
    TTransfer t;
    t.Out = &out;
    t.Max = maxBytes;
    t.Progress = &progress;
    const QByteArray u = address.toUtf8(), ca = caFile.toLocal8Bit();
    c->easy_setopt(h, CURLOPT_URL, u.constData());
    c->easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    c->easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    c->easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    c->easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    c->easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    c->easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        c->easy_setopt(h, CURLOPT_CAINFO, ca.constData());
    c->easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    c->easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 30L);
    c->easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    c->easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 60L);
    c->easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    c->easy_setopt(h, CURLOPT_ERRORBUFFER, error);
    c->easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteData);
    c->easy_setopt(h, CURLOPT_WRITEDATA, &t);
    const CURLcode rc = c->easy_perform(h);
    c->easy_cleanup(h);
    if (t.TooLarge)
        throw Exception(QStringLiteral("The server sent more than the %1 bytes expected from %2").arg(maxBytes).arg(address));
    if (t.WriteFailed)
        throw EInOutError(QStringLiteral("Unable to write what was received from %1").arg(address));
    if (rc != CURLE_OK)
        throw Exception(QStringLiteral("%1 (%2)").arg(error[0] ? QString::fromLocal8Bit(error) : QString::fromLatin1(c->easy_strerror(rc)), address));
}

void InstallUpdatePackage(const QString& packageFile, const QString& companyName, const TVersionBlock& block,
                          const std::function<void(int percent)>& progress)
{
    QFile package(packageFile);
    if (!package.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Unable to read the update file %1").arg(packageFile));
    if (package.size() != qint64(block.FileSize))
        throw Exception(QStringLiteral("The update file is incomplete: %1 bytes of %2").arg(package.size()).arg(qint64(block.FileSize)));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&package);
    package.close();
    if (QString::fromLatin1(hash.result().toHex()) != block.Sha256)
        throw Exception(QStringLiteral("The update file does not match the checksum the website gives for it"));

    // Only the one data file is taken out, into the operation's own folder.
    TZipReader zip(packageFile);
    int entry = -1;
    for (const TZipEntryInfo& e : zip.Entries()) {
        QString refusal;
        const QString base = ZipEntryBaseName(e, refusal);
        if (!refusal.isEmpty() || (e.Name != base && base.compare(QLatin1String("ChemDB.xml"), Qt::CaseInsensitive) == 0))
            throw Exception(QStringLiteral("The update file holds an entry that may not be extracted: %1").arg(e.Name));
        if (e.Name == QLatin1String("ChemDB.xml"))
            entry = e.Index;
    }
    if (entry < 0)
        throw Exception(QStringLiteral("Unable to extract update file. It holds no ChemDB.xml"));
    const QString folder = GetTemporaryPath() + QStringLiteral("ChemDBUpdate/");
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder))
        throw EInOutError(QStringLiteral("Unable to create the folder %1").arg(folder));
    const auto clean = qScopeGuard([&] { QDir(folder).removeRecursively(); });
    const QString xml = folder + QStringLiteral("ChemDB.xml");
    if (!zip.Extract(entry, xml))
        throw Exception(QStringLiteral("Unable to extract update file."));

    TStringList tables;
    for (const QString& t : UpdatePackageTables(companyName))
        tables.Add(t);
    TDatabase* db = MaintDatabase();
    TTransactionScope transaction(db, StartWriteTransaction(db));
    // Only the installed source's rows are replaced; the rows it brings are stamped with it.
    const auto beforeClear = [&](TObject*, QString& sql, TDataSet* fields, const QString& table) {
        if (fields && fields->FindField(QStringLiteral("CompanyCode")) && !sql.isEmpty() && !table.isEmpty())
            ChemDB::InsertSQLWhere(sql, table + QStringLiteral(".CompanyCode = ") + ChemDB::Quote(companyName));
    };
    const auto beforeInsert = [&](TObject*, TDataSet* d) {
        TField* f = d ? d->FindField(QStringLiteral("CompanyCode")) : nullptr;
        if (f && f->IsNull())
            f->SetAsString(companyName);
    };
    const auto onProgress = [&](TObject*, int percent, int, int) {
        if (progress)
            progress(percent);
    };
    if (!XMLtoDB(xml, gDatabaseName, &tables, {}, onProgress, dbBorland, beforeClear, beforeInsert))
        throw Exception(QStringLiteral("XMLToDB failed"));
    WriteVersionDate(companyName, block.Date);
    transaction.Commit();
}

} // namespace ChemDB
