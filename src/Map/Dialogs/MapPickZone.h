#pragma once

#include "src/Platform/Vcl/Forms.h"

#include <QPixmap>

class TImage;
class TEdit;
class TUpDown;
class TLabel;
class TButton;

// The zone picker: a map of the region's grid zones to click on ("DefRegion": Australia and New
// Zealand, Canada, else the United States), the zone shown in an edit with an up-down.
class TPickZoneForm : public TForm {
public:
    explicit TPickZoneForm(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TPickZoneForm"); }
    enum TRegion { rgAustralia, rgCanada, rgUnitedStates };
    // The zone of a click on the picture; -1 where the picture has no zones.
    static int ZoneAt(TRegion region, int pictureWidth, int x, int y);
    // The region's picture, drawn here: zone strips with their numbers over the land's outline.
    static QPixmap RegionPicture(TRegion region);
    void SetZone(int zone);
    int Zone = 50;
    TRegion Region = rgAustralia;
    TImage* imMap;
    TLabel* lbZone;
    TEdit* edZone;
    TUpDown* udZone;
    TLabel* lbNote;
    TButton* btOK;
    TButton* btCancel;

private:
    bool FShowing = false;
};

namespace MapPickZone {
// The zone chosen, or -1 when cancelled. Nothing is saved.
int ShowPickZoneDlg();
} // namespace MapPickZone
