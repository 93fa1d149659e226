#include "src/Platform/Files/ZipArchive.h"

#include "src/Platform/Rtl/LazyLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

namespace {

// The zip library, loaded the first time an archive is opened rather than with the program: it
// brings its compression and cryptography libraries, which every start would load and bind for
// nothing.
struct TZipApi {
    decltype(&::zip_close) zip_close = nullptr;
    decltype(&::zip_discard) zip_discard = nullptr;
    decltype(&::zip_error_code_zip) zip_error_code_zip = nullptr;
    decltype(&::zip_error_fini) zip_error_fini = nullptr;
    decltype(&::zip_error_init_with_code) zip_error_init_with_code = nullptr;
    decltype(&::zip_error_strerror) zip_error_strerror = nullptr;
    decltype(&::zip_fclose) zip_fclose = nullptr;
    decltype(&::zip_file_add) zip_file_add = nullptr;
    decltype(&::zip_file_get_error) zip_file_get_error = nullptr;
    decltype(&::zip_file_get_external_attributes) zip_file_get_external_attributes = nullptr;
    decltype(&::zip_file_set_external_attributes) zip_file_set_external_attributes = nullptr;
    decltype(&::zip_file_strerror) zip_file_strerror = nullptr;
    decltype(&::zip_fopen_index) zip_fopen_index = nullptr;
    decltype(&::zip_fread) zip_fread = nullptr;
    decltype(&::zip_get_num_entries) zip_get_num_entries = nullptr;
    decltype(&::zip_open) zip_open = nullptr;
    decltype(&::zip_register_cancel_callback_with_state) zip_register_cancel_callback_with_state = nullptr;
    decltype(&::zip_register_progress_callback_with_state) zip_register_progress_callback_with_state = nullptr;
    decltype(&::zip_set_file_compression) zip_set_file_compression = nullptr;
    decltype(&::zip_source_file) zip_source_file = nullptr;
    decltype(&::zip_source_free) zip_source_free = nullptr;
    decltype(&::zip_stat_index) zip_stat_index = nullptr;
    decltype(&::zip_stat_init) zip_stat_init = nullptr;
    decltype(&::zip_strerror) zip_strerror = nullptr;
};

const TZipApi& Zip()
{
    static const TZipApi* const api = []() -> const TZipApi* {
        TLazyLibrary lib("libzip.so.4");
        if (!lib.Loaded())
            return nullptr;
        static TZipApi a;
        lib.Take(a.zip_close, "zip_close");
        lib.Take(a.zip_discard, "zip_discard");
        lib.Take(a.zip_error_code_zip, "zip_error_code_zip");
        lib.Take(a.zip_error_fini, "zip_error_fini");
        lib.Take(a.zip_error_init_with_code, "zip_error_init_with_code");
        lib.Take(a.zip_error_strerror, "zip_error_strerror");
        lib.Take(a.zip_fclose, "zip_fclose");
        lib.Take(a.zip_file_add, "zip_file_add");
        lib.Take(a.zip_file_get_error, "zip_file_get_error");
        lib.Take(a.zip_file_get_external_attributes, "zip_file_get_external_attributes");
        lib.Take(a.zip_file_set_external_attributes, "zip_file_set_external_attributes");
        lib.Take(a.zip_file_strerror, "zip_file_strerror");
        lib.Take(a.zip_fopen_index, "zip_fopen_index");
        lib.Take(a.zip_fread, "zip_fread");
        lib.Take(a.zip_get_num_entries, "zip_get_num_entries");
        lib.Take(a.zip_open, "zip_open");
        lib.Take(a.zip_register_cancel_callback_with_state, "zip_register_cancel_callback_with_state");
        lib.Take(a.zip_register_progress_callback_with_state, "zip_register_progress_callback_with_state");
        lib.Take(a.zip_set_file_compression, "zip_set_file_compression");
        lib.Take(a.zip_source_file, "zip_source_file");
        lib.Take(a.zip_source_free, "zip_source_free");
        lib.Take(a.zip_stat_index, "zip_stat_index");
        lib.Take(a.zip_stat_init, "zip_stat_init");
        lib.Take(a.zip_strerror, "zip_strerror");
        return lib.Complete() ? &a : nullptr;
    }();
    if (!api)
        throw EZipError(QStringLiteral("the zip library (libzip) cannot be loaded"));
    return *api;
}

[[noreturn]] void Fail(const QString& archive, const QString& what)
{
    throw EZipError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(archive), what));
}

QString ErrorText(int code)
{
    zip_error_t error;
    Zip().zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(Zip().zip_error_strerror(&error));
    Zip().zip_error_fini(&error);
    return text;
}

zip_t* OpenArchive(const QString& archive, int flags)
{
    int code = 0;
    zip_t* za = Zip().zip_open(QFile::encodeName(archive).constData(), flags, &code);
    if (!za)
        Fail(archive, ErrorText(code));
    return za;
}

} // namespace

// --- writing --------------------------------------------------------------------------------------

struct TZipWriter::TPrivate {
    zip_t* Archive = nullptr;
    TZipProgress Progress;
    bool Cancelled = false;
};

TZipWriter::TZipWriter(const QString& archive, bool truncate) : d(std::make_unique<TPrivate>()), FFileName(archive)
{
    d->Archive = OpenArchive(archive, ZIP_CREATE | (truncate ? ZIP_TRUNCATE : 0));
}

TZipWriter::~TZipWriter()
{
    if (d->Archive)
        Zip().zip_discard(d->Archive);
}

void TZipWriter::AddFile(const QString& sourceFile, const QString& entryName)
{
    if (!d->Archive)
        Fail(FFileName, QStringLiteral("the archive is closed"));
    const QFileInfo info(sourceFile);
    if (!info.isFile())
        Fail(FFileName, QStringLiteral("%1 is not a file").arg(QDir::toNativeSeparators(sourceFile)));
    zip_source_t* source = Zip().zip_source_file(d->Archive, QFile::encodeName(sourceFile).constData(), 0, -1);
    if (!source)
        Fail(FFileName, QString::fromUtf8(Zip().zip_strerror(d->Archive)));
    const zip_int64_t index =
        Zip().zip_file_add(d->Archive, entryName.toUtf8().constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        Zip().zip_source_free(source);
        Fail(FFileName, QString::fromUtf8(Zip().zip_strerror(d->Archive)));
    }
    Zip().zip_set_file_compression(d->Archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
    // A plain file readable by everyone who may read the archive, as an unzip program restores it.
    Zip().zip_file_set_external_attributes(d->Archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, zip_uint32_t(S_IFREG | 0644) << 16);
}

bool TZipWriter::Commit(const TZipProgress& progress)
{
    if (!d->Archive)
        Fail(FFileName, QStringLiteral("the archive is closed"));
    d->Progress = progress;
    d->Cancelled = false;
    if (progress) {
        Zip().zip_register_progress_callback_with_state(
            d->Archive, 0.01,
            [](zip_t*, double done, void* state) {
                auto* p = static_cast<TPrivate*>(state);
                if (!p->Cancelled && p->Progress && !p->Progress(int(done * 100.0 + 0.5)))
                    p->Cancelled = true;
            },
            nullptr, d.get());
        Zip().zip_register_cancel_callback_with_state(
            d->Archive, [](zip_t*, void* state) { return static_cast<TPrivate*>(state)->Cancelled ? 1 : 0; }, nullptr, d.get());
    }
    if (Zip().zip_close(d->Archive) < 0) {
        const QString why = QString::fromUtf8(Zip().zip_strerror(d->Archive));
        Zip().zip_discard(d->Archive);
        d->Archive = nullptr;
        if (d->Cancelled)
            return false;
        Fail(FFileName, why);
    }
    d->Archive = nullptr;
    return !d->Cancelled;
}

// --- reading --------------------------------------------------------------------------------------

struct TZipReader::TPrivate {
    zip_t* Archive = nullptr;
};

TZipReader::TZipReader(const QString& archive) : d(std::make_unique<TPrivate>()), FFileName(archive)
{
    if (!QFileInfo(archive).isFile())
        Fail(archive, QStringLiteral("the archive does not exist"));
    d->Archive = OpenArchive(archive, ZIP_RDONLY | ZIP_CHECKCONS);
    const zip_int64_t count = Zip().zip_get_num_entries(d->Archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        Zip().zip_stat_init(&st);
        if (Zip().zip_stat_index(d->Archive, zip_uint64_t(i), 0, &st) < 0)
            Fail(archive, QString::fromUtf8(Zip().zip_strerror(d->Archive)));
        TZipEntryInfo e;
        e.Index = int(i);
        e.Name = QString::fromUtf8(st.name ? st.name : "");
        e.Size = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : 0;
        e.CompressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? qint64(st.comp_size) : 0;
        e.Crc = (st.valid & ZIP_STAT_CRC) ? quint32(st.crc) : 0;
        e.Encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        e.IsDirectory = e.Name.endsWith(QLatin1Char('/')) || e.Name.endsWith(QLatin1Char('\\'));
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (Zip().zip_file_get_external_attributes(d->Archive, zip_uint64_t(i), 0, &system, &attributes) == 0
            && system == ZIP_OPSYS_UNIX) {
            const zip_uint32_t mode = attributes >> 16;
            e.IsLink = (mode & S_IFMT) == S_IFLNK;
            e.IsDirectory = e.IsDirectory || (mode & S_IFMT) == S_IFDIR;
        }
        FEntries << e;
    }
}

TZipReader::~TZipReader()
{
    if (d->Archive)
        Zip().zip_discard(d->Archive);
}

bool TZipReader::Extract(int index, const QString& targetFile, const std::function<bool(qint64 done)>& progress)
{
    if (index < 0 || index >= FEntries.size())
        Fail(FFileName, QStringLiteral("no entry %1").arg(index));
    const TZipEntryInfo& entry = FEntries[index];
    zip_file_t* in = Zip().zip_fopen_index(d->Archive, zip_uint64_t(index), 0);
    if (!in)
        Fail(FFileName, QStringLiteral("%1: %2").arg(entry.Name, QString::fromUtf8(Zip().zip_strerror(d->Archive))));
    struct Closer {
        zip_file_t* f;
        ~Closer() { Zip().zip_fclose(f); }
    } closer{in};
    // A link in the place of the file is replaced, never written through.
    if (QFileInfo(targetFile).isSymLink())
        QFile::remove(targetFile);
    QSaveFile out(targetFile);
    if (!out.open(QIODevice::WriteOnly))
        Fail(FFileName, QStringLiteral("unable to write %1: %2").arg(QDir::toNativeSeparators(targetFile), out.errorString()));
    uLong crc = crc32(0L, Z_NULL, 0);
    qint64 done = 0;
    char buffer[64 * 1024];
    for (;;) {
        const zip_int64_t n = Zip().zip_fread(in, buffer, sizeof buffer);
        if (n < 0) {
            if (Zip().zip_error_code_zip(Zip().zip_file_get_error(in)) == ZIP_ER_CRC)
                Fail(FFileName, QStringLiteral("%1: bad checksum, the archive is damaged").arg(entry.Name));
            Fail(FFileName, QStringLiteral("%1: %2").arg(entry.Name, QString::fromUtf8(Zip().zip_file_strerror(in))));
        }
        if (n == 0)
            break;
        crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer), uInt(n));
        done += n;
        if (done > entry.Size)
            Fail(FFileName, QStringLiteral("%1: the entry is larger than the archive says").arg(entry.Name));
        if (out.write(buffer, n) != n)
            Fail(FFileName, QStringLiteral("unable to write %1: %2").arg(QDir::toNativeSeparators(targetFile), out.errorString()));
        if (progress && !progress(done)) {
            out.cancelWriting();
            return false;
        }
    }
    if (done != entry.Size || quint32(crc) != entry.Crc)
        Fail(FFileName, QStringLiteral("%1: bad checksum, the archive is damaged").arg(entry.Name));
    if (!out.commit())
        Fail(FFileName, QStringLiteral("unable to write %1: %2").arg(QDir::toNativeSeparators(targetFile), out.errorString()));
    return true;
}

QString ZipEntryBaseName(const TZipEntryInfo& entry, QString& refusal)
{
    refusal.clear();
    const QString& name = entry.Name;
    if (entry.IsLink) {
        refusal = QStringLiteral("it is a link");
        return QString();
    }
    for (const QChar c : name)
        if (c.unicode() < 32 || c.unicode() == 127) {
            refusal = QStringLiteral("its name holds a control character");
            return QString();
        }
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\'))) {
        refusal = QStringLiteral("its path is absolute");
        return QString();
    }
    if (name.size() >= 2 && name[1] == QLatin1Char(':') && name[0].isLetter()) {
        refusal = QStringLiteral("its path names a drive");
        return QString();
    }
    const QStringList parts = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    for (const QString& part : parts)
        if (part == QLatin1String("..")) {
            refusal = QStringLiteral("its path leaves the folder");
            return QString();
        }
    if (entry.IsDirectory)
        return QString();
    const QString base = parts.isEmpty() ? QString() : parts.last();
    return base == QLatin1String(".") ? QString() : base;
}
