#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// One named picture: a button of the main window's tool bar, a logo of the edition.
struct TNamedPicture {
    QString Name;
    QImage Image;
};

// Pictures kept in a file of the user's cache folder with the key they were drawn for (whatever decides
// how they look; the drawing library's version is added to it). The pictures of the cache file when it
// was made for this key; otherwise those draw gives, and the cache file is made again for them. A missing
// or damaged cache file is drawn over; one that cannot be written leaves the pictures as drawn; an empty
// file name, or nothing drawn, leaves the cache file alone.
std::vector<TNamedPicture> CachedPictures(const QString& cacheFile, const QStringList& key,
                                          const std::function<std::vector<TNamedPicture>()>& draw);

// The file of the user's cache folder that keeps the named set of pictures ("HighColorToolbar",
// "EditionLogos"); empty when the user has no cache folder.
QString PicturesCacheFile(const QString& name);

// The pictures of the named buttons drawn from the picture sheet (an SVG file whose elements carry the
// buttons' names), each at the given size, in the order of the names; a name the sheet lacks is left
// out, and an unreadable sheet gives none.
std::vector<TNamedPicture> RenderToolbarPictures(const QString& sheetFile, const QStringList& names, const QSize& size);

// The same pictures, read from the cache file when it was made from this sheet (its place, size and time
// of change), for these names at this size; otherwise drawn and the cache file made again.
std::vector<TNamedPicture> CachedToolbarPictures(const QString& sheetFile, const QStringList& names, const QSize& size,
                                                 const QString& cacheFile);

// Where the program keeps the drawn tool bar pictures: a file of the user's cache folder.
QString ToolbarPicturesCacheFile();
