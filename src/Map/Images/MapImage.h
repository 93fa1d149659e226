#pragma once

#include "src/Map/Coords/MapCoords.h"
#include "src/Map/Dialogs/MapLegend.h"
#include "src/Map/Model/MapStore.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

class TMapProjection;

enum TMapImageType { itStandard, itWavelet };

// A background image under the map: an aerial photo, a scanned map or a data image coloured through
// a legend. It holds its picture, its place on the earth (BoundRect in CoordSystem and Zone), its row
// of the Images table and its transparency; it reads pictures and the georeference beside them and
// draws the visible part of itself into a view. Every image is on its manager's list while it lives.
// An image is the owner of its legend: the legend counts its pixels, recolours it and is stored in
// its row.
class TMapImage : public TMapImageEntry, public TMapLegendImage, public TObject {
public:
    explicit TMapImage(TMapManager* manager = nullptr);
    TMapImage(int imageID, TMapManager* manager);
    ~TMapImage() override;
    TMapImage(const TMapImage&) = delete;
    TMapImage& operator=(const TMapImage&) = delete;

    void Clear();
    // The key, taken from the manager's counter when the image has none yet.
    int GetImageID() override;
    TMapRect ImageRect() const override { return BoundRect; }
    void OverrideImageID(int imageID) { ImageID = imageID; }
    bool GetEmpty() const { return Bitmap.isNull() || Bitmap.width() == 0 || Bitmap.height() == 0; }
    int GetWidth() const { return Width != 0 ? Width : Bitmap.width(); }
    int GetHeight() const { return Height != 0 ? Height : Bitmap.height(); }
    bool GetHasCoords() const;
    bool GetCanDigitise() const { return ImageType != itWavelet; }
    // The picture; a wavelet image gives its 100 x 50 notice.
    QImage& GetBitmap();
    TMapLegendEntry* GetLegend() const;
    void SelectLegendForUser();
    QString GetArea() const;
    QString GetGroup() const;
    QString GetFullDescription() const;
    // An 8-bit copy under the palette is shown until ReleaseCustomPalette.
    void SetPalette(const QVector<QRgb>& palette);
    // The legend's side: the picture it counts, its palette shown on the picture, its settings stored.
    const QImage& LegendBitmap() override { return GetBitmap(); }
    void SetPalette(const TLogPalette& palette) override;
    void ReleaseCustomPalette();
    TMapManager* Manager() const { return FManager; }

    // The Images table.
    void SetImageID(int imageID);
    void SaveImageInfo();
    void SaveLegendInfo(bool alsoPalette) override;
    bool SaveAs(const QString& fileName, const QString& description);
    bool IsFileNameKnown(const QString& fileName) const;

    // Files.
    void LoadFromFile(const QString& fileName) { LoadFromFileZone(fileName, -1); }
    void LoadFromFileZone(const QString& fileName, int zone);
    void ReadBitmapFromFile(const QString& fileName);
    bool ReadCoordinateFile(const QString& fileName);
    void ReadZCMFile(const QString& fileName);
    void WriteZCMFile(const QString& pictureName);
    void ReadJPWFile(const QString& fileName);
    void ReadZCBFile(const QString& fileName);
    void WriteZCBFile(const QString& pictureName);
    void ReadERSFile(const QString& fileName);
    bool ExportToFile(const QString& fileName);

    // Drawing: the part of the image inside the view window (in the system and zone given) onto the
    // device rectangle the window maps to.
    void Render(QPainter* canvas, const QRect& device, const TMapRect& window, const TMapRect& bounds, double zone,
                TMapCoordSystem system, const TMapProjection& projection);
    void RenderPreview(QPainter& canvas, const QRect& device, const TMapRect& window, const TMapRect& bounds);
    static void DrawMissingImage(QPainter& canvas, const QRect& rect);
    static void DrawRenderInfo(QPainter& canvas, const QRect& rect, const QString& text);
    // False when the image spans two neighbouring grid zones; zone is then the one to draw it in.
    bool IsInOneUTMZone(double& zone) const;

    int Width = 0;
    int Height = 0;
    int ImageID = -1;
    int LegendID = -1;
    QImage Bitmap;
    QImage SourceBitmap;
    bool HasSourceBitmap = false;
    TMapCoordSystem WaveletCoordSystem = mcWGS84;
    double WaveletZone = 0;
    TMapRect BoundRect;
    TMapCoordSystem CoordSystem = mcWGS84;
    TMapCoordSystem ImageDatum = mcWGS84;
    QString ImageProjection;
    TDateTime CreatedOn = 0;
    int DatasetID = 0;
    QString Description;
    bool Generated = false;
    int ClientID = -1;
    int GroupID = 0;
    int AreaID = 0;
    bool ImageInMemo = false;
    QString ImagePath;
    TMapImageType ImageType = itStandard;
    bool Loaded = false;
    bool Transparent = false;
    quint32 TransparentColour = 0;
    QString Year;
    double Zone = 0;
    // The legend of a data image as stored with the image: its title, its settings and palette texts.
    QString LegendTitle;
    QString LegendSettings;
    QString LegendPalette;

private:
    // The legend takes the stored settings and palette texts; the texts are taken back from a legend
    // with a title before the row is written.
    void LegendFromTexts();
    void LegendToTexts();
    void LoadRow(TDataSet* row);
    TMapManager* FManager;
};

// Set by a host whose images take their file name as their description.
extern bool gDrovecast;

// The picture written under a temporary name and renamed into place; raises when it cannot be written.
void WriteImageFile(const QString& fileName, const QImage& picture, const char* format);

// An image object on the layer showing the image (which it takes), its corners in the map's system.
TMapObject* AddImageObject(TMapLayer* layer, std::unique_ptr<TMapImage> image);

// The image of an image object, loaded from its row.
std::unique_ptr<TMapImageEntry> CreateMapImage(int imageID, TMapManager* manager);

// The picture of an image file with its georeference read (empty when it cannot be read).
void MapLoadImage(QImage& bitmap, const QString& fileName);

// What a Windows bitmap's header says of its place: metres per pixel and the AMG easting and
// northing of its north-west corner, with the size of the picture.
struct TScaledBitmapHeader {
    bool Candidate = false;
    bool Valid = false;
    quint32 PixelOffset = 0;
    qint32 Width = 0;
    qint32 Height = 0;
    float MetresPerPixel = 0;
    qint32 Easting = 0;
    qint32 Northing = 0;
    bool UnsupportedScale = false;
};
TScaledBitmapHeader ReadScaledBitmapHeader(const QString& fileName);
// The bitmap decoded, a scaled bitmap's scale block taken out of the way; raises "Not a valid bitmap
// file" for a file that is no Windows bitmap.
QImage DecodeScaledBitmap(const QString& fileName);

// The side-car file of a picture: the picture's folder and base name with the extension given.
QString SideCarName(const QString& fileName, const QString& extension);
// Numbers of the side-car files: written with ".", read with either separator.
QString SideCarNumber(double value);
double ReadSideCarNumber(const QString& text);
