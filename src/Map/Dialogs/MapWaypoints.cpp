/*
 * Turns a list of named map points into comma separated text, and merges received waypoints into
 * such a list, matching them by name alone. The list ties both directions together: each entry's
 * attached object supplies the point to write or to move, and the merge adds new points to the
 * list as it goes. The merge counts first and changes things afterwards, so a refusal leaves the
 * list and the layer as they were. A small modal form edits the stored name prefix.
 */
#include "src/Map/Dialogs/MapWaypoints.h"

#include "src/Db/ConfigFiler.h"
#include "src/Map/Dialogs/MapDialogLook.h"
#include "src/Platform/Rtl/Dialogs.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <algorithm>
#include <cstring>

namespace {

// The list holds the objects as TObject pointers made by reinterpret_cast, so the same cast has to
// undo it. The result is null for a name without an object, and callers check for that.
TMapObject* WaypointObject(const TStringList& waypoints, int index)
{
    return reinterpret_cast<TMapObject*>(waypoints.Objects(index));
}

// Nine decimals with a point whatever the user's number format: the text is comma separated.
QString DegreesText(double value)
{
    // The 'f' format also keeps small values out of exponent form: 0.00001 becomes 0.000010000.
    return QString::number(value, 'f', 9);
}

const QString PrefixKey = QStringLiteral("WayPointPrefix");

} // namespace

TGPSWaypoint TGPSWaypoint::Make(const QString& name, double latitude, double longitude)
{
    TGPSWaypoint w;
    // The name is cut to the 55 bytes of the field. A full one has no closing zero, so NameLength
    // alone marks its end.
    const QByteArray bytes = name.toLatin1().left(int(sizeof(w.Name)));
    w.NameLength = quint8(bytes.size());
    std::memcpy(w.Name, bytes.constData(), size_t(bytes.size()));
    w.Latitude = latitude;
    w.Longitude = longitude;
    return w;
}

QString TGPSWaypoint::GetName() const
{
    // The length byte can hold up to 255, so the cap keeps the read inside Name.
    return QString::fromLatin1(Name, std::min<int>(NameLength, int(sizeof(Name))));
}

void WaypointsToText(TStringList& waypoints, TStringList& output)
{
    output.Clear();
    output.Add(QStringLiteral("Waypoint,Longitude,Latitude"));
    // The index moves on only when the entry stays: Delete shifts the next entry down to i, and
    // advancing as well would skip it.
    for (int i = 0; i < waypoints.Count();) {
        TMapObject* object = WaypointObject(waypoints, i);
        if (!object) {
            waypoints.Delete(i);
            continue;
        }
        if (object->PointCount() > 0) {
            const TMapPoint* p = object->Point(0);
            // Passing the three strings to one arg call fills the markers in a single pass, so a
            // name that contains "%2" is kept as it is.
            output.Add(QStringLiteral("\"%1\",%2,%3").arg(waypoints.Strings(i), DegreesText(p->GetX()), DegreesText(p->GetY())));
        }
        ++i;
    }
}

bool TransferWayPointsToMapObjects(TStringList& waypoints, const std::vector<TGPSWaypoint>& received, TMapLayer* layer)
{
    int added = 0, existing = 0, elsewhere = 0;
    for (const TGPSWaypoint& w : received) {
        const int index = waypoints.IndexOf(w.GetName());
        if (index < 0)
            ++added;
        else {
            ++existing;
            TMapObject* object = WaypointObject(waypoints, index);
            // A known name without an object counts as elsewhere too.
            if (!object || object->Layer() != layer)
                ++elsewhere;
        }
    }
    if (existing > 0) {
        QString text = QStringLiteral("Out of the %1 waypoints received, there are:\r\n\r\n%2 point(s) that will be added to layer \"%3\", "
                                      "\r\n\r\n%4 point(s) already exist")
                           .arg(received.size())
                           .arg(added)
                           .arg(layer->Description())
                           .arg(existing);
        if (elsewhere > 0)
            text += QStringLiteral(" (%1 are on a different layer)").arg(elsewhere);
        text += QStringLiteral(" and will have their coordinates updated.\r\n\r\n");
        if (elsewhere > 0)
            text += QStringLiteral("If you want all the waypoints to be added to the one layer, ensure that other layers \r\n"
                                   "with waypoints of the same name are hidden before importing these waypoints.\r\n\r\n");
        text += QStringLiteral("Proceed?\r\n\r\n");
        if (MessageDlgCaption(QStringLiteral("Waypoints Downloaded!"), text, mtWarning, mbYesNo) != mrYes)
            return false;
    }
    int done = 0;
    for (const TGPSWaypoint& w : received) {
        const QString name = w.GetName();
        // The lookup is repeated because the list grows in this loop: a new name received twice is
        // added the first time and found the second.
        const int index = waypoints.IndexOf(name);
        if (index < 0) {
            // Longitude goes in as x and latitude as y, the reverse of their order in the record.
            TMapObject* object =
                TMapObject::CreateLabelledPoint(layer, w.Longitude, w.Latitude, 0, 0xFF0000, name, 0x0000FF, 8, fuFontFixed);
            object->Tag = 1;
            waypoints.AddObject(name, reinterpret_cast<TObject*>(object));
            ++done;
        } else {
            TMapObject* object = WaypointObject(waypoints, index);
            // A known object stays on its own layer, even if that is not the target layer. Its
            // bounds must be refreshed once the point has moved.
            if (object && object->PointCount() > 0) {
                object->Point(0)->SetX(w.Longitude);
                object->Point(0)->SetY(w.Latitude);
                object->UpdateBounds();
            }
            ++done;
        }
    }
    ShowMessage(QStringLiteral("%1 waypoints downloaded.").arg(done));
    return true;
}

QString MapWayPointPrefix()
{
    return GetConfigString(PrefixKey, QStringLiteral("WPT"));
}

namespace {

class TWaypointPrefixForm : public TForm {
public:
    TWaypointPrefixForm() : TForm(nullptr, QStringLiteral("WaypointPrefixForm"))
    {
        SetCaption(QStringLiteral("Default Waypoint Prefix"));
        MapDialogLook(*this, 300, 124);
        auto* text = MapDialogLabel(this, "lbText",
                                    QStringLiteral("Waypoints are numbered automatically.  If you want to use a prefix, enter it below..."), 8,
                                    8, 284);
        text->SetWordWrap(true);
        text->SetHeight(30);
        MapDialogLabel(this, "lbPrefix", QStringLiteral("Prefix"), 8, 50, 60);
        edPrefix = new TEdit(this, QStringLiteral("edPrefix"));
        edPrefix->SetBounds(72, 46, 120, 21);
        edPrefix->SetText(MapWayPointPrefix());
        auto* ok = MapDialogButton(this, "btOK", QStringLiteral("OK"), 136, 90);
        ok->SetDefault(true);
        // This result closes the form with mrOk; with any other result the caller leaves the
        // setting alone.
        ok->SetModalResult(mrOk);
        MapDialogCancel(this, 217, 90);
        SetActiveControl(edPrefix);
        DoCreate();
    }
    TEdit* edPrefix;
};

} // namespace

bool ShowMapWayPointPrefixDlg()
{
    TWaypointPrefixForm form;
    if (form.ShowModal() != mrOk)
        return false;
    // The form is a local of this function, so its edit box still exists here after the dialog has
    // closed.
    SetConfigString(PrefixKey, form.edPrefix->Text());
    return true;
}
