/*
 * Stores palettes in the MapPalettes table and moves them to and from palette files. New rows are
 * written by SavePaletteToFile: the save dialog, the import and LoadPaletteFromFile all end there,
 * the last with the question switched off. One form serves both saving and exporting; it builds
 * its controls but leaves btSave without an action, and the function that shows it supplies the
 * click handler. Palettes travel as the text of LogPaletteToText and TextToLogPalette, in the
 * table and in files alike.
 */
#include "src/Map/Dialogs/MapPaletteFile.h"

#include "src/Map/Coords/MapGlobal.h"
#include "src/Map/Dialogs/MapDialogLook.h"
#include "src/Map/Model/MapErrors.h"
#include "src/Map/Model/MapStore.h"
#include "src/Map/Model/MapUtils.h"
#include "src/Map/Model/dbMapLists.h"
#include "src/Map/Model/dbMapUtil.h"
#include "src/Platform/Rtl/Dialogs.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QFile>
#include <QFileInfo>
#include <limits>

namespace {

const QString PaletteFilter = QStringLiteral("Brindell Palette files|*.zcp;");

TMapManager* ManagerOf(TMapManager* manager)
{
    return manager ? manager : MapManager;
}

QString DatabaseOf(TMapManager* manager)
{
    TMapManager* m = ManagerOf(manager);
    return m ? m->DatabaseName() : QString();
}

// The name as the question shows it, between SQL quotes where it can be.
QString QuotedName(const QString& name)
{
    // Quote may refuse a name with EMapError; the question then shows the bare name instead of
    // failing the save.
    try {
        return Quote(name);
    } catch (const EMapError&) {
        return name;
    }
}

QString ReadWholeFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EMapError(QStringLiteral("Unable to read the file \"%1\"").arg(fileName));
    return QString::fromUtf8(file.readAll());
}

enum class TPaletteFileMode { Save, Export };

// "Custom Palettes": the stored palettes, a name, and the buttons to delete, save or export.
class TMapPaletteFileForm : public TForm {
public:
    TMapPaletteFileForm(TPaletteFileMode mode, TMapManager* manager)
        : TForm(nullptr, QStringLiteral("MapPaletteFileForm")), FMode(mode), FManager(manager)
    {
        SetCaption(mode == TPaletteFileMode::Export ? QStringLiteral("Select a Palette...") : QStringLiteral("Custom Palettes"));
        SetHelpContext(35019);
        MapDialogLook(*this, 300, 300);
        auto* header = new TPanel(this, QStringLiteral("pnHeader"), QStringLiteral("Custom Palettes"));
        header->SetBounds(8, 8, 284, 22);
        lbPalettes = new TListBox(this, QStringLiteral("lbPalettes"));
        lbPalettes->SetBounds(8, 38, 284, 160);
        // A click on an entry, the chosen one too, copies its name.
        const auto copyName = [this] {
            if (lbPalettes->ItemIndex() >= 0)
                edName->SetText(lbPalettes->Items().Strings(lbPalettes->ItemIndex()));
        };
        lbPalettes->OnClick = [copyName](TObject*) { copyName(); };
        // The list is also the connection's context object, so the connection ends when the list
        // is destroyed.
        QObject::connect(lbPalettes, &QAbstractItemView::clicked, lbPalettes, copyName);
        lbName = MapDialogLabel(this, "lbName", QStringLiteral("Palette Name:"), 8, 210, 90);
        edName = new TEdit(this, QStringLiteral("edName"));
        edName->SetBounds(100, 206, 192, 21);
        const int buttons = 266;
        auto* help = MapDialogButton(this, "btHelp", QStringLiteral("&Help"), 8, buttons, 66);
        help->OnClick = [](TObject*) { MappingHelpContext(35019); };
        auto* remove = MapDialogButton(this, "btDelete", QStringLiteral("&Delete"), 80, buttons, 66);
        remove->OnClick = [this](TObject*) { DeleteSelected(); };
        auto* cancel = MapDialogButton(this, "btCancel", QStringLiteral("&Cancel"), 152, buttons, 66);
        cancel->SetModalResult(mrCancel);
        cancel->SetCancel(true);
        // This button gets no modal result, unlike Cancel: pressing it closes the form only when
        // the handler set by the caller sets mrOk.
        btSave = MapDialogButton(this, "btSave", QStringLiteral("&Save"), 224, buttons, 68);
        btSave->SetDefault(true);
        if (mode == TPaletteFileMode::Export) {
            btSave->SetCaption(QStringLiteral("OK"));
            lbName->Hide();
            edName->Hide();
        }
        // The name field is hidden for an export and cannot take the focus, so the list gets it.
        // The cast gives both branches one type.
        SetActiveControl(mode == TPaletteFileMode::Export ? static_cast<TControl*>(lbPalettes) : edName);
        DoCreate();
    }

    void Fill(int selectedID) { FillMapPalette(lbPalettes, selectedID, DatabaseOf(FManager)); }

    // The ID sits in the object slot of the list entry. -1 means no selection and cannot be
    // confused with a built-in, whose IDs run from -2 to -6.
    int SelectedID() const
    {
        const int i = lbPalettes->ItemIndex();
        return i < 0 ? -1 : int(ObjToInt(lbPalettes->Items().Objects(i)));
    }
    QString SelectedName() const
    {
        const int i = lbPalettes->ItemIndex();
        return i < 0 ? QString() : lbPalettes->Items().Strings(i);
    }

    TListBox* lbPalettes = nullptr;
    TLabel* lbName = nullptr;
    TEdit* edName = nullptr;
    TButton* btSave = nullptr;

private:
    void DeleteSelected()
    {
        if (lbPalettes->ItemIndex() < 0)
            return;
        if (MessageDlg(QStringLiteral("Delete Palette \"") + SelectedName() + QStringLiteral("\"?"), mtWarning, {mbYes, mbNo}) == mrNo)
            return;
        MapPaletteDelete(SelectedID(), DatabaseOf(FManager));
        Fill(-1);
    }

    TPaletteFileMode FMode;
    TMapManager* FManager;
};

void WritePaletteFile(const QString& fileName, const TLogPalette* palette)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EMapError(QStringLiteral("Unable to write the file \"%1\"").arg(fileName));
    // The text already ends in CR LF, so the file closes with an empty line, which
    // TextToLogPalette passes over.
    file.write((LogPaletteToText(palette) + QStringLiteral("\r\n")).toUtf8());
    // QFile buffers its output, so a full disk may show up only at this flush.
    if (!file.flush())
        throw EMapError(QStringLiteral("Unable to write the file \"%1\"").arg(fileName));
}

} // namespace

bool SavePaletteToFile(const QString& name, const TLogPalette* palette, bool hidden, bool noQuestion, int& paletteID,
                       TMapManager* manager)
{
    TMapManager* m = ManagerOf(manager);
    const QString database = DatabaseOf(manager);
    try {
        const TParams byName = MapParams({{"Description", name}});
        // Built-in palettes use negative IDs and -1 stands for none elsewhere, so the smallest int
        // marks a name without a row.
        constexpr int none = std::numeric_limits<int>::min();
        const int existing = MapSQLScalar(QStringLiteral("SELECT PaletteID FROM MapPalettes WHERE Description=:Description"), none,
                                          MapNoClient, database, &byName);
        const bool found = existing != none;
        bool replace = false;
        // With noQuestion set, replace stays false and the old row stays beside the new one. Any
        // answer but Yes ends here, before the transaction is opened and with paletteID untouched.
        if (found && !noQuestion) {
            if (MessageDlg(QStringLiteral("Replace existing palette called \"") + QuotedName(name) + QStringLiteral("?"), mtConfirmation,
                           {mbYes, mbNo})
                != mrYes)
                return false;
            replace = true;
        }
        // The text is made before the transaction, so a null palette fails here with the table
        // untouched.
        const QString text = LogPaletteToText(palette);
        // The old row goes only together with the new one's coming.
        TMapTransaction transaction(database);
        if (replace) {
            const TParams old = MapParams({{"ID", existing}});
            MapExecSQL(QStringLiteral("DELETE FROM MapPalettes WHERE PaletteID=:ID"), MapNoClient, database, &old);
        }
        // The replacement takes an ID from GetNextID rather than the old row's. Whoever still
        // holds the old ID finds no row and gets the Red-Yellow-Green-Blue palette from
        // FileDataGetPaletteID.
        const int id = m->GetNextID(QStringLiteral("PaletteID"));
        const TParams row = MapParams({{"PaletteID", id}, {"Description", name}, {"Construct", text}, {"Hidden", hidden}});
        MapExecSQL(QStringLiteral("INSERT INTO MapPalettes (PaletteID, Description, Construct, Hidden) VALUES "
                                  "(:PaletteID, :Description, :Construct, :Hidden)"),
                   MapNoClient, database, &row);
        transaction.Commit();
        // Set only after the commit, so when the answer is false the caller's ID is unchanged.
        paletteID = id;
        return true;
    } catch (const EAbort&) {
        // This handler stands before the general one so that a silent cancel passes up and is not
        // reported as a failed save.
        throw;
    } catch (const Exception& e) {
        // HandleException may end by raising EAbort; it is caught so that the caller gets false,
        // not an exception.
        try {
            m->HandleException(e, QStringLiteral("Saving Palette"));
        } catch (const EAbort&) {
            // Shown; the palette was not stored.
        }
        return false;
    }
}

int LoadPaletteFromFile(const QString& fileName, TMapManager* manager)
{
    if (!QFileInfo::exists(fileName))
        return -1;
    // Unlike a missing file, one that cannot be read raises EMapError to the caller, because the
    // reading happens outside the error handling of SavePaletteToFile.
    TPalettePtr palette = TextToLogPalette(ReadWholeFile(fileName));
    int paletteID = -1;
    // completeBaseName cuts only the last suffix: farm.north.zcp is stored as farm.north.
    if (!SavePaletteToFile(QFileInfo(fileName).completeBaseName(), palette.get(), false, true, paletteID, manager))
        return -1;
    return paletteID;
}

bool ShowMapPaletteSaveDlg(int& paletteID, const TLogPalette* palette, TMapManager* manager)
{
    TMapPaletteFileForm form(TPaletteFileMode::Save, manager);
    form.Fill(paletteID);
    // The click handler puts the new ID here first; paletteID is written only after mrOk, so
    // Cancel leaves it as it was.
    int stored = -1;
    form.btSave->OnClick = [&](TObject*) {
        const QString name = form.edName->Text().trimmed();
        if (name.isEmpty()) {
            ShowMessage(QStringLiteral("Please enter a name for this palette..."));
            form.edName->setFocus();
            return;
        }
        // Declining the replacement or a failed write leaves the dialog open, so the user can try
        // another name.
        if (SavePaletteToFile(name, palette, false, false, stored, manager))
            form.SetModalResult(mrOk);
    };
    if (form.ShowModal() != mrOk)
        return false;
    paletteID = stored;
    return true;
}

void ShowMapPaletteExportDlg(TMapManager* manager)
{
    TMapPaletteFileForm form(TPaletteFileMode::Export, manager);
    form.Fill(-1);
    form.btSave->OnClick = [&](TObject*) {
        if (form.lbPalettes->ItemIndex() < 0) {
            ShowMessage(QStringLiteral("Select a palette first..."));
            return;
        }
        TSaveDialog dialog(nullptr, QStringLiteral("SaveDialog1"));
        dialog.SetDefaultExt(QStringLiteral("zcp"));
        dialog.SetFileName(form.SelectedName());
        if (!DialogExecute(dialog, PaletteFilter))
            return;
        QFileInfo chosen(dialog.FileName());
        // The suffix is forced to .zcp: choosing farm.txt writes farm.zcp in the same folder.
        const QString fileName = chosen.path() + QLatin1Char('/') + chosen.completeBaseName() + QStringLiteral(".zcp");
        TPalettePtr palette = FileDataGetPaletteID(form.SelectedID(), manager);
        WritePaletteFile(fileName, palette.get());
        // Reached only once the file is written; cancelling the file dialog returns to the list
        // instead.
        form.SetModalResult(mrOk);
    };
    form.ShowModal();
}

void ShowMapPaletteImportDlg(TMapManager* manager)
{
    TOpenDialog dialog(nullptr, QStringLiteral("OpenDialog1"));
    dialog.SetDefaultExt(QStringLiteral("zcp"));
    if (!DialogExecute(dialog, PaletteFilter))
        return;
    // Read before the name is asked for, so an unreadable file fails before the user types
    // anything.
    TPalettePtr palette = TextToLogPalette(ReadWholeFile(dialog.FileName()));
    QString name = QFileInfo(dialog.FileName()).completeBaseName();
    if (!InputQuery(QStringLiteral("Import Palette"), QStringLiteral("Palette Name:"), name))
        return;
    int paletteID = -1;
    if (SavePaletteToFile(name, palette.get(), false, false, paletteID, manager))
        ShowMessage(QStringLiteral("Palette Imported!"));
}
