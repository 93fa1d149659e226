/*
 * Draws named elements of an SVG sheet into images and keeps them in a binary cache file, so later
 * runs can skip the drawing. CachedToolbarPictures builds a key from the sheet's state, the names
 * and the size, then hands CachedPictures a function that draws on demand. CachedPictures tries
 * ReadCache first and falls back to drawing and WriteCache. ReadCache and WriteCache must agree
 * field by field on the stream's order and types.
 */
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
// Raise this whenever the stream layout changes: ReadCache refuses a file with another number, and
// the pictures are then drawn and stored anew.
const quint32 CacheVersion = 2;
// No picture of the program is larger than this; a larger one marks a damaged file.
const int LargestSide = 4096;
// Checked before the reading loop, so a damaged count cannot make it run on.
const quint32 MostPictures = 4096;

// The pictures of a cache file made for this key; false when it is missing, made for another key or
// damaged.
bool ReadCache(const QString& cacheFile, const QStringList& key, std::vector<TNamedPicture>& pictures)
{
    QFile file(cacheFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDataStream in(&file);
    // Fixes the encoding of strings and byte arrays whichever Qt runs the program; WriteCache sets
    // the same value.
    in.setVersion(QDataStream::Qt_6_0);
    quint32 mark = 0, version = 0;
    in >> mark >> version;
    if (mark != CacheMark || version != CacheVersion)
        return false;
    QStringList stored;
    quint32 count = 0;
    in >> stored >> count;
    if (in.status() != QDataStream::Ok || stored != key || count > MostPictures)
        return false;
    // Gathered apart from the caller's vector, which stays untouched on each path that returns
    // false.
    std::vector<TNamedPicture> read;
    for (quint32 i = 0; i < count; ++i) {
        TNamedPicture picture;
        qint32 width = 0, height = 0, format = 0, bytesPerLine = 0;
        QByteArray bits;
        in >> picture.Name >> width >> height >> format >> bytesPerLine >> bits;
        // The stream status comes first, since after a failed read the other values mean nothing.
        // The byte count must be exactly lines times stride: a 24x22 picture of 4 bytes a pixel
        // has a stride of 96 and needs 2112 bytes.
        if (in.status() != QDataStream::Ok || width <= 0 || height <= 0 || width > LargestSide || height > LargestSide
            || format <= QImage::Format_Invalid || format >= QImage::NImageFormats || bytesPerLine <= 0
            || bits.size() != qsizetype(bytesPerLine) * height)
            return false;
        QImage image(width, height, QImage::Format(format));
        // QImage chooses its own stride. The pixels are copied below as one block, so a differing
        // stride would shift the lines or overrun the buffer.
        if (image.isNull() || image.bytesPerLine() != bytesPerLine)
            return false;
        std::memcpy(image.bits(), bits.constData(), size_t(bits.size()));
        picture.Image = image;
        read.push_back(std::move(picture));
    }
    // Bytes left after the last picture mean the file is not what WriteCache wrote.
    if (!in.atEnd())
        return false;
    pictures = std::move(read);
    return true;
}

void WriteCache(const QString& cacheFile, const QStringList& key, const std::vector<TNamedPicture>& pictures)
{
    if (!QDir().mkpath(QFileInfo(cacheFile).absolutePath()))
        return;
    // QSaveFile writes to a temporary file and replaces the real one only on commit, so a write
    // that fails midway leaves the earlier cache file as it was.
    QSaveFile file(cacheFile);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_6_0);
    out << CacheMark << CacheVersion << key << quint32(pictures.size());
    for (const TNamedPicture& picture : pictures) {
        const QImage& image = picture.Image;
        // The width, height, format and stride let ReadCache rebuild the image before it copies
        // the raw pixels; the block is stride times height bytes, as checked there.
        out << picture.Name << qint32(image.width()) << qint32(image.height()) << qint32(image.format())
            << qint32(image.bytesPerLine())
            << QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    }
    if (out.status() == QDataStream::Ok)
        file.commit();
}

} // namespace

std::vector<TNamedPicture> CachedPictures(const QString& cacheFile, const QStringList& key,
                                          const std::function<std::vector<TNamedPicture>()>& draw)
{
    // The same key drawn by another version of the drawing library may look different.
    const QStringList fullKey = QStringList(key) << QString::fromLatin1(qVersion());
    std::vector<TNamedPicture> pictures;
    if (!cacheFile.isEmpty() && ReadCache(cacheFile, fullKey, pictures))
        return pictures;
    // Runs only on a cache miss, so the caller can put costly work in draw.
    pictures = draw();
    // An empty result is not stored, so a sheet that could not be read this time is tried again
    // next time.
    if (!cacheFile.isEmpty() && !pictures.empty())
        WriteCache(cacheFile, fullKey, pictures);
    return pictures;
}

QString PicturesCacheFile(const QString& name)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name + QStringLiteral(".cache");
}

std::vector<TNamedPicture> RenderToolbarPictures(const QString& sheetFile, const QStringList& names, const QSize& size)
{
    std::vector<TNamedPicture> pictures;
    QSvgRenderer sheet(sheetFile);
    if (!sheet.isValid())
        return pictures;
    for (const QString& name : names) {
        // The result can be shorter than the list of names, so match pictures by Name and not by
        // position.
        if (!sheet.elementExists(name))
            continue;
        QImage picture(size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels; without this, areas the element does not cover
        // would show garbage.
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        // The button's own cell of the sheet, drawn alone (not the whole sheet clipped to the cell).
        sheet.render(&painter, name, QRectF(0, 0, size.width(), size.height()));
        // Painting has to be finished before the image is copied into the list.
        painter.end();
        pictures.push_back({name, picture});
    }
    return pictures;
}

std::vector<TNamedPicture> CachedToolbarPictures(const QString& sheetFile, const QStringList& names, const QSize& size,
                                                 const QString& cacheFile)
{
    const QFileInfo sheet(sheetFile);
    if (!sheet.exists())
        return RenderToolbarPictures(sheetFile, names, size);
    // The sheet as it was, the names and the size the pictures were drawn for.
    const QStringList key = QStringList{QStringLiteral("HighColorToolbar"), sheet.absoluteFilePath(),
                                        QString::number(sheet.size()),
                                        QString::number(sheet.lastModified().toMSecsSinceEpoch()),
                                        QStringLiteral("%1x%2").arg(size.width()).arg(size.height())}
                            + names;
    // The names join the key in their order, so reordering them also causes a redraw. The lambda's
    // references stay valid because CachedPictures calls it before returning.
    return CachedPictures(cacheFile, key, [&] { return RenderToolbarPictures(sheetFile, names, size); });
}

QString ToolbarPicturesCacheFile()
{
    return PicturesCacheFile(QStringLiteral("HighColorToolbar"));
}
