#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

// One picture of the main window's tool bar: the button it belongs to and its picture.
struct TToolbarPicture {
    QString Name;
    QImage Image;
};

// The pictures of the named buttons drawn from the picture sheet (an SVG file whose elements carry the
// buttons' names), each at the given size, in the order of the names; a name the sheet lacks is left
// out, and an unreadable sheet gives none.
std::vector<TToolbarPicture> RenderToolbarPictures(const QString& sheetFile, const QStringList& names, const QSize& size);

// The same pictures, read from the cache file when it was made from this sheet (its size and time of
// change), for these names at this size; otherwise drawn and the cache file made again. A missing or
// damaged cache file is drawn over; one that cannot be written leaves the pictures as drawn.
std::vector<TToolbarPicture> CachedToolbarPictures(const QString& sheetFile, const QStringList& names, const QSize& size,
                                                   const QString& cacheFile);

// Where the program keeps the drawn tool bar pictures: a file of the user's cache folder.
QString ToolbarPicturesCacheFile();
