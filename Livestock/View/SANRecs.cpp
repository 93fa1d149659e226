/*
 * Edits one livestock movement notice with its transport lines and other charges in a modal
 * dialog, working directly on live datasets. The constructor opens the job's notice, builds the
 * controls, fills the pick lists, and then OpenNotice either adds and posts a new row or takes
 * snapshots of the existing one. Because rows reach the database while the dialog is open, leaving
 * without a save has to undo them: CancelChanges restores the snapshots, or deletes a notice that
 * was new. SaveClick posts what is pending and writes supplier, notice number and livestock number
 * to the job's mob rows. FSANType decides the lists, captions, fields and checks, and
 * glsWizardData carries values shared with the wizard.
 */
#include "Livestock/View/SANRecs.h"

#include "Livestock/Entry/ls_Globals.h"
#include "Livestock/Entry/ls_GlobalsRows.h"
#include "Livestock/View/CancelledSANList.h"
#include "Livestock/View/LS_SupplierList.h"
#include "Livestock/View/MoverFrm.h"
#include "Livestock/Wizard/LSWizard.h"
#include "Setup/PdkStats.h"
#include "Setup/inv_ListsForm.h"
#include "Shared/Common/LSWizardData.h"
#include "Shared/Common/LivestockRoutines.h"
#include "Shared/Shell/ErrorTrap.h"
#include "Shared/Shell/InputForm.h"
#include "Shared/Shell/ProgramFlags.h"
#include "Shared/Shell/TavMessage.h"
#include "Shared/Shell/UserCaps.h"
#include "Shared/db/Formulae.h"
#include "Shared/db/TransactionScope.h"
#include "Shared/db/dbListsLookups.h"
#include "Shared/db/dbUtil.h"
#include "Shared/db/dbUtilDatabases.h"
#include "src/Db/ConfigFiler.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DBTables.h"
#include "src/Platform/Data/DataSource.h"
#include "src/Platform/Data/Fields.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/DBCtrls.h"
#include "src/Platform/Vcl/DBGrids.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Graphics.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <cmath>

namespace {

// The one switch between the two ways the dialog works: it decides where the station comes from,
// which fields show, which checks run at a post and whether a cancelled notice's number can be
// reused.
bool SanFirmMode()
{
    return ProgramFlags.KelmCompanyFlag;
}

// IDs from -999 to 0 count as "none", so -1 can serve as the empty value throughout. For example
// 12 and -1000 are valid, while 0, -1 and -999 are not.
bool LivestockIDValid(int id)
{
    return id > 0 || id < -999;
}

TLabel* SanLabel(QWidget* parent, const QString& text, int left, int top, int width, const QString& name = QString())
{
    auto* label = new TLabel(parent, name, text);
    label->SetBounds(left, top, width, 16);
    return label;
}

TDBEdit* SanEdit(QWidget* parent, const char* name, TDataSource* source, const char* field, int left, int top, int width)
{
    auto* edit = new TDBEdit(parent, QString::fromLatin1(name));
    edit->SetBounds(left, top, width, 22);
    edit->SetDataSource(source);
    edit->SetDataField(QString::fromLatin1(field));
    return edit;
}

// A drop-down of "name<TAB>key" entries from the statement's first two columns.
void FillMapped(TwwDBComboBox* combo, const QString& sql, const TSQLParams& params = {})
{
    // The first column is what the user sees and the second is the key that gets stored, so a
    // statement must select them in that order. An entry reads "Ewes<TAB>12"; ApplyHerdRule takes
    // the key back out of the same layout.
    combo->Items().Clear();
    auto q = OpenQuery(sql, params, ooReRaise);
    for (q->First(); !q->Eof(); q->Next())
        combo->Items().Add(q->Fields()[0]->AsString() + QLatin1Char('\t') + q->Fields()[1]->AsString());
    combo->ApplyList();
}

// A drop-down that shows names but stores keys, restricted to its list. With no source it stays
// unbound, which is how the combos that only supply grid columns with entries are made.
TwwDBComboBox* SanCombo(QWidget* parent, const char* name, TDataSource* source, const char* field, int left, int top, int width)
{
    auto* combo = new TwwDBComboBox(parent, QString::fromLatin1(name));
    combo->SetMapList(true);
    combo->SetStyle(csDropDownList);
    combo->SetBounds(left, top, width, 22);
    if (source) {
        combo->SetDataSource(source);
        combo->SetDataField(QString::fromLatin1(field));
    }
    return combo;
}

// The consignee's field of a notice type: the party the stock came from or went to.
QString ConsigneeField(int sanType)
{
    // Types 1, 2, 4 and 6 use ConsigneeID and the rest ConsignedToID. The combo, ApplyHerdRule and
    // StampLinks depend on this split, so a new type has to be placed in all of them alike.
    switch (sanType) {
    case 1:
    case 2:
    case 4:
    case 6:
        return QStringLiteral("ConsigneeID");
    default:
        return QStringLiteral("ConsignedToID");
    }
}

// The caption does not follow the field for type 6: a return is stored in ConsigneeID, yet it is
// labelled as going to a herd, like type 7.
QString ConsigneeCaption(int sanType)
{
    switch (sanType) {
    case 1:
    case 2:
    case 4:
        return QStringLiteral("Consigned From :");
    case 6:
    case 7:
        return QStringLiteral("Consigned To Herd :");
    default:
        return QStringLiteral("Consigned To :");
    }
}

} // namespace

// The mode changes only the names of types 2 and 3. A type without a case, such as 8 or 12, gives
// an empty text, and the title panel then stays blank.
QString SANTypeName(int sanType)
{
    const bool firm = SanFirmMode();
    switch (sanType) {
    case 0:
        return QStringLiteral("External Sale");
    case 1:
        return QStringLiteral("External Purchase");
    case 2:
        return firm ? QStringLiteral("Group Transfer In") : QStringLiteral("Transfers In");
    case 3:
        return firm ? QStringLiteral("Group Transfer") : QStringLiteral("Transfers Out");
    case 4:
        return QStringLiteral("Agistments In");
    case 5:
        return QStringLiteral("Agistments Out");
    case 6:
        return QStringLiteral("Agistment Returns");
    case 7:
        return QStringLiteral("Agistments Away");
    case 11:
    case 13:
        return QStringLiteral("Stock Adjustment");
    default:
        return QString();
    }
}

// The order of the steps matters. The notice is opened before the controls because they bind to
// its dataset, and the lists are filled before OpenNotice because the default station is looked up
// among the entries of cbStation. The date loses its time of day: 45000.75 becomes 45000.
Tls_SANRecs::Tls_SANRecs(TComponent* owner, int jobNo, int sanType, TDateTime date)
    : T_KeyForm(owner, QStringLiteral("ls_SANRecs")), FJobNo(jobNo), FSANType(sanType), FDate(std::floor(double(date)))
{
    // A job number that is not valid is replaced by a fresh key, which is also handed to the
    // wizard data so that both sides work on the same job.
    if (!LivestockIDValid(FJobNo)) {
        FJobNo = GetNextPrimaryID();
        glsWizardData.JobNo = FJobNo;
    }
    // Remembered before anything here can change it, so that CancelChanges can put the wizard's
    // number back.
    FReuseAtOpening = glsWizardData.SANID;
    SetCaption(ProgramFlags.LSLongSAN);
    SetDialogLook(*this, 620, 470);
    SetPosition(poOwnerFormCenter);
    // The query is keyed on the job, not on the notice number. An empty result is what tells
    // OpenNotice to create a notice.
    SAN = OpenQuery(QStringLiteral("SELECT * FROM QV_SAN WHERE (JobNo = :JobNo)"), {{"JobNo", FJobNo}}, ooLive | ooReRaise);
    dsSAN = new TDataSource(this);
    dsSAN->SetDataSet(SAN.get());
    BuildControls();
    FillLists();
    OpenNotice();
    FLoading = false;
    DoCreate();
}

// The last chance to undo, for a form that goes away without a save or a cancel. An exception must
// not leave a destructor, so a failure is shown instead.
Tls_SANRecs::~Tls_SANRecs()
{
    try {
        if (!FFinished)
            CancelChanges();
    } catch (const std::exception& e) {
        ShowError(e, Caption());
    }
}

void Tls_SANRecs::BuildControls()
{
    const QString shortName = ProgramFlags.LSShortSAN;
    auto* bar = new TPanel(this, QStringLiteral("paTools"), QString());
    bar->SetAlign(alTop);
    bar->SetHeight(34);
    bar->SetBevelOuter(bvNone);
    btSave = new TButton(bar, QStringLiteral("btSave"), QStringLiteral("Save and &Close"));
    btSave->SetBounds(6, 5, 110, 24);
    btCancel = new TButton(bar, QStringLiteral("btCancel"), QStringLiteral("Cancel"));
    btCancel->SetBounds(122, 5, 75, 24);
    btCancel->SetCancel(true);
    btUpdateLists = new TButton(bar, QStringLiteral("btUpdateLists"), QStringLiteral("Update &Lists"));
    btUpdateLists->SetBounds(203, 5, 95, 24);
    btReuse = new TButton(bar, QStringLiteral("btReuse"), QStringLiteral("Re-Use Cancelled %1...").arg(shortName));
    btReuse->SetHint(btReuse->Caption());
    btReuse->SetBounds(304, 5, 160, 24);
    btReuse->SetVisible(false);
    lblViewOnly = SanLabel(bar, QStringLiteral("View Mode Only"), 470, 9, 120, QStringLiteral("lblViewOnly"));
    lblViewOnly->SetVisible(false);

    // The lists the notice picks from, kept up to date from here.
    pmUpdateLists = new TPopupMenu(this, QStringLiteral("pmUpdateLists"));
    // The handler is copied into the click event because the event runs long after BuildControls
    // has returned. The lists are refilled after the handler, so entries added in the maintenance
    // window can be picked at once.
    const auto listItem = [this](const char* name, const QString& caption, std::function<void()> handler) {
        auto* i = new TMenuItem(this, QString::fromLatin1(name), caption);
        pmUpdateLists->Items()->Add(i);
        i->OnClick = [this, handler](TObject*) {
            handler();
            RefreshLists();
        };
        return i;
    };
    miServices = listItem("miServices", QStringLiteral("Maintain Transport Modes, Yards and Other Charges..."), [] { ShowLivestockServicesForm(0); });
    miContacts = listItem("miContacts", QStringLiteral("Maintain Vendors, Customers and Carriers..."), [] { ShowContacts(0, false); });
    miCategories = listItem("miCategories", QStringLiteral("Maintain Categories..."), [this] { ShowLivestockCategoriesMaintenance(cbConsignee->Text()); });
    miAgistmentList = listItem("miAgistmentList", QStringLiteral("Maintain Agistment Destinations..."), [] { ShowFarmsAndPaddocks(0); });
    miNewAgistment = listItem("miNewAgistment", QStringLiteral("New Agistment Destination..."), [this] { NewAgistmentDestination(); });
    // Only types 6 and 7 pick a category as their consignee, so only they need the category list;
    // the agistment destinations belong to type 7 alone.
    miCategories->SetVisible(FSANType == 6 || FSANType == 7);
    miAgistmentList->SetVisible(FSANType == 7);
    miNewAgistment->SetVisible(FSANType == 7);
    btUpdateLists->OnClick = [this](TObject*) {
        const QPoint p = btUpdateLists->ClientToScreen(QPoint(0, btUpdateLists->Height()));
        pmUpdateLists->Popup(p.x(), p.y());
    };
    btReuse->OnClick = [this](TObject*) { ReuseClick(); };
    paTitle = new TPanel(this, QStringLiteral("paTitle"), SANTypeName(FSANType));
    paTitle->SetAlign(alTop);
    paTitle->SetHeight(26);
    paTitle->SetColor(clYellow);
    lblCancelled = SanLabel(paTitle, QStringLiteral(" CANCELLED "), 500, 5, 100, QStringLiteral("lblCancelled"));
    lblCancelled->SetVisible(false);
    paNumber = new TPanel(this, QStringLiteral("paNumber"), QString());
    paNumber->SetAlign(alTop);
    paNumber->SetHeight(22);
    pcPages = new TPageControl(this, QStringLiteral("pcPages"));
    pcPages->SetAlign(alClient);
    auto* general = new TTabSheet(pcPages, QStringLiteral("tsGeneral"), QStringLiteral("General"));
    auto* transport = new TTabSheet(pcPages, QStringLiteral("tsTransport"), QStringLiteral("Transport Details"));

    const bool firm = SanFirmMode();
    SanLabel(general, QStringLiteral("Station :"), 8, 12, 110);
    cbStation = SanCombo(general, "cbStation", dsSAN, "StationID", 124, 8, 200);
    SanLabel(general, QStringLiteral("Date :"), 340, 12, 60);
    SanLabel(general, DateToStr(FDate), 404, 12, 120, QStringLiteral("lblDate"));
    lblConsignee = SanLabel(general, ConsigneeCaption(FSANType), 8, 40, 114, QStringLiteral("lblConsignee"));
    // The field is chosen once, when the dialog is built, so the type of a notice cannot change
    // while it is open.
    cbConsignee = SanCombo(general, "cbConsignee", dsSAN, ConsigneeField(FSANType).toLatin1().constData(), 124, 36, 200);
    auto* agentLabel = SanLabel(general, QStringLiteral("Agent :"), 8, 68, 110);
    cbAgent = SanCombo(general, "cbAgent", dsSAN, "AgentID", 124, 64, 200);
    SanLabel(general, QStringLiteral("Time :"), 340, 40, 60);
    edTime = SanEdit(general, "edTime", dsSAN, "TheTime", 404, 36, 80);
    SanLabel(general, QStringLiteral(" Waybill / Permit No :"), 8, 96, 114);
    edWaybill = SanEdit(general, "edWaybill", dsSAN, "Waybill", 124, 92, 200);
    SanLabel(general, QStringLiteral("Vendor Declaration :"), 8, 124, 114);
    edVendorDec = SanEdit(general, "edVendorDec", dsSAN, "VendorDEC", 124, 120, 200);
    lblOtherSMA = SanLabel(general, QStringLiteral("Other %1 :").arg(shortName), 340, 68, 60, QStringLiteral("lblOtherSMA"));
    edOtherSMA = SanEdit(general, "edOtherSMA", dsSAN, "OtherSMA", 404, 64, 120);
    edOtherSMA->SetMaxLength(10);
    // A plain edit, not bound to the notice: its text is loaded from the wizard data or the chosen
    // vendor and is written to the mob rows by StampLinks. It sits in the same place as
    // edOtherSMA, so at most one of the two may be visible.
    edNLN = new TEdit(general, QStringLiteral("edNLN"));
    edNLN->SetBounds(404, 64, 190, 22);
    edNLN->SetMaxLength(50);
    edNLN->SetCharCase(ecUpperCase);
    auto* doaLabel = SanLabel(general, QStringLiteral("Total DOA :"), 340, 124, 60);
    edTotalDOA = SanEdit(general, "edTotalDOA", dsSAN, "TotalDOA", 404, 120, 80);
    edTotalDOA->SetMaxLength(9);
    cbTravelledWell = new TDBCheckBox(general, QStringLiteral("cbTravelledWell"), QStringLiteral("Travelled well?"));
    cbTravelledWell->SetBounds(340, 96, 150, 20);
    cbTravelledWell->SetDataSource(dsSAN);
    cbTravelledWell->SetDataField(QStringLiteral("TravelledWell"));
    auto* notesLabel = SanLabel(general, QStringLiteral("Corrective Actions or Comments"), 8, 152, 300);
    memNotes = new TDBMemo(general, QStringLiteral("memNotes"));
    memNotes->SetBounds(8, 170, 590, 70);
    memNotes->SetDataSource(dsSAN);
    memNotes->SetDataField(QStringLiteral("Notes"));
    SanLabel(general, QStringLiteral("Brands in consignment..."), 8, 250, 300);
    SanLabel(general, QStringLiteral("Company :"), 8, 276, 80);
    edBrands = SanEdit(general, "edBrands", dsSAN, "Brands", 92, 272, 120);
    SanLabel(general, QStringLiteral("Other :"), 220, 276, 50);
    edOtherBrands = SanEdit(general, "edOtherBrands", dsSAN, "OtherBrands", 274, 272, 120);
    SanLabel(general, QStringLiteral("Strangers :"), 402, 276, 70);
    edStrangers = SanEdit(general, "edStrangers", dsSAN, "Strangers", 476, 272, 120);

    // Transport lines and other charges, each over its grid with the lists it picks from.
    Transport = OpenQuery(QStringLiteral("SELECT * FROM QV_Transport WHERE (SANID = :SANID)"), {{"SANID", -1}}, ooLive | ooReRaise);
    dsTransport = new TDataSource(this);
    dsTransport->SetDataSet(Transport.get());
    OC = OpenQuery(QStringLiteral("SELECT * FROM QV_SANOtherCharges WHERE (SANID = :SANID)"), {{"SANID", -1}}, ooLive | ooReRaise);
    dsOC = new TDataSource(this);
    dsOC->SetDataSet(OC.get());
    // These six combos are never shown. They only hold the entries that FillLists loads and
    // SetGridColumns copies into the grids, which is why they have neither a source nor a real
    // position.
    cbMode = SanCombo(transport, "cbMode", nullptr, "", 0, 0, 10);
    cbCarrier = SanCombo(transport, "cbCarrier", nullptr, "", 0, 0, 10);
    cbYard = SanCombo(transport, "cbYard", nullptr, "", 0, 0, 10);
    cbCombination = SanCombo(transport, "cbCombination", nullptr, "", 0, 0, 10);
    cbChargeType = SanCombo(transport, "cbChargeType", nullptr, "", 0, 0, 10);
    cbChargeSupplier = SanCombo(transport, "cbChargeSupplier", nullptr, "", 0, 0, 10);
    for (TwwDBComboBox* c : {cbMode, cbCarrier, cbYard, cbCombination, cbChargeType, cbChargeSupplier})
        c->SetVisible(false);
    grdTransport = new TwwDBGrid(transport, QStringLiteral("grdTransport"));
    grdTransport->SetBounds(6, 6, 596, 170);
    grdTransport->SetAnchors(TAnchors() << akLeft << akTop << akRight);
    grdTransport->SetDataSource(dsTransport);
    grdCharges = new TwwDBGrid(transport, QStringLiteral("grdCharges"));
    grdCharges->SetBounds(6, 184, 596, 130);
    grdCharges->SetAnchors(TAnchors() << akLeft << akTop << akRight << akBottom);
    grdCharges->SetDataSource(dsOC);
    // What shows in which mode and for which type.
    for (QWidget* w : {static_cast<QWidget*>(doaLabel), static_cast<QWidget*>(edTotalDOA), static_cast<QWidget*>(edOtherSMA),
                       static_cast<QWidget*>(lblOtherSMA), static_cast<QWidget*>(cbTravelledWell), static_cast<QWidget*>(edNLN)})
        w->setVisible(false);
    // Agent and notes are left out in firm mode. For the fields hidden just before, the type
    // decides as well, and only outside firm mode.
    for (QWidget* w : {static_cast<QWidget*>(agentLabel), static_cast<QWidget*>(cbAgent), static_cast<QWidget*>(notesLabel),
                       static_cast<QWidget*>(memNotes)})
        w->setVisible(!firm);
    if (!firm) {
        // Arrivals of types 1 and 2 record deaths and the state of the stock. The label beside
        // them is shared: type 1 shows edNLN under "PIC :", type 2 shows edOtherSMA under the
        // other notice's caption.
        const bool doa = FSANType == 1 || FSANType == 2;
        doaLabel->setVisible(doa);
        edTotalDOA->setVisible(doa);
        cbTravelledWell->setVisible(doa);
        lblOtherSMA->setVisible(doa);
        edNLN->setVisible(FSANType == 1);
        edOtherSMA->setVisible(FSANType == 2);
        if (FSANType == 1)
            lblOtherSMA->SetCaption(QStringLiteral("PIC :"));
    } else {
        // In firm mode the station comes from GetCurrentStationID and cannot be picked here, which
        // is why the message in CheckNoticeRow points to the configuration menu.
        cbStation->SetEnabled(false);
    }

    // An EAbort means that a check has already told the user what is missing, so it is dropped
    // silently. Since SaveClick sets the modal result last, any exception leaves the dialog open
    // for a correction.
    btSave->OnClick = [this](TObject*) {
        try {
            SaveClick();
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            ShowError(e, Caption());
        }
    };
    // The dialog closes even when undoing fails; the error is shown first. CancelChanges marks
    // itself finished at its start, so the destructor does not try again.
    btCancel->OnClick = [this](TObject*) {
        try {
            CancelChanges();
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            ShowError(e, Caption());
        }
        SetModalResult(mrCancel);
    };
    // Hooked to the dataset, so the check runs at every post of the notice, whether it comes from
    // SaveClick, PostPending or ApplyHerdRule. Only OpenNotice takes it off for a moment.
    SAN->BeforePost = [this](TDataSet*) { CheckNoticeRow(); };
    Transport->OnNewRecord = [this](TDataSet*) { NewTransportRow(); };
    // The posted line becomes the pattern for the next new one, which NewTransportRow fills from
    // these values.
    Transport->AfterPost = [this](TDataSet* d) {
        FLastMode = d->FieldByName("TransportModeID")->Value();
        FLastDecks = d->FieldByName("Decks")->Value();
        FLastCarrier = d->FieldByName("CarrierID")->Value();
        FLastFrom = d->FieldByName("SourceYardID")->Value();
        FLastTo = d->FieldByName("DestinationYardID")->Value();
    };
    OC->OnNewRecord = [this](TDataSet*) { NewChargeRow(); };
    // Picking another vendor replaces the livestock number with the one on file for that vendor,
    // overwriting what was typed. While the notice is loading this is held back.
    cbConsignee->OnChange = [this](TObject*) {
        if (!FLoading && FSANType == 1 && !cbConsignee->Value().isEmpty())
            edNLN->SetText(GetSupplierNationalLivestockNumber(cbConsignee->Value().toInt()));
    };
}

// Builds the columns of both grids again from the entries now in the hidden combos. The grids hold
// copies of those entries, so this has to follow every FillLists or the columns keep showing the
// old lists.
void Tls_SANRecs::SetGridColumns()
{
    grdTransport->SetDefaultColumns(false);
    grdTransport->Columns().Clear();
    grdTransport->SetTitleLines(2);
    // Origin and destination share the yard list. Columns without a combo are typed in freely.
    const std::tuple<const char*, const char*, TwwDBComboBox*> transportColumns[] = {{"TransportModeID", "Transport~Mode", cbMode},
                                                                                     {"CarrierID", "Carrier", cbCarrier},
                                                                                     {"SourceYardID", "Origin~(eg. Yard)", cbYard},
                                                                                     {"DestinationYardID", "Destination~(eg. Yard)", cbYard},
                                                                                     {"CombinationID", "Trucking~Combination", cbCombination},
                                                                                     {"Decks", "Decks~(No.)", nullptr},
                                                                                     {"InvoiceNumber", "Invoice~Number", nullptr}};
    for (const auto& [field, title, combo] : transportColumns) {
        TColumn* column = grdTransport->Columns().Add(QString::fromLatin1(field));
        column->SetTitle(QString::fromLatin1(title));
        if (combo) {
            QStringList lines;
            for (int i = 0; i < combo->Items().Count(); ++i)
                lines << combo->Items()[i];
            column->PickList().SetText(lines.join(QLatin1Char('\n')));
            // With a mapped list the cell shows the name while the field keeps the key, as in the
            // combos on the first page.
            column->SetMapList(true);
            column->SetCombo();
        }
    }
    grdCharges->SetDefaultColumns(false);
    grdCharges->Columns().Clear();
    grdCharges->SetTitleLines(2);
    const std::tuple<const char*, const char*, TwwDBComboBox*> chargeColumns[] = {
        {"OtherChargeID", "Charge~Type", cbChargeType}, {"OCSupplierID", "Supplier", cbChargeSupplier}, {"OCCost", "Cost", nullptr}};
    for (const auto& [field, title, combo] : chargeColumns) {
        TColumn* column = grdCharges->Columns().Add(QString::fromLatin1(field));
        column->SetTitle(QString::fromLatin1(title));
        if (combo) {
            QStringList lines;
            for (int i = 0; i < combo->Items().Count(); ++i)
                lines << combo->Items()[i];
            column->PickList().SetText(lines.join(QLatin1Char('\n')));
            column->SetMapList(true);
            column->SetCombo();
        }
    }
}

// Loads every pick list according to the type of the notice. It runs before OpenNotice and again
// from RefreshLists, by which time a new notice has been posted and counts as existing.
void Tls_SANRecs::FillLists()
{
    // A new notice offers current entries only; an existing one every entry, so its own show.
    const bool all = GetValueFromSQL(QStringLiteral("SELECT COUNT(*) FROM QV_SAN WHERE JobNo = :JobNo"), {{"JobNo", FJobNo}}, Variant(0)).toInt() > 0;
    const QString current = all ? QString() : QStringLiteral(" WHERE (IsCurrent <> 0)");
    // Farms and stations are offered together. The range on FarmID is the one LivestockIDValid
    // accepts, so farms with IDs from -999 to 0 do not appear.
    FillMapped(cbStation, QStringLiteral("SELECT DISTINCT Farm AS Stn, FarmID AS ID FROM Farms WHERE (FarmID > 0 OR FarmID < -999) UNION ALL SELECT DISTINCT "
                                         "Station AS Stn, StationID AS ID FROM QV_Stations"));
    // The brackets around the condition are needed: for "Is_Vendor <> 0 OR Is_Client <> 0" the
    // current-only part would otherwise apply to the second half alone.
    const QString suppliers = QStringLiteral("SELECT Supplier, SupplierID FROM InvSuppliers WHERE (%1)") + (all ? QString() : QStringLiteral(" AND (IsCurrent <> 0)")) +
                              QStringLiteral(" ORDER BY Supplier");
    // The consignee is a station for types 2 and 3, a category (the herd) for types 6 and 7, and a
    // vendor or customer for the others. The key stored therefore refers to a different table
    // depending on the type.
    if (FSANType == 2 || FSANType == 3)
        FillMapped(cbConsignee, QStringLiteral("SELECT Station, StationID FROM QV_Stations") + current + QStringLiteral(" ORDER BY Station"));
    else if (FSANType == 6 || FSANType == 7)
        FillMapped(cbConsignee, QStringLiteral("SELECT Category, CatID FROM LS_Categories ORDER BY Category"));
    else
        FillMapped(cbConsignee, suppliers.arg(QStringLiteral("Is_Vendor <> 0 OR Is_Client <> 0")));
    // Types 8 to 11 and 13 pick their agent from the vendors instead of the suppliers marked as
    // agents.
    const bool vendorAgents = (FSANType >= 8 && FSANType <= 11) || FSANType == 13;
    FillMapped(cbAgent, suppliers.arg(vendorAgents ? QStringLiteral("Is_Vendor <> 0") : QStringLiteral("Is_Agent <> 0")));
    FillMapped(cbCarrier, suppliers.arg(QStringLiteral("Is_Carrier <> 0")));
    FillMapped(cbChargeSupplier, suppliers.arg(QStringLiteral("Is_Vendor <> 0")));
    FillMapped(cbChargeType, QStringLiteral("SELECT OtherCharges, OtherChargesID FROM QV_OtherCharges") + current + QStringLiteral(" ORDER BY OtherCharges"));
    FillMapped(cbMode, QStringLiteral("SELECT Mode, ModeID FROM QV_TransportModes") + current + QStringLiteral(" ORDER BY Mode"));
    FillMapped(cbYard, QStringLiteral("SELECT Yard, YardID FROM QV_Yards") + current + QStringLiteral(" ORDER BY Yard"));
    FillMapped(cbCombination, QStringLiteral("SELECT Combination, CombinationID FROM QV_TruckingCombinations") + current + QStringLiteral(" ORDER BY Combination"));
}

// Makes sure that a posted notice exists and then brings the form in line with it. A new notice is
// posted straight away so that its transport lines and charges have a number to refer to;
// cancelling deletes it again.
void Tls_SANRecs::OpenNotice()
{
    FExisting = !SAN->IsEmpty();
    if (!FExisting) {
        // The station: the central system's current one in the pastoral firm, else the one last used.
        int station = -1;
        if (SanFirmMode()) {
            station = GetCurrentStationID();
        } else {
            // The station was remembered by name, so it is turned back into its ID through the
            // list. A name no longer listed gives nothing, and the first entry of the list is
            // taken instead.
            const QString last = GetConfigString(clPrivate, QStringLiteral("LSLastSANStn"), QString());
            const QString remembered = last.isEmpty() ? QString() : cbStation->ValueOfDisplay(last);
            if (!remembered.isEmpty())
                station = remembered.toInt();
            else if (cbStation->Items().Count() > 0)
                station = cbStation->ValueOfDisplay(cbStation->DisplayText(0)).toInt();
        }
        // Keeps the consignee's change handler and the notice check quiet while the row is being
        // filled.
        FLoading = true;
        SAN->Append();
        LsRows::StampNewRow(SAN.get());
        // One new number serves both as the key and as the number displayed.
        const int number = GetNextSANID();
        LsRows::SetInteger(SAN.get(), "SANID", number);
        LsRows::SetInteger(SAN.get(), "DisplaySANID", number);
        LsRows::SetText(SAN.get(), "Status", QStringLiteral("O"));
        LsRows::SetInteger(SAN.get(), "CompanyID", GetCompanyID());
        LsRows::SetInteger(SAN.get(), "JobNo", FJobNo);
        LsRows::SetDate(SAN.get(), "TheDate", FDate);
        LsRows::SetInteger(SAN.get(), "SANType", FSANType);
        LsRows::SetInteger(SAN.get(), "MergeJobNo", GetNextPrimaryID());
        // When no station was found the field stays null, and CheckNoticeRow asks for it at the
        // save.
        if (station > 0 || station < -999)
            LsRows::SetInteger(SAN.get(), "StationID", station);
        LsRows::SetFlag(SAN.get(), "Cancelled", false);
        // Type 2 starts as travelled well outside firm mode, so corrective notes are demanded only
        // once the user clears the box.
        LsRows::SetFlag(SAN.get(), "TravelledWell", !SanFirmMode() && FSANType == 2);
        if (!SanFirmMode())
            LsRows::SetDate(SAN.get(), "MostRecentPurchaseDate", FDate);
        // The notice is made whole at once; the station check waits for the save.
        const auto check = SAN->BeforePost;
        SAN->BeforePost = nullptr;
        SAN->Post();
        SAN->BeforePost = check;
        FLoading = false;
    }
    FSANID = LsRows::Integer(SAN.get(), "SANID");
    TTavPermission* rights = TavPermission();
    // Without a permission object, without the livestock write right, or when the job may not be
    // edited, the notice opens for viewing only.
    FViewOnly = !(rights && rights->Livestock && rights->Livestock->GetWrite()) || !CanEditSANForJob(FJobNo);
    ShowNumber();
    const bool cancelled = LsRows::Flag(SAN.get(), "Cancelled");
    lblCancelled->SetVisible(cancelled);
    btReuse->SetVisible(SanFirmMode() && !FViewOnly && !cancelled);
    // Only an existing notice needs snapshots, since a new one is undone by deleting it. They are
    // taken before the lines are opened and before ApplyHerdRule may alter the herd, so they hold
    // the state from before this dialog.
    if (FExisting) {
        const TSQLParams key{{"SANID", FSANID}};
        const QString where = QStringLiteral("(SANID = :SANID)");
        TakeDatasetSnapshot(FSnapSAN, TTavAlias::TAV, QStringLiteral("QV_SAN"), where, key);
        TakeDatasetSnapshot(FSnapTransport, TTavAlias::TAV, QStringLiteral("QV_Transport"), where, key);
        TakeDatasetSnapshot(FSnapOC, TTavAlias::TAV, QStringLiteral("QV_SANOtherCharges"), where, key);
        TakeDatasetSnapshot(FSnapDecl, TTavAlias::TAV, QStringLiteral("QV_ManagerDecl"), where, key);
    }
    // A changed parameter takes effect only when the query is opened again, so each line set is
    // closed, given the notice's number and reopened.
    Transport->Close();
    Transport->ParamByName(QStringLiteral("SANID"))->SetAsInteger(FSANID);
    Transport->Open();
    OC->Close();
    OC->ParamByName(QStringLiteral("SANID"))->SetAsInteger(FSANID);
    OC->Open();
    // Called without reselecting: a herd missing from the list leaves the stored one untouched
    // here.
    ApplyHerdRule(false);
    SetGridColumns();
    // The number is not a field of the notice, so it has to be fetched from the wizard data.
    if (FSANType == 1)
        edNLN->SetText(glsWizardData.NationalLivestockNumber);
    // The save button becomes the way out, because SaveClick in view mode discards and closes. The
    // cancel button is not needed then.
    if (FViewOnly) {
        lblViewOnly->SetVisible(true);
        btSave->SetCaption(QStringLiteral("Close View Mode"));
        btCancel->SetVisible(false);
        btUpdateLists->SetVisible(false);
        for (QWidget* w : {static_cast<QWidget*>(cbStation), static_cast<QWidget*>(cbConsignee), static_cast<QWidget*>(cbAgent),
                           static_cast<QWidget*>(edTime), static_cast<QWidget*>(edWaybill), static_cast<QWidget*>(edVendorDec),
                           static_cast<QWidget*>(edOtherSMA), static_cast<QWidget*>(edTotalDOA), static_cast<QWidget*>(cbTravelledWell),
                           static_cast<QWidget*>(edNLN), static_cast<QWidget*>(memNotes), static_cast<QWidget*>(grdTransport),
                           static_cast<QWidget*>(grdCharges)})
            w->setEnabled(false);
    }
    pcPages->SetActivePageIndex(0);
}

// Decides whether the notice may be posted. Abort raises an EAbort after the message, which stops
// the post and everything its caller meant to do next.
void Tls_SANRecs::CheckNoticeRow()
{
    if (FLoading)
        return;
    const int station = LsRows::Integer(SAN.get(), "StationID");
    if (LsRows::IsNull(SAN.get(), "StationID") || station <= 0) {
        QString text = QStringLiteral("Please specify the %1 before proceeding.").arg(QStringLiteral("Station"));
        if (SanFirmMode())
            text += QStringLiteral("\n\nPlease specify a default Station via the QNB Configuration menu.");
        ShowInfoMessage(Caption(), QStringLiteral("Please Note"), text);
        Abort();
    }
    if (!SanFirmMode()) {
        // Notes consisting only of blanks count as empty. The rule concerns type 2 alone, although
        // type 1 shows the same check box.
        if (FSANType == 2 && !LsRows::Flag(SAN.get(), "TravelledWell") && LsRows::Text(SAN.get(), "Notes").trimmed().isEmpty()) {
            ShowInfoMessage(Caption(), QStringLiteral("Please Note"),
                            QStringLiteral("You have indicated that the stock did not travel well...\n\nPlease specify some \"Corrective Action or "
                                           "Comments\" details before proceeding."));
            Abort();
        }
        LsRows::SetFlag(SAN.get(), "AllOwnedByMillcourt", true);
    }
}

// Prepares a new transport line: key, notice number and the values carried over from the line
// posted last. After a line with 3 decks, the next one starts with 3 decks and the same mode,
// carrier and yards.
void Tls_SANRecs::NewTransportRow()
{
    LsRows::StampNewRow(Transport.get());
    LsRows::SetInteger(Transport.get(), "SANID", FSANID);
    const std::pair<const char*, const Variant*> carried[] = {
        {"TransportModeID", &FLastMode}, {"Decks", &FLastDecks}, {"CarrierID", &FLastCarrier}, {"SourceYardID", &FLastFrom}, {"DestinationYardID", &FLastTo}};
    // Before the first line is posted there is nothing to carry, and an empty value is skipped so
    // that the new row's field is left as it is.
    for (const auto& [field, value] : carried)
        if (!VarIsNull(*value) && value->isValid())
            Transport->FieldByName(QString::fromLatin1(field))->SetValue(*value);
    LsRows::SetInteger(Transport.get(), "MergeJobNo", GetNextPrimaryID());
    // The station bears the costs for every type but 0 and 2. NewChargeRow follows the same rule,
    // so the two should be changed together.
    LsRows::SetFlag(Transport.get(), "StationPaysCosts", FSANType != 0 && FSANType != 2);
}

void Tls_SANRecs::NewChargeRow()
{
    LsRows::StampNewRow(OC.get());
    LsRows::SetInteger(OC.get(), "SANID", FSANID);
    LsRows::SetInteger(OC.get(), "MergeJobNo", GetNextPrimaryID());
    LsRows::SetFlag(OC.get(), "IsCostPerHead", false);
    LsRows::SetFlag(OC.get(), "StationPaysCosts", FSANType != 0 && FSANType != 2);
}

// The number is padded to five digits: 42 shows as 00042, and a longer number shows in full. While
// a cancelled number is being reused, the panel shows that number in highlight colours instead of
// the notice's own.
void Tls_SANRecs::ShowNumber()
{
    const QString shortName = ProgramFlags.LSShortSAN;
    const bool reusing = SanFirmMode() && glsWizardData.SANID > 0;
    if (reusing)
        paNumber->SetCaption(QStringLiteral("Reusing %1 Number").arg(shortName) + QStringLiteral(" : ") +
                             QStringLiteral("%1  ").arg(glsWizardData.SANID, 5, 10, QLatin1Char('0')));
    else
        paNumber->SetCaption(QStringLiteral("%1 Number : %2  ").arg(shortName).arg(FSANID, 5, 10, QLatin1Char('0')));
    paNumber->SetColor(reusing ? clHighlight : clBtnFace);
    TFont font = paNumber->Font();
    font.Color = reusing ? clHighlightText : clBtnText;
    paNumber->SetFont(font);
}

// Posts only the datasets with an edit under way. The notice comes last, so when its check aborts,
// the lines have already been posted.
void Tls_SANRecs::PostPending()
{
    for (TDataSet* d : {static_cast<TDataSet*>(Transport.get()), static_cast<TDataSet*>(OC.get()), static_cast<TDataSet*>(SAN.get())})
        if (d->Active() && d->State() != dsBrowse)
            d->Post();
}

// Lets the user take over a cancelled notice's number and then reads everything afresh, since the
// rows may have been changed outside these datasets.
void Tls_SANRecs::ReuseClick()
{
    // Edits still pending would be lost when the datasets are closed below. If the check of the
    // notice aborts, the list of cancelled notices does not open.
    PostPending();
    const TDateTime noticeDate = LsRows::Date(SAN.get(), "TheDate");
    ShowCancelledSANList(FSANID, FSANType, noticeDate > 0 ? noticeDate : glsWizardData.GetTheDate(), FJobNo);
    // The notice as it now stands: the copy of the one chosen, or as it was.
    Transport->Close();
    OC->Close();
    SAN->Close();
    SAN->Open();
    // The query returns the notices of the job, so the row with this form's number is looked for
    // by key. If it is gone, the reuse is dropped from the wizard data before the error is raised.
    if (!SAN->Locate(QStringLiteral("SANID"), FSANID)) {
        glsWizardData.SANID = -1;
        throw Exception(QStringLiteral("Unable to locate existing SAN : %1").arg(FSANID));
    }
    Transport->Open();
    OC->Open();
    // This time the herd is reselected: one that is not in the list is cleared, so that the user
    // has to choose again.
    ApplyHerdRule(true);
    ShowNumber();
}

// Finds the herd from the job's first mob. While LSFirstPage is set, the mobs are those selected
// in the work database; otherwise they come from the mob rows stored for this job and notice. The
// result is the mob's CatID, or -1 without a valid mob or after an error, which is shown.
int Tls_SANRecs::GetCurrentHerdID()
{
    try {
        int mobID = -1;
        if (LSFirstPage) {
            const auto q = OpenQueryOn(TavWorkDBName, QStringLiteral("SELECT MobID FROM LSMobSelections WHERE MobID <> -1 ORDER BY AutoID"), {}, ooReRaise);
            if (!q->IsEmpty())
                mobID = q->Fields().Fields(0)->AsInteger();
        } else {
            // A return names the mob that came back, an agistment away the mob that left.
            const auto q = OpenQuery(QStringLiteral("SELECT MobID, NewMobID FROM LS_MobStats WHERE (JobNo = :JobNo) AND (SANID = :SANID) ORDER BY MobID"),
                                     {{"JobNo", FJobNo}, {"SANID", FSANID}}, ooReRaise);
            if (!q->IsEmpty())
                mobID = q->FieldByName(FSANType == 6 ? QStringLiteral("NewMobID") : QStringLiteral("MobID"))->AsInteger();
        }
        return LivestockIDValid(mobID) ? GetMobListField(mobID, QStringLiteral("CatID")).toInt() : -1;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("GetCurrentHerdID()"));
        return -1;
    }
}

// Keeps the herd of types 6 and 7 in step with the mobs. The combo's state is set in both modes,
// but the field is written only in firm mode. With reselect a herd that is not listed is cleared;
// without it the stored value stays.
void Tls_SANRecs::ApplyHerdRule(bool reselect)
{
    if (FSANType != 6 && FSANType != 7)
        return;
    // The herd of an agistment return or away is that of the job's mobs: it changes only with the job.
    cbConsignee->SetEnabled(glsWizardData.CanChange && !FViewOnly && LSFirstPage && !LsRows::Flag(SAN.get(), "Cancelled"));
    if (!SanFirmMode())
        return;
    const int herd = GetCurrentHerdID();
    // With no herd known there is nothing to set, and a reselect leaves a locked combo's value
    // alone.
    if (herd <= 0 || (reselect && !cbConsignee->Enabled()))
        return;
    bool listed = false;
    // Entries read "name<TAB>key", so the part after the tab is compared: "Ewes<TAB>12" matches
    // herd 12.
    for (int i = 0; i < cbConsignee->Items().Count() && !listed; ++i)
        listed = cbConsignee->Items()[i].section(QLatin1Char('\t'), 1, 1).toInt() == herd;
    TField* field = SAN->FieldByName(ConsigneeField(FSANType));
    if (listed) {
        // The row is put into edit only when the herd really differs, so an unchanged notice does
        // not become a pending edit.
        if (field->AsInteger() != herd) {
            if (SAN->State() == dsBrowse)
                SAN->Edit();
            field->SetAsInteger(herd);
        }
    } else if (reselect) {
        if (SAN->State() == dsBrowse)
            SAN->Edit();
        field->Clear();
        SAN->Post();
    }
}

// Pending edits are posted first because the line datasets are read again at the end. An EAbort
// from the check of the notice ends this before any list is refilled.
void Tls_SANRecs::RefreshLists()
{
    PostPending();
    // A notice that exists by now offers every entry.
    FillLists();
    SetGridColumns();
    Transport->Refresh();
    OC->Refresh();
}

void Tls_SANRecs::NewAgistmentDestination()
{
    // The name is limited to 20 characters; a cancelled input or a blank name creates nothing. The
    // paddock is made only after MakeAgistmentFarm has reported success. The menu item refreshes
    // the lists afterwards.
    QString name;
    if (!InputTextLimited(QStringLiteral("New Agistment Paddock"), name, 20, QString(), QStringLiteral("New Agistment Paddock")) || name.trimmed().isEmpty())
        return;
    int pdkID = -1;
    if (MakeAgistmentFarm())
        MakeAgistmentPdkUsingKelmStation(name.trimmed(), pdkID, true, -1);
}

QString Tls_SANRecs::NationalLivestockNumber() const
{
    return edNLN->Text().trimmed();
}

// In view mode, drops any open edit and closes with OK. Otherwise it posts the lines, then the
// notice with its check, then writes the links to the mob rows; FFinished is set only after all
// that, so a failed check still leaves the changes open to a cancel.
void Tls_SANRecs::SaveClick()
{
    if (FViewOnly) {
        for (TDataSet* d : {static_cast<TDataSet*>(SAN.get()), static_cast<TDataSet*>(Transport.get()), static_cast<TDataSet*>(OC.get())})
            if (d->State() != dsBrowse)
                d->Cancel();
        FFinished = true;
        SetModalResult(mrOk);
        return;
    }
    for (TDataSet* d : {static_cast<TDataSet*>(Transport.get()), static_cast<TDataSet*>(OC.get())})
        if (d->State() != dsBrowse)
            d->Post();
    // The notice row is checked at every save, also when nothing of it was typed.
    if (SAN->State() == dsBrowse)
        SAN->Edit();
    SAN->Post();
    // Only a new notice outside firm mode changes the remembered station. It is kept by name,
    // which is how OpenNotice looks it up.
    if (!SanFirmMode() && !FExisting && !cbStation->Text().isEmpty())
        SetConfigString(clPrivate, QStringLiteral("LSLastSANStn"), cbStation->Text());
    StampLinks();
    FFinished = true;
    SetModalResult(mrOk);
}

// Copies supplier, notice number and livestock number to the job's mob rows. An error is shown but
// not passed on, so SaveClick still finishes with the notice posted.
void Tls_SANRecs::StampLinks()
{
    int supplier = -1;
    // The other party counts as a supplier for types 0 to 5, read from the field ConsigneeField
    // names. Types 6 and 7 hold a herd there, so they and the remaining types leave -1.
    if (FSANType == 1 || FSANType == 2 || FSANType == 4)
        supplier = LsRows::Integer(SAN.get(), "ConsigneeID", -1);
    else if (FSANType == 0 || FSANType == 3 || FSANType == 5)
        supplier = LsRows::Integer(SAN.get(), "ConsignedToID", -1);
    glsWizardData.SupplierID = supplier;
    const QString number = NationalLivestockNumber();
    // An empty number is written as null. A null has no type of its own, so the parameters below
    // state ftString.
    const Variant nln = number.isEmpty() ? Variant() : Variant(number);
    try {
        TDatabase* db = CurrentDatabase();
        if (!db->Connected())
            db->Open();
        // Both updates belong to one transaction. For type 1 with vendor 57 both run; for type 13
        // only the notice number and livestock number are written; for type 7 neither statement
        // runs.
        TTransactionScope transaction(db, StartWriteTransaction(db));
        if (LivestockIDValid(supplier))
            ExecuteSQL(QStringLiteral("UPDATE LS_MobStats SET SupplierID = :SupplierID, NationalLivestockNumber = :NLN WHERE JobNo = :JobNo"),
                       {{"SupplierID", supplier}, {"NLN", nln, ftString}, {"JobNo", FJobNo}});
        if (FSANType != 6 && FSANType != 7)
            ExecuteSQL(QStringLiteral("UPDATE LS_MobStats SET SANID = :SANID, NationalLivestockNumber = :NLN WHERE JobNo = :JobNo"),
                       {{"SANID", FSANID}, {"NLN", nln, ftString}, {"JobNo", FJobNo}});
        transaction.Commit();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ShowError(e, QStringLiteral("Update Mob stats - Supplier and SANID Information"));
    }
}

// Undoes everything done since the dialog opened, including rows already posted. The cancel
// button, EditSANRecord and the destructor can all arrive here, and only the first call does the
// work.
void Tls_SANRecs::CancelChanges()
{
    if (FFinished)
        return;
    // Set before the work, not after, so a failure part of the way through is not followed by a
    // second attempt from the destructor.
    FFinished = true;
    // Open edits are cancelled and the datasets closed before the tables are rewritten; closing
    // with an edit still open could post or disturb rows that are about to be restored.
    for (TDataSet* d : {static_cast<TDataSet*>(SAN.get()), static_cast<TDataSet*>(Transport.get()), static_cast<TDataSet*>(OC.get())})
        if (d->Active() && d->State() != dsBrowse)
            d->Cancel();
    Transport->Close();
    OC->Close();
    SAN->Close();
    glsWizardData.SANID = FReuseAtOpening;
    if (FExisting) {
        // The notice and every line of it as they were, all or nothing.
        TDatabase* db = CurrentDatabase();
        if (!db->Connected())
            db->Open();
        TTransactionScope transaction(db, StartWriteTransaction(db));
        const TSQLParams key{{"SANID", FSANID}};
        const QString where = QStringLiteral("(SANID = :SANID)");
        RestoreDatasetSnapshot(FSnapSAN, TTavAlias::TAV, QStringLiteral("QV_SAN"), where, key);
        RestoreDatasetSnapshot(FSnapTransport, TTavAlias::TAV, QStringLiteral("QV_Transport"), where, key);
        RestoreDatasetSnapshot(FSnapOC, TTavAlias::TAV, QStringLiteral("QV_SANOtherCharges"), where, key);
        RestoreDatasetSnapshot(FSnapDecl, TTavAlias::TAV, QStringLiteral("QV_ManagerDecl"), where, key);
        transaction.Commit();
    } else {
        // A new notice is removed by its job number, since its row has been in the database from
        // the moment the dialog opened.
        DeleteSANViaFieldRoutine(true, QStringLiteral("jobno"), FJobNo);
    }
}

// Runs the dialog and returns true when it ended with OK, which includes closing view mode. The
// livestock number is handed back only then; otherwise the caller's text is left unchanged.
bool EditSANRecord(int jobNo, int sanType, TDateTime date, QString& nationalLivestockNumber)
{
    Tls_SANRecs form(nullptr, jobNo, sanType, date);
    // The window can also be closed without either button. Cancelling explicitly in that case lets
    // an error reach the caller, whereas the destructor would only show it.
    const bool saved = form.ShowModal() == mrOk;
    if (saved)
        nationalLivestockNumber = form.NationalLivestockNumber();
    else
        form.CancelChanges();
    return saved;
}

// For callers that have no use for the livestock number; it is still written to the mob rows when
// the notice is saved.
bool EditSANForJob(int jobNo, int sanType, TDateTime date)
{
    QString number;
    return EditSANRecord(jobNo, sanType, date, number);
}
