#include "src/Map/Formats/MapLayerExchangeDialogs.h"

#include "src/Db/ConfigFiler.h"
#include "src/Map/Coords/MapGlobal.h"
#include "src/Map/Dialogs/MapDialogLook.h"
#include "src/Map/Model/MapStore.h"
#include "src/Map/Model/MapUtils.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

using namespace MapUtil;

namespace {

const QString FolderMarker = QStringLiteral("*ASK*");

QString WithExtension(const QString& name, const QString& extension)
{
    if (extension.isEmpty() || name.isEmpty())
        return name;
    const QFileInfo info(name);
    const QString suffix = info.suffix();
    const QString stem = suffix.isEmpty() ? name : name.left(name.size() - suffix.size() - 1);
    return stem + extension;
}

QString WithSlash(const QString& folder)
{
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

TMapImportLayersForm::TMapImportLayersForm(TMapManager* manager)
    : TForm(nullptr, QStringLiteral("MapImportLayersForm")), FManager(manager ? manager : MapManager)
{
    SetCaption(QStringLiteral("Import"));
    SetHelpContext(34600);
    MapDialogLook(*this, 420, 190);
    auto* note = new TLabel(this, QStringLiteral("laNote"));
    note->SetCaption(QStringLiteral("Layers must be imported into a new group.   Once you have verified the layer contents, you can merge "
                                    "layers together using the Layer Manager...(if required)"));
    note->SetWordWrap(true);
    note->SetBounds(8, 8, 404, 54);
    MapDialogLabel(this, "laDir", QStringLiteral("Path of Import File:"), 8, 70, 300);
    edDir = new TEdit(this, QStringLiteral("edDir"));
    edDir->SetBounds(8, 86, 320, 21);
    edDir->SetText(GetPrivateConfigString(QStringLiteral("MA_LastZCXFile"), QString()));
    btDir = MapDialogButton(this, "btDir", QStringLiteral("Pick..."), 336, 84);
    btDir->OnClick = [this](TObject*) { Pick(); };
    MapDialogLabel(this, "laGroup", QStringLiteral("New Layer Group Name:"), 8, 116, 300);
    edGroup = new TEdit(this, QStringLiteral("edGroup"));
    edGroup->SetBounds(8, 132, 320, 21);
    edGroup->SetText(GetUniqueLayerGroupName(QStringLiteral("Import - ") + DateToStr(Date()), FManager));
    auto* ok = MapDialogButton(this, "btOK", QStringLiteral("OK"), 256, 160);
    ok->SetDefault(true);
    ok->OnClick = [this](TObject*) { Accept(); };
    MapDialogCancel(this, 337, 160);
    SetActiveControl(edDir);
    DoCreate();
}

void TMapImportLayersForm::Pick()
{
    TOpenDialog dialog;
    dialog.SetOptions(dialog.Options() | ofPathMustExist | ofFileMustExist);
    dialog.SetFileName(edDir->Text());
    if (!DialogExecute(dialog, QStringLiteral("zoCarter Export/Import Files (*.zcx)|*.zcx")))
        return;
    edDir->SetText(dialog.FileName());
    if (edGroup->Text().startsWith(QStringLiteral("Import - ")))
        edGroup->SetText(QFileInfo(dialog.FileName()).fileName());
}

void TMapImportLayersForm::Accept()
{
    const QString file = edDir->Text().trimmed();
    const QString group = edGroup->Text().trimmed();
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        MessageDlg(QStringLiteral("Unable to find the specified file..."), mtError, mbOK);
        return;
    }
    if (group.isEmpty()) {
        MessageDlg(QStringLiteral("No layer group name specified"), mtError, mbOK);
        return;
    }
    if (FManager->FindLayerGroup(group)) {
        MessageDlg(QStringLiteral("A layer group \"%1\" already exists").arg(group), mtError, mbOK);
        return;
    }
    SetPrivateConfigString(QStringLiteral("MA_LastZCXFile"), file);
    SetModalResult(mrOk);
}

bool ShowImportLayersDlg(QString& groupName, QString& fileName, TMapManager* manager)
{
    TMapImportLayersForm form(manager);
    if (form.ShowModal() != mrOk)
        return false;
    groupName = form.edGroup->Text().trimmed();
    fileName = form.edDir->Text().trimmed();
    return true;
}

TMapExportLayersForm::TMapExportLayersForm(const QString& fileName, const QString& filterDescription, const QString& extension)
    : TForm(nullptr, QStringLiteral("MapExportLayersForm")), FFolderMode(extension == FolderMarker), FDescription(filterDescription),
      FExtension(extension == FolderMarker ? QString() : extension)
{
    SetCaption(QStringLiteral("Export"));
    SetHelpContext(34700);
    MapDialogLook(*this, 440, 330);
    auto* intro = new TLabel(this, QStringLiteral("laIntro"));
    intro->SetCaption(QStringLiteral("This export function exports objects from layers which are currently visible.    This can be further "
                                     "restricted by zooming into only a particular section of your map.   Choose which objects should be "
                                     "exported from the options below..."));
    intro->SetWordWrap(true);
    intro->SetBounds(8, 8, 424, 56);
    rbRestrict = new TRadioButton(this, QStringLiteral("rbRestrict"));
    rbRestrict->SetCaption(QStringLiteral("&Restrict to currently visible objects"));
    rbRestrict->SetBounds(8, 70, 300, 17);
    rbRestrict->SetChecked(true);
    auto* restrictNote = new TLabel(this, QStringLiteral("laRestrict"));
    restrictNote->SetCaption(
        QStringLiteral("Choose this option if you have 'zoomed' into a particular part of your map, and only want to export this section."));
    restrictNote->SetWordWrap(true);
    restrictNote->SetBounds(28, 90, 404, 28);
    cbRestrict = new TComboBox(this, QStringLiteral("cbRestrict"), csDropDownList);
    cbRestrict->Items().Add(QStringLiteral("Include partially displayed objects"));
    cbRestrict->Items().Add(QStringLiteral("Exclude partially displayed objects"));
    cbRestrict->SetItemIndex(1);
    cbRestrict->SetBounds(28, 120, 260, 21);
    rbAll = new TRadioButton(this, QStringLiteral("rbAll"));
    rbAll->SetCaption(QStringLiteral("&Export all objects on visible layers"));
    rbAll->SetBounds(8, 150, 300, 17);
    auto* allNote = new TLabel(this, QStringLiteral("laAll"));
    allNote->SetCaption(QStringLiteral(
        "This option will export all objects on currently selected visible layers, even if they are not within your current view."));
    allNote->SetWordWrap(true);
    allNote->SetBounds(28, 170, 404, 28);
    const auto sync = [this](TObject*) { cbRestrict->SetEnabled(rbRestrict->Checked()); };
    rbRestrict->OnClick = sync;
    rbAll->OnClick = sync;
    laInfo1 = MapDialogLabel(this, "laInfo1", QStringLiteral("Each layer is exported to a filename of the same name."), 8, 206, 424);
    laInfo2 = MapDialogLabel(this, "laInfo2", QStringLiteral("Filename to save exported data to:"), 8, 226, 424);
    edDir = new TEdit(this, QStringLiteral("edDir"));
    edDir->SetBounds(8, 244, 340, 21);
    btDir = MapDialogButton(this, "btDir", QStringLiteral("Pick..."), 356, 242);
    btDir->OnClick = [this](TObject*) { Pick(); };
    edDir->OnExit = [this](TObject*) { edDir->SetText(Fixed(edDir->Text())); };
    auto* ok = MapDialogButton(this, "btOK", QStringLiteral("OK"), 194, 296);
    ok->SetDefault(true);
    ok->OnClick = [this](TObject*) { Accept(); };
    MapDialogCancel(this, 275, 296);
    auto* help = MapDialogButton(this, "btHelp", QStringLiteral("Help"), 356, 296);
    help->OnClick = [](TObject*) { MappingHelpContext(34700); };
    if (FFolderMode) {
        laInfo1->SetVisible(false);
        laInfo2->SetCaption(QStringLiteral("Folder to save exported data to:"));
        edDir->SetText(WithSlash(GetConfigString(QStringLiteral("ME_LastPath"), QString())));
        edDir->SetReadOnly(true);
        edDir->SetColor(clBtnFace);
        edDir->SetTabStop(false);
        edDir->SetEnabled(false);
        SetActiveControl(btDir);
    } else {
        edDir->SetText(WithExtension(GetConfigString(QStringLiteral("ME_LastFile"), fileName), FExtension));
        SetActiveControl(edDir);
    }
    DoCreate();
}

QString TMapExportLayersForm::Fixed(const QString& text) const
{
    const QString t = text.trimmed();
    return FFolderMode ? WithSlash(t) : WithExtension(t, FExtension);
}

void TMapExportLayersForm::Pick()
{
    if (FFolderMode) {
        QString folder = GetConfigString(QStringLiteral("MA_LastPath"), QString());
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            folder = QDir::currentPath();
        if (!SelectDirectory(QStringLiteral("Folder to save exported data to:"), QString(), folder))
            return;
        SetConfigString(QStringLiteral("MA_LastPath"), folder);
        edDir->SetText(WithSlash(folder));
        return;
    }
    TSaveDialog dialog;
    dialog.SetOptions(dialog.Options() | ofOverwritePrompt);
    dialog.SetFileName(GetConfigString(QStringLiteral("ME_LastFile"), edDir->Text()));
    const QString filter = !FDescription.isEmpty() ? FDescription + QStringLiteral("|*") + FExtension
                                                   : QStringLiteral("*") + FExtension + QStringLiteral(" Files|*") + FExtension;
    if (!DialogExecute(dialog, filter))
        return;
    edDir->SetText(WithExtension(dialog.FileName(), FExtension));
}

void TMapExportLayersForm::Accept()
{
    if (edDir->Text().trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("Please enter a filename..."), mtError, mbOK);
        return;
    }
    edDir->SetText(Fixed(edDir->Text()));
    if (!rbRestrict->Checked() && !rbAll->Checked()) {
        MessageDlg(QStringLiteral("Please choose an export option..."), mtError, mbOK);
        return;
    }
    SetModalResult(mrOk);
}

QString TMapExportLayersForm::Result() const
{
    return Fixed(edDir->Text());
}

bool ShowMapExportLayersDlg(QString& fileName, bool& restrictToView, bool& includePartial, const QString& filterDescription,
                            const QString& extension)
{
    TMapExportLayersForm form(fileName, filterDescription, extension);
    if (form.ShowModal() != mrOk)
        return false;
    fileName = form.Result();
    restrictToView = form.rbRestrict->Checked();
    includePartial = form.cbRestrict->ItemIndex() == 0;
    const QString folder = form.FolderMode() ? QDir::cleanPath(fileName) : QFileInfo(fileName).absolutePath();
    SetConfigString(QStringLiteral("MA_LastPath"), folder);
    SetConfigString(form.FolderMode() ? QStringLiteral("ME_LastPath") : QStringLiteral("ME_LastFile"), fileName);
    return true;
}

bool ShowMapExportLayersDlg(QString& fileName, bool& restrictToView, bool& includePartial, const QString& extension)
{
    return ShowMapExportLayersDlg(fileName, restrictToView, includePartial, QString(), extension);
}
