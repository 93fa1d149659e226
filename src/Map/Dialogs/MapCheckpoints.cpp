#include "src/Map/Dialogs/MapCheckpoints.h"

#include "src/Db/ConfigFiler.h"
#include "src/Map/Dialogs/MapDialogLook.h"
#include "src/Map/Model/dbMapUtil.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QPointer>
#include <QTreeWidgetItem>
#include <algorithm>
#include <memory>

namespace {

// The fixed entries: the current map and the map before any change.
constexpr TDateTime NowDate = -2;
constexpr TDateTime StartDate = 1.0;

QPointer<TMapCheckpointsForm> gCheckpointsForm;

} // namespace

TMapCheckpointsForm::TMapCheckpointsForm() : TForm(nullptr, QStringLiteral("MapCheckpointsForm"))
{
    MapToolWindowLook(*this, QStringLiteral("Checkpoints"), 420, 300);
    lvCheckpoints = new TListView(this, QStringLiteral("lvCheckpoints"));
    lvCheckpoints->AddColumn(QStringLiteral("Date/Time"), 150);
    lvCheckpoints->AddColumn(QStringLiteral("Description"), 240);
    lvCheckpoints->SetBounds(8, 8, 404, 196);
    lvCheckpoints->OnDblClick = [this](TObject*) { ShowSelected(); };
    cbShowAll = new TCheckBox(this, QStringLiteral("cbShowAll"), QStringLiteral("Show All"));
    cbShowAll->SetBounds(8, 212, 120, 17);
    cbShowAll->SetChecked(GetConfigBoolean(QStringLiteral("MA_ShowAllCP"), true));
    cbShowAll->OnClick = [this](TObject*) { RefreshList(); };
    cbHighlight = new TCheckBox(this, QStringLiteral("cbHighlight"), QStringLiteral("Highlight New && Changed Objects "));
    cbHighlight->SetBounds(140, 212, 272, 17);
    cbHighlight->OnClick = [this](TObject*) {
        if (!FView)
            return;
        TMapViewOptions options = FView->MapViewOptions;
        if (cbHighlight->Checked())
            options.Include(voHighlightCheckpointObjects);
        else
            options.Exclude(voHighlightCheckpointObjects);
        FView->SetMapViewOptions(options);
        FView->InvalidateMap();
    };
    auto* show = MapDialogButton(this, "btShow", QStringLiteral("Show"), 8, 240);
    show->OnClick = [this](TObject*) { ShowSelected(); };
    auto* create = MapDialogButton(this, "btCreate", QStringLiteral("Create..."), 89, 240);
    create->OnClick = [this](TObject*) { CreateCheckpoint(); };
    auto* hide = MapDialogButton(this, "btHide", QStringLiteral("Hide"), 170, 240);
    hide->OnClick = [this](TObject*) { HideSelected(); };
    auto* close = MapDialogButton(this, "btClose", QStringLiteral("Close"), 337, 240);
    close->OnClick = [this](TObject*) { Close(); };
    OnClose = [this](TObject*, TCloseAction& action) {
        RestoreView();
        action = caHide;
    };
    DoCreate();
    MapToolWindowPlace(*this, QStringLiteral("MA_CheckToolTop"), QStringLiteral("MA_CheckToolLeft"));
}

TMapCheckpointsForm::~TMapCheckpointsForm()
{
    SetConfigBoolean(QStringLiteral("MA_ShowAllCP"), cbShowAll->Checked());
    MapToolWindowStorePlace(*this, QStringLiteral("MA_CheckToolTop"), QStringLiteral("MA_CheckToolLeft"));
}

void TMapCheckpointsForm::SetView(TMapView* view)
{
    FView = view;
    FWasReadOnly = view && view->GetReadOnly();
    const bool highlight = view && view->MapViewOptions.Contains(voHighlightCheckpointObjects);
    if (cbHighlight->Checked() != highlight) {
        // Setting the box in code fires its click: keep the view's options as they are.
        const TNotifyEvent click = cbHighlight->OnClick;
        cbHighlight->OnClick = nullptr;
        cbHighlight->SetChecked(highlight);
        cbHighlight->OnClick = click;
    }
    RefreshList();
}

void TMapCheckpointsForm::RefreshList()
{
    lvCheckpoints->ClearItems();
    FEntries.clear();
    if (!FView)
        return;
    const auto add = [this](const QString& when, const QString& description, int id, TDateTime date) {
        const int index = lvCheckpoints->AddItem(when, qint64(FEntries.size()));
        lvCheckpoints->topLevelItem(index)->setText(1, description);
        FEntries.push_back({id, date});
    };
    add(QStringLiteral("Now!"), QStringLiteral("Show current map"), 0, NowDate);
    if (TMap* map = FView->GetDefaultMap()) {
        // A checkpoint made without the flag set is not hidden.
        const QString sql = QStringLiteral("SELECT Description, CheckpointID, CheckpointDate FROM Checkpoints WHERE MapID=:MapID") +
                            (cbShowAll->Checked() ? QString() : QStringLiteral(" AND (Hidden=0 OR Hidden IS NULL)")) +
                            QStringLiteral(" ORDER BY CheckpointDate DESC");
        const TParams params = MapParams({{"MapID", map->GetID()}});
        std::unique_ptr<TkxQuery> query(MapCreateQuery(sql, MapNoClient, FView->GetDatabaseName(), &params));
        for (; !query->Eof(); query->Next()) {
            const TDateTime date = query->FieldByName(QStringLiteral("CheckpointDate"))->AsFloat();
            add(DateTimeToStr(date), query->FieldByName(QStringLiteral("Description"))->AsString(),
                query->FieldByName(QStringLiteral("CheckpointID"))->AsInteger(), date);
        }
    }
    add(QStringLiteral("Start"), QStringLiteral("Show starting map"), 0, StartDate);
}

void TMapCheckpointsForm::ShowCheckpoint(TDateTime date)
{
    if (!FView)
        return;
    FView->SetDrawingDate(date);
    if (FWasReadOnly)
        FView->SetReadOnly(true);
    FView->InvalidateMap();
}

void TMapCheckpointsForm::ShowSelected()
{
    const int index = lvCheckpoints->Selected();
    if (index < 0)
        return;
    ShowCheckpoint(FEntries[size_t(lvCheckpoints->ItemData(index))].Date);
}

void TMapCheckpointsForm::HideSelected()
{
    const int index = lvCheckpoints->Selected();
    if (index < 0 || !FView)
        return;
    const TCheckpointInfo info = FEntries[size_t(lvCheckpoints->ItemData(index))];
    if (info.CheckpointID <= 0)
        return;
    const QString text = QStringLiteral("Hide checkpoint \"%1 - %2\" .. are you sure?\r\n(Use the \"Show All\" box to reveal later)")
                             .arg(lvCheckpoints->ItemCaption(index), lvCheckpoints->topLevelItem(index)->text(1));
    if (Application->MessageBox(text, QStringLiteral("Hide Checkpoint!"), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
        return;
    const TParams params = MapParams({{"ID", info.CheckpointID}});
    MapSQLExec(QStringLiteral("UPDATE Checkpoints SET Hidden=1 WHERE CheckpointID=:ID"), MapNoClient, FView->GetDatabaseName(), &params);
    RefreshList();
}

void TMapCheckpointsForm::CreateCheckpoint()
{
    if (!FView || !FView->GetDefaultMap())
        return;
    int id = 0;
    if (ShowMapNewCheckpointForm(FView->GetDefaultMap()->GetID(), id, FView->Manager())) {
        RefreshList();
        FView->InvalidateMap();
    }
}

void TMapCheckpointsForm::RestoreView()
{
    if (FView)
        ShowCheckpoint(0);
}

bool ShowMapCheckpointsForm(TMapView* view)
{
    view->Manager()->EnsureUserIsAdmin();
    if (!gCheckpointsForm) {
        gCheckpointsForm = new TMapCheckpointsForm();
        QObject::connect(view, &QObject::destroyed, gCheckpointsForm.data(), [] { delete gCheckpointsForm.data(); });
    } else if (gCheckpointsForm->View() != view) {
        QObject::disconnect(gCheckpointsForm->View(), &QObject::destroyed, gCheckpointsForm.data(), nullptr);
        QObject::connect(view, &QObject::destroyed, gCheckpointsForm.data(), [] { delete gCheckpointsForm.data(); });
    }
    gCheckpointsForm->SetView(view);
    gCheckpointsForm->Show();
    return true;
}

TMapCheckpointsForm* MapCheckpointsForm()
{
    return gCheckpointsForm.data();
}

// --- New checkpoint --------------------------------------------------------------------------------

namespace {

class TMapNewCheckpointForm : public TForm {
public:
    TMapNewCheckpointForm(TMap* map, TDateTime now) : TForm(nullptr, QStringLiteral("MapNewCheckpointForm")), FMap(map), FNow(now)
    {
        SetCaption(QStringLiteral("New Checkpoint"));
        MapDialogLook(*this, 340, 104);
        MapDialogLabel(this, "lbDate", QStringLiteral("Checkpoint date:"), 8, 12, 100);
        auto* date = new TEdit(this, QStringLiteral("edDate"));
        date->SetBounds(112, 8, 220, 21);
        date->SetText(FormatDateTime(QStringLiteral("d/mmm/yyyy hh:nn:ss"), now));
        date->setReadOnly(true);
        MapDialogLabel(this, "lbDescription", QStringLiteral("Description:"), 8, 42, 100);
        edDescription = new TEdit(this, QStringLiteral("edDescription"));
        edDescription->SetBounds(112, 38, 220, 21);
        auto* ok = MapDialogButton(this, "btOK", QStringLiteral("OK"), 176, 72);
        ok->SetDefault(true);
        ok->OnClick = [this](TObject*) {
            // An error keeps the dialog open with its message.
            CheckpointID = FMap->CreateCheckpoint(edDescription->Text(), FNow);
            SetModalResult(mrOk);
        };
        MapDialogCancel(this, 257, 72);
        SetActiveControl(edDescription);
        DoCreate();
    }
    TEdit* edDescription;
    int CheckpointID = 0;

private:
    TMap* FMap;
    TDateTime FNow;
};

} // namespace

bool ShowMapNewCheckpointForm(int mapID, int& checkpointID, TMapManager* manager)
{
    if (!manager)
        manager = MapManager;
    manager->EnsureUserIsAdmin();
    TMap* map = nullptr;
    for (int i = 0; i < manager->Maps.Count() && !map; ++i)
        if (manager->Maps.GetMap(i)->GetID() == mapID)
            map = manager->Maps.GetMap(i);
    if (!map)
        throw EMapError(QStringLiteral("Map %1 is not loaded").arg(mapID));
    TMapNewCheckpointForm form(map, manager->GetNow());
    if (form.ShowModal() != mrOk)
        return false;
    checkpointID = form.CheckpointID;
    return true;
}

bool TMapView::ShowCheckpointToolbar()
{
    return ShowMapCheckpointsForm(this);
}
