/*
 * Keeps one map picture together with its corner coordinates, its row in the Images table and its
 * legend, and draws it on a map. An image is filled either from its row, which gives the fields
 * first and then the pixels from a blob or a file, or directly from a picture file, whose corners
 * come from a side-car file, a scaled bitmap header or the TIFF itself. Each object registers with
 * a manager while it lives and reaches its legend by ID through that manager. Saving ends in
 * SaveImageInfo, and Render brings window and picture into one coordinate system before clipping
 * them.
 */
#include "src/Map/Images/MapImage.h"

#include "src/Map/Coords/CoordConverter.h"
#include "src/Map/Coords/Geomath.h"
#include "src/Map/Coords/MapFile.h"
#include "src/Map/Coords/MapGlobal.h"
#include "src/Map/Coords/MapProjection.h"
#include "src/Map/Coords/Redfern.h"
#include "src/Map/Dialogs/MapPickZone.h"
#include "src/Map/Images/MapFileTIFF.h"
#include "src/Map/Images/MapImageDialogs.h"
#include "src/Map/Model/MapDataAreas.h"
#include "src/Map/Model/MapErrors.h"
#include "src/Map/Model/MapUtils.h"
#include "src/Map/Model/dbMapUtil.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Rtl/Dialogs.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Shared/DebugOutput.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <cmath>
#include <memory>

// While set, SaveImageInfo takes the image path as the description and asks the user nothing.
bool gDrovecast = false;

namespace {

// A null manager stands for the global one, which lets MapLoadImage build an image with no
// argument.
TMapManager* ManagerOr(TMapManager* manager)
{
    return manager ? manager : MapManager;
}

// The caller owns the query, and an ID with no row gives one that is already at Eof, so callers
// test Eof before they read a field.
std::unique_ptr<TkxQuery> ImageRow(TMapManager* manager, int imageID)
{
    const TParams params = MapParams({{"ImageID", imageID}});
    return std::unique_ptr<TkxQuery>(
        MapCreateQuery(QStringLiteral("SELECT * FROM Images WHERE ImageID=:ImageID"), MapNoClient, manager->DatabaseName(), &params));
}

} // namespace

// Fifteen significant digits hold a coordinate closely without binary noise: 0.1 is written as
// 0.1, where 17 digits would give 0.10000000000000001. The decimal separator is a point whatever
// the locale.
QString SideCarNumber(double value)
{
    return QString::number(value, 'g', 15);
}

// Only a lone comma with no point is taken as the decimal separator, so "151,25" gives 151.25,
// while "1,234.5" keeps its comma, fails to parse and throws. Empty text throws as well. The error
// quotes the text as it was passed in, before trimming.
double ReadSideCarNumber(const QString& text)
{
    QString t = text.trimmed();
    // A file written where the decimal separator is a comma reads as well as one written with a point.
    if (!t.contains(QLatin1Char('.')) && t.count(QLatin1Char(',')) == 1)
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return value;
}

// --- Construction -----------------------------------------------------------------------------------

TMapImage::TMapImage(TMapManager* manager) : FManager(ManagerOr(manager))
{
    ClientID = FManager->GetClientID();
    // Only the legend's ID is kept, and GetLegend looks it up again on each call, so a legend that
    // the manager has dropped shows up as null and not as a dangling pointer. The back pointer set
    // here has to be cleared again in the destructor.
    auto* legend = new TMapLegend(FManager);
    legend->Image = this;
    LegendID = legend->LegendID;
    FManager->Images.Add(static_cast<TMapImageEntry*>(this));
    Clear();
}

// The delegated constructor has finished before SetImageID runs, so if loading throws, the
// destructor still runs and takes the image and its legend out of the manager. An ID without a row
// does not throw: it leaves an empty image with Loaded false.
TMapImage::TMapImage(int imageID, TMapManager* manager) : TMapImage(manager)
{
    SetImageID(imageID);
}

TMapImage::~TMapImage()
{
    // The image leaves the manager's list first, so nobody can find it there while its legend is
    // being taken down.
    FManager->Images.Remove(static_cast<TMapImageEntry*>(this));
    if (TMapLegendEntry* legend = FManager->FindLegendID(LegendID)) {
        // The legend outlives nothing of the image: it no longer hands the image its palette.
        if (auto* own = dynamic_cast<TMapLegend*>(legend))
            own->Image = nullptr;
        FManager->DeleteLegendID(LegendID);
    }
}

// Resets the picture, its path, its position and its number. ClientID, GroupID, AreaID, Year,
// Zone, DatasetID, TransparentColour and the legend texts keep their values, so code that reuses
// an image must set those itself.
void TMapImage::Clear()
{
    ImageType = itStandard;
    CoordSystem = DefaultCoordSystem;
    ImageDatum = mcWGS84;
    ImageProjection = QStringLiteral("UTM");
    Description.clear();
    ImagePath.clear();
    ImageInMemo = false;
    CreatedOn = 0;
    Transparent = false;
    Generated = false;
    Bitmap = QImage();
    SourceBitmap = QImage();
    HasSourceBitmap = false;
    // With -1 the image counts as unnumbered, and the next GetImageID draws a new number.
    ImageID = -1;
    BoundRect = TMapRect();
    Width = Height = 0;
}

// The number is drawn on first use and then kept, so calling this on a new image changes it. Zero
// and negative values both count as unnumbered.
int TMapImage::GetImageID()
{
    if (ImageID <= 0)
        ImageID = FManager->NextImageID();
    return ImageID;
}

// The edges must be in strict order, so an unset rectangle of zeros, one without width and one
// that runs from West 179 to East -179 all count as having no coordinates.
bool TMapImage::GetHasCoords() const
{
    const TMapRect& r = BoundRect;
    return !(r.West == 0 && r.North == 0 && r.East == 0 && r.South == 0) && r.West < r.East && r.South < r.North;
}

QImage& TMapImage::GetBitmap()
{
    // The width of 100 doubles as the sign that the notice has been painted, so it is drawn once
    // and not on each call. Changing the size in one place without the other would repaint it
    // every time.
    if (ImageType == itWavelet && Bitmap.width() != 100) {
        Bitmap = QImage(100, 50, QImage::Format_RGB32);
        Bitmap.fill(Qt::white);
        QPainter p(&Bitmap);
        p.setFont(QFont(QStringLiteral("Arial"), 7));
        p.drawText(5, 49, QStringLiteral("Direct access not available for Wavelet images"));
    }
    return Bitmap;
}

TMapLegendEntry* TMapImage::GetLegend() const
{
    return FManager->FindLegendID(LegendID);
}

// Listeners receive the address of a local copy, which is valid only during the broadcast, so they
// must not keep the pointer.
void TMapImage::SelectLegendForUser()
{
    if (LegendID > 0) {
        int id = LegendID;
        FManager->BroadcastStatistic(siLegendSelect, &id);
    }
}

QString TMapImage::GetArea() const
{
    return MapGetArea(GroupID, AreaID, FManager);
}

QString TMapImage::GetGroup() const
{
    return MapGetGroup(GroupID, FManager);
}

QString TMapImage::GetFullDescription() const
{
    return Description + QStringLiteral(" (") + FManager->GetGroupAreaYear(GroupID, AreaID, Year) + QLatin1Char(')');
}

void TMapImage::SetPalette(const QVector<QRgb>& palette)
{
    // Going back to the original picture first means that a second palette is applied to the
    // source pixels and not to the result of the first one.
    ReleaseCustomPalette();
    QImage copy;
    // Replacing a palette needs indexed pixels, so other formats are converted for the copy only.
    // SourceBitmap keeps the original format, and ReleaseCustomPalette gives that back.
    Change256ColorBitmapPalette(Bitmap.format() == QImage::Format_Indexed8 ? Bitmap : Bitmap.convertToFormat(QImage::Format_Indexed8), copy,
                                palette);
    SourceBitmap = Bitmap;
    HasSourceBitmap = true;
    Bitmap = copy;
}

// Reads 256 entries in every case, so the palette passed in must have that many. The colours come
// out opaque, since qRgb sets full alpha.
void TMapImage::SetPalette(const TLogPalette& palette)
{
    QVector<QRgb> colours(256);
    for (int i = 0; i < 256; ++i) {
        const TPaletteEntry& e = palette.palPalEntry[size_t(i)];
        colours[i] = qRgb(e.peRed, e.peGreen, e.peBlue);
    }
    SetPalette(colours);
}

void TMapImage::LegendFromTexts()
{
    auto* legend = dynamic_cast<TMapLegend*>(GetLegend());
    if (!legend)
        return;
    // An empty text leaves that side of the legend as it is, so a row saved without a scale does
    // not wipe the legend.
    if (!LegendSettings.isEmpty()) {
        legend->ReadSettings(LegendSettings);
        LegendTitle = legend->GetTitle();
    }
    if (!LegendPalette.isEmpty())
        legend->SetPaletteAsString(LegendPalette);
}

// A legend without a title changes none of the three texts. SaveImageInfo takes a non-empty
// LegendTitle as the sign that there is a scale to store, so a title read earlier still counts.
void TMapImage::LegendToTexts()
{
    auto* legend = dynamic_cast<TMapLegend*>(GetLegend());
    if (!legend || legend->GetTitle().isEmpty())
        return;
    LegendTitle = legend->GetTitle();
    LegendSettings = legend->BuildSettings();
    LegendPalette = legend->GetPaletteAsString();
}

void TMapImage::ReleaseCustomPalette()
{
    if (HasSourceBitmap) {
        Bitmap = SourceBitmap;
        SourceBitmap = QImage();
        HasSourceBitmap = false;
    }
}

// --- The Images table -------------------------------------------------------------------------------

void TMapImage::LoadRow(TDataSet* row)
{
    // The query must stand on a record. The caller clears the image first, because an unknown
    // CoordSystem name keeps whatever value is already there.
    ImageID = row->FieldByName(QStringLiteral("ImageID"))->AsInteger();
    Description = row->FieldByName(QStringLiteral("Description"))->AsString();
    CreatedOn = row->FieldByName(QStringLiteral("CreatedOn"))->AsDateTime();
    ImageInMemo = row->FieldByName(QStringLiteral("ImageInMemo"))->AsBoolean();
    ImagePath = row->FieldByName(QStringLiteral("ImagePath"))->AsString();
    Transparent = row->FieldByName(QStringLiteral("Transparent"))->AsBoolean();
    TransparentColour = quint32(row->FieldByName(QStringLiteral("TransparentColour"))->AsInteger());
    BoundRect.West = row->FieldByName(QStringLiteral("West"))->AsFloat();
    BoundRect.North = row->FieldByName(QStringLiteral("North"))->AsFloat();
    BoundRect.East = row->FieldByName(QStringLiteral("East"))->AsFloat();
    BoundRect.South = row->FieldByName(QStringLiteral("South"))->AsFloat();
    try {
        CoordSystem = TextAsCoordSystem(row->FieldByName(QStringLiteral("CoordSystem"))->AsString());
    } catch (const Exception&) {
        // An unknown name leaves the default.
    }
    TField* client = row->FieldByName(QStringLiteral("ClientID"));
    // A null owner becomes -1 here, and SaveImageInfo turns any ClientID that is not positive back
    // into null, so the absence of an owner survives a round trip.
    ClientID = client->IsNull() ? -1 : client->AsInteger();
    AreaID = row->FieldByName(QStringLiteral("AreaID"))->AsInteger();
    GroupID = row->FieldByName(QStringLiteral("GroupID"))->AsInteger();
    Year = row->FieldByName(QStringLiteral("Year"))->AsString();
    Zone = row->FieldByName(QStringLiteral("Zone"))->AsFloat();
    Generated = row->FieldByName(QStringLiteral("Generated"))->AsBoolean();
    DatasetID = row->FieldByName(QStringLiteral("DatasetID"))->AsInteger();
    LegendSettings = row->FieldByName(QStringLiteral("ScaleData"))->AsString();
    LegendPalette = row->FieldByName(QStringLiteral("ScalePalette"))->AsString();
    // Comes last because it hands the two scale texts just read to the legend.
    LegendFromTexts();
}

// Loaded turns true only when the end is reached. A missing row, a cancelled or deleting
// relocation, or a reader that throws all leave it false, though the fields from the row may
// already be filled in.
void TMapImage::SetImageID(int imageID)
{
    Clear();
    Loaded = false;
    FManager->NeedDatabase();
    std::unique_ptr<TkxQuery> row = ImageRow(FManager, imageID);
    if (row->Eof())
        return;
    LoadRow(row.get());
    QByteArray blob;
    if (ImageInMemo)
        blob = row->FieldByName(QStringLiteral("Image"))->AsBytes();
    // The blob has been taken out by now. Freeing the query here means it is not held open while
    // the relocation dialog waits or while the same row is updated or deleted.
    row.reset();
    if (ImageInMemo) {
        Bitmap.loadFromData(blob);
    } else {
        if (!QFileInfo::exists(ImagePath)) {
            QString path = ImagePath;
            const TShowRelocateResult answer = ShowRelocateFileDlg(path, true);
            const TParams params = MapParams({{"ImageID", imageID}, {"ImagePath", path}});
            // Cancelling leaves the row untouched, so the same question returns the next time this
            // image is loaded.
            if (answer == srCancel)
                return;
            if (answer == srDelete) {
                MapExecSQL(QStringLiteral("DELETE FROM Images WHERE ImageID=:ImageID"), MapNoClient, FManager->DatabaseName(), &params);
                return;
            }
            // Any answer other than cancel or delete stores the path from the dialog for good,
            // even if reading the file then fails.
            MapExecSQL(QStringLiteral("UPDATE Images SET ImagePath=:ImagePath WHERE ImageID=:ImageID"), MapNoClient, FManager->DatabaseName(),
                       &params);
            ImagePath = path;
        }
        ReadBitmapFromFile(ImagePath);
    }
    Loaded = true;
}

void TMapImage::SaveImageInfo()
{
    // Without a database, saving only tells the listeners that the images changed. No ID is drawn
    // and no description is asked for.
    if (!FManager->UseDatabase) {
        FManager->BroadcastStatistic(siImagesChanged, this);
        return;
    }
    FManager->NeedDatabase();
    // A new image gets its number here, which then finds no row and so leads to the insert further
    // down.
    const int id = GetImageID();
    bool found = false;
    TDateTime created = CreatedOn;
    {
        std::unique_ptr<TkxQuery> row = ImageRow(FManager, id);
        found = !row->Eof();
    }
    // Only a new row without a time of its own is stamped, so saving an existing image again never
    // moves its creation time.
    if (!found && created == 0)
        created = CreatedOn = QDateTimeToDateTime(QDateTime::currentDateTime());
    if (gDrovecast)
        Description = ImagePath;
    else if (Description.isEmpty()) {
        QString value;
        // Cancelling the prompt falls back to the path, while accepting it with nothing typed
        // stores an empty description.
        Description = InputQuery(QStringLiteral("Image Title"), QStringLiteral("Enter a description of this image:"), value) ? value : ImagePath;
    }
    LegendToTexts();
    const bool hasScale = !LegendTitle.isEmpty();
    // An empty variant of integer type writes a database null, where a plain -1 would look like a
    // real owner.
    const QVariant client = ClientID > 0 ? QVariant(ClientID) : QVariant(QMetaType(QMetaType::Int));
    TParams params = MapParams({{"ImageID", id},
                                {"CreatedOn", QVariant::fromValue(created)},
                                {"Description", Description},
                                {"CoordSystem", CoordSystemAsText(CoordSystem)},
                                {"Zone", Zone},
                                {"Transparent", Transparent},
                                {"TransparentColour", int(TransparentColour)},
                                {"ImageInMemo", ImageInMemo},
                                {"ImagePath", ImagePath},
                                {"Generated", Generated},
                                {"ClientID", client},
                                {"AreaID", AreaID},
                                {"GroupID", GroupID},
                                {"Year", Year},
                                {"DatasetID", DatasetID},
                                {"West", BoundRect.West},
                                {"North", BoundRect.North},
                                {"East", BoundRect.East},
                                {"South", BoundRect.South}});
    params.ParamByName(QStringLiteral("CreatedOn"))->SetAsDateTime(created);
    QString scale;
    // The scale columns enter the statement only when there is a title. Without one, an existing
    // row keeps the scale it already has.
    if (hasScale) {
        params.CreateParam(ftUnknown, QStringLiteral("ScaleData"))->SetValue(LegendSettings);
        params.CreateParam(ftUnknown, QStringLiteral("ScalePalette"))->SetValue(LegendPalette);
        scale = QStringLiteral(", HasScale=1, ScaleData=:ScaleData, ScalePalette=:ScalePalette");
    }
    // Insert and update share one transaction, and Commit is reached only if neither statement
    // throws, so a row with nothing but its key is not committed by itself.
    TMapTransaction transaction(FManager->DatabaseName());
    if (!found) {
        // The row starts with the key and the owner; the update below fills the rest.
        MapExecSQL(QStringLiteral("INSERT INTO Images (ImageID, HasScale, WriteProtect) VALUES (:ImageID, 0, 0)"), MapNoClient,
                   FManager->DatabaseName(), &params);
    }
    // Year stands in brackets because it is also the name of an SQL function.
    MapExecSQL(QStringLiteral("UPDATE Images SET CreatedOn=:CreatedOn, Description=:Description, CoordSystem=:CoordSystem, Zone=:Zone, "
                              "Transparent=:Transparent, TransparentColour=:TransparentColour, ImageInMemo=:ImageInMemo, "
                              "ImagePath=:ImagePath, Generated=:Generated, ClientID=:ClientID, AreaID=:AreaID, GroupID=:GroupID, "
                              "[Year]=:Year, DatasetID=:DatasetID, West=:West, North=:North, East=:East, South=:South")
                   + scale + QStringLiteral(" WHERE ImageID=:ImageID"),
               MapNoClient, FManager->DatabaseName(), &params);
    transaction.Commit();
}

void TMapImage::SaveLegendInfo(bool alsoPalette)
{
    FManager->NeedDatabase();
    const int id = GetImageID();
    LegendToTexts();
    // Updates existing rows only. An image not yet saved has just been given a new number, finds
    // no row and returns without writing.
    if (ImageRow(FManager, id)->Eof() || LegendTitle.isEmpty())
        return;
    const TParams params = MapParams({{"ImageID", id}, {"ScaleData", LegendSettings}, {"ScalePalette", LegendPalette}});
    // Without alsoPalette the stored palette stays as it is and only the settings change.
    MapExecSQL(QStringLiteral("UPDATE Images SET HasScale=1, ScaleData=:ScaleData")
                   + (alsoPalette ? QStringLiteral(", ScalePalette=:ScalePalette") : QString()) + QStringLiteral(" WHERE ImageID=:ImageID"),
               MapNoClient, FManager->DatabaseName(), &params);
}

// Compares the path as given, whereas SaveAs puts both sides into upper case first.
bool TMapImage::IsFileNameKnown(const QString& fileName) const
{
    const TParams params = MapParams({{"ImagePath", fileName}});
    std::unique_ptr<TkxQuery> row(
        MapCreateQuery(QStringLiteral("SELECT ImageID FROM Images WHERE ImagePath=:ImagePath"), MapNoClient, FManager->DatabaseName(), &params));
    return !row->Eof();
}

// Looks for a row to replace, first by path and then by group, area and description, writes the
// file and then saves the row. It returns false only when the user declines to replace, and
// nothing has been written at that point.
bool TMapImage::SaveAs(const QString& fileName, const QString& description)
{
    if (AreaID == 0)
        throw EMapError(QStringLiteral("No area assigned to image?"));
    if (GroupID == 0)
        throw EMapError(QStringLiteral("No group assigned to image?"));
    if (fileName.isEmpty())
        throw EMapError(QStringLiteral("Please enter a file name..."));
    const TParams byPath = MapParams({{"ImagePath", fileName.toUpper()}});
    std::unique_ptr<TkxQuery> pathRow(MapCreateQuery(QStringLiteral("SELECT ImageID, Description FROM Images WHERE UCASE(ImagePath)=:ImagePath"),
                                                     MapNoClient, FManager->DatabaseName(), &byPath));
    if (!pathRow->Eof()) {
        // The question is asked only when the file is really there. A row whose file has gone is
        // taken over without asking.
        if (QFileInfo::exists(fileName)
            && MessageDlg(QStringLiteral("Replace existing image \"%1\" already saved at \"%2\"?")
                              .arg(pathRow->FieldByName(QStringLiteral("Description"))->AsString(), fileName),
                          mtConfirmation, TMsgDlgButtons{mbYes, mbNo})
                   == mrNo)
            return false;
        // Taking over the number makes SaveImageInfo update the row found. With its old number the
        // image would leave a second row for the same path.
        ImageID = pathRow->FieldByName(QStringLiteral("ImageID"))->AsInteger();
    } else {
        const TParams byName = MapParams({{"GroupID", GroupID}, {"AreaID", AreaID}, {"Description", description.toUpper()}});
        std::unique_ptr<TkxQuery> nameRow(MapCreateQuery(
            QStringLiteral("SELECT ImageID, ImagePath FROM Images WHERE GroupID=:GroupID AND AreaID=:AreaID AND UCASE(Description)=:Description"),
            MapNoClient, FManager->DatabaseName(), &byName));
        if (!nameRow->Eof()) {
            if (MessageDlg(QStringLiteral("An image for %1/%2/%3 already exists!   Replace existing image \"%4\"?")
                               .arg(GetGroup(), GetArea(), description, nameRow->FieldByName(QStringLiteral("ImagePath"))->AsString()),
                           mtConfirmation, TMsgDlgButtons{mbYes, mbNo})
                == mrNo)
                return false;
            // The row found by name is reused in the same way and its path is replaced by the new
            // one. The file at the old path stays on disk.
            ImageID = nameRow->FieldByName(QStringLiteral("ImageID"))->AsInteger();
        }
    }
    QDir().mkpath(QFileInfo(fileName).path());
    // The picture is written before the row is saved, so a failed write throws and leaves the
    // table unchanged. Bitmap is written as it stands, with any custom palette applied.
    WriteImageFile(fileName, Bitmap, "BMP");
    Description = description;
    ImagePath = fileName;
    SaveImageInfo();
    return true;
}

// --- Files --------------------------------------------------------------------------------------------

void TMapImage::LoadFromFileZone(const QString& fileName, int zone)
{
    if (FManager->UseDatabase) {
        const TParams params = MapParams({{"ImagePath", fileName}});
        const int known = MapSQLScalar(QStringLiteral("SELECT ImageID FROM Images WHERE ImagePath=:ImagePath"), 0, MapNoClient,
                                       FManager->DatabaseName(), &params);
        // A path already in the table is loaded from its row, and the zone argument then has no
        // effect.
        if (known > 0) {
            SetImageID(known);
            return;
        }
    }
    Clear();
    const TScaledBitmapHeader header = QFileInfo(fileName).suffix().toLower() == QStringLiteral("bmp") ? ReadScaledBitmapHeader(fileName)
                                                                                                    : TScaledBitmapHeader();
    // A .zcm side-car takes precedence over the bitmap's own header. Other side-cars do not: with
    // a valid header they are not looked at here.
    if (QFileInfo::exists(SideCarName(fileName, QStringLiteral(".zcm"))) || !header.Valid) {
        ReadBitmapFromFile(fileName);
        ImagePath = fileName;
        ReadCoordinateFile(fileName);
        return;
    }
    // A negative zone means that the user must choose. Abort leaves by an EAbort exception, and
    // because Clear has already run, the image is then empty and not back in its former state.
    if (zone < 0) {
        if (MessageDlg(QStringLiteral("This is a Quellmark/Tillvane image...\n\nYou will need to choose the zone for this image..."), mtConfirmation,
                       TMsgDlgButtons{mbOK, mbCancel})
            != mrOk)
            Abort();
        zone = MapPickZone::ShowPickZoneDlg();
        if (zone == -1)
            Abort();
    }
    // Takes two steps: the grid position becomes longitude and latitude on the same datum, and the
    // shift to WGS84 follows. The zone that the conversion returns goes into a scratch variable,
    // so the chosen one stays as it is.
    const auto toWGS84 = [zone](double easting, double northing, double& longitude, double& latitude) {
        double z = zone;
        ConvertCoords(mcAMG84, easting, northing, zone, mcAGD84, longitude, latitude, z);
        double height = 1.0;
        agd84_wgs84(longitude, latitude, height);
    };
    toWGS84(header.Easting, header.Northing, BoundRect.West, BoundRect.North);
    // The header gives the north-west corner, and the opposite one follows from the size. At 5
    // metres per pixel, 2000 by 1000 pixels from 300000, 6200000 end at 310000, 6195000. The
    // height is made positive because a bitmap stored from the top down has a negative one.
    toWGS84(header.Easting + header.Width * double(header.MetresPerPixel), header.Northing - std::abs(header.Height) * double(header.MetresPerPixel),
            BoundRect.East, BoundRect.South);
    ImagePath = fileName;
    CoordSystem = DefaultCoordSystem;
    Zone = zone;
    ReadBitmapFromFile(fileName);
}

void TMapImage::ReadBitmapFromFile(const QString& fileName)
{
    TCursorWaitScope busy;
    Width = Height = 0;
    ImageType = itStandard;
    const QString extension = QLatin1Char('.') + QFileInfo(fileName).suffix().toLower();
    if (extension == QStringLiteral(".gif"))
        throw EMapError(QStringLiteral("GIF file support not available"));
    if (extension == QStringLiteral(".jpg")) {
        // Loaded into a local picture, so a failed read throws and leaves the former Bitmap in
        // place.
        QImage picture;
        if (!picture.load(fileName, "JPG"))
            throw EMapError(QStringLiteral("Unable to read the JPEG image \"%1\"").arg(fileName));
        Bitmap = picture;
    } else if (extension == QStringLiteral(".ecw")) {
        // No wavelet decoder is available here: the image keeps its notice picture.
        ImageType = itWavelet;
        CoordSystem = mcWGS84;
        GetBitmap();
        // The type and the notice picture are set before the throw, so a caller that catches it
        // still has something to show.
        throw EMapError(QStringLiteral("ECW images are not supported (\"%1\")").arg(fileName));
    } else if (extension.left(5) == QStringLiteral(".tiff") || extension.left(4) == QStringLiteral(".tif")) {
        Bitmap = TTIFFBitmap::Load(fileName);
    } else if (extension == QStringLiteral(".bmp")) {
        try {
            Bitmap = DecodeScaledBitmap(fileName);
        } catch (const Exception& e) {
            // Unlike the other formats, a bad bitmap does not throw: the user sees a message,
            // Bitmap becomes null and the caller carries on.
            Bitmap = QImage();
            ShowMessage(QStringLiteral("Unable to load the image ") + fileName + QStringLiteral("\n") + e.Message());
        }
    } else
        throw EMapError(extension + QStringLiteral(" is not a recognised file extension."));
}

// The first source that exists wins and the rest are ignored. True means that a source was found
// and read, not that its coordinates are usable. Read the picture first, as both callers here do:
// a world file gives the pixel size and one corner, so the opposite corner depends on the
// picture's width and height.
bool TMapImage::ReadCoordinateFile(const QString& fileName)
{
    const auto exists = [&](const char* extension) { return QFileInfo::exists(SideCarName(fileName, QString::fromLatin1(extension))); };
    const QString extension = QLatin1Char('.') + QFileInfo(fileName).suffix().toLower();
    if (exists(".zcm"))
        ReadZCMFile(SideCarName(fileName, QStringLiteral(".zcm")));
    else if (exists(".ers"))
        ReadERSFile(SideCarName(fileName, QStringLiteral(".ers")));
    else if (exists(".zcb"))
        ReadZCBFile(SideCarName(fileName, QStringLiteral(".zcb")));
    else if (exists(".tfw"))
        ReadJPWFile(SideCarName(fileName, QStringLiteral(".tfw")));
    else if (extension.startsWith(QStringLiteral(".jp")) && (exists(".jpw") || exists(".jpegw") || exists(".jgw"))) {
        // When several JPEG world files lie side by side, the order of this list decides which one
        // is read.
        for (const char* world : {".jpw", ".jpegw", ".jgw"})
            if (exists(world)) {
                ReadJPWFile(SideCarName(fileName, QString::fromLatin1(world)));
                break;
            }
    } else if (extension == QStringLiteral(".bmp") && exists(".bpw"))
        ReadJPWFile(SideCarName(fileName, QStringLiteral(".bpw")));
    else if (extension == QStringLiteral(".tiff") || extension == QStringLiteral(".tif"))
        ReadTiffCoords(fileName, *this, nullptr);
    else
        return false;
    return true;
}

bool TMapImage::ExportToFile(const QString& fileName)
{
    try {
        // The coordinates are checked before anything is written, so bad ones leave no picture or
        // side-car behind.
        ValidateBoundRectCoords(CoordSystem, BoundRect, Zone);
        const bool jpeg = QFileInfo(fileName).suffix().toLower() == QStringLiteral("jpg");
        WriteImageFile(fileName, Bitmap, jpeg ? "JPG" : "BMP");
        WriteZCMFile(fileName);
        WriteZCBFile(fileName);
        return true;
    } catch (const EAbort&) {
        // EAbort is an Exception too, so it has to be caught first. Passing it on keeps a
        // cancelled operation silent instead of showing a message.
        throw;
    } catch (const Exception& e) {
        ShowMessage(e.Message());
        return false;
    }
}

void WriteImageFile(const QString& fileName, const QImage& picture, const char* format)
{
    // Written under another name and renamed into place, so that a failed write leaves no broken file.
    QSaveFile file(fileName);
    // A folder that is missing or refuses the file says why.
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
    // JPEG gets quality 100, and -1 leaves other formats at their default. Commit is tried only
    // after a successful save; leaving without it discards the temporary file and keeps any
    // earlier file of that name.
    if (picture.isNull() || !picture.save(&file, format, qstrcmp(format, "JPG") == 0 ? 100 : -1) || !file.commit())
        throw EMapError(QStringLiteral("Unable to write the picture \"%1\"").arg(fileName));
}

TMapObject* AddImageObject(TMapLayer* layer, std::unique_ptr<TMapImage> image)
{
    TMap* map = layer->Map();
    TMapRect corners;
    double zone = map->Zone;
    // Takes the corner-by-corner path only if the map is tied to a zone and the image is not there
    // already. With a map in zone 55, an image of the same system in zone 55 goes the plain way
    // and one in zone 56 does not.
    const bool fixedZone = CoordSystemHasZone(map->CoordSystem) && map->Zone > 0 && !NonGeographicSystem.Contains(image->CoordSystem)
                           && !(image->CoordSystem == map->CoordSystem && int(image->Zone) == map->Zone);
    if (fixedZone) {
        // A map of one grid zone takes every image in its own zone, whatever zone the image's edge
        // would fall in on its own: each corner through longitude and latitude into the map's zone.
        const auto corner = [&](double x, double y, double& gx, double& gy) {
            double longitude = 0, latitude = 0, z = image->Zone;
            ConvertCoords(image->CoordSystem, x, y, image->Zone, mcWGS84, longitude, latitude, z);
            TranslateCoords(mcWGS84, longitude, latitude, map->Zone, map->CoordSystem, gx, gy);
        };
        corner(image->BoundRect.West, image->BoundRect.North, corners.West, corners.North);
        corner(image->BoundRect.East, image->BoundRect.South, corners.East, corners.South);
    } else
        ConvertMapRectCoords(image->CoordSystem, image->BoundRect, image->Zone, map->CoordSystem, corners, zone);
    auto* object = new TMapObject(layer, otImage);
    // The north-west corner comes first and the south-east second, and these two points carry the
    // whole extent of the image.
    new TMapPoint(object, corners.West, corners.North, 0);
    new TMapPoint(object, corners.East, corners.South, 0);
    // The number has to be taken before the move, since image is null afterwards.
    object->ExtraID = image->GetImageID();
    object->AttachedImage = std::move(image);
    object->UpdateBounds();
    return object;
}

std::unique_ptr<TMapImageEntry> CreateMapImage(int imageID, TMapManager* manager)
{
    return std::make_unique<TMapImage>(imageID, manager);
}

void MapLoadImage(QImage& bitmap, const QString& fileName)
{
    // The temporary image is on the global manager's list for the length of this call and leaves
    // it even when a reader throws. In that case bitmap stays as the caller passed it.
    TMapImage image;
    image.ReadBitmapFromFile(fileName);
    image.ReadCoordinateFile(fileName);
    bitmap = image.Bitmap;
}

// --- Drawing ----------------------------------------------------------------------------------------

bool TMapImage::IsInOneUTMZone(double& zone) const
{
    // Other systems have no zones, so the answer is true and the caller's zone is left alone.
    if (NonGeographicSystem.Contains(CoordSystem))
        return true;
    // Both edges are tested at the middle latitude, and the MGA94 conversion reports the zone that
    // each one falls in.
    const double middle = (BoundRect.North + BoundRect.South) / 2;
    double westE = 0, westN = 0, westZ = 0, eastE = 0, eastN = 0, eastZ = 0;
    ConvertCoords(CoordSystem, BoundRect.West, middle, Zone, mcMGA94, westE, westN, westZ);
    ConvertCoords(CoordSystem, BoundRect.East, middle, Zone, mcMGA94, eastE, eastN, eastZ);
    if (std::abs(std::trunc(westZ) - std::trunc(eastZ)) == 1) {
        // Picks the zone whose central meridian, at easting 500000, lies nearer to its edge. A
        // west edge at 700000 is 200000 away and an east edge at 210000 is 290000 away, so the
        // west zone is used; a tie also goes west. The zone is written only when false is
        // returned.
        zone = std::abs(eastE - 500000) < std::abs(westE - 500000) ? eastZ : westZ;
        return false;
    }
    return true;
}

void TMapImage::DrawMissingImage(QPainter& canvas, const QRect& rect)
{
    canvas.save();
    canvas.setPen(Qt::gray);
    canvas.setBrush(Qt::NoBrush);
    canvas.drawLine(rect.topLeft(), rect.bottomRight());
    canvas.drawLine(rect.topRight(), rect.bottomLeft());
    canvas.drawRect(rect);
    canvas.restore();
}

void TMapImage::DrawRenderInfo(QPainter& canvas, const QRect& rect, const QString& text)
{
    canvas.save();
    canvas.setFont(QFont(QStringLiteral("Arial"), 10));
    canvas.setPen(QColor(0, 255, 0));
    // The opaque black background keeps the green text readable over any picture, and the text may
    // run past the rectangle.
    canvas.setBackgroundMode(Qt::OpaqueMode);
    canvas.setBackground(Qt::black);
    canvas.drawText(rect, Qt::TextDontClip, text);
    canvas.restore();
}

void TMapImage::RenderPreview(QPainter& canvas, const QRect& device, const TMapRect&, const TMapRect&)
{
    DrawMissingImage(canvas, device);
    DrawRenderInfo(canvas, device, QStringLiteral("Image preview not available in this mode."));
}

namespace {

// The comparisons are strict, so rectangles that merely share an edge do not overlap. Render
// relies on this to keep some width and height after clipping.
bool Overlap(const TMapRect& a, const TMapRect& b)
{
    return a.West < b.East && b.West < a.East && a.South < b.North && b.South < a.North;
}

void ConvertRect(TMapCoordSystem from, TMapRect& rect, double zone, TMapCoordSystem to)
{
    // The result goes into a separate rectangle so that no edge is overwritten while it is still
    // needed as input. The zone returned is dropped.
    TMapRect out;
    double z = zone;
    ConvertMapRectCoords(from, rect, zone, to, out, z);
    rect = out;
}

// The four corners of a geographic rectangle in one grid zone, bounded.
void CornersInZone(TMapRect& rect, double zone)
{
    double x[4], y[4];
    const double lon[4] = {rect.West, rect.East, rect.East, rect.West};
    const double lat[4] = {rect.North, rect.North, rect.South, rect.South};
    for (int i = 0; i < 4; ++i) {
        LongLatToGridEx(lon[i], lat[i], zone, x[i], y[i]);
    }
    // The corners run north-west, north-east, south-east, south-west. Meridians lean against the
    // grid, so the two ends of one side differ and the outer one is taken: west corners at 299000
    // and 301000 give West 299000.
    rect.West = std::min(x[0], x[3]);
    rect.East = std::max(x[1], x[2]);
    rect.North = std::max(y[0], y[1]);
    rect.South = std::min(y[2], y[3]);
}

} // namespace

void TMapImage::Render(QPainter* canvas, const QRect& device, const TMapRect& viewWindow, const TMapRect& imageBounds, double zone,
                       TMapCoordSystem system, const TMapProjection& projection)
{
    if (!canvas || GetWidth() == 0 || GetHeight() == 0)
        return;
    try {
        // Works on copies of window and image bounds. Both must pass through the same conversion
        // at every branch below, as the clipping compares their edges directly.
        TMapRect W = viewWindow;
        TMapRect B = imageBounds;
        TMapCoordSystem P = projection.GetCoordSystem();
        // An identity mapping (paper, plain units, a grid shown as it is) draws the window's own system.
        if (NonGeographicSystem.Contains(P) && P != mcLoMetric)
            P = system;
        const double sx = projection.ScaleX;
        const double sy = projection.ScaleY;
        if (P != mcLoMetric) {
            if (ImageType == itWavelet) {
                ConvertRect(system, W, zone, mcWGS84);
                ConvertRect(system, B, zone, mcWGS84);
                P = mcWGS84;
            } else if (EllipsoidSystems.Contains(system) && EllipsoidSystems.Contains(P)) {
                if (system != P) {
                    ConvertRect(system, W, zone, P);
                    ConvertRect(system, B, zone, P);
                }
            } else {
                // Starts as the map's zone and changes only when the image straddles two
                // neighbouring zones, in which case window and bounds are both laid out in the
                // zone picked.
                double oneZone = zone;
                if (IsInOneUTMZone(oneZone)) {
                    if (system != P) {
                        ConvertRect(system, W, zone, P);
                        ConvertRect(system, B, zone, P);
                    }
                } else {
                    // LongLatToGridEx is given no datum, so the coordinate set is chosen before
                    // the corners are worked out.
                    SetCoordSet(csWGS84);
                    CornersInZone(W, oneZone);
                    CornersInZone(B, oneZone);
                }
            }
        }
        // An image outside the window ends here, so the wavelet notice appears only where the
        // picture would have been.
        if (!Overlap(W, B))
            return;
        if (ImageType == itWavelet) {
            DrawMissingImage(*canvas, device);
            DrawRenderInfo(*canvas, device, QStringLiteral("ECW images are not supported"));
            return;
        }
        if (sx <= 0 || sy <= 0)
            return;
        QRect d = device;
        // Right and bottom are exclusive edges. QRect's own right() is one less, 99 for a width of
        // 100 from 0, and would make the target a pixel too narrow.
        int left = d.left(), top = d.top(), right = d.left() + d.width(), bottom = d.top() + d.height();
        // Each side of the window that reaches past the image is pulled in, and the device edge
        // moves by the same ground distance. With 2 units per device pixel, a window from 1000 and
        // an image from 1200 move left by 100 pixels.
        if (W.West < B.West) {
            left += int(std::trunc((B.West - W.West) / sx));
            W.West = B.West;
        }
        if (W.East > B.East) {
            right -= int(std::trunc((W.East - B.East) / sx));
            W.East = B.East;
        }
        if (W.South < B.South) {
            bottom -= int(std::trunc((B.South - W.South) / sy));
            W.South = B.South;
        }
        if (W.North > B.North) {
            top += int(std::trunc((W.North - B.North) / sy));
            W.North = B.North;
        }
        const QImage& picture = Bitmap;
        const int iw = picture.width(), ih = picture.height();
        // The ground size of one picture pixel, derived from the bounds after conversion and
        // therefore in the same units as W.
        const double pw = (B.East - B.West) / iw;
        const double ph = (B.North - B.South) / ih;
        int srcX = int(std::trunc((W.West - B.West) / pw));
        // Row 0 is the northern edge, so rows are counted down from the north while columns are
        // counted from the west.
        int srcY = int(std::trunc((B.North - W.North) / ph));
        // The extra one covers a pixel that is only partly visible at the far edge. With pixels of
        // 10 units, a window 25 units in and 40 wide gives srcX 2 and srcW 5.
        int srcW = int(std::trunc((W.East - W.West) / pw)) + 1;
        int srcH = int(std::trunc((W.North - W.South) / ph)) + 1;
        int dstX = left, dstY = top;
        // The target grows by the part of the last pixel that lies beyond the window, which keeps
        // the scale right. In the same example with sx 2 and 20 device pixels, (10 - 0) / 2 adds
        // 5, so 5 picture pixels fill 25 device pixels.
        int dstW = int(std::trunc((pw - std::fmod(W.East - W.West, pw)) / sx)) + (right - left);
        int dstH = int(std::trunc((ph - std::fmod(W.North - W.South, ph)) / sy)) + (bottom - top);
        const double fx = (W.West - B.West) / pw;
        const int dxShift = int(std::trunc((fx - std::trunc(fx)) * pw / sx));
        // srcX was cut down to a whole pixel, so the copy begins west of the window. Here fx is
        // 2.5, half a pixel is 2 device pixels after truncation, and the target moves left by 2
        // while source and target grow by one picture pixel, to 6 and 30. Without this the image
        // would jump against other layers when panning.
        if (dxShift != 0 && srcW < iw) {
            dstX -= dxShift;
            srcW += 1;
            dstW += int(std::trunc(pw / sx));
        }
        const double fy = (B.North - W.North) / ph;
        const int dyShift = int(std::trunc((fy - std::trunc(fy)) * ph / sy));
        // The same correction for the northern edge, where the target moves up.
        if (dyShift != 0 && srcH < ih) {
            dstY -= dyShift;
            srcH += 1;
            dstH += int(std::trunc(ph / sy));
        }
        srcW = std::max(1, srcW);
        srcH = std::max(1, srcH);
        const QRect source(srcX, srcY, srcW, srcH);
        const QRect target(dstX, dstY, dstW, dstH);
        canvas->save();
        // Without smoothing, enlarged pixels keep their exact colours and do not blend with their
        // neighbours.
        canvas->setRenderHint(QPainter::SmoothPixmapTransform, false);
        if (!Transparent)
            canvas->drawImage(target, picture, source);
        else {
            // The transparent colour's pixels are left out of the copy drawn.
            QImage part = picture.copy(source).convertToFormat(QImage::Format_ARGB32);
            // TransparentColour holds red in its lowest byte, while a QRgb holds blue there, so
            // the bytes are taken apart and put back in order: 0x0000FF becomes pure red.
            const QRgb key = qRgb(int(TransparentColour & 0xFF), int((TransparentColour >> 8) & 0xFF), int((TransparentColour >> 16) & 0xFF));
            for (int y = 0; y < part.height(); ++y) {
                QRgb* line = reinterpret_cast<QRgb*>(part.scanLine(y));
                // Alpha is masked out of the comparison, and a matching pixel becomes 0, which is
                // fully transparent. This runs on the copied part, so Bitmap itself is not
                // changed.
                for (int x = 0; x < part.width(); ++x)
                    if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF))
                        line[x] = 0;
            }
            canvas->drawImage(target, part);
        }
        canvas->restore();
    } catch (const Exception& e) {
        // A failed conversion or drawing step is only logged, so one bad image does not stop the
        // rest of the map from being painted.
        SendDebug(QStringLiteral("TMapImage.Render: ") + e.Message());
    }
}
