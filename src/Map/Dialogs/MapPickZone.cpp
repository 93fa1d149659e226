/*
 * Lets the user pick a zone number by typing it, stepping a spinner or clicking a drawn map. The
 * region from the configuration decides the picture, and ZoneAt turns a click into a zone with the
 * same geometry that RegionPicture draws, so the two must change together. All three inputs end in
 * Zone: clicks and the spinner go through SetZone, while typing sets it directly. FShowing marks
 * updates made by the form itself, so that the edit's change handler ignores them.
 */
#include "src/Map/Dialogs/MapPickZone.h"

#include "src/Db/ConfigFiler.h"
#include "src/Map/Dialogs/MapDialogLook.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QPainter>
#include <QPolygon>
#include <cmath>

namespace {

QSize PictureSize(TPickZoneForm::TRegion region)
{
    switch (region) {
    case TPickZoneForm::rgAustralia: return {520, 380};
    case TPickZoneForm::rgCanada: return {640, 380};
    case TPickZoneForm::rgUnitedStates: return {600, 360};
    }
    return {520, 380};
}

} // namespace

int TPickZoneForm::ZoneAt(TRegion region, int pictureWidth, int x, int y)
{
    // The picture is cut into eight strips of (520 + 19) / 8 = 67 pixels, so x = 200 falls in
    // strip 2 and gives zone 51, and the last pixel, 519, gives 56.
    if (region == rgAustralia)
        return 49 + x / ((pictureWidth + 19) / 8);
    if (region == rgCanada) {
        double dx = x - 319.5;
        if (dx == 0)
            dx = 1e-11;
        // The slope from the pole at 319.5, -53.5 to the click becomes an angle in degrees. At x =
        // 100, y = 200 it is about 133.4, and (180 - 133.4) / 6 = 7.8 gives zone 8.
        double a = (6.3275 - std::atan((-53.5 - y) / dx)) * 180 / 3.1415926526 - 180;
        // The arc tangent changes sign between the left and right halves of the picture, which
        // puts the right half 180 degrees too high. At x = 500, y = 200 this turns about 237 into
        // 57, giving zone 21.
        if (a > 180)
            a -= 180;
        return int(std::floor((180 - a) / 6)) + 1;
    }
    // The United States picture has no zones to click; -1 makes the click handler leave the zone
    // alone.
    return -1;
}

QPixmap TPickZoneForm::RegionPicture(TRegion region)
{
    const QSize size = PictureSize(region);
    QPixmap picture(size);
    picture.fill(QColor(198, 226, 246));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 110, 60), 1.5));
    p.setBrush(QColor(236, 224, 176));
    QFont font(QStringLiteral("Liberation Sans"), 11, QFont::Bold);
    p.setFont(font);
    if (region == rgAustralia) {
        // The mainland, Tasmania and New Zealand, roughly, over the eight strips of zones 49 to 56.
        const QPolygon mainland({{20, 170}, {60, 110}, {130, 80}, {190, 40}, {240, 60}, {270, 30}, {300, 90}, {340, 40}, {380, 110},
                                 {430, 170}, {440, 240}, {400, 300}, {340, 315}, {300, 290}, {230, 270}, {170, 280}, {90, 300}, {30, 280}});
        p.drawPolygon(mainland);
        p.drawEllipse(QRect(350, 330, 34, 28));
        p.drawPolygon(QPolygon({{470, 250}, {500, 280}, {490, 330}, {455, 360}, {470, 310}}));
        // Must stay the same formula as in ZoneAt, or the labels and the clicks disagree.
        const int strip = (size.width() + 19) / 8;
        p.setPen(QPen(QColor(200, 40, 40), 1, Qt::DashLine));
        for (int i = 1; i < 8; ++i)
            p.drawLine(i * strip, 0, i * strip, size.height());
        p.setPen(QColor(160, 20, 20));
        for (int i = 0; i < 8; ++i)
            p.drawText(QRect(i * strip, 4, strip, 20), Qt::AlignCenter, QString::number(49 + i));
    } else if (region == rgCanada) {
        p.drawPolygon(QPolygon({{20, 200}, {90, 120}, {200, 80}, {320, 60}, {450, 80}, {560, 120}, {620, 200}, {600, 300}, {500, 330},
                                {320, 340}, {150, 330}, {40, 300}}));
        p.setPen(QPen(QColor(200, 40, 40), 1, Qt::DashLine));
        // The zone meridians meet at the pole above the picture.
        for (int zone = 7; zone <= 22; ++zone) {
            // The inverse of ZoneAt: a zone begins at 180 - 6 * (zone - 1) degrees, so the line
            // for zone 7 lies at 144.
            const double a = (180 - (zone - 1) * 6.0);
            const double angle = 6.3275 - (a + 180) * 3.1415926526 / 180;
            p.drawLine(QPointF(319.5, -53.5), QPointF(319.5 - 500 * std::cos(angle), -53.5 + 500 * std::sin(angle)));
        }
    } else {
        p.drawPolygon(QPolygon({{30, 80}, {200, 60}, {420, 70}, {560, 60}, {570, 160}, {520, 260}, {440, 300}, {300, 290}, {160, 250},
                                {60, 200}}));
    }
    return picture;
}

TPickZoneForm::TPickZoneForm(TComponent* owner) : TForm(owner, QStringLiteral("PickZoneForm"))
{
    SetCaption(QStringLiteral("Zone Selection"));
    const QString region = GetConfigString(QStringLiteral("DefRegion"), QStringLiteral("Australia and New Zealand"));
    // Any text other than the two names compared here selects the United States.
    Region = region == QStringLiteral("Australia and New Zealand") ? rgAustralia : region == QStringLiteral("Canada") ? rgCanada : rgUnitedStates;
    const QPixmap picture = RegionPicture(Region);
    const int w = picture.width(), h = picture.height();
    MapDialogLook(*this, w + 19, h + 106);
    lbZone = new TLabel(this, QStringLiteral("lbZone"));
    lbZone->SetCaption(QStringLiteral("Selected Zone:"));
    lbZone->SetBounds(8, 9, 80, 13);
    edZone = new TEdit(this, QStringLiteral("edZone"));
    edZone->SetBounds(92, 5, 40, 21);
    udZone = new TUpDown(this, QStringLiteral("udZone"));
    udZone->SetBounds(132, 5, 16, 21);
    udZone->SetMin(0);
    udZone->SetMax(61);
    imMap = new TImage(this, QStringLiteral("imMap"));
    imMap->SetBounds(1, 32, w, h);
    imMap->SetPicture(picture);
    lbNote = new TLabel(this, QStringLiteral("lbNote"));
    lbNote->SetWordWrap(true);
    lbNote->SetAutoSize(false);
    lbNote->SetCaption(QStringLiteral("Eastings for each Zone range from around 200,000 to 800,000, so if your farm is on a boundary, you can "
                                      "get an indication of which zone by the values of your Eastings in your existing map."));
    lbNote->SetBounds(8, h + 36, w - 180, 60);
    btOK = new TButton(this, QStringLiteral("btOK"), QStringLiteral("OK"));
    btOK->SetBounds(w - 150, h + 70, 75, 25);
    btOK->SetModalResult(mrOk);
    btOK->SetDefault(true);
    btCancel = new TButton(this, QStringLiteral("btCancel"), QStringLiteral("Cancel"));
    btCancel->SetBounds(w - 68, h + 70, 75, 25);
    btCancel->SetModalResult(mrCancel);
    btCancel->SetCancel(true);
    // Runs before the handlers below are attached, so showing the first zone sets off none of
    // them.
    SetZone(GetConfigInteger(QStringLiteral("LastSelectedZone"), Region == rgAustralia ? 50 : 11));
    imMap->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int x, int y) {
        const int zone = ZoneAt(Region, imMap->Picture().width(), x, y);
        if (zone >= 0)
            SetZone(zone);
    };
    edZone->OnChange = [this](TObject*) {
        // An edit emptied to type another zone is not yet a zone.
        if (FShowing || edZone->Text().trimmed().isEmpty())
            return;
        Zone = StrToInt(edZone->Text());
        // Just the spinner is brought in line; the text is what the user is typing and is left as
        // it stands.
        FShowing = true;
        udZone->SetPosition(Zone);
        FShowing = false;
    };
    udZone->OnClick = [this](TObject*, TUDBtnType) { SetZone(udZone->Position()); };
    SetActiveControl(edZone);
    DoCreate();
}

void TPickZoneForm::SetZone(int zone)
{
    Zone = zone;
    // Without the flag, the new text would come back through OnChange as if it had been typed.
    FShowing = true;
    udZone->SetPosition(zone);
    edZone->SetText(QString::number(zone));
    FShowing = false;
}

namespace MapPickZone {

int ShowPickZoneDlg()
{
    TPickZoneForm form;
    // The handlers keep Zone current while the form is open, so OK merely reads it; any other way
    // of closing gives -1.
    return form.ShowModal() == mrOk ? form.Zone : -1;
}

} // namespace MapPickZone
