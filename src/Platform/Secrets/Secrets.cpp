// glib's headers use "signals" as a name, which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include "src/Platform/Secrets/Secrets.h"

#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/LazyLibrary.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns a reference to one shared string: UseSecretFile assigns through it, while UseService and
// SecretFileName read it. Empty means that no file has been chosen.
QString& ChosenFile()
{
    static QString file;
    return file;
}

// The lookup, store and clear calls must name exactly these two attributes with text values, since
// libsecret checks the arguments against the schema.
const SecretSchema* TavSchema()
{
    static const SecretSchema schema = [] {
        // Zeroing the whole structure first leaves a null name after the two attributes set below,
        // and that is where libsecret stops reading the list.
        SecretSchema s{};
        s.name = "org.tav.Secret";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = SecretSchemaAttribute{"application", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = SecretSchemaAttribute{"key", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

// Reads the environment only and connects to nothing; a variable set to an empty text counts as no
// bus.
bool SessionBusRuns()
{
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

// The secret service's routines.
struct TSecretApi {
    // decltype takes each signature from the library's headers without evaluating the name, so
    // calls are type checked yet the program needs no link to the library.
    decltype(&::secret_password_lookup_sync) lookup_sync = nullptr;
    decltype(&::secret_password_store_sync) store_sync = nullptr;
    decltype(&::secret_password_clear_sync) clear_sync = nullptr;
    decltype(&::secret_password_free) password_free = nullptr;
    decltype(&::g_error_free) error_free = nullptr;
};

// The service's library, loaded the first time a secret is asked for or kept rather than with the
// program: it brings the desktop's object and input/output libraries, which every start would load
// and set up for nothing. Null when it cannot be loaded (the file then keeps the secrets).
const TSecretApi* SecretApi()
{
    // Runs once; the outcome is kept for the life of the process, so a failed load is not tried
    // again.
    static const TSecretApi* const api = []() -> const TSecretApi* {
        TLazyLibrary lib("libsecret-1.so.0");
        if (!lib.Loaded())
            return nullptr;
        // Static, because the pointer handed out must outlive this lambda.
        static TSecretApi a;
        lib.Take(a.lookup_sync, "secret_password_lookup_sync");
        lib.Take(a.store_sync, "secret_password_store_sync");
        lib.Take(a.clear_sync, "secret_password_clear_sync");
        lib.Take(a.password_free, "secret_password_free");
        lib.Take(a.error_free, "g_error_free");
        return lib.Complete() ? &a : nullptr;
    }();
    return api;
}

// --- the file -------------------------------------------------------------------------------------

QJsonObject ReadFile(const QString& fileName)
{
    const QByteArray name = QFile::encodeName(fileName);
    // O_NOFOLLOW refuses a symbolic link as the last part of the path. A missing file also ends
    // here and reads as an object without keys.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat st {};
    QByteArray bytes;
    // The checks use the open descriptor, not the path, so they describe the very file that is
    // read. Anything but a regular file of this user gives an empty object.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid()) {
        // A file that others could read is made the user's alone before it is used.
        if (st.st_mode & (S_IRWXG | S_IRWXO))
            ::fchmod(fd, S_IRUSR | S_IWUSR);
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, n);
    }
    ::close(fd);
    // Empty or malformed text yields a null document, whose object has no keys, so callers see
    // missing secrets and not an error.
    return QJsonDocument::fromJson(bytes).object();
}

// Replaces the whole file: the text goes to a neighbouring file, is synced and then renamed over
// the old one, so a reader finds either the old or the new content.
void WriteFile(const QString& fileName, const QJsonObject& secrets)
{
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!QDir().mkpath(folder))
        throw Exception(QStringLiteral("Unable to create the folder %1 for the secrets").arg(folder));
    const QByteArray bytes = QJsonDocument(secrets).toJson(QJsonDocument::Compact);
    // Secrets.json is written through Secrets.json.new in the same folder, as a rename cannot
    // cross file systems. A leftover is unlinked first because O_EXCL fails on an existing name.
    const QByteArray temporary = QFile::encodeName(fileName + QStringLiteral(".new"));
    ::unlink(temporary.constData());
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        throw Exception(QStringLiteral("Unable to write the secrets file %1: %2").arg(fileName, QString::fromLocal8Bit(std::strerror(errno))));
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    qsizetype done = 0;
    bool ok = true;
    // write() may take less than it was offered: of 5000 bytes with 4096 taken, the next round
    // offers the remaining 904 from offset 4096.
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        ok = n > 0;
        done += n > 0 ? n : 0;
    }
    // Synced before the rename, so that the final name does not point at content still on its way
    // to the disk.
    ok = ok && ::fsync(fd) == 0;
    // close() may change errno, so the reason for a failed write or sync is kept first.
    const int error = errno;
    ::close(fd);
    if (!ok || ::rename(temporary.constData(), QFile::encodeName(fileName).constData()) != 0) {
        ::unlink(temporary.constData());
        throw Exception(QStringLiteral("Unable to write the secrets file %1: %2").arg(fileName, QString::fromLocal8Bit(std::strerror(ok ? errno : error))));
    }
}

// --- the desktop's service ------------------------------------------------------------------------

// The secret service's answer; false when the service could not be asked (none runs).
bool ServiceLookup(const QString& key, QString& value)
{
    const TSecretApi* secret = SecretApi();
    if (!secret)
        return false;
    GError* error = nullptr;
    const QByteArray k = key.toUtf8();
    gchar* found = secret->lookup_sync(TavSchema(), nullptr, &error, "application", "tav", "key", k.constData(), nullptr);
    // An unknown key is no error: the service then gives null, and the result is true with an
    // empty value.
    if (error) {
        secret->error_free(error);
        return false;
    }
    value = found ? QString::fromUtf8(found) : QString();
    // The caller owns the text found; fromUtf8 has copied it by now, so it goes back through the
    // library's own routine.
    if (found)
        secret->password_free(found);
    return true;
}

bool ServiceStore(const QString& key, const QString& value, const QString& label)
{
    const TSecretApi* secret = SecretApi();
    if (!secret)
        return false;
    GError* error = nullptr;
    const QByteArray k = key.toUtf8();
    // An empty value means removal. The result of clear_sync is not used, as it is also false when
    // nothing matched; only the error tells of a failure.
    if (value.isEmpty()) {
        secret->clear_sync(TavSchema(), nullptr, &error, "application", "tav", "key", k.constData(), nullptr);
    } else {
        const QByteArray v = value.toUtf8();
        // Without a label, the key SMTPPassword is shown as "TAV SMTPPassword".
        const QByteArray l = (label.isEmpty() ? QStringLiteral("TAV ") + key : label).toUtf8();
        secret->store_sync(TavSchema(), SECRET_COLLECTION_DEFAULT, l.constData(), v.constData(), nullptr, &error,
                                   "application", "tav", "key", k.constData(), nullptr);
    }
    if (error) {
        secret->error_free(error);
        return false;
    }
    return true;
}

// A chosen file wins over the bus. True does not promise that the library loads or the service
// answers, so callers still need their way to the file.
bool UseService()
{
    return ChosenFile().isEmpty() && SessionBusRuns();
}

} // namespace

QString SecretFileName()
{
    if (!ChosenFile().isEmpty())
        return ChosenFile();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/TAV/Secrets.json");
}

// Applies from the next call on; secrets already kept elsewhere are not moved.
void UseSecretFile(const QString& fileName)
{
    ChosenFile() = fileName;
}

bool SecretServiceInUse()
{
    return UseService();
}

QString LookupSecret(const QString& key)
{
    QString value;
    // An empty answer also falls through to the file, which may hold a secret stored while the
    // service could not be asked.
    if (UseService() && ServiceLookup(key, value) && !value.isEmpty())
        return value;
    return ReadFile(SecretFileName()).value(key).toString();
}

void StoreSecret(const QString& key, const QString& value, const QString& label)
{
    // The file's copy is dropped only after the service has accepted the change; when it fails,
    // the code below uses the file instead.
    if (UseService() && ServiceStore(key, value, label)) {
        // Nothing of it stays in the file once the service holds it.
        QJsonObject secrets = ReadFile(SecretFileName());
        // Without this test each store in the service would create or rewrite the file for
        // nothing.
        if (secrets.contains(key)) {
            secrets.remove(key);
            WriteFile(SecretFileName(), secrets);
        }
        return;
    }
    QJsonObject secrets = ReadFile(SecretFileName());
    // Removing a key that the file lacks returns without writing, so no folder or file appears
    // because of it.
    if (value.isEmpty()) {
        if (!secrets.contains(key))
            return;
        secrets.remove(key);
    } else {
        secrets.insert(key, value);
    }
    WriteFile(SecretFileName(), secrets);
}

void ClearSecret(const QString& key)
{
    StoreSecret(key, QString());
}
