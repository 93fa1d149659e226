// "Cotton Modules and Ginning Results..." (Import Data, mode 3): the gin's file read into the work
// table, its grower, gin and units shown, the factors and season set, each paddock and variety of the
// file mapped onto a local cotton field, and the mapped modules posted.

#include "Exchange/Import/fmImportDataset.h"

#include "Exchange/Cotton/GinningResults.h"

#include "Setup/inv_ListsForm.h"
#include "Shared/CropAreas/AreaInfo.h"
#include "Shared/MultiClient/MultiClient.h"
#include "Shared/Shell/BusyCursor.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/Global.h"
#include "Shared/Shell/Progress.h"
#include "Shared/Shell/RefreshFlags.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/db/dbUtil.h"
#include "src/Controls/RightEdit.h"
#include "src/Controls/kxStringGrid.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QDir>
#include <QScopeGuard>

namespace {

// Both LoadGinningFile and cbGinSeasonsChange open the work table with this statement, and
// DoImportGinningResults reopens it the same way, so the rows come back in one order: the modules
// of a paddock and variety together, and the bales of a module together.
const QString GinWorkOrder = QStringLiteral("SELECT * FROM Import_GinningResults ORDER BY Pdk, Variety, ModuleNum, BaleNum");

// Doubles each ampersand for captions, where a single one marks the next letter as a shortcut:
// "Smith & Co" becomes "Smith && Co" and shows as it stands in the file. The replacement works on
// a copy, so the caller's text is unchanged.
QString Amp(const QString& text)
{
    QString t = text;
    return t.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Spaces at the ends and case don't count, so "North 1 " and "north 1" are the same name. Two
// empty names are also the same, which lets a paddock or variety without a name find its mapping.
bool SameGinName(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

} // namespace

// Creates the page's controls and wires their events but loads nothing: the seasons and
// destinations come from PrepareGinningPage and the file's details from LoadGinningFile. The three
// lambdas give the labels, sunken read-only texts and factor fields one look each.
void TImportDataset::BuildGinningPage(QWidget* page)
{
    const auto label = [page](const char* name, const QString& caption, int x, int y, int w, int h = 16) {
        auto* l = new TLabel(page, QString::fromLatin1(name), caption);
        l->SetBounds(x, y, w, h);
        return l;
    };
    const auto text = [page](const char* name, int x, int y, int w) {
        auto* t = new TStaticText(page, QString::fromLatin1(name), QString());
        t->SetAutoSize(false);
        t->SetBounds(x, y, w, 20);
        t->SetBorderStyle(sbsSunken);
        return t;
    };
    // A factor starts at 1, which converts nothing, and takes no negative sign. Zero can still be
    // entered, which is why DoImportGinningResults checks the value again before it posts.
    const auto factor = [page](const char* name, int x, int y, bool money) {
        auto* e = new TRightEdit(page, QString::fromLatin1(name));
        e->SetBounds(x, y, 100, 21);
        e->SetedtType(edtFloat);
        e->SetPrecision(6);
        e->SetShowMoney(money);
        e->SetNegs(false);
        e->SetValue(1);
        return e;
    };
    lblGinStep1 = label("lblGinStep1", QStringLiteral("Step &1: Select a Ginning results file to import..."), 8, 6, 400);
    stGinFileName = text("stGinFileName", 8, 24, 600);
    btnGinBrowse = new TButton(page, QStringLiteral("btnGinBrowse"), QStringLiteral("..."));
    btnGinBrowse->SetBounds(614, 23, 28, 22);
    btnGinBrowse->SetHint(QStringLiteral("Choose the ginning results file"));
    btnGinBrowse->OnClick = [this](TObject*) { btnGenBrowseClick(); };
    // The label takes no focus itself, so its shortcut, Alt+1, goes to the browse button. The
    // other SetFocusControl calls do the same for their fields.
    lblGinStep1->SetFocusControl(btnGinBrowse);
    lblGinFileInfo = label("lblGinFileInfo", QStringLiteral("File Information :"), 8, 52, 110);
    TFont underlined = lblGinFileInfo->Font();
    underlined.Style |= fsUnderline;
    lblGinFileInfo->SetFont(underlined);
    lblGinGrowerID = label("lblGinGrowerID", QStringLiteral("Grower ID :"), 124, 52, 72);
    stGinGrowerID = text("stGinGrowerID", 198, 50, 120);
    lblGinGrower = label("lblGinGrower", QStringLiteral("Grower :"), 326, 52, 56);
    stGinGrowerName = text("stGinGrowerName", 384, 50, 258);
    lblGinStep2 = label("lblGinStep2", QStringLiteral("Step &2 : Assign the Gin to a Harvest Delivery Destination (Optional)."), 8, 78, 560);
    lblGinGin = label("lblGinGin", QStringLiteral("&Gin :"), 8, 100, 40);
    stGinGin = text("stGinGin", 50, 98, 200);
    cbGinHarvDests = new TComboBox(page, QStringLiteral("cbGinHarvDests"), csDropDownList);
    cbGinHarvDests->SetBounds(258, 98, 300, 21);
    lblGinGin->SetFocusControl(cbGinHarvDests);
    btnGinHarvDests = new TButton(page, QStringLiteral("btnGinHarvDests"), QStringLiteral("&New..."));
    btnGinHarvDests->SetBounds(566, 97, 76, 23);
    btnGinHarvDests->OnClick = [this](TObject*) { btnGinHarvDestsClick(); };
    lblGinStep3 = label("lblGinStep3", QStringLiteral("Step &3 : Specify Price and Weight conversion factors..."), 8, 128, 500);
    // Created without a caption because the text holds the currency symbol; ResetGinningFileInfo
    // sets it.
    lblGinOnePriceUnit = label("lblGinOnePriceUnit", QString(), 8, 150, 220);
    edGinPriceFactor = factor("edGinPriceFactor", 232, 148, true);
    lblGinOnePriceUnit->SetFocusControl(edGinPriceFactor);
    lblGinPriceUnit = label("lblGinPriceUnit", QString(), 338, 150, 270);
    btnGinExRates = new TSpeedButton(page, QStringLiteral("btnGinExRates"), QStringLiteral("$"));
    btnGinExRates->SetBounds(614, 148, 28, 21);
    btnGinExRates->SetHint(QStringLiteral("Click for Exchange Rates..."));
    btnGinExRates->OnClick = [this](TObject*) { btnGinExRatesClick(); };
    lblGinOneKilogram = label("lblGinOneKilogram", QStringLiteral("One &Kilogram (Kg) = "), 8, 176, 220);
    edGinWeightFactor = factor("edGinWeightFactor", 232, 174, false);
    lblGinOneKilogram->SetFocusControl(edGinWeightFactor);
    lblGinWeightUnit = label("lblGinWeightUnit", QString(), 338, 176, 270);
    btnGinWeightConvert = new TSpeedButton(page, QStringLiteral("btnGinWeightConvert"), QStringLiteral("Kg"));
    btnGinWeightConvert->SetBounds(614, 174, 28, 21);
    btnGinWeightConvert->SetHint(QStringLiteral("Click for Conversion Tool..."));
    btnGinWeightConvert->OnClick = [this](TObject*) { btnGinWeightConvertClick(); };
    lblGinRounding = label("lblGinRounding",
                           QStringLiteral("* All Prices will be rounded to two decimal places and all Weights will be rounded to whole Kilograms."), 8, 202, 634);
    lblGinStep4 = label("lblGinStep4",
                        QStringLiteral("Step &4 : Assign Areas : Drag an Item, Space bar or Double Click an item to move items between Lists.\n"
                                       "             Please Note : The list of Local Cotton Fields is dependant on the Season you have selected."),
                        8, 224, 634, 32);
    lblGinStep4->SetWordWrap(true);
    lblGinSeason = label("lblGinSeason", QStringLiteral("&Season :"), 8, 264, 60);
    cbGinSeasons = new TComboBox(page, QStringLiteral("cbGinSeasons"), csDropDownList);
    cbGinSeasons->SetBounds(70, 262, 100, 21);
    lblGinSeason->SetFocusControl(cbGinSeasons);
    grdGinSourceAreas = MakeAreaList(page, QStringLiteral("grdGinSourceAreas"), 8, 290, 200, 170, 1);
    grdGinSourceAreas->SetColWidths(0, 177);
    // Column 0 holds the local cotton field and column 1 the source area mapped onto it.
    // MappedGinningArea reads the pairs by these column numbers, so the two must change together.
    grdGinDestAreas = MakeAreaList(page, QStringLiteral("grdGinDestAreas"), 214, 290, 428, 170, 2);
    grdGinDestAreas->SetColWidths(0, 240);
    grdGinDestAreas->SetColWidths(1, 153);
}

// Makes the page ready before a file is chosen. Activated is cleared first because both handlers
// reached from here test it: btnGinHarvDestsClick would otherwise open the storage locations, and
// cbGinSeasonsChange would query a work table that no file has filled yet.
void TImportDataset::PrepareGinningPage()
{
    Activated = false;
    nb->SetActivePage(QStringLiteral("CottonGinningResults"));
    pnlTitle->SetCaption(QStringLiteral("Import Cotton Modules and Ginning Results"));
    od->SetDefaultExt(QStringLiteral("*.csv"));
    od->SetFilter(QStringLiteral("Ginning Results Files (*.csv;*.txt)|*.csv;*.txt|All Files (*.*)|*.*"));
    // The seasons that have a cotton crop, newest first.
    cbGinSeasons->OnChange = {};
    cbGinSeasons->Items().Clear();
    // Grouping by year gives one row per season however many cotton crops it has. With the
    // descending order, item 0 is the latest season and becomes the default; a client without
    // cotton crops leaves the box empty.
    auto seasons = OpenQuery(QStringLiteral("SELECT CropStats.[Year] FROM CropStats INNER JOIN CropNames ON CropStats.CropId = CropNames.CropID WHERE "
                                            "(CropNames.CropType Like \"*Cotton*\") AND (CropStats.ClientID = :ClientID) GROUP BY CropStats.[Year] "
                                            "ORDER BY CropStats.[Year] Desc"),
                             TSQLParams{{"ClientID", CurrentClientID()}});
    if (seasons)
        for (; !seasons->Eof(); seasons->Next())
            cbGinSeasons->Items().Add(seasons->FieldByName(QStringLiteral("Year"))->AsString());
    if (cbGinSeasons->Items().Count() > 0)
        cbGinSeasons->SetItemIndex(0);
    cbGinSeasons->OnChange = [this](TObject*) { cbGinSeasonsChange(); };
    // Called here only to fill the destination list; with Activated false it skips the dialog.
    btnGinHarvDestsClick();
    ResetFileInfo();
    UpdateControls();
}

// Returns the page to its state without a file: captions blank, both factors 1, both area lists
// holding just their headings. The season and the destination are the user's choices and are left
// alone.
void TImportDataset::ResetGinningFileInfo()
{
    stGinGrowerID->SetCaption(QString());
    stGinGrowerName->SetCaption(QString());
    stGinGin->SetCaption(QString());
    lblGinOnePriceUnit->SetCaption(QStringLiteral("One Price Unit (%1)").arg(FormatSettings.CurrencyString) + QStringLiteral(" = "));
    edGinPriceFactor->SetValue(1);
    edGinWeightFactor->SetValue(1);
    lblGinPriceUnit->SetCaption(QString());
    lblGinWeightUnit->SetCaption(QString());
    // The current cell is forgotten together with the lists, as its row and column would otherwise
    // refer to an item that has been cleared.
    CurrentAreaGrid = nullptr;
    CurrentAreaRow = -1;
    CurrentAreaCol = -1;
    ClearAreaList(grdGinSourceAreas, QStringLiteral("Source Areas"), QString());
    ClearAreaList(grdGinDestAreas, QStringLiteral("Local Cotton Fields"), QStringLiteral("Source Area"));
    FAreas.clear();
    repaint();
}

// Loads the file into the work table under a progress window, then shows the details of the first
// row as those of the whole file and fills the area lists for the chosen season. A load that fails
// or is cancelled ends with the page reset and the work table dropped.
void TImportDataset::LoadGinningFile(const QString& fileName)
{
    const TFileLoading loading(*this);
    try {
        FileName = fileName;
        stGinFileName->SetCaption(QLatin1Char(' ') + QDir::toNativeSeparators(fileName));
        ResetFileInfo();
        bool loaded = false;
        const QString caption = pnlTitle->Caption();
        RunWithProgress(
            [&](bool& cancelled) {
                try {
                    // This query reads the table the load is about to fill, so it is closed
                    // beforehand.
                    if (qryWork)
                        qryWork->Close();
                    // A load that ran to its end still counts as not loaded when the user
                    // cancelled meanwhile. The flag is also set the other way round, so the
                    // progress window and this method agree on the outcome.
                    loaded = Cotton::LoadGinningFile(fileName, cancelled) && !cancelled;
                    if (!loaded)
                        cancelled = true;
                } catch (const EAbort&) {
                    // An abort is passed on without a message; other errors are reported here and
                    // end the run as cancelled.
                    throw;
                } catch (const std::exception& e) {
                    ResetBusyCursor();
                    ShowInfoMessage(caption, QStringLiteral("Error"),
                                    QStringLiteral("Unable to open or read %1 File").arg(QStringLiteral(".CSV")) + QStringLiteral("\n\n") + ErrorMessage(e),
                                    1);
                    cancelled = true;
                }
            },
            caption, QStringLiteral("Validating Records"), QStringLiteral("Reading Records"), true);
        if (!loaded) {
            // Rows read before the load stopped must not be left behind as if they were a complete
            // file.
            ExecuteWorkSQLQuiet(QStringLiteral("DROP TABLE Import_GinningResults"));
            return;
        }
        qryWork = OpenWorkQueryEx(GinWorkOrder, ooReRaise);
        // Without a row there are no details to show, so the page stays as ResetFileInfo left it
        // and the area lists are not filled.
        if (qryWork->Eof())
            return;
        const auto field = [this](const char* name) { return qryWork->FieldByName(QString::fromLatin1(name))->AsString(); };
        stGinGrowerID->SetCaption(QLatin1Char(' ') + Amp(field("GrowerID")));
        stGinGrowerName->SetCaption(QLatin1Char(' ') + Amp(field("GrowerName")));
        stGinGin->SetCaption(QLatin1Char(' ') + Amp(field("Gin")));
        const QString gin = field("Gin").trimmed();
        // Preselects the destination named like the file's gin. The comparison is exact, including
        // case; without a match the current selection stays.
        for (int i = 0; i < cbGinHarvDests->Items().Count(); ++i)
            if (cbGinHarvDests->Items()[i] == gin)
                cbGinHarvDests->SetItemIndex(i);

        // The field shows the reciprocal of the file's factor, that is, how many of the file's
        // price units one local unit buys. A PriceFactor of 0.8 gives 1 / 0.8 = 1.25. The test for
        // more than zero also keeps a missing or zero factor from being divided by.
        const double priceFactor = qryWork->FieldByName(QStringLiteral("PriceFactor"))->AsFloat();
        if (priceFactor > 0) {
            edGinPriceFactor->SetValue(1 / priceFactor);
            if (!field("PriceUnit").trimmed().isEmpty())
                lblGinPriceUnit->SetCaption(field("PriceUnit").trimmed());
        } else {
            edGinPriceFactor->SetValue(1);
            lblGinPriceUnit->SetCaption(QStringLiteral("One Price Unit (%1)").arg(FormatSettings.CurrencyString));
        }
        // Extends the caption set just above, so it has to follow both branches: "USD" becomes
        // "USD as at" and the date. A file without a price date keeps the plain caption.
        TField* priceDate = qryWork->FieldByName(QStringLiteral("PriceDate"));
        if (!priceDate->IsNull())
            lblGinPriceUnit->SetCaption(QStringLiteral("%1 as at %2").arg(lblGinPriceUnit->Caption(), FormatDateTime(QStringLiteral("ddd. d mmm yyyy"), priceDate->AsDateTime())));
        const double weightFactor = qryWork->FieldByName(QStringLiteral("WeightFactor"))->AsFloat();
        if (weightFactor > 0) {
            edGinWeightFactor->SetValue(1 / weightFactor);
            if (!field("WeightUnit").trimmed().isEmpty())
                lblGinWeightUnit->SetCaption(field("WeightUnit").trimmed());
        } else {
            edGinWeightFactor->SetValue(1);
            lblGinWeightUnit->SetCaption(QStringLiteral("One Kilogram (Kg)"));
        }
        // Must be set before the call below, since cbGinSeasonsChange returns at once while the
        // page is not activated and the area lists would stay empty.
        Activated = true;
        FLoading = false;
        cbGinSeasonsChange();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ResetBusyCursor();
        ShowError(e, QStringLiteral("fmImportDataset.LoadDataFile()"));
    }
}

// Rebuilds both area lists for the chosen season. The local fields differ from season to season,
// so mappings made earlier are discarded and have to be made again. It does nothing before a file
// is loaded or while another import mode is active.
void TImportDataset::cbGinSeasonsChange()
{
    if (!Activated || ImportMode != imGinningResults)
        return;
    FillLocalAreas(grdGinDestAreas, false, cbGinSeasons->Text(), true, true);
    try {
        if (qryWork)
            qryWork->Close();
        // One source item per pair of paddock and variety, however many bales share it: 40 rows
        // for "North" with two varieties give two items to map.
        auto areas = OpenWorkQueryEx(QStringLiteral("Select Distinct Pdk,Variety from Import_GinningResults"), ooReRaise);
        FillSourceAreas(areas.get(), grdGinSourceAreas);
        qryWork = OpenWorkQueryEx(GinWorkOrder, ooReRaise);
        // Every row starts unmapped again: the lists were rebuilt without mappings.
        ExecuteWorkSQL(QStringLiteral("UPDATE Import_GinningResults SET RecordMapped = 0"));
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception&) {
        // The lists may then be incomplete; the page stays usable.
    }
    UpdateControls();
}

// Sets or clears the mapped flag on the rows of one source area, keeping the work table in step
// with the lists. The area is identified by paddock and variety together; a null area changes
// nothing.
void TImportDataset::MarkGinningRows(TAreaInfo* area, bool mapped)
{
    if (!area)
        return;
    // A paddock or variety without a name is matched as NULL.
    QString sql = QStringLiteral("UPDATE Import_GinningResults SET RecordMapped = :Mapped WHERE ");
    TSQLParams params{{"Mapped", mapped, ftBoolean}};
    QStringList conditions;
    // Builds one condition per column and adds a parameter only where a value is compared, since
    // "= NULL" matches no row in SQL. Paddock "North" without a variety gives "(Pdk = :Pdk) AND
    // (Variety IS NULL)" with the parameters Mapped and Pdk.
    for (const auto& [column, value] : {std::pair{QStringLiteral("Pdk"), area->Pdk}, std::pair{QStringLiteral("Variety"), area->VarietyName}}) {
        if (value.isEmpty()) {
            conditions << QStringLiteral("(%1 IS NULL)").arg(column);
        } else {
            conditions << QStringLiteral("(%1 = :%1)").arg(column);
            params.push_back({column, value});
        }
    }
    ExecuteWorkSQL(sql + conditions.join(QStringLiteral(" AND ")), params);
    // The open query may still hold the flags as they were before the update, so it is read again.
    if (qryWork && qryWork->Active())
        qryWork->Refresh();
}

// Refills the destination list, after showing the storage locations when the user pressed the
// button on an active page. The selection is kept by its text because its position may change when
// destinations are added.
void TImportDataset::btnGinHarvDestsClick()
{
    const QString kept = cbGinHarvDests->Text();
    if (Activated)
        ShowStorageLocations();
    cbGinHarvDests->Items().Clear();
    cbGinHarvDests->Items().AddObject(QStringLiteral("<None>"), nullptr);
    // Runs parallel to the items of the box: the ID at an index belongs to the item at that index,
    // and 0 stands for "<None>". Each item added below needs its ID added with it, or the import
    // would post to the wrong destination.
    FGinDestIDs = {0};
    // On-farm destinations are offered only if they are inventory stores, and off-farm ones only
    // if they are not.
    auto q = OpenQuery(QStringLiteral("SELECT Destination, HarvDestID FROM HarDsLst WHERE (ClientID = :ClientID) AND (((OnFarm <> 0) AND (InventoryStore <> 0)) "
                                      "OR ((OnFarm = 0) AND (InventoryStore = 0))) ORDER BY Destination"),
                       TSQLParams{{"ClientID", CurrentClientID()}});
    if (q)
        for (; !q->Eof(); q->Next()) {
            cbGinHarvDests->Items().Add(q->FieldByName(QStringLiteral("Destination"))->AsString());
            FGinDestIDs << q->FieldByName(QStringLiteral("HarvDestID"))->AsInteger();
        }
    // A destination that was renamed or deleted in the meantime is no longer found, and the
    // selection falls back to "<None>".
    const int i = cbGinHarvDests->Items().IndexOf(kept);
    cbGinHarvDests->SetItemIndex(i >= 0 ? i : 0);
}

// Only explains which way round the rate is entered, which is the direction LoadGinningFile uses
// for the file's own factor; the field itself is not changed.
void TImportDataset::btnGinExRatesClick()
{
    ShowInfoMessage(pnlTitle->Caption(), QStringLiteral("Please Note"),
                    QStringLiteral("Enter how many of the file's price units one %1 buys, as your bank quotes the exchange rate.")
                        .arg(FormatSettings.CurrencyString));
}

void TImportDataset::btnGinWeightConvertClick()
{
    ShowInfoMessage(pnlTitle->Caption(), QStringLiteral("Please Note"),
                    QStringLiteral("Enter how many kilograms one weight unit of the file holds: 0.4536 for pounds, 1 for kilograms."));
}

// Finds the local field that a paddock and variety of the file were mapped onto, or nullptr when
// they are unmapped. The mappings are read from the grid itself, so the lists must stay as they
// are while the posting runs. Row 0 holds the headings and is skipped.
const TAreaInfo* TImportDataset::MappedGinningArea(const QString& pdk, const QString& variety)
{
    for (int r = 1; r < grdGinDestAreas->RowCount(); ++r) {
        TAreaInfo* source = AreaAt(grdGinDestAreas, 1, r);
        TAreaInfo* local = AreaAt(grdGinDestAreas, 0, r);
        if (source && local && !grdGinDestAreas->Cells(1, r).isEmpty() && SameGinName(source->Pdk, pdk) && SameGinName(source->VarietyName, variety))
            return local;
    }
    return nullptr;
}

// Collects the page's choices into a posting, runs it under a progress window and returns true
// only when the modules were written. A cancelled or failed run gets its own message and returns
// false.
bool TImportDataset::DoImportGinningResults()
{
    const QString context = QStringLiteral("fmImportDataset.DoImportGinningResults()");
    // A factor of zero or less can't convert anything, so it is replaced by 1, in the field too,
    // where the user can see what was used.
    for (TRightEdit* e : {edGinPriceFactor, edGinWeightFactor})
        if (e->Value() <= 0)
            e->SetValue(1);
    Cotton::TGinPosting posting;
    posting.P = edGinPriceFactor->Value();
    posting.W = edGinWeightFactor->Value();
    posting.Season = cbGinSeasons->Text();
    const int dest = cbGinHarvDests->ItemIndex();
    // No selection gives index -1, which, like an index beyond the list, becomes 0, the ID of
    // "<None>".
    posting.HarvDestID = dest >= 0 && dest < FGinDestIDs.size() ? FGinDestIDs[dest] : 0;
    // The posting asks for each mapping through this callback, so Cotton::PostGinningResults needs
    // to know nothing of the grids.
    posting.MappedArea = [this](const QString& pdk, const QString& variety) { return MappedGinningArea(pdk, variety); };
    bool written = false;
    bool failed = false;
    if (qryWork)
        qryWork->Close();
    RunWithProgress(
        [&](bool& cancelled) {
            repaint();
            if (cancelled)
                return;
            PushBusyCursor();
            // Restores the cursor on each way out of this function, including the caught
            // exceptions.
            const auto cursor = qScopeGuard([] { PopBusyCursor(); });
            // Refers to the cancelled flag of this call, so it is valid only while the progress
            // function runs. Its result tells the posting whether the user has asked to stop.
            posting.Progress = [&](int done, int count) {
                // 50 of 200 gives 25 percent, and a count of zero reports 100 instead of dividing
                // by zero. The product is taken in 64 bits because done * 100 passes the range of
                // int from about 21.5 million on.
                ReportProgress(count > 0 ? int(qint64(done) * 100 / count) : 100, QString(), cancelled);
                return cancelled;
            };
            try {
                written = Cotton::PostGinningResults(posting);
                if (!written)
                    cancelled = true;
            } catch (const EAbort&) {
                // An abort counts as a cancellation here, so failed stays false and the closing
                // message says "cancelled" rather than "failed".
                cancelled = true;
            } catch (const std::exception& e) {
                // The transaction is rolled back: nothing of the run is written.
                failed = true;
                cancelled = true;
                ResetBusyCursor();
                ShowError(e, context);
            }
        },
        pnlTitle->Caption(), QStringLiteral("Importing Records"), QStringLiteral("Writing Modules"), true);
    try {
        // The query closed before the posting is opened again whatever the outcome. An error here
        // is ignored so that it can't hide the result of the import, which is already decided.
        qryWork = OpenWorkQueryEx(GinWorkOrder, ooReRaise);
    } catch (const std::exception&) {
    }
    if (!written) {
        ShowInfoMessage(pnlTitle->Caption(), QStringLiteral("Please Note"),
                        (failed ? QStringLiteral("The import failed") : QStringLiteral("The import was cancelled"))
                            + QStringLiteral(": nothing was written, and the modules keep their earlier records."),
                        1);
        return false;
    }
    // Reached only after a successful posting; a run that wrote nothing has not changed the
    // dataset.
    MarkDatasetStale(7);
    return true;
}
