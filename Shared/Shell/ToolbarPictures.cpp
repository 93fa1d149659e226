#include "Shared/Shell/ToolbarPictures.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <cstring>

namespace {

const quint32 CacheMark = 0x54425043; // "TBPC"
const quint32 CacheVersion = 1;

// What the cached pictures were drawn from: the sheet file as it was, the names, the size and the
// drawing library's version.
struct TCacheKey {
    QString Sheet;
    qint64 SheetSize = -1;
    qint64 SheetChanged = 0;
    QStringList Names;
    QSize Size;
    QString Library;

    bool operator==(const TCacheKey&) const = default;
};

TCacheKey KeyOf(const QString& sheetFile, const QStringList& names, const QSize& size)
{
    const QFileInfo info(sheetFile);
    TCacheKey key;
    key.Sheet = info.absoluteFilePath();
    key.SheetSize = info.exists() ? info.size() : -1;
    key.SheetChanged = info.exists() ? info.lastModified().toMSecsSinceEpoch() : 0;
    key.Names = names;
    key.Size = size;
    key.Library = QString::fromLatin1(qVersion());
    return key;
}

QDataStream& operator<<(QDataStream& out, const TCacheKey& key)
{
    return out << key.Sheet << key.SheetSize << key.SheetChanged << key.Names << key.Size << key.Library;
}

QDataStream& operator>>(QDataStream& in, TCacheKey& key)
{
    return in >> key.Sheet >> key.SheetSize >> key.SheetChanged >> key.Names >> key.Size >> key.Library;
}

// The pictures of a cache file made for this key; false when it is missing, made for another key or
// damaged.
bool ReadCache(const QString& cacheFile, const TCacheKey& key, std::vector<TToolbarPicture>& pictures)
{
    QFile file(cacheFile);
    if (cacheFile.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 mark = 0, version = 0;
    in >> mark >> version;
    if (mark != CacheMark || version != CacheVersion)
        return false;
    TCacheKey stored;
    in >> stored;
    quint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok || !(stored == key) || count > quint32(key.Names.size()))
        return false;
    std::vector<TToolbarPicture> read;
    for (quint32 i = 0; i < count; ++i) {
        TToolbarPicture picture;
        qint32 format = 0, bytesPerLine = 0;
        QByteArray bits;
        in >> picture.Name >> format >> bytesPerLine >> bits;
        if (in.status() != QDataStream::Ok || format <= QImage::Format_Invalid || format >= QImage::NImageFormats
            || bytesPerLine <= 0 || bits.size() != qsizetype(bytesPerLine) * key.Size.height() || !key.Names.contains(picture.Name))
            return false;
        QImage image(key.Size, QImage::Format(format));
        if (image.isNull() || image.bytesPerLine() != bytesPerLine)
            return false;
        std::memcpy(image.bits(), bits.constData(), size_t(bits.size()));
        picture.Image = image;
        read.push_back(std::move(picture));
    }
    if (!in.atEnd())
        return false;
    pictures = std::move(read);
    return true;
}

void WriteCache(const QString& cacheFile, const TCacheKey& key, const std::vector<TToolbarPicture>& pictures)
{
    if (cacheFile.isEmpty() || !QDir().mkpath(QFileInfo(cacheFile).absolutePath()))
        return;
    QSaveFile file(cacheFile);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_6_0);
    out << CacheMark << CacheVersion << key << quint32(pictures.size());
    for (const TToolbarPicture& picture : pictures) {
        const QImage& image = picture.Image;
        out << picture.Name << qint32(image.format()) << qint32(image.bytesPerLine())
            << QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    }
    if (out.status() == QDataStream::Ok)
        file.commit();
}

} // namespace

std::vector<TToolbarPicture> RenderToolbarPictures(const QString& sheetFile, const QStringList& names, const QSize& size)
{
    std::vector<TToolbarPicture> pictures;
    QSvgRenderer sheet(sheetFile);
    if (!sheet.isValid())
        return pictures;
    for (const QString& name : names) {
        if (!sheet.elementExists(name))
            continue;
        QImage picture(size, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        // The button's own cell of the sheet, drawn alone (not the whole sheet clipped to the cell).
        sheet.render(&painter, name, QRectF(0, 0, size.width(), size.height()));
        painter.end();
        pictures.push_back({name, picture});
    }
    return pictures;
}

std::vector<TToolbarPicture> CachedToolbarPictures(const QString& sheetFile, const QStringList& names, const QSize& size,
                                                   const QString& cacheFile)
{
    const TCacheKey key = KeyOf(sheetFile, names, size);
    std::vector<TToolbarPicture> pictures;
    if (key.SheetSize >= 0 && ReadCache(cacheFile, key, pictures))
        return pictures;
    pictures = RenderToolbarPictures(sheetFile, names, size);
    if (key.SheetSize >= 0 && !pictures.empty())
        WriteCache(cacheFile, key, pictures);
    return pictures;
}

QString ToolbarPicturesCacheFile()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/HighColorToolbar.cache");
}
