// The page "Revavaz" of "Export Data..." (kind 3): the accounting package's datasets to exchange the
// inventory with, their notes, the Data Recovery switch, and the exchange run in the progress window.

#include "Exchange/Export/fmExportDataset.h"

#include "Exchange/RevavazExchange.h"
#include "Shared/Shell/Progress.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Graphics.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "src/Shared/NTRegistry.h"

#include <QFileInfo>
#include <QScopedValueRollback>
#include <QScreen>

// The package's datasets are read from the registry into RevavazDatasets, whose index matches the
// row in lbRevavaz; clicking, editing notes, exchanging and saving all use that index. Notes typed
// by the user stay in memory until SaveRevavazRegistry writes them. DoRevavazExchange hands the
// chosen dataset and the file names to the exchange object and runs it under the progress window.
// The Data Recovery switch changes the form's look and one flag passed to that run.
const QString RevavazRegistryKey = QStringLiteral("\\Software\\Ag-Data\\Integration\\Tav\\");

namespace {

// The page without and with the Data Recovery panel.
constexpr int RevavazPageHeight = 404;
// Used both as the panel's height and as the amount the form grows, 404 + 112 = 516, so the two
// stay in step.
constexpr int RevavazRecoveryHeight = 112;

// The subkeys of the package's integration key, each one of its datasets; none when the key is missing.
QStringList RevavazKeyNames()
{
    TNTRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    QStringList keys;
    // The false argument opens the key without creating it, so a machine without the package gives
    // an empty list and gains no key.
    if (reg.OpenKey(RevavazRegistryKey, false) && reg.HasSubKeys())
        reg.GetKeyNames(keys);
    return keys;
}

} // namespace

// Builds the controls only; FillRevavazList supplies the datasets. The recovery panel is created
// hidden and is shown by btnRevavazDataRecoveryClick.
void TfmExportDataset::BuildRevavazPage(QWidget* page)
{
    lblRevavaz = new TLabel(page, QStringLiteral("lblRevavaz"), QStringLiteral("Please select a Revavaz dataset to exchange with..."));
    lblRevavaz->SetBounds(10, 6, 420, 16);
    lbRevavaz = new TListBox(page, QStringLiteral("lbRevavaz"));
    lbRevavaz->SetBounds(10, 24, 420, 112);
    lbRevavaz->OnClick = [this](TObject*) { lbRevavazClick(); };
    lblRevavaz->SetFocusControl(lbRevavaz);
    lblRevavazNotes = new TLabel(page, QStringLiteral("lblRevavazNotes"), QStringLiteral("&Notes :"));
    lblRevavazNotes->SetBounds(10, 142, 200, 16);
    RevavazNotes = new TMemo(page, QStringLiteral("RevavazNotes"));
    RevavazNotes->SetBounds(10, 160, 420, 106);
    RevavazNotes->SetScrollBars(ssVertical);
    // This also fires when the program sets the text, which is why lbRevavazClick raises
    // FSettingNotes around its own change.
    RevavazNotes->OnChange = [this](TObject*) { RevavazNotesChange(); };
    lblRevavazNotes->SetFocusControl(RevavazNotes);

    pnlDR = new TPanel(page, QStringLiteral("pnlDR"), QString());
    pnlDR->SetBounds(0, 270, 440, RevavazRecoveryHeight);
    pnlDR->SetBevelOuter(bvNone);
    pnlDR->SetVisible(false);
    lblDR = new TLabel(pnlDR, QStringLiteral("lblDR"), QStringLiteral("Data Recovery Mode :"));
    lblDR->SetBounds(10, 2, 300, 16);
    TFont heading = lblDR->Font();
    heading.Color = clRed;
    heading.Style = fsBold | fsUnderline;
    lblDR->SetFont(heading);
    memDR = new TMemo(pnlDR, QStringLiteral("memDR"));
    memDR->SetBounds(10, 20, 420, 58);
    memDR->SetReadOnly(true);
    memDR->SetWordWrap(true);
    memDR->SetText(QStringLiteral("This option rebuilds the Revavaz data from your existing Inventory records: every purchase and usage is sent "
                                  "again, whatever was exchanged before, after which Revavaz can import them again."));
    lblDRDate = new TLabel(pnlDR, QStringLiteral("lblDRDate"), QStringLiteral("Starting Date of Export :"));
    lblDRDate->SetBounds(10, 86, 170, 16);
    edDRDate = new TDateTimePicker(pnlDR, QStringLiteral("edDRDate"));
    edDRDate->SetBounds(186, 84, 120, 22);
    edDRDate->SetDate(Date());
    lblDRDate->SetFocusControl(edDRDate);
}

// Vector and list box are cleared and filled together, one entry each per key. A key that cannot
// be opened is skipped in both, which keeps their indexes equal.
void TfmExportDataset::FillRevavazList()
{
    RevavazDatasets.clear();
    lbRevavaz->Clear();
    for (const QString& key : RevavazKeyNames()) {
        TNTRegistry sub;
        sub.SetRootKey(HKEY_LOCAL_MACHINE);
        if (!sub.OpenKey(RevavazRegistryKey + key, false))
            continue;
        TRevavazDataset d;
        d.KeyName = key;
        // A read that throws does not drop the dataset; it is still added to the list below.
        try {
            d.DataPath = sub.ReadString(QStringLiteral("DataPath"));
            d.Revavaz_Desc = sub.ReadString(QStringLiteral("Revavaz_Desc"));
            d.TAV_PEX = sub.ReadString(QStringLiteral("TAV_PEX"));
            d.TAV_ID = sub.ReadString(QStringLiteral("TAV_ID"));
            d.TAV_Desc = sub.ReadString(QStringLiteral("TAV_Desc"));
            d.Note = sub.ReadString(QStringLiteral("Note"));
        } catch (const std::exception&) {
            // A value of another type is left empty.
        }
        RevavazDatasets.push_back(d);
        // A dataset described as "North" under key "01" is shown as "North (01)", and one without
        // a description as "01". The key keeps equal descriptions apart.
        lbRevavaz->Items().Add(d.Revavaz_Desc.trimmed().isEmpty() ? key : d.Revavaz_Desc + QStringLiteral(" (") + key + QLatin1Char(')'));
    }
}

void TfmExportDataset::lbRevavazClick()
{
    const int i = lbRevavaz->ItemIndex();
    {
        // The flag returns to its former value at the end of this block, even after an exception,
        // so typing counts as an edit again. With no valid row the notes are emptied.
        QScopedValueRollback<bool> setting(FSettingNotes, true);
        RevavazNotes->SetText(i >= 0 && i < int(RevavazDatasets.size()) ? RevavazDatasets[i].Note : QString());
    }
    UpdateButtons();
}

// Stores an edit in the chosen dataset's entry only. Text set by the program, or typed with no
// dataset chosen, is ignored.
void TfmExportDataset::RevavazNotesChange()
{
    const int i = lbRevavaz->ItemIndex();
    if (FSettingNotes || i < 0 || i >= int(RevavazDatasets.size()))
        return;
    RevavazDatasets[i].Note = RevavazNotes->Text();
}

void TfmExportDataset::btnRevavazDataRecoveryClick()
{
    // The button's pressed state decides the mode; the panel, height and captions below are all
    // derived from it, so running this again gives the same result.
    DataRecovery = btnRevavazDataRecovery->Down();
    pnlDR->SetVisible(DataRecovery);
    SetFormHeight(DataRecovery ? RevavazPageHeight + RevavazRecoveryHeight : RevavazPageHeight);
    btOK->SetCaption(DataRecovery ? QStringLiteral("&Export") : QStringLiteral("&Exchange"));
    pnlTitle->SetCaption(DataRecovery ? QStringLiteral("Accounting Data Recovery") : QStringLiteral("Accounting Data Exchange"));
    SetCaption(DataRecovery ? QStringLiteral("Data Recovery") : QStringLiteral("Data Exchange"));
    // Centres the form vertically after its height has changed and leaves x alone. With 1080
    // available and a frame of 560 the top is 540 - 280 = 260; the lower limit of 0 keeps the
    // title bar on screen when the form is taller.
    if (isVisible())
        move(x(), std::max(0, (screen() ? screen()->availableGeometry().height() : height()) / 2 - frameGeometry().height() / 2));
    update();
}

void TfmExportDataset::FormActivate()
{
    // Activation recurs whenever the form regains focus, for instance after a message box. The
    // flag is set before the question is asked, so it appears once.
    if (Activated)
        return;
    Activated = true;
    if (ExportKind != ekAccounting)
        return;
    // Purchases without a supplier are not sent; the user is told before anything is exchanged. A row
    // the exchange has not marked yet counts as open, as it does in the lines sent.
    const int missing = GetIntegerFromSQL(QStringLiteral("SELECT COUNT(*) FROM Inventory WHERE ((SupplierID <= 0) OR (SupplierID IS NULL)) "
                                                         "AND ((ExportStatusCode = 'O') OR (ExportStatusCode IS NULL)) AND (Purchase <> 0)"));
    if (missing <= 0)
        return;
    // Only a clear yes continues; any other answer, including closing the box, enables
    // TimerCancel.
    if (AskYesNoDefaultYes(Caption(), QStringLiteral("Please Note"),
                           QStringLiteral("You have one or more Inventory Purchase records without a Supplier specified.\n\nIf you do not specify a "
                                          "Supplier for an Inventory Purchase record then it will NOT be exchanged with your Accounting software.\n\n"
                                          "Do you wish to proceed?"))
        != mrYes)
        TimerCancel->SetEnabled(true);
}

// Puts the ID file beside the chosen file under the same name. Only the last extension is
// replaced, so "Farm.North.pex" gives "Farm.North.ID".
QString TfmExportDataset::IDFileName() const
{
    const QFileInfo info(FileName());
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".ID");
}

// Returns false at once when no dataset is chosen, otherwise the outcome of the run.
bool TfmExportDataset::DoRevavazExchange()
{
    const int i = lbRevavaz->ItemIndex();
    if (i < 0 || i >= int(RevavazDatasets.size()))
        return false;
    Exchange::TRevavazExchange exchange;
    exchange.PexFileName = FileName();
    exchange.IDFileName = IDFileName();
    exchange.DataPath = RevavazDatasets[i].DataPath;
    exchange.DataRecovery = DataRecovery;
    exchange.Caption = Caption();
    bool done = false;
    EnableControls(false);
    // The function passed in refers to local variables, so it must finish before this call
    // returns; done is read straight afterwards. A failed run is reported to the progress window
    // as cancelled.
    RunWithProgress(
        [&](bool& cancelled) {
            done = exchange.Run();
            if (!done)
                cancelled = true;
        },
        Caption(), QStringLiteral("Accounting Data Exchange"), QStringLiteral("Data Exchange"), true);
    EnableControls(true);
    return done;
}

// Records the exchanged files in the chosen dataset, then writes all datasets back, so notes
// edited on other rows are saved as well.
void TfmExportDataset::SaveRevavazRegistry()
{
    const int i = lbRevavaz->ItemIndex();
    if (i >= 0 && i < int(RevavazDatasets.size())) {
        RevavazDatasets[i].TAV_PEX = FileName();
        RevavazDatasets[i].TAV_ID = IDFileName();
        RevavazDatasets[i].TAV_Desc = ExportName;
    }
    try {
        // The keys are read again, and only datasets whose key still exists are written; one
        // removed since the list was filled is not created anew.
        const QStringList keys = RevavazKeyNames();
        for (const TRevavazDataset& d : RevavazDatasets)
            for (const QString& key : keys) {
                // Registry key names ignore case, so the comparison does too.
                if (!SameText(key, d.KeyName))
                    continue;
                TNTRegistry sub;
                sub.SetRootKey(HKEY_LOCAL_MACHINE);
                if (!sub.OpenKey(RevavazRegistryKey + key, false))
                    continue;
                // An empty path or description is not written, which leaves the value already in
                // the registry standing.
                if (!d.DataPath.isEmpty())
                    sub.WriteString(QStringLiteral("DataPath"), d.DataPath);
                if (!d.Revavaz_Desc.isEmpty())
                    sub.WriteString(QStringLiteral("Revavaz_Desc"), d.Revavaz_Desc);
                // These are written even when empty, so a note the user has cleared is cleared in
                // the registry too.
                sub.WriteString(QStringLiteral("TAV_PEX"), d.TAV_PEX);
                sub.WriteString(QStringLiteral("TAV_ID"), d.TAV_ID);
                sub.WriteString(QStringLiteral("TAV_Desc"), d.TAV_Desc);
                sub.WriteString(QStringLiteral("Note"), d.Note);
            }
    } catch (const std::exception&) {
        // The exchange is done; what the registry would not take is left as it was.
    }
}
