/*
 * Runs the modal dialogs for map images: naming a picture to be saved, exporting a stored image to
 * a file, choosing images from a list and locating a missing file. The form classes stay private
 * to the file, and callers go through the free functions at its end and the TMapView method. Each
 * function builds its form on the stack, shows it modally and turns the modal result into a return
 * value, reading the controls while the form still exists. Image rows are read afresh through
 * queries, and what the database already holds decides which names the save dialog accepts.
 */
#include "src/Map/Images/MapImageDialogs.h"

#include "src/Map/Coords/MapGlobal.h"
#include "src/Map/Dialogs/MapDialogLook.h"
#include "src/Map/Images/MapImage.h"
#include "src/Map/Model/MapImages.h"
#include "src/Map/Model/MapStore.h"
#include "src/Map/Model/dbMapUtil.h"
#include "src/Map/View/MapView.h"
#include "src/Platform/Data/DataSet.h"
#include "src/Platform/Rtl/Dialogs.h"
#include "src/Platform/Rtl/Object.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QDate>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>

#include <memory>

namespace {

// The order of the entries matters: Browse and Export below take FilterIndex() == 2 as the JPEG
// choice and anything else as a bitmap, so a new entry must go at the end or those tests must
// change with it.
const char* const PictureFilter = "Windows Bitmap (*.bmp)|*.bmp|Jpeg Image (*.jpg)|*.jpg";

// True when at least one Images row has this value in the column. The column name becomes part of
// the SQL text, so it must be a fixed name such as "ImagePath"; the value travels as a parameter,
// so quotes in a description do no harm. The lookup uses the global MapManager's database.
bool RowExists(const QString& column, const QString& value)
{
    TMapManager* m = MapManager;
    const TParams params = MapParams({{"Value", value}});
    std::unique_ptr<TkxQuery> row(
        MapCreateQuery(QStringLiteral("SELECT ImageID FROM Images WHERE ") + column + QStringLiteral("=:Value"), MapNoClient, m->DatabaseName(), &params));
    return !row->Eof();
}

// Asks for a description and a path that no Images row uses yet. The form itself writes nothing:
// Accept closes it with mrOk after its checks pass, and ShowFormExportBMP then reads the fields
// back.
class TfrmExportBMP : public TForm {
public:
    TfrmExportBMP() : TForm(nullptr, QStringLiteral("frmExportBMP"))
    {
        SetCaption(QStringLiteral("Export to Bitmap"));
        SetHelpContext(34703);
        MapDialogLook(*this, 420, 196);
        auto* header = new TPanel(this, QStringLiteral("pnHeader"), QStringLiteral("Save Image"));
        header->SetBounds(8, 8, 404, 22);
        MapDialogLabel(this, "lbDescription", QStringLiteral("Description: "), 8, 42, 90);
        edDescription = new TEdit(this, QStringLiteral("edDescription"));
        edDescription->SetBounds(100, 38, 312, 21);
        MapDialogLabel(this, "lbFilePath", QStringLiteral("File Path:"), 8, 70, 90);
        edFilePath = new TEdit(this, QStringLiteral("edFilePath"));
        edFilePath->SetBounds(100, 66, 224, 21);
        auto* browse = MapDialogButton(this, "btBrowse", QStringLiteral("&Browse..."), 330, 64, 82);
        cbWriteZCM = new TCheckBox(this, QStringLiteral("cbWriteZCM"));
        cbWriteZCM->SetCaption(QStringLiteral("Write image coordinates to a .zcm file as well"));
        cbWriteZCM->SetBounds(8, 98, 404, 17);
        cbVRT = new TCheckBox(this, QStringLiteral("cbVRT"));
        cbVRT->SetCaption(QStringLiteral("I want to be able to use this in a VRT project"));
        cbVRT->SetBounds(8, 120, 404, 17);
        MapDialogButton(this, "btHelp", QStringLiteral("Help"), 8, 160);
        MapDialogCancel(this, 256, 160);
        btOK = MapDialogButton(this, "btOK", QStringLiteral("OK"), 337, 160);
        btOK->SetDefault(true);
        btOK->SetEnabled(false);
        // OK needs text in both fields, so the handler of each edit also looks at the other one.
        // The text is not trimmed here: a field of blanks enables the button, but Accept then
        // finds it empty and leaves the form open.
        const auto changed = [this](TEdit* edit, TEdit* other) {
            if (!edit->Text().isEmpty())
                btOK->SetEnabled(!other->Text().isEmpty());
            else
                btOK->SetEnabled(false);
        };
        // The lambda is captured by value because it is a local of the constructor, while the
        // handlers run long after the constructor has returned.
        edDescription->OnChange = [=, this](TObject*) { changed(edDescription, edFilePath); };
        edFilePath->OnChange = [=, this](TObject*) { changed(edFilePath, edDescription); };
        browse->OnClick = [this](TObject*) { Browse(); };
        btOK->OnClick = [this](TObject*) { Accept(); };
        DoCreate();
    }
    // Completes a path that has no extension and leaves others alone: "photo" becomes "photo.bmp",
    // or "photo.jpg" after a JPEG choice in Browse, while "photo.png" stays as typed. Applying it
    // twice changes nothing more, so Accept and ShowFormExportBMP arrive at the same path.
    QString WithExtension(const QString& path) const
    {
        if (!QFileInfo(path).suffix().isEmpty())
            return path;
        return path + (JpegChosen ? QStringLiteral(".jpg") : QStringLiteral(".bmp"));
    }
    void Browse()
    {
        TSaveDialog dialog(this, QStringLiteral("sdExport"));
        dialog.SetTitle(QStringLiteral("Export Image..."));
        dialog.SetFilter(QString::fromLatin1(PictureFilter));
        dialog.SetDefaultExt(QStringLiteral("bmp"));
        dialog.SetFileName(edFilePath->Text());
        if (!dialog.Execute())
            return;
        // The choice is stored before the path is completed, since WithExtension reads it.
        // Cancelling the dialog keeps both the earlier choice and the earlier path.
        JpegChosen = dialog.FilterIndex() == 2;
        edFilePath->SetText(WithExtension(dialog.FileName()));
    }
    // Closes the form only when the trimmed fields are filled and neither value is in the Images
    // table. The path is completed before the lookup, so "photo" is compared as "photo.bmp", the
    // name the caller will receive.
    void Accept()
    {
        const QString description = edDescription->Text().trimmed();
        const QString path = WithExtension(edFilePath->Text().trimmed());
        if (description.isEmpty() || path.isEmpty())
            return;
        // Both lookups run even if the first finds a row, so that one message can name everything
        // that has to be changed.
        const bool descriptionUsed = RowExists(QStringLiteral("Description"), description);
        const bool pathUsed = RowExists(QStringLiteral("ImagePath"), path);
        if (descriptionUsed || pathUsed) {
            // With a new description and a known path, x is "the filepath ". It is used twice in
            // the message, and its trailing blank separates it from the text that follows.
            const QString x = descriptionUsed && pathUsed ? QStringLiteral("the description and filepath ")
                              : descriptionUsed          ? QStringLiteral("the description ")
                                                         : QStringLiteral("the filepath ");
            ShowMessage(QStringLiteral("An Image with ") + x + QStringLiteral("\ryou sepecified already exists.\r\rRe-enter ") + x +
                        QStringLiteral("\rand try again."));
            return;
        }
        SetModalResult(mrOk);
    }
    TEdit* edDescription;
    TEdit* edFilePath;
    TCheckBox* cbWriteZCM;
    TCheckBox* cbVRT;
    TButton* btOK;
    // Stays false until a JPEG is chosen in Browse, so a path typed without an extension becomes a
    // bitmap.
    bool JpegChosen = false;
};

// Lists the stored images, previews the one selected and writes it to a file. A single Image
// object serves every selection and is reloaded by Pick, so the preview and the export work on the
// same picture. The manager is used by Image and by the list handler, so it must outlive the form.
class TMapExportImageForm : public TForm {
public:
    explicit TMapExportImageForm(TMapManager* manager) : TForm(nullptr, QStringLiteral("MapExportImageForm")), Image(manager)
    {
        SetCaption(QStringLiteral("Export Image"));
        MapDialogLook(*this, 640, 420);
        SetBorderStyle(bsSizeable);
        SetWindowState(wsMaximized);
        cbPrecision = new TCheckBox(this, QStringLiteral("cbPrecision"));
        cbPrecision->SetCaption(QStringLiteral("Precision Images Only"));
        cbPrecision->SetBounds(8, 8, 200, 17);
        cbPrecision->SetChecked(false);
        cbPrecision->SetVisible(false);
        lvImages = new TListView(this, QStringLiteral("lvImages"));
        lvImages->AddColumn(QStringLiteral("Description"), 200);
        // The picture's file (or "<In DB>"), its system and its corners, as the image list gives them.
        for (const char* column : {"Path", "Coords", "West", "North", "East", "South"})
            lvImages->AddColumn(QString::fromLatin1(column), 100);
        lvImages->SetHint(QStringLiteral("Double Click to View image"));
        lvImages->SetBounds(8, 30, 240, 342);
        lvImages->SetAnchors(akLeft | akTop | akBottom);
        imPreview = new TImage(this, QStringLiteral("imPreview"));
        imPreview->SetBounds(256, 30, 376, 342);
        imPreview->SetAnchors(akLeft | akTop | akRight | akBottom);
        btExport = MapDialogButton(this, "btExport", QStringLiteral("Export"), 476, 384);
        btExport->SetAnchors(akRight | akBottom);
        btExport->SetEnabled(false);
        auto* close = MapDialogButton(this, "btClose", QStringLiteral("Close"), 557, 384);
        close->SetAnchors(akRight | akBottom);
        close->SetModalResult(mrCancel);
        close->SetCancel(true);
        auto* help = MapDialogButton(this, "btHelp", QStringLiteral("Help"), 8, 384);
        help->SetVisible(false);
        // The list is filled before the selection signal is connected, so this first fill cannot
        // reach Pick.
        FillImages(lvImages, -1, false, -1, -1, -1, manager);
        cbPrecision->OnClick = [this, manager](TObject*) { FillImages(lvImages, -1, cbPrecision->Checked(), -1, -1, -1, manager); };
        // A person's choice of an image in the list shows it.
        QObject::connect(lvImages, &QTreeWidget::itemSelectionChanged, this, [this] { Pick(); });
        btExport->OnClick = [this](TObject*) { Export(); };
        // Maximised or sized by the user, the preview fills its new area.
        OnResize = [this](TObject*) {
            // The Export button doubles as the sign that an image has been picked: Pick enables it
            // and nothing disables it again. Before that there is no picture to redraw.
            if (btExport->isEnabled())
                DrawPreview();
        };
        DoCreate();
    }
    // Loads the selected row's image through the ID kept as the item's data. When the selection
    // disappears the index is negative, and the last image stays loaded, shown and ready for
    // export.
    void Pick()
    {
        const int index = lvImages->Selected();
        if (index < 0)
            return;
        Image.SetImageID(int(lvImages->ItemData(index)));
        btExport->SetEnabled(true);
        DrawPreview();
    }
    // White, with the picture unscaled at the top left.
    void DrawPreview()
    {
        // A pixmap with a zero side is null in Qt and cannot be painted on, so each side is kept
        // at one pixel or more while the preview has no area.
        QPixmap preview(std::max(1, imPreview->width()), std::max(1, imPreview->height()));
        preview.fill(Qt::white);
        if (!Image.GetEmpty()) {
            QPainter p(&preview);
            p.drawImage(0, 0, Image.Bitmap);
        }
        imPreview->SetPicture(preview);
    }
    // Writes the picked image under the name chosen. A name without an extension follows the
    // filter: "site" with the JPEG entry becomes "site.jpg". The success message appears only if
    // ExportToFile returns true; on false the method ends without a message of its own.
    void Export()
    {
        // An image whose picture could not be found has nothing to write.
        if (Image.GetEmpty()) {
            ShowMessage(QStringLiteral("The image is no longer available?! - Perhaps it has been moved or deleted?"));
            return;
        }
        TSaveDialog dialog(this, QStringLiteral("sdExport"));
        dialog.SetTitle(QStringLiteral("Export Image..."));
        dialog.SetFilter(QString::fromLatin1(PictureFilter));
        if (!dialog.Execute())
            return;
        QString file = dialog.FileName();
        if (QFileInfo(file).suffix().isEmpty())
            file += dialog.FilterIndex() == 2 ? QStringLiteral(".jpg") : QStringLiteral(".bmp");
        if (Image.ExportToFile(file)) {
            const QFileInfo info(file);
            // completeBaseName drops just the last extension, so "site.v2.jpg" is reported
            // together with "site.v2.zcm".
            ShowMessage(QStringLiteral("Exported to ") + file + QStringLiteral(" and ") + info.path() + QLatin1Char('/') + info.completeBaseName() +
                        QStringLiteral(".zcm"));
        }
    }
    TMapImage Image;
    TCheckBox* cbPrecision;
    TListView* lvImages;
    TImage* imPreview;
    TButton* btExport;
};

// Offers image descriptions for selection, with the ImageID of each stored beside its text.
// Changing the radio buttons or the year rebuilds the list, which also drops the selection made so
// far.
class TMapImageListForm : public TForm {
public:
    explicit TMapImageListForm(bool multiple) : TForm(nullptr, QStringLiteral("MapImageListForm"))
    {
        SetCaption(QStringLiteral("Image List"));
        MapDialogLook(*this, 320, 300);
        rbAll = new TRadioButton(this, QStringLiteral("rbAll"));
        rbAll->SetCaption(QStringLiteral("All"));
        rbAll->SetBounds(8, 8, 60, 17);
        rbAll->SetChecked(true);
        rbPrecision = new TRadioButton(this, QStringLiteral("rbPrecision"));
        rbPrecision->SetCaption(QStringLiteral("Precision Only:"));
        rbPrecision->SetBounds(76, 8, 110, 17);
        MapDialogLabel(this, "lbYear", QStringLiteral("Year:"), 190, 10, 36);
        edYear = new TEdit(this, QStringLiteral("edYear"));
        edYear->SetBounds(228, 6, 60, 21);
        udYear = new TUpDown(this, QStringLiteral("udYear"));
        udYear->SetMin(1800);
        udYear->SetMax(2500);
        udYear->SetAssociate(edYear);
        udYear->SetPosition(QDate::currentDate().year());
        udYear->SetBounds(288, 6, 17, 21);
        lbImages = new TListBox(this, QStringLiteral("lbImages"));
        lbImages->SetMultiSelect(multiple);
        lbImages->SetBounds(8, 34, 304, 224);
        auto* ok = MapDialogButton(this, "btOK", QStringLiteral("OK"), 156, 266);
        ok->SetDefault(true);
        ok->SetModalResult(mrOk);
        MapDialogCancel(this, 237, 266);
        // The handlers are attached after all controls exist. Fill uses lbImages, which is created
        // after the year has been set, so a change event reaching Fill earlier would use a pointer
        // not yet assigned.
        rbAll->OnClick = [this](TObject*) { Fill(); };
        rbPrecision->OnClick = [this](TObject*) { Fill(); };
        edYear->OnChange = [this](TObject*) { Fill(); };
        Fill();
        DoCreate();
    }
    // "All" lists the rows with Generated=0 whatever the year; the precision choice lists the
    // generated rows whose Year equals the edit's text. With 2001 in the edit, switching to
    // precision therefore replaces the list instead of narrowing it.
    void Fill()
    {
        lbImages->Items().Clear();
        TParams params = MapParams({{"Year", edYear->Text()}});
        const QString where = rbPrecision->Checked() ? QStringLiteral(" WHERE Generated<>0 AND [Year]=:Year") : QStringLiteral(" WHERE Generated=0");
        // The parameters are passed only with the precision query, as the other text has no :Year
        // to bind.
        std::unique_ptr<TkxQuery> q(MapCreateQuery(QStringLiteral("SELECT ImageID, Description FROM Images") + where + QStringLiteral(" ORDER BY Description"),
                                                   MapNoClient, MapManager->DatabaseName(), rbPrecision->Checked() ? &params : nullptr));
        for (; !q->Eof(); q->Next())
            lbImages->Items().AddObject(q->FieldByName(QStringLiteral("Description"))->AsString(),
                                        IntToObj(q->FieldByName(QStringLiteral("ImageID"))->AsInteger()));
    }
    TRadioButton* rbAll;
    TRadioButton* rbPrecision;
    TEdit* edYear;
    TUpDown* udYear;
    TListBox* lbImages;
};

// Asks where a missing file is now. It closes with mrOk for a file to use, mrAbort for Delete and
// another result for cancel, which ShowRelocateFileDlg translates for its caller.
class TRelocateFileForm : public TForm {
public:
    TRelocateFileForm(const QString& fileName, bool showDelete) : TForm(nullptr, QStringLiteral("RelocateFileForm"))
    {
        SetCaption(QStringLiteral("File Finder"));
        MapDialogLook(*this, 420, 170);
        auto* intro = MapDialogLabel(
            this, "lbMissing",
            QStringLiteral("The file \"%1\" has gone missing - perhaps deleted, moved, or on a network drive that is not available at this time.")
                .arg(fileName),
            8, 8, 404);
        intro->SetWordWrap(true);
        intro->SetBounds(8, 8, 404, 56);
        MapDialogLabel(this, "lbType", QStringLiteral("Type the new path/name in below, or click the Locate button to find the file..."), 8, 68, 404);
        MapDialogLabel(this, "lbFile", QStringLiteral("File:"), 8, 94, 30);
        edFile = new TEdit(this, QStringLiteral("edFile"));
        edFile->SetBounds(40, 90, 290, 21);
        edFile->SetText(fileName);
        auto* locate = MapDialogButton(this, "btLocate", QStringLiteral("&Locate..."), 336, 88, 76);
        auto* del = MapDialogButton(this, "btDelete", QStringLiteral("Delete"), 8, 134);
        // Hiding the button is what keeps srDelete from reaching a caller that did not offer
        // deletion.
        del->SetVisible(showDelete);
        del->SetModalResult(mrAbort);
        auto* ok = MapDialogButton(this, "btOK", QStringLiteral("OK"), 256, 134);
        ok->SetDefault(true);
        MapDialogCancel(this, 337, 134);
        // OK has no modal result of its own, so a failed test leaves the form open for another
        // try. The isFile test turns down a folder, for which exists alone would be true.
        ok->OnClick = [this](TObject*) {
            if (QFileInfo::exists(edFile->Text()) && QFileInfo(edFile->Text()).isFile())
                SetModalResult(mrOk);
            else
                ShowMessage(QStringLiteral("The chosen file cannot be found!?"));
        };
        locate->OnClick = [this](TObject*) {
            TOpenDialog dialog(this, QStringLiteral("odLocate"));
            dialog.SetFilter(QStringLiteral("All Files (*.*)|*.*|Text Files (*.TXT)|*.TXT|Data Files (*.DAT)|*.DAT|Bitmap Files (*.BMP)|*.BMP"));
            dialog.SetInitialDir(QFileInfo(edFile->Text()).path());
            dialog.SetFileName(QFileInfo(edFile->Text()).fileName());
            if (dialog.Execute()) {
                // The text is set before the form closes because ShowRelocateFileDlg takes the new
                // name from this edit. A file located this way ends the dialog at once, with no
                // further click on OK.
                edFile->SetText(dialog.FileName());
                SetModalResult(mrOk);
            }
        };
        DoCreate();
    }
    TEdit* edFile;
};

} // namespace

// Shows the save dialog with the given path and description as starting values. On cancel it
// returns false and leaves all four arguments untouched; on OK they receive the trimmed entries,
// with the path completed by WithExtension.
bool ShowFormExportBMP(bool& writeDescriptionFile, bool& availableForVRT, QString& filePath, QString& description)
{
    TfrmExportBMP form;
    form.cbWriteZCM->SetVisible(true);
    form.cbWriteZCM->SetChecked(true);
    form.cbVRT->SetChecked(false);
    form.cbVRT->SetVisible(false);
    form.edFilePath->SetText(filePath);
    form.edDescription->SetText(description);
    if (form.ShowModal() != mrOk)
        return false;
    filePath = form.WithExtension(form.edFilePath->Text().trimmed());
    description = form.edDescription->Text().trimmed();
    if (description.isEmpty())
        description = filePath;
    // isHidden tells whether the box itself was hidden. isVisible would not serve here: the form
    // is already closed, and a child of a closed window counts as not visible. As cbVRT is hidden
    // above, availableForVRT comes back false.
    writeDescriptionFile = !form.cbWriteZCM->isHidden() && form.cbWriteZCM->Checked();
    availableForVRT = !form.cbVRT->isHidden() && form.cbVRT->Checked();
    return true;
}

// A null manager stands for the global MapManager. The exporting happens inside the form, and the
// result is false however the form was closed, so it says nothing about whether a file was
// written.
bool ShowExportImageDlg(TMapManager* manager)
{
    TMapExportImageForm form(manager ? manager : MapManager);
    form.ShowModal();
    return false;
}

bool TMapView::ShowExportImageDlg()
{
    // The leading :: is needed: without it the name would find this method, which takes no
    // arguments, instead of the free function.
    return ::ShowExportImageDlg(Manager());
}

// Replaces the list with the selected images, in the order shown. Cancel returns false with the
// list unchanged, while OK with nothing selected returns true with an empty list. The mode
// argument has no effect.
bool ShowMapImageListDlg(TImageListMode, bool multipleSelection, TStringList& list)
{
    TMapImageListForm form(multipleSelection);
    if (form.ShowModal() != mrOk)
        return false;
    list.Clear();
    for (int i = 0; i < form.lbImages->Count(); ++i)
        if (form.lbImages->Selected(i))
            list.AddObject(form.lbImages->Items().Strings(i), form.lbImages->Items().Objects(i));
    return true;
}

bool ShowPickImageDlg(int&)
{
    TForm form(nullptr, QStringLiteral("MapPickImageForm"));
    form.SetCaption(QStringLiteral("Image Browser"));
    form.SetHelpContext(35014);
    MapDialogLook(form, 360, 260);
    auto* header = new TPanel(&form, QStringLiteral("pnHeader"), QStringLiteral("Image Selector"));
    header->SetBounds(8, 8, 344, 22);
    auto* tree = new TListView(&form, QStringLiteral("lvImages"));
    tree->SetBounds(8, 36, 140, 180);
    auto* area = new TPanel(&form, QStringLiteral("pnImage"), QString());
    area->SetBounds(154, 36, 198, 180);
    auto* ok = MapDialogButton(&form, "btOK", QStringLiteral("OK"), 115, 226);
    ok->SetModalResult(mrOk);
    MapDialogCancel(&form, 196, 226);
    MapDialogButton(&form, "btHelp", QStringLiteral("Help"), 277, 226);
    form.DoCreate();
    form.ShowModal();
    return false;
}

// Changes fileName only for srOK. For srDelete nothing has been removed here; the caller has to
// act on the answer. Every other way of closing the form counts as srCancel.
TShowRelocateResult ShowRelocateFileDlg(QString& fileName, bool showDelete)
{
    TRelocateFileForm form(fileName, showDelete);
    switch (form.ShowModal()) {
    case mrOk:
        fileName = form.edFile->Text();
        return srOK;
    case mrAbort:
        return srDelete;
    default:
        return srCancel;
    }
}
