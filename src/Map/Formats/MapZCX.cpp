/*
 * Writes the shown layers of a map view as a text of nested, braced sections and reads such a text
 * back into new layers. The export collects the whole text in a TZCXWriter and touches the disk
 * only at the end. The import walks the lines as a small state machine: a line without "=" names
 * the coming section, braces change the depth, and "key=value" lines go to the current layer,
 * object or point by that section name. A format error is thrown as TParseError, upon which the
 * import deletes what it made and raises EMapError with the line number.
 */
#include "src/Map/Formats/MapZCX.h"

#include "src/Map/Coords/MapGlobal.h"
#include "src/Map/Dialogs/MapDialogLook.h"
#include "src/Map/Formats/MapLayerExchangeDialogs.h"
#include "src/Map/Images/MapImage.h"
#include "src/Map/Model/MapStore.h"
#include "src/Map/Model/MapUtils.h"
#include "src/Map/View/MapView.h"
#include "src/Platform/Rtl/Dialogs.h"
#include "src/Platform/Rtl/Encoding.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

using namespace MapUtil;

namespace {

// Export and import must use the same code page, or texts with accented letters come back changed.
const QString CodePage = QStringLiteral("Windows-1252");
const QString Corrupted = QStringLiteral("File is corrupted or truncated! - Aborting import");

// Builds the text with its indentation: each Open or Section adds two spaces for the lines that
// follow and needs one Close to take them off again. A missing Close leaves the braces unbalanced,
// and the import refuses such a file.
class TZCXWriter {
public:
    void Open(const QString& name)
    {
        Text += FIndent + name + QStringLiteral("\r\n") + FIndent + QStringLiteral("{\r\n");
        FIndent += QStringLiteral("  ");
    }
    // The blank line before the name is only for the reader's eye; the import skips empty lines.
    void Section(const QString& name)
    {
        Text += QStringLiteral("\r\n");
        Open(name);
    }
    void Close()
    {
        FIndent.chop(2);
        Text += FIndent + QStringLiteral("}\r\n");
    }
    void Key(const QString& key, const QString& value) { Text += FIndent + key + QLatin1Char('=') + value + QStringLiteral("\r\n"); }
    void Key(const QString& key, qint64 value) { Key(key, QString::number(value)); }
    QString Text;

private:
    QString FIndent;
};

// An image without the export capability still goes out when the manager works without a database,
// the same case in which WriteObject stores the picture's path and the import loads it.
bool Exportable(const TMapObject* object)
{
    return object->GetEditCaps().Contains(ecCanExport) || (object->ObjectType() == otImage && !object->Manager()->UseDatabase);
}

QString FontStyleLetters(const TMapFontStyles& style)
{
    QString s;
    if (style.Contains(fsMapBold))
        s += QLatin1Char('B');
    if (style.Contains(fsMapItalic))
        s += QLatin1Char('I');
    if (style.Contains(fsMapUnderline))
        s += QLatin1Char('U');
    return s;
}

// Writes one object with its points. The keys must come before the Points section: the import
// forgets the section name at a closing brace, so a key after Points would be ignored, and it
// needs the label text before it creates the label's point.
void WriteObject(TZCXWriter& w, TMapObject* object)
{
    const TMapObjectStyle& s = object->Style();
    w.Section(QStringLiteral("Object"));
    w.Key(QStringLiteral("Type"), ObjectTypeToStr(object->ObjectType()));
    if (!object->Manager()->UseDatabase)
        w.Key(QStringLiteral("ID"), object->ObjectID);
    if (object->Tag != 0)
        w.Key(QStringLiteral("Tag"), object->Tag);
    // The first point opens part 1 and each later point flagged pfBreak opens another: 7 points
    // with breaks at indexes 3 and 5 give 3 parts. The import does not read this number; it
    // rebuilds the parts from the Break lines.
    int parts = object->PointCount() > 0 ? 1 : 0;
    for (int i = 1; i < object->PointCount(); ++i)
        parts += object->Point(i)->Flags().Contains(pfBreak) ? 1 : 0;
    w.Key(QStringLiteral("Parts"), parts);
    if (object->ObjectType() == otLabel) {
        // A line break inside a label is written as \x0d and \x0a, so that the text stays one line.
        w.Key(QStringLiteral("Label"), QLatin1Char('"') + EncodeString(object->GetText()) + QLatin1Char('"'));
        // Old_ID and Attached_Object let the import join a point and its label again although both
        // get new IDs. A point attached to label 40 writes Attached_Object=40, and the label
        // itself writes Old_ID=40.
        w.Key(QStringLiteral("Old_ID"), object->GetID());
        if (object->ExtraID > 0)
            w.Key(QStringLiteral("Attached_Object"), object->ExtraID);
    } else if (object->ObjectType() == otPoint && object->ExtraID > 0) {
        w.Key(QStringLiteral("Old_ID"), object->GetID());
        w.Key(QStringLiteral("Attached_Object"), object->ExtraID);
    }
    if (object->ObjectType() == otImage && !object->Manager()->UseDatabase)
        if (const auto* image = dynamic_cast<const TMapImage*>(object->AttachedImage.get()); image && !image->ImagePath.isEmpty())
            w.Key(QStringLiteral("FilePath"), image->ImagePath);
    // Line values of 0 are left out, and the import then keeps whatever a new object starts with.
    // The same holds for the font escapement and orientation below.
    if (s.LineColor != 0)
        w.Key(QStringLiteral("LineColor"), s.LineColor);
    if (s.LineWidth != 0)
        w.Key(QStringLiteral("LineWidth"), s.LineWidth);
    if (s.LineStyle != 0)
        w.Key(QStringLiteral("LineStyle"), s.LineStyle);
    w.Key(QStringLiteral("FillColor"), s.FillColor);
    w.Key(QStringLiteral("FillStyle"), int(s.FillStyle));
    w.Key(QStringLiteral("FillChar"), QStringLiteral("\"%1\"").arg(s.FillChar ? QString(QLatin1Char(s.FillChar)) : QString()));
    w.Key(QStringLiteral("FontColor"), s.FontColor);
    w.Key(QStringLiteral("FontName"), object->Manager()->GetFontName(s.FontID));
    if (const QString letters = FontStyleLetters(s.FontStyle); !letters.isEmpty())
        w.Key(QStringLiteral("FontStyle"), letters);
    w.Key(QStringLiteral("FontColor"), s.FontColor);
    w.Key(QStringLiteral("FontHeight"), s.FontHeight);
    if (s.FontEscapement != 0)
        w.Key(QStringLiteral("FontEscapement"), s.FontEscapement);
    if (s.FontOrientation != 0)
        w.Key(QStringLiteral("FontOrientation"), s.FontOrientation);
    w.Key(QStringLiteral("FontUnits"), int(s.FontUnits));
    w.Section(QStringLiteral("Points"));
    // A label has a single position, and the import rejects a second point for it as corrupt.
    const int count = object->ObjectType() == otLabel ? std::min(1, object->PointCount()) : object->PointCount();
    for (int i = 0; i < count; ++i) {
        const TMapPoint* p = object->Point(i);
        // The Break line comes before the coordinates it belongs to. The first point never gets
        // one, as it starts a part anyway.
        if (i > 0 && p->Flags().Contains(pfBreak))
            w.Key(QStringLiteral("Break"), 1);
        w.Key(QStringLiteral("XYZ"), QString::asprintf("%.9f,%.9f,%.9f", p->GetX(), p->GetY(), p->GetZ()));
    }
    w.Close();
    w.Close();
}

// A number written with "." or with the user's decimal comma.
bool ReadNumber(QString text, double& value)
{
    // The text is tried as it stands first, so a comma is replaced only when that fails: "1,5"
    // becomes 1.5, while "1,234.5" turns into "1.234.5" and is refused. On failure value is 0.
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    if (ok)
        return true;
    text = text.trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    value = text.toDouble(&ok);
    return ok;
}

// The picture an image entry names, when it lies inside the exchange file's own folder (a name
// without a folder is taken from there); empty for anything outside it or missing, so that a file
// from elsewhere cannot make the import read other files of the machine.
QString ImageInsideFolder(const QString& exchangeFile, QString value)
{
    value.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString folder = QFileInfo(exchangeFile).absoluteDir().canonicalPath();
    if (folder.isEmpty() || value.isEmpty())
        return QString();
    // A relative name is resolved against the folder; an absolute one is kept and passes only if
    // it leads into the folder as well.
    const QFileInfo target(QDir(folder).absoluteFilePath(value));
    const QString real = target.canonicalFilePath(); // links followed: their target must be inside too
    if (real.isEmpty() || !target.isFile())
        return QString();
    // The closing slash keeps sibling folders out: without it "/data/map2/a.png" would count as
    // inside "/data/map". A root folder already ends with one.
    const QString root = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return real.startsWith(root) ? real : QString();
}

// The image of an image entry, loaded from its picture; nothing when the picture is outside the
// file's folder, cannot be read or has no place on the earth.
std::unique_ptr<TMapImage> LoadEntryImage(const QString& exchangeFile, const QString& value, TMapManager* manager)
{
    const QString path = ImageInsideFolder(exchangeFile, value);
    if (path.isEmpty())
        return nullptr;
    auto image = std::make_unique<TMapImage>(manager);
    // A picture that cannot be loaded does not stop the import; the object is kept without an
    // attached image.
    try {
        image->LoadFromFile(path);
    } catch (const Exception&) {
        return nullptr;
    }
    if (image->GetEmpty() || !image->GetHasCoords())
        return nullptr;
    // The resolved path is stored, so a later export writes the full path and not the name from
    // the entry.
    image->ImagePath = path;
    return image;
}

// An error in the file's content. It is a type apart from Exception, so the import catches it in a
// handler of its own.
struct TParseError {
    QString Message;
};

// Call this only inside the import's try block, where TParseError is caught and the line number
// added.
[[noreturn]] void Corrupt()
{
    throw TParseError{Corrupted};
}

} // namespace

// An empty file name asks the user, and the dialog can then also change the two view restrictions;
// cancelling writes nothing. With forceLoading, layers and objects are loaded on the way; without
// it, those not in memory are left out. Failing to write raises EInOutError.
void MapExportZCX(TMapView* view, const QString& fileName, bool restrictToView, bool includePartial, bool forceLoading,
                  const QString& product, const QString& version)
{
    QString name = fileName;
    const bool asked = name.isEmpty();
    if (asked && !ShowMapExportLayersDlg(name, restrictToView, includePartial, QStringLiteral(".zcx")))
        return;
    TCursorWaitScope busy;
    TZCXWriter w;
    w.Text = QStringLiteral("$zoCarterExport\r\n");
    w.Section(QStringLiteral("General"));
    w.Key(QStringLiteral("Product"), product);
    w.Key(QStringLiteral("Version"), version);
    w.Close();
    w.Section(QStringLiteral("LayerGroup"));
    w.Key(QStringLiteral("Description"), QFileInfo(name).absoluteFilePath());
    // A view without a coordinate system of its own reports the one of its default map, if it has
    // one.
    w.Key(QStringLiteral("Datum"), CoordSystemAsText(view->CoordSystem == mcNone && view->GetDefaultMap() ? view->GetDefaultMap()->CoordSystem
                                                                                                        : view->CoordSystem));
    w.Key(QStringLiteral("CreatedOn"), DateTimeToStr(Now()));
    int count = 0;
    for (int i = 0; i < view->VisibleLayerCount(); ++i) {
        const TVisibleLayer& entry = view->GetVisibleLayer(i);
        TMapLayer* layer = entry.Layer;
        if (!entry.Shown || !layer || layer->Flags().Contains(lfManualLoading) || layer->Flags().Contains(lfSystemWork))
            continue;
        // Loading has to come before the lfInMemory test, which would otherwise skip the layer
        // that was to be loaded. The objects below follow the same order.
        if (forceLoading)
            layer->ForceLoad();
        if (!layer->Flags().Contains(lfInMemory))
            continue;
        bool opened = false;
        for (int k = 0; k < layer->Objects.Count(); ++k) {
            TMapObject* object = layer->Objects.GetObject(k);
            if (object->PointCount() == 0 || !Exportable(object))
                continue;
            // With includePartial an object need only meet the window; without it, its bounds must
            // lie wholly inside.
            if (restrictToView && !(includePartial ? DoMapRectIntersect(object->Bounds, view->Window) : IsRectInside(object->Bounds, view->Window)))
                continue;
            if (forceLoading)
                object->ForceLoad();
            if (!object->Flags().Contains(ofInMemory))
                continue;
            // The Layer section is opened by the first object that passes the tests, so a layer
            // with nothing to export leaves no empty section. The flag also decides whether a
            // Close is due.
            if (!opened) {
                w.Section(QStringLiteral("Layer"));
                w.Key(QStringLiteral("Description"), layer->Description());
                opened = true;
            }
            ++count;
            WriteObject(w, object);
        }
        if (opened)
            w.Close();
    }
    w.Close();
    // QSaveFile replaces the target only on commit, so if opening, writing or committing fails, an
    // earlier file of that name stays as it was.
    QSaveFile file(name);
    const QByteArray bytes = EncodeText(w.Text, CodePage);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EInOutError(QStringLiteral("Unable to create the file %1").arg(name));
    if (asked)
        MapInform(QStringLiteral("Exported %1 objects to %2").arg(count).arg(name));
}

// Returns false only when the user cancels the dialog; an unreadable or faulty file raises an
// exception. A group passed in stays the caller's and is not deleted on failure, and the closing
// message is then left out. With an event, the caller judges each object in place of the Validate
// check here.
bool MapImportZCX(TMapView* view, const QString& fileName, TMapLayerGroup* group, const TMapZCXDataEvent& event)
{
    QString name = fileName;
    QString groupName;
    const bool callerGroup = group != nullptr;
    if (name.isEmpty() && !ShowImportLayersDlg(groupName, name, view->Manager()))
        return false;
    TMapManager* manager = view->Manager();
    TMap* map = view->GetDefaultMap();
    TCursorWaitScope busy;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Unable to open the file %1").arg(name));
    // Splitting at the line feed leaves the carriage return on each line; the trimming in the loop
    // takes it off.
    QStringList lines = DecodeText(file.readAll(), CodePage).split(QLatin1Char('\n'));
    file.close();
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast(); // the line end of the last line
    if (lines.isEmpty() || lines[0].trimmed().compare(QStringLiteral("$zoCarterExport"), Qt::CaseInsensitive) != 0)
        throw EMapError(QStringLiteral("Not a zoCarter import/export file"));

    // What the file adds, taken away again when it fails part way: an import is all or nothing.
    std::vector<TMapLayer*> madeLayers;
    bool madeGroup = false;
    if (!group) {
        // A file named by the caller gives the group its name, as a file picked in the dialog does.
        if (groupName.isEmpty())
            groupName = GetUniqueLayerGroupName(QFileInfo(name).fileName(), manager);
        group = map->CreateLayerGroup(groupName);
        madeGroup = true;
    }
    // The number of open braces. In an exported file LayerGroup is 1, Layer 2, Object 3 and Points
    // 4. A closing brace counts down first, so reaching 2 means an object has ended and reaching 1
    // a layer.
    int depth = 0;
    // The lower-case name of the section being read. A nested name replaces it and a closing brace
    // empties it, so the keys of a section count only before its first subsection.
    QString pending;
    TMapLayer* layer = nullptr;
    TMapObject* object = nullptr;
    QString linkedType, clientID, tableName, jobNo, labelText;
    // The object for which a Break line was read; its next point gets the flag and clears the
    // marker.
    TMapObject* breakMarker = nullptr;
    int imported = 0, notAdded = 0;
    // Points waiting for their label, by the label's ID in the file. An entry is used only when
    // the label follows the point.
    std::map<QString, TMapObject*> pendingLinks;
    int lineNo = 1;
    try {
        for (int i = 1; i < lines.size(); ++i) {
            lineNo = i + 1;
            QString line = lines[i];
            while (!line.isEmpty() && (line.back().unicode() <= 32))
                line.chop(1);
            while (!line.isEmpty() && line.front().unicode() <= 32)
                line.remove(0, 1);
            if (line.isEmpty() || line[0] == QLatin1Char(';'))
                continue;
            const QChar first = line[0];
            if (first == QLatin1Char('$')) {
                // Header lines count only while no section is named, which is before the first
                // section or after a closing brace.
                if (!pending.isEmpty())
                    continue;
                const auto header = [&](const char* key, QString& value) {
                    const QString k = QLatin1String(key);
                    if (line.startsWith(k, Qt::CaseInsensitive))
                        value = line.mid(k.size()).left(999);
                };
                header("$LinkedDatabaseType=", linkedType);
                header("$DataTableName=", tableName);
                header("$ClientID=", clientID);
                continue;
            }
            if (first == QLatin1Char('{')) {
                ++depth;
                if (pending == QLatin1String("layer")) {
                    // The layer gets a name made from the file's name until its description is
                    // read. It is recorded before it is added to the view, so that a failure from
                    // there on still removes it.
                    layer = map->CreateLayer(group, GetUniqueLayerName(name, manager));
                    madeLayers.push_back(layer);
                    view->AddVisibleLayer(layer, true);
                } else if (pending == QLatin1String("object")) {
                    // Cleared for each object, so that one without a label or job number does not
                    // take over those of the object before. The object itself is made only at its
                    // type key.
                    jobNo.clear();
                    labelText.clear();
                } else if (pending.isEmpty()) {
                    // Only a warning: the brace has been counted, so its closing partner still
                    // matches.
                    MapInform(QStringLiteral("Warning - Section start without section name in file"));
                }
                continue;
            }
            if (first == QLatin1Char('}')) {
                --depth;
                pending.clear();
                if (depth < 0)
                    Corrupt();
                if (depth == 2) {
                    // The event runs for each section that closes at this depth, and MapObject is
                    // nullptr when no type key was read. Its answer only changes the counts; a
                    // refused object is not deleted here.
                    if (event) {
                        TMapZCXEventData data;
                        data.Level = depth;
                        data.LinkedDatabaseType = linkedType;
                        data.ClientID = clientID;
                        data.DataTableName = tableName;
                        data.JobNo = jobNo;
                        data.MapObject = object;
                        event(data);
                        (data.Accepted ? imported : notAdded)++;
                    } else if (object) {
                        // Bounds are brought up to date before the check, now that all points are
                        // known. An object that fails is deleted and appears in the closing note
                        // as not added.
                        object->UpdateBounds();
                        if (object->Validate()) {
                            ++imported;
                        } else {
                            delete object;
                            ++notAdded;
                        }
                    }
                    object = nullptr;
                } else if (depth == 1) {
                    if (layer) {
                        view->AddVisibleLayer(layer, true);
                        // Points tagged 1 without a label take the nearest unlinked label within 10 metres.
                        for (int k = 0; k < layer->Objects.Count(); ++k) {
                            TMapObject* point = layer->Objects.GetObject(k);
                            if (point->ObjectType() != otPoint || point->Tag != 1 || point->ExtraID != 0 || point->PointCount() == 0)
                                continue;
                            // Labels are tried in the layer's order and the first one less than 10
                            // away ends the search; exactly 10 does not count. Setting ExtraID on
                            // both sides keeps the label from being given to another point.
                            for (int m = 0; m < layer->Objects.Count(); ++m) {
                                TMapObject* label = layer->Objects.GetObject(m);
                                if (label->ObjectType() != otLabel || label->ExtraID != 0 || label->PointCount() == 0)
                                    continue;
                                const TLogPoint a = LogPoint(point->Point(0)->GetX(), point->Point(0)->GetY());
                                const TLogPoint b = LogPoint(label->Point(0)->GetX(), label->Point(0)->GetY());
                                if (LogPtDistance(map->CoordSystem, a, b) < 10) {
                                    point->ExtraID = label->GetID();
                                    label->ExtraID = point->GetID();
                                    break;
                                }
                            }
                        }
                        layer->UpdateBounds();
                    }
                    layer = nullptr;
                }
                continue;
            }
            const int eq = line.indexOf(QLatin1Char('='));
            if (eq < 0) {
                pending = line.toLower();
                continue;
            }
            const QString key = line.left(eq).trimmed().toLower();
            QString value = line.mid(eq + 1).left(999).trimmed();
            // One quote is taken from each end, the last first, so a value that is a single quote
            // becomes empty.
            if (value.endsWith(QLatin1Char('"')))
                value.chop(1);
            if (value.startsWith(QLatin1Char('"')))
                value.remove(0, 1);
            if (pending == QLatin1String("points")) {
                if (key == QLatin1String("xyz")) {
                    // Three items are the normal case. "1,5,2,25,0,0" splits into six, which pair
                    // up as 1.5, 2.25 and 0.0.
                    QStringList items = value.split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
                    if (items.size() == 6) // written with decimal commas: each number is two items
                        items = {items[0] + QLatin1Char('.') + items[1], items[2] + QLatin1Char('.') + items[3],
                                 items[4] + QLatin1Char('.') + items[5]};
                    double xyz[3];
                    if (items.size() != 3 || !object)
                        Corrupt();
                    for (int k = 0; k < 3; ++k)
                        if (!ReadNumber(items[k], xyz[k]))
                            Corrupt();
                    TMapPoint* point = nullptr;
                    if (object->ObjectType() == otLabel || object->ObjectType() == otNote) {
                        // The text belongs to the point of a label or note, so these take exactly
                        // one point, made with the label text read earlier in the section.
                        if (object->PointCount() > 0)
                            Corrupt();
                        point = new TMapPointText(object, xyz[0], xyz[1], xyz[2], labelText);
                    } else {
                        point = new TMapPoint(object, xyz[0], xyz[1], xyz[2]);
                    }
                    if (breakMarker == object) {
                        point->SetFlags(TMapPointFlags{pfBreak});
                        breakMarker = nullptr;
                    }
                } else if (key == QLatin1String("break")) {
                    breakMarker = object;
                }
            } else if (pending == QLatin1String("object")) {
                if (key == QLatin1String("type")) {
                    if (!layer)
                        Corrupt();
                    // The type must come before the other keys of the object, since they all need
                    // an object to work on; any of them read earlier counts as corruption.
                    object = TMapObject::CreateNoUpdate(layer, StrToObjectType(value));
                    continue;
                }
                if (!object)
                    Corrupt();
                // The style is changed in a copy and set as a whole after the key is handled. An
                // unknown key, such as Parts, clears ok and is passed over.
                TMapObjectStyle s = object->Style();
                bool ok = true;
                // Numbers are read as decimals and cut to whole ones, so "12.9" gives 12; text
                // that is no number aborts the import.
                const auto number = [&]() {
                    double v = 0;
                    if (!ReadNumber(value, v))
                        Corrupt();
                    return qint64(v);
                };
                if (key == QLatin1String("jobno"))
                    jobNo = value;
                else if (key == QLatin1String("label"))
                    labelText = DecodeString(value);
                else if (key == QLatin1String("id")) {
                    if (!manager->UseDatabase)
                        object->ObjectID = qint32(number());
                } else if (key == QLatin1String("tag"))
                    object->Tag = qint32(number());
                else if (key == QLatin1String("attached_object")) {
                    if (object->ObjectType() == otPoint)
                        pendingLinks[QString::number(number())] = object;
                } else if (key == QLatin1String("old_id")) {
                    if (object->ObjectType() == otLabel) {
                        const auto found = pendingLinks.find(QString::number(number()));
                        if (found != pendingLinks.end()) {
                            // The IDs in the file served only to find the partner; both sides now
                            // store the IDs the objects have in this map.
                            found->second->ExtraID = object->GetID();
                            object->ExtraID = found->second->GetID();
                        }
                    }
                } else if (key == QLatin1String("filepath")) {
                    if (object->ObjectType() == otImage && !manager->UseDatabase)
                        if (std::unique_ptr<TMapImage> image = LoadEntryImage(name, value, manager))
                            object->AttachedImage = std::move(image);
                } else if (key == QLatin1String("linecolor"))
                    s.LineColor = quint32(number());
                else if (key == QLatin1String("linewidth"))
                    s.LineWidth = quint16(number());
                else if (key == QLatin1String("linestyle"))
                    s.LineStyle = quint8(number());
                else if (key == QLatin1String("fillcolor"))
                    s.FillColor = quint32(number());
                else if (key == QLatin1String("fillstyle"))
                    s.FillStyle = TMapObjectFillStyle(std::clamp<qint64>(number(), 0, mfTransparentChar));
                else if (key == QLatin1String("fillchar")) {
                    // The character is taken from between the quotes of the untouched text, so a
                    // space or a quote mark is kept. An empty pair of quotes gives 'M'.
                    const QString raw = line.mid(eq + 1).trimmed();
                    s.FillChar = raw.size() == 3 ? raw[1].toLatin1() : value.isEmpty() ? 'M' : value[0].toLatin1();
                } else if (key == QLatin1String("fontcolor"))
                    s.FontColor = quint32(number());
                else if (key == QLatin1String("fontname"))
                    s.FontID = manager->GetFontID(value);
                else if (key == QLatin1String("fontstyle")) {
                    // The letters may stand in any order and case, and they only add styles: "bu"
                    // sets bold and underline and leaves italic as it was.
                    const QString v = value.toUpper();
                    if (v.contains(QLatin1Char('B')))
                        s.FontStyle.Include(fsMapBold);
                    if (v.contains(QLatin1Char('I')))
                        s.FontStyle.Include(fsMapItalic);
                    if (v.contains(QLatin1Char('U')))
                        s.FontStyle.Include(fsMapUnderline);
                } else if (key == QLatin1String("fontheight"))
                    s.FontHeight = qint32(number());
                else if (key == QLatin1String("fontescapement"))
                    s.FontEscapement = qint32(number());
                else if (key == QLatin1String("fontorientation"))
                    s.FontOrientation = qint32(number());
                else if (key == QLatin1String("fontunits"))
                    s.FontUnits = TMapFontUnits(std::clamp<qint64>(number(), 0, fuFontImperial));
                else
                    ok = false;
                if (ok)
                    object->SetStyleDirect(s);
            } else if (pending == QLatin1String("layer")) {
                if (key == QLatin1String("description")) {
                    if (!layer)
                        Corrupt();
                    // The description replaces the provisional name, again made unique among the
                    // manager's layers.
                    layer->SetDescription(GetUniqueLayerName(value, manager));
                } else if (key == QLatin1String("datum")) {
                    const TMapCoordSystem cs = TextAsCoordSystem(value);
                    // Coordinates are not converted here, so a layer in another system than the
                    // map's ends the import.
                    if (cs != map->CoordSystem)
                        throw TParseError{QStringLiteral("Differing coordinate systems - Import:") + CoordSystemAsText(cs) +
                                          QStringLiteral(" to Current:") + CoordSystemAsText(map->CoordSystem)};
                }
            }
        }
        // A file that ends inside a section was cut short.
        if (depth != 0)
            Corrupt();
    } catch (const TParseError& e) {
        // Layers go in reverse order of creation, each taken out of the view before it is deleted
        // so that the view does not keep a pointer to it. The group comes last, and only if it was
        // made here.
        for (auto it = madeLayers.rbegin(); it != madeLayers.rend(); ++it) {
            view->DelVisibleLayer(*it);
            delete *it;
        }
        if (madeGroup)
            delete group;
        throw EMapError(e.Message + QStringLiteral(", on line #") + QString::number(lineNo));
    } catch (const Exception& e) {
        // The same undoing for errors raised by the library calls, with their own text kept and
        // the line number added.
        for (auto it = madeLayers.rbegin(); it != madeLayers.rend(); ++it) {
            view->DelVisibleLayer(*it);
            delete *it;
        }
        if (madeGroup)
            delete group;
        throw EMapError(e.Message() + QStringLiteral(", on line #") + QString::number(lineNo));
    }
    group->UpdateBounds();
    // An import without any valid bounds leaves the view where it was.
    if (MapRectValid(group->Bounds))
        view->ZoomTo(map->CoordSystem, group->Bounds.West, group->Bounds.North, group->Bounds.East, group->Bounds.South, map->Zone);
    view->InvalidateMap();
    if (!callerGroup) {
        QString message = QStringLiteral("Imported %1 object(s) from %2").arg(imported).arg(name);
        if (notAdded > 0)
            message += QStringLiteral("\nNote: %1 object(s) not added, or had errors").arg(notAdded);
        MapInform(message);
    }
    return true;
}
