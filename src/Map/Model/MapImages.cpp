/*
 * Finds, loads, lists and deletes the map's images and legends, and builds the folders their files
 * live in. Deleting works on two levels, the stored records or list entries and the objects of
 * loaded maps that show them, which ObjectsShowing collects by type and ExtraID. The folder
 * methods build on DataFolder and, through MadePath, create what they return, so asking for such a
 * path changes the disk. FillImagesSQL writes the filter and its bound parameters together, and
 * FillImages runs it for the kind of control it is given.
 */
#include "src/Map/Model/MapImages.h"

#include "src/Db/kxDBTables.h"
#include "src/Global/MultiOutline.h"
#include "src/Map/Coords/MapFile.h"
#include "src/Map/Coords/MapGlobal.h"
#include "src/Map/Images/MapImage.h"
#include "src/Map/Model/MapDataAreas.h"
#include "src/Map/Model/MapStore.h"
#include "src/Map/Model/dbMapLists.h"
#include "src/Map/Model/dbMapUtil.h"
#include "src/Platform/Rtl/Dialogs.h"
#include "src/Platform/Vcl/CheckLst.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Shared/DebugOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QStandardPaths>

#include <vector>

namespace {

// The folder and everything below it, with links resolved.
bool LiesInside(const QString& file, const QString& folder)
{
    // canonicalFilePath is empty for a path that does not exist, so a missing file or folder
    // counts as outside. The added "/" keeps a sibling out: "/data/Images2/a.png" does not lie
    // inside "/data/Images".
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonicalFile = QFileInfo(file).canonicalFilePath();
    return !canonicalFolder.isEmpty() && !canonicalFile.isEmpty() && canonicalFile.startsWith(canonicalFolder + QLatin1Char('/'));
}

// Needs at least one part, since front() is taken unconditionally. Missing folders along the path
// are created.
QString MadePath(const QStringList& parts)
{
    QString path = parts.front();
    for (int i = 1; i < parts.size(); ++i)
        path = JoinPath(path, parts[i]);
    QDir().mkpath(path);
    return path;
}

// A farm, paddock or season name as one folder of the path: no separator, and never "." or "..", so
// that a name cannot lead the path out of the precision folders.
QString Folder(const QString& name)
{
    // Trimming comes before the tests, so a name such as " .. " is also caught and becomes "_".
    const QString fixed = FixFileName(name).trimmed();
    return fixed.isEmpty() || fixed == QStringLiteral(".") || fixed == QStringLiteral("..") ? QStringLiteral("_") : fixed;
}

// The objects of every loaded map of the given type that show the image or legend extraID.
std::vector<TMapObject*> ObjectsShowing(const TMapManager& manager, int type, int extraID)
{
    // The matches are collected first and returned, so that callers can delete the objects after
    // the enumeration has ended instead of during it.
    std::vector<TMapObject*> shown;
    manager.EnumAllObjects(
        [&](TMapObject* object, int, bool&) {
            if (object->ObjectType() == type && object->ExtraID == extraID)
                shown.push_back(object);
        },
        0);
    return shown;
}

} // namespace

TMapImageEntry* TMapManager::FindImageID(int imageID) const
{
    for (int i = 0; i < Images.Count(); ++i)
        if (Images.At(i)->GetImageID() == imageID)
            return Images.At(i);
    return nullptr;
}

// When several objects show the image, the last one enumerated is returned.
TMapObject* TMapManager::FindObjectWithImageID(int imageID) const
{
    const std::vector<TMapObject*> shown = ObjectsShowing(*this, otImage, imageID);
    return shown.empty() ? nullptr : shown.back();
}

// The picture comes either from the row itself or from the file it names. A missing row, a missing
// file, unreadable data and exceptions other than EAbort all give null, so callers must test the
// result.
std::unique_ptr<QImage> TMapManager::LoadImageID(int imageID)
{
    TCursorWaitScope busy;
    try {
        NeedDatabase();
        const TParams params = MapParams({{"ImageID", imageID}});
        std::unique_ptr<TkxQuery> row(
            MapCreateQuery(QStringLiteral("SELECT ImageInMemo, Image, ImagePath FROM Images WHERE ImageID=:ImageID"), MapNoClient, FDatabaseName, &params));
        if (row->Eof()) {
            SendDebug(QStringLiteral("ImageID %1 not found in Images database").arg(imageID));
            return nullptr;
        }
        // ImageInMemo decides the source. When it is set, ImagePath is not tried, even if the
        // stored bytes cannot be decoded.
        if (row->FieldByName("ImageInMemo")->AsBoolean()) {
            auto picture = std::make_unique<QImage>();
            if (!picture->loadFromData(row->FieldByName("Image")->AsBytes()))
                return nullptr;
            return picture;
        }
        const QString path = row->FieldByName("ImagePath")->AsString();
        // The path has been copied out, so the query is closed before the possibly slow reading of
        // the file.
        row.reset();
        if (!QFileInfo::exists(path))
            return nullptr;
        if (OnProgress)
            OnProgress(nullptr, psMessage, 0, QStringLiteral(" Loading ") + path);
        auto picture = std::make_unique<QImage>();
        MapLoadImage(*picture, path);
        // A picture still null after MapLoadImage counts as not loaded and falls through to the
        // null result at the end.
        if (!picture->isNull())
            return picture;
    } catch (const EAbort&) {
        throw;
    } catch (const Exception&) {
    }
    return nullptr;
}

// The order is stored path, database rows, file, then objects in memory. An exception in the
// transaction leaves the method before the file or any loaded object is touched.
void TMapManager::DeleteImageID(int imageID, bool deleteFile)
{
    TCursorWaitScope busy;
    NeedDatabase();
    const TParams params = MapParams({{"ImageID", imageID}});
    QString path;
    // The path must be read now, because the row that holds it is deleted below.
    if (deleteFile) {
        std::unique_ptr<TkxQuery> row(
            MapCreateQuery(QStringLiteral("SELECT ImagePath FROM Images WHERE ImageID=:ImageID"), MapNoClient, FDatabaseName, &params));
        if (!row->Eof())
            path = row->Fields().Fields(0)->AsString();
    }
    {
        // The image's rows and the objects that show it go together.
        TMapTransaction transaction(FDatabaseName);
        MapExecSQL(QStringLiteral("DELETE FROM Images WHERE ImageID=:ImageID"), MapNoClient, FDatabaseName, &params);
        MapExecSQL(QStringLiteral("DELETE FROM ImageDigitise WHERE ImageID=:ImageID"), MapNoClient, FDatabaseName, &params);
        // ExtraID holds legend numbers as well as image numbers, so the type is part of the
        // condition: deleting image 7 must not remove the object that shows legend 7.
        const TParams objects = MapParams({{"ObjectType", otImage}, {"ExtraID", imageID}});
        MapExecSQL(QStringLiteral("DELETE FROM Objects WHERE ObjectType=:ObjectType AND ExtraID=:ExtraID"), MapNoClient, FDatabaseName, &objects);
        transaction.Commit();
    }
    // A stored path may name any file: only the library's own pictures are removed with their row.
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        if (LiesInside(path, ImageFolder()) || LiesInside(path, JoinPath(DataFolder(), QStringLiteral("Precision Data"))))
            QFile::remove(path);
        else
            SendDebug(QStringLiteral("ImageID %1: the file \"%2\" lies outside the image folders and was kept").arg(imageID).arg(path));
    }
    const std::vector<TMapObject*> shown = ObjectsShowing(*this, otImage, imageID);
    for (TMapObject* object : shown) {
        // ExtraID is reset before the delete, so nothing that runs while the object is being
        // destroyed sees the number of the deleted image.
        object->ExtraID = -1;
        delete object;
    }
}

TMapLegendEntry* TMapManager::FindLegendID(int legendID) const
{
    // -1 stands for no legend, so an entry that carries -1 is not found by it.
    if (legendID == -1)
        return nullptr;
    for (int i = 0; i < Legends.Count(); ++i)
        if (Legends.At(i)->LegendID == legendID)
            return Legends.At(i);
    return nullptr;
}

void TMapManager::DeleteLegendID(int legendID)
{
    // Without this test ObjectsShowing would match the legend objects whose ExtraID is -1, and
    // they would be deleted.
    if (legendID == -1)
        return;
    TCursorWaitScope busy;
    try {
        if (TMapLegendEntry* legend = FindLegendID(legendID)) {
            // The entry is taken off the list before it is freed, so Legends does not hold a
            // dangling pointer.
            Legends.Remove(legend);
            delete legend;
        }
        const std::vector<TMapObject*> shown = ObjectsShowing(*this, otLegend, legendID);
        for (TMapObject* object : shown) {
            object->ExtraID = -1;
            delete object;
        }
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        // The error is shown to the user and not passed on, so a caller cannot tell from the call
        // whether the deletion was completed.
        ShowMessage(QStringLiteral("Exception Trapped in MapManager.DeleteLegendID()\r") + e.Message());
    }
}

// A folder set in DataFolderPath takes precedence over the platform's data location. Unlike
// ImageFolder, this does not create the folder.
QString TMapManager::DataFolder() const
{
    if (!DataFolderPath.isEmpty())
        return DataFolderPath;
    return JoinPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), QStringLiteral("TAV"));
}

QString TMapManager::ImageFolder() const
{
    return MadePath(QStringList{DataFolder(), QStringLiteral("Images")});
}

QString TMapManager::GetPrecisionPath(const QString& first, const QString& second, const QString& season) const
{
    // An empty season is tested before Folder is called, which would turn it into "_". Season
    // "2019" with the names "Home" and "North" gives "Precision Data/2019/Home/North" below the
    // data folder.
    return MadePath(QStringList{DataFolder(), QStringLiteral("Precision Data"), season.isEmpty() ? QStringLiteral("(No Season)") : Folder(season),
                                Folder(first), Folder(second)});
}

QString TMapManager::GetPrecisionArchivePath(const QString& season) const
{
    return MadePath(QStringList{DataFolder(), QStringLiteral("Precision Data"), season.isEmpty() ? QStringLiteral("(No Season)") : Folder(season),
                                QStringLiteral("Archive")});
}

QString TMapManager::GetGroupAreaYear(int groupID, int areaID, int year)
{
    return GetGroupAreaYear(groupID, areaID, QString::number(year));
}

QString TMapManager::GetGroupAreaYear(int groupID, int areaID, const QString& year)
{
    // The text has the area first, as in "North / Home 2019". If either name is not found, the
    // year follows the not-assigned text instead.
    return MapGetGroupArea(groupID, areaID, this) + QLatin1Char(' ') + year;
}

namespace {

// The image's system and its north-west and south-east corners written in that system and its zone;
// a row whose system or corners cannot be written gets "Unknown: " and its system's text after the
// texts already made.
void AddImageCornerTexts(TListView* list, int index, TDataSet* row)
{
    const QString systemText = row->FieldByName("CoordSystem")->AsString();
    QStringList texts;
    try {
        // A system text that cannot be read raises before anything is added to texts, so such a
        // row shows a single "Unknown: " entry.
        const TMapCoordSystem system = TextAsCoordSystem(systemText);
        texts << CoordSystemAsText(system);
        const double zone = row->FieldByName("Zone")->AsFloat();
        QString x, y;
        // The same system is passed twice, as the one the numbers are in and the one to write them
        // in. The north-west corner comes first, then the south-east one, which fixes the order of
        // the list's columns.
        GetCoordinateText(row->FieldByName("West")->AsFloat(), row->FieldByName("North")->AsFloat(), zone, system, system, x, y,
                          cdDegreesMinutesSeconds);
        texts << x << y;
        GetCoordinateText(row->FieldByName("East")->AsFloat(), row->FieldByName("South")->AsFloat(), zone, system, system, x, y,
                          cdDegreesMinutesSeconds);
        texts << x << y;
    } catch (const EAbort&) {
        throw;
    } catch (const Exception&) {
        texts << QStringLiteral("Unknown: ") + systemText;
    }
    for (const QString& text : texts)
        list->AddSubItem(index, text);
}

} // namespace

// A groupID of -2 selects images without a group and ignores areaID; otherwise -1 for either key
// leaves it out of the filter. Group 3, area -1 and precision with year 2019 give "WHERE
// (GroupID=:GroupID) AND Generated<>0 AND [Year]=:Year AND" and the client condition. Parameters
// are appended to params, so the caller should pass an empty list.
QString FillImagesSQL(bool precision, int groupID, int areaID, int year, int clientID, TParams& params)
{
    QString sql = QStringLiteral("SELECT * FROM Images");
    const auto add = [&sql](const QString& condition) {
        // The first condition brings in WHERE and later ones AND. This is decided by searching the
        // text so far, so no condition may itself contain WHERE before the clause has begun.
        sql += (sql.contains(QStringLiteral("WHERE")) ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + condition;
    };
    const auto bind = [&params](const char* name, const QVariant& value) {
        // The parameter's type follows the value: a QString is bound as text, anything else as an
        // integer.
        TParam* p = params.CreateParam(value.typeId() == QMetaType::QString ? ftString : ftInteger, QString::fromLatin1(name), ptInput);
        p->SetValue(value);
    };
    if (groupID == -2)
        add(QStringLiteral("(GroupID Is Null)"));
    else if (groupID != -1 && areaID == -1) {
        add(QStringLiteral("(GroupID=:GroupID)"));
        bind("GroupID", groupID);
    } else if (groupID != -1) {
        add(QStringLiteral("(GroupID=:GroupID AND AreaID=:AreaID)"));
        bind("GroupID", groupID);
        bind("AreaID", areaID);
    } else if (areaID != -1) {
        add(QStringLiteral("(AreaID=:AreaID)"));
        bind("AreaID", areaID);
    }
    if (precision) {
        add(QStringLiteral("Generated<>0"));
        // The year narrows precision images only; for general images it is ignored.
        if (year != -1) {
            add(QStringLiteral("[Year]=:Year"));
            // The year is converted to text on purpose, so that bind gives it a string parameter
            // to compare with [Year].
            bind("Year", QString::number(year));
        }
    } else
        add(QStringLiteral("Generated=0"));
    // Images without a client are listed for every client, beside the given client's own.
    add(QStringLiteral("((ClientID Is Null) OR (ClientID=:ClientID))"));
    bind("ClientID", clientID);
    return sql + QStringLiteral(" ORDER BY Description DESC");
}

void FillImages(TObject* control, int imageID, bool precision, int groupID, int areaID, int year, TMapManager* manager)
{
    TMapManager* m = manager ? manager : MapManager;
    m->NeedDatabase();
    // An outline shows both kinds of image under one root, so precision and imageID have no effect
    // here.
    if (auto* outline = dynamic_cast<TCustomMultiOutline*>(control)) {
        outline->Clear();
        const int root = outline->Add(0, QStringLiteral("Images"));
        for (const bool precise : {false, true}) {
            const int node = outline->AddChild(root, precise ? QStringLiteral("Precision Images") : QStringLiteral("General Images"));
            // A new list for each pass, because FillImagesSQL appends; a shared one would carry
            // the first query's parameters into the second.
            TParams params;
            const QString sql = FillImagesSQL(precise, groupID, areaID, year, m->GetClientID(), params);
            std::unique_ptr<TkxQuery> rows(MapCreateQuery(sql, MapNoClient, m->DatabaseName(), &params));
            for (; !rows->Eof(); rows->Next())
                outline->AddChildObject(node, rows->FieldByName("Description")->AsString(), IntToObj(rows->FieldByName("ImageID")->AsInteger()));
        }
        return;
    }
    TParams params;
    const QString sql = FillImagesSQL(precision, groupID, areaID, year, m->GetClientID(), params);
    std::unique_ptr<TkxQuery> rows(MapCreateQuery(sql, MapNoClient, m->DatabaseName(), &params));
    if (auto* list = dynamic_cast<TListView*>(control)) {
        list->ClearItems();
        for (; !rows->Eof(); rows->Next()) {
            const int id = rows->FieldByName("ImageID")->AsInteger();
            const int index = list->AddItem(rows->FieldByName("Description")->AsString(), id);
            list->AddSubItem(index, rows->FieldByName("ImageInMemo")->AsBoolean() ? QStringLiteral("<In DB>")
                                                                                  : rows->FieldByName("ImagePath")->AsString());
            AddImageCornerTexts(list, index, rows.get());
            // Only the list view uses imageID, to select the matching row.
            if (id == imageID)
                list->SetItemSelected(index, true);
        }
    } else if (auto* checks = dynamic_cast<TCheckListBox*>(control)) {
        checks->Items().Clear();
        // The names of each group and area looked up once for all the images that share them.
        QHash<QPair<int, int>, QString> names;
        for (; !rows->Eof(); rows->Next()) {
            QString text = QFileInfo(rows->FieldByName("ImagePath")->AsString()).fileName();
            // The group and area are added to the file name only when the list is not narrowed to
            // a group, and only for images that have one.
            if (groupID == -1 && !rows->FieldByName("GroupID")->IsNull()) {
                const QPair<int, int> key(rows->FieldByName("GroupID")->AsInteger(), rows->FieldByName("AreaID")->AsInteger());
                auto name = names.find(key);
                if (name == names.end())
                    name = names.insert(key, MapGetGroupArea(key.first, key.second, m));
                text += QStringLiteral("   (") + *name + QLatin1Char(')');
            }
            checks->Items().AddObject(text, IntToObj(rows->FieldByName("ImageID")->AsInteger()));
        }
    }
}
