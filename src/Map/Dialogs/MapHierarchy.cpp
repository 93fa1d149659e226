#include "src/Map/Dialogs/MapHierarchy.h"

#include "src/Db/ConfigFiler.h"
#include "src/Global/MultiOutline.h"
#include "src/Map/Model/MapStore.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Layout.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QFile>
#include <algorithm>
#include <QTextStream>

namespace {

TMapHierarchyForm* TheWindow = nullptr;

TMultiOutline* Tree(QWidget* parent, const char* name, const char* heading, TAlign align, int height = 0)
{
    auto* panel = new TPanel(parent, QString::fromLatin1(name) + QStringLiteral("Panel"));
    panel->SetAlign(align);
    if (height > 0)
        panel->SetHeight(height);
    panel->SetBevelOuter(bvNone);
    auto* title = new TPanel(panel, QString::fromLatin1(name) + QStringLiteral("Heading"), QString::fromLatin1(heading));
    title->SetAlign(alTop);
    title->SetHeight(20);
    auto* tree = new TMultiOutline(panel, QString::fromLatin1(name));
    tree->SetAlign(alClient);
    return tree;
}

bool InModel(TMapManager* manager, TMapObject* object)
{
    bool found = false;
    manager->EnumAllObjects(
        [&](TMapObject* o, int, bool& stop) {
            if (o == object) {
                found = true;
                stop = true;
            }
        },
        0);
    return found;
}

void SaveTree(TMultiOutline* tree, const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw Exception(QStringLiteral("Cannot create \"%1\"").arg(fileName));
    QTextStream out(&file);
    for (int i = 1; i <= tree->ItemCount(); ++i) {
        TOutlineNode* node = tree->Items(i);
        out << QString(node->GetLevel() - 1, QLatin1Char('\t')) << node->Text() << '\n';
    }
}

} // namespace

QString HierarchyBoundsText(const TMapRect& rect)
{
    if (!MapRectValid(rect))
        return QStringLiteral("   (BOUNDS INVALID)");
    return QString::asprintf("   (%.3fN %.3fE   H: %.3f  W: %.3f)", rect.South, rect.West, rect.East - rect.West, rect.North - rect.South);
}

TMapHierarchyForm::TMapHierarchyForm(TMapManager* manager, TComponent* owner)
    : TForm(owner, QStringLiteral("MapHierarchyForm")), FManager(manager ? manager : MapManager)
{
    SetCaption(QStringLiteral("Map Hierarchy"));
    TFont font = Font();
    font.Name = QStringLiteral("Arial");
    font.Size = 8;
    SetFont(font);
    SetClientWidth(900);
    SetClientHeight(600);
    TopPanel = new TPanel(this, QStringLiteral("TopPanel"));
    TopPanel->SetAlign(alTop);
    TopPanel->SetHeight(34);
    TopPanel->SetBevelOuter(bvNone);
    ShowAllLayers = new TCheckBox(TopPanel, QStringLiteral("ShowAllLayers"), QStringLiteral("Show All Layers"));
    ShowAllLayers->SetBounds(8, 8, 110, 17);
    cbShowAllObjects = new TCheckBox(TopPanel, QStringLiteral("cbShowAllObjects"), QStringLiteral("Show All Objects"));
    cbShowAllObjects->SetBounds(124, 8, 114, 17);
    ShowBoundRects = new TCheckBox(TopPanel, QStringLiteral("ShowBoundRects"), QStringLiteral("Bounding Rects"));
    ShowBoundRects->SetBounds(244, 8, 110, 17);
    btUDBounds = new TButton(TopPanel, QStringLiteral("btUDBounds"), QStringLiteral("Update Bounds"));
    btUDBounds->SetBounds(364, 4, 95, 25);
    Button1 = new TButton(TopPanel, QStringLiteral("Button1"), QStringLiteral("Refresh"));
    Button1->SetBounds(465, 4, 75, 25);
    CloseIt = new TButton(TopPanel, QStringLiteral("CloseIt"), QStringLiteral("Close"));
    CloseIt->SetBounds(546, 4, 75, 25);
    CloseIt->SetCancel(true);
    LeftPanel = new TPanel(this, QStringLiteral("LeftPanel"));
    LeftPanel->SetAlign(alLeft);
    LeftPanel->SetWidth(390);
    LeftPanel->SetBevelOuter(bvNone);
    TheMapView = Tree(LeftPanel, "TheMapView", "MAP VIEWS", alTop, 280);
    ReportObjects = Tree(LeftPanel, "ReportObjects", "REPORT OBJECTS", alClient);
    auto* splitter = new TSplitter(this, QStringLiteral("Splitter1"));
    splitter->SetAlign(alLeft);
    TheMap = Tree(this, "TheMap", "MAPS", alClient);
    MapMenu = new TPopupMenu(this, QStringLiteral("MapMenu"));
    const auto entry = [this](const char* name, const QString& caption, std::function<void()> action) {
        auto* item = new TMenuItem(this, QString::fromLatin1(name), caption);
        if (action)
            item->OnClick = [action](TObject*) { action(); };
        MapMenu->Items()->Add(item);
        return item;
    };
    entry("Cancel1", QStringLiteral("Cancel"), {});
    entry("FullExpand1", QStringLiteral("Full Expand"), [this] { TheMap->FullExpand(); });
    entry("FullCollapse1", QStringLiteral("Full Collapse"), [this] { TheMap->FullCollapse(); });
    entry("DeleteObject1", QStringLiteral("Delete Object"), [this] { DeleteObject1Click(); });
    entry("SaveToFile1", QStringLiteral("Save To File..."), [this] { SaveToFileClick(); });
    TheMap->SetPopupMenu(MapMenu);
    SaveDialog1 = new TSaveDialog(this, QStringLiteral("SaveDialog1"));
    SaveDialog1->SetFileName(QStringLiteral("MapTree.txt"));
    SaveDialog1->SetFilter(QStringLiteral("Text Files|*.TXT|All Files|*.*"));
    for (TCheckBox* box : {ShowAllLayers, cbShowAllObjects, ShowBoundRects})
        box->OnClick = [this](TObject*) { RefreshIt(); };
    Button1->OnClick = [this](TObject*) { RefreshIt(); };
    btUDBounds->OnClick = [this](TObject*) { btUDBoundsClick(); };
    CloseIt->OnClick = [this](TObject*) { Close(); };
    for (TMultiOutline* tree : {TheMapView, ReportObjects, TheMap})
        tree->OnDblClick = [this](TObject*) { SetWindowState(wsMaximized); };
    SetTop(GetConfigInteger(QStringLiteral("MH_TOP"), 0));
    SetLeft(GetConfigInteger(QStringLiteral("MH_LEFT"), 155));
    SetWindowState(wsMaximized);
    OnHide = [this](TObject*) {
        SetConfigInteger(QStringLiteral("MH_LPW"), LeftPanel->Width());
        SetConfigInteger(QStringLiteral("MH_TOP"), Top());
        SetConfigInteger(QStringLiteral("MH_LEFT"), Left());
    };
    DoCreate();
    // The stored width is the panel's own on screen (not a design width to scale), and always leaves
    // room for the maps tree.
    LeftPanel->SetWidth(std::clamp(GetConfigInteger(QStringLiteral("MH_LPW"), ScaleX(this, 390)), 50, ClientWidth() - ScaleX(this, 200)));
}

TMapHierarchyForm::~TMapHierarchyForm()
{
    if (TheWindow == this)
        TheWindow = nullptr;
}

QString TMapHierarchyForm::Bounds(const TMapRect& rect) const
{
    return ShowBoundRects->Checked() ? HierarchyBoundsText(rect) : QString();
}

void TMapHierarchyForm::AddObject(int layerNode, TMapObject* object)
{
    int node = 0;
    try {
        QString text = QStringLiteral("%1    ID#%2    %3 Points   %4")
                           .arg(ObjectTypeToStr(object->ObjectType()))
                           .arg(object->ObjectID)
                           .arg(object->PointCount())
                           .arg(object->FlagsToStr()) +
                       Bounds(object->Bounds);
        if (object->CreateDate > 0)
            text += QStringLiteral(" Created: ") + DateTimeToStr(object->CreateDate);
        if (object->ExpiryDate > 0)
            text += QStringLiteral(" Expiry: ") + DateTimeToStr(object->ExpiryDate);
        if (object->UserID > 0)
            text += QStringLiteral(" UserID: ") + QString::number(object->UserID);
        if (object->GetIsMultiPart())
            text += QStringLiteral(" MultiPart");
        const int type = object->ObjectType();
        if (type == otPoint || type == otSymbol || type == otLabel)
            text += QStringLiteral(" AttachedObjectID=") + QString::number(object->ExtraID);
        node = TheMap->AddChildObject(layerNode, text, reinterpret_cast<TObject*>(object));
        TheMap->Items(node)->Expand();
        if (type == otImage)
            TheMap->AddChild(node, QStringLiteral("Bitmap:  ImageID#%1,  Bitmap = %2").arg(object->ExtraID).arg(QStringLiteral("nil")));
        if (type == otMapSection)
            TheMap->AddChild(node, QStringLiteral("MapView:  ViewID#%1").arg(object->ExtraID));
        if (type == otScale)
            TheMap->AddChild(node, QStringLiteral("Scale: EmbeddedMapViewObjectID#%1").arg(object->ExtraID));
        if (object->GetIsMultiPart()) {
            TMapObjectParts* parts = object->GetParts();
            for (int p = 0; p < parts->GetPartCount(); ++p)
                TheMap->AddChild(node, QStringLiteral("Part %1: %2").arg(p + 1).arg(parts->GetPart(p)->IsClockwise() ? QStringLiteral("Clockwise")
                                                                                                                     : QStringLiteral("AntiClockwise")));
        }
        if (object->PointCount() > 50)
            TheMap->AddChild(node, QStringLiteral("..more than 50 points"));
        else {
            const TMap* map = object->GetMap();
            const TMapCoordSystem system = map ? map->CoordSystem : mcWGS84;
            const double zone = map ? map->Zone : 0;
            for (int i = 0; i < object->PointCount(); ++i) {
                TMapPoint* point = object->Point(i);
                if (i > 0 && point->Flags().Contains(pfBreak))
                    TheMap->AddChild(node, QStringLiteral("--New Part"));
                QString x, y;
                GetCoordinateText(point->GetX(), point->GetY(), zone, system, system, x, y, cdDecimalDegrees);
                QString line = QStringLiteral("Point %1   %2   %3").arg(point->GetID()).arg(x, y);
                if (auto* textPoint = dynamic_cast<TMapPointText*>(point); textPoint && object->GetEditCaps().Contains(ecHasText))
                    line += QStringLiteral("   \"%1\"").arg(textPoint->Text());
                TheMap->AddChild(node, line);
            }
        }
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        if (node > 0)
            TheMap->AddChild(node, QString::number(object->ObjectID) + QStringLiteral(" .. ") + e.Message());
    }
}

void TMapHierarchyForm::UpdateHeirarchy()
{
    TCursorGuard busy;
    for (TMultiOutline* tree : {TheMapView, ReportObjects, TheMap}) {
        tree->BeginUpdate();
        tree->Clear();
    }
    // No map view exists yet in the library: the views and report-object trees stay empty.
    int lastMap = 0;
    for (int m = 0; m < FManager->Maps.Count(); ++m) {
        TMap* map = FManager->Maps.GetMap(m);
        const int mapNode = TheMap->Add(0, QStringLiteral("%1  %2  ID#%3    %4 LayerGroups")
                                               .arg(map->Description, map->GetCoordSystemText())
                                               .arg(map->MapIDValue())
                                               .arg(map->LayerGroups.Count()) +
                                           Bounds(map->Bounds));
        lastMap = mapNode;
        TheMap->Items(mapNode)->Expand();
        for (int g = 0; g < map->LayerGroups.Count(); ++g) {
            TMapLayerGroup* group = map->LayerGroups.GetLayerGroup(g);
            const int groupNode = TheMap->AddChild(mapNode, QStringLiteral("%1    ID#%2    %3 Layers  %4")
                                                                .arg(group->Description())
                                                                .arg(group->GetID())
                                                                .arg(group->Layers.Count())
                                                                .arg(group->FlagsToStr()) +
                                                            Bounds(group->Bounds));
            TheMap->Items(groupNode)->Expand();
            for (int l = 0; l < group->Layers.Count(); ++l) {
                TMapLayer* layer = group->Layers.GetLayer(l);
                if (layer->Objects.Count() == 0 && !ShowAllLayers->Checked())
                    continue;
                const int layerNode = TheMap->AddChild(groupNode, QStringLiteral("%1    ID#%2    %3 Objects  %4")
                                                                      .arg(layer->Description())
                                                                      .arg(layer->GetID())
                                                                      .arg(layer->Objects.Count())
                                                                      .arg(layer->FlagsToStr()) +
                                                                  Bounds(layer->Bounds));
                TheMap->Items(layerNode)->Expand();
                for (int o = 0; o < layer->Objects.Count(); ++o) {
                    if (o > 50 && !cbShowAllObjects->Checked()) {
                        TheMap->AddChild(layerNode, QStringLiteral("...more than 50"));
                        break;
                    }
                    AddObject(layerNode, layer->Objects.GetObject(o));
                }
                // A layer shows its objects' lines when opened.
                TOutlineNode* shown = TheMap->Items(layerNode);
                for (int c = 0; c < shown->ChildCount(); ++c)
                    shown->Child(c)->Collapse();
                shown->Collapse();
            }
        }
        // The groups stay open one level; only the last map is open.
        if (m + 1 < FManager->Maps.Count())
            TheMap->Items(mapNode)->Collapse();
    }
    (void)lastMap;
    for (TMultiOutline* tree : {TheMapView, ReportObjects, TheMap})
        tree->EndUpdate();
}

void TMapHierarchyForm::btUDBoundsClick()
{
    for (int m = 0; m < FManager->Maps.Count(); ++m)
        FManager->Maps.GetMap(m)->ForceUpdateBounds();
    FManager->UpdateBounds();
    UpdateHeirarchy();
}

void TMapHierarchyForm::DeleteObject1Click()
{
    const int index = TheMap->SelectedItem();
    TOutlineNode* node = index > 0 ? TheMap->Items(index) : nullptr;
    auto* object = node ? reinterpret_cast<TMapObject*>(node->Data) : nullptr;
    // A node keeps its object only until the model changes: one freed since is never reached.
    if (object && !InModel(FManager, object)) {
        node->Data = nullptr;
        object = nullptr;
    }
    if (!object)
        throw Exception(QStringLiteral("Select an \"Object\" first..."));
    if (MessageDlg(QStringLiteral("Delete selected object?"), mtWarning, TMsgDlgButtons{mbYes, mbNo}) == mrNo)
        return;
    delete object;
    node->Data = nullptr;
    node->SetText(QStringLiteral("(Deleted)"));
}

void TMapHierarchyForm::SaveToFileClick()
{
    if (SaveDialog1->Execute())
        SaveTree(TheMap, SaveDialog1->FileName());
}

TMapHierarchyForm* MapShowHeirarchy(TMapManager* manager)
{
    if (!TheWindow)
        TheWindow = new TMapHierarchyForm(manager, nullptr);
    TheWindow->UpdateHeirarchy();
    TheWindow->Show();
    return TheWindow;
}
