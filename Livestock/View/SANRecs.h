#pragma once

#include "Shared/Shell/BaseForms.h"
#include "Shared/db/dbUtilCopy.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Variant.h"

#include <QString>
#include <memory>

class TButton;
class TDBCheckBox;
class TDBEdit;
class TDBMemo;
class TDataSource;
class TEdit;
class TLabel;
class TPageControl;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TTabSheet;
class TkxQuery;
class TwwDBComboBox;
class TwwDBGrid;

// The stock advice notice of one livestock job: its general details, transport lines and other
// charges. The first opening for a job makes the notice; Cancel puts the notice and its lines back as
// they were (or removes the notice it made); saving stamps the notice and the consignee on the job's
// mob statistics.
class Tls_SANRecs : public T_KeyForm {
public:
    Tls_SANRecs(TComponent* owner, int jobNo, int sanType, TDateTime date);
    ~Tls_SANRecs() override;
    QString ClassName() const override { return QStringLiteral("Tls_SANRecs"); }

    TPanel* paTitle = nullptr;
    TLabel* lblCancelled = nullptr;
    TPanel* paNumber = nullptr;
    TLabel* lblViewOnly = nullptr;
    TButton* btSave = nullptr;
    TButton* btCancel = nullptr;
    TButton* btUpdateLists = nullptr;
    TButton* btReuse = nullptr;
    TPopupMenu* pmUpdateLists = nullptr;
    TMenuItem* miServices = nullptr;
    TMenuItem* miContacts = nullptr;
    TMenuItem* miCategories = nullptr;
    TMenuItem* miAgistmentList = nullptr;
    TMenuItem* miNewAgistment = nullptr;
    TPageControl* pcPages = nullptr;
    TwwDBComboBox* cbStation = nullptr;
    TLabel* lblConsignee = nullptr;
    TwwDBComboBox* cbConsignee = nullptr;
    TwwDBComboBox* cbAgent = nullptr;
    TDBEdit* edTime = nullptr;
    TDBEdit* edWaybill = nullptr;
    TDBEdit* edVendorDec = nullptr;
    TLabel* lblOtherSMA = nullptr;
    TDBEdit* edOtherSMA = nullptr;
    TDBEdit* edTotalDOA = nullptr;
    TDBCheckBox* cbTravelledWell = nullptr;
    TEdit* edNLN = nullptr;
    TDBMemo* memNotes = nullptr;
    TDBEdit* edBrands = nullptr;
    TDBEdit* edOtherBrands = nullptr;
    TDBEdit* edStrangers = nullptr;
    TwwDBGrid* grdTransport = nullptr;
    TwwDBGrid* grdCharges = nullptr;
    // The grids' drop-down lists.
    TwwDBComboBox* cbMode = nullptr;
    TwwDBComboBox* cbCarrier = nullptr;
    TwwDBComboBox* cbYard = nullptr;
    TwwDBComboBox* cbCombination = nullptr;
    TwwDBComboBox* cbChargeType = nullptr;
    TwwDBComboBox* cbChargeSupplier = nullptr;

    std::unique_ptr<TkxQuery> SAN;
    std::unique_ptr<TkxQuery> Transport;
    std::unique_ptr<TkxQuery> OC;

    int SANID() const { return FSANID; }
    bool ExistingNotice() const { return FExisting; }
    bool ViewOnly() const { return FViewOnly; }
    // The national livestock number typed (trimmed), after a save.
    QString NationalLivestockNumber() const;

    void SaveClick();
    // Puts everything back as it was when the form opened (the form then closes with Cancel).
    void CancelChanges();
    // The pastoral firm: offers the cancelled notices whose number this one may take, and shows the
    // copy of the one chosen.
    void ReuseClick();
    // Fills the lists again after their maintenance, and refreshes the lines.
    void RefreshLists();
    // The "Update Lists" commands.
    void NewAgistmentDestination();

private:
    void BuildControls();
    void FillLists();
    // The grids' columns with their drop-downs, once the lines are open.
    void SetGridColumns();
    void OpenNotice();
    void CheckNoticeRow();
    void StampLinks();
    void NewTransportRow();
    void NewChargeRow();
    void ShowNumber();
    void PostPending();
    // The herd (category) of the mobs of an agistment return or away; -1 when none is known.
    int GetCurrentHerdID();
    // Agistment returns and away: the consignee combo follows the job, and in the pastoral-firm mode
    // holds the herd of its mobs (reselect: again after a re-used notice, emptied when not listed).
    void ApplyHerdRule(bool reselect);

    int FJobNo;
    int FSANType;
    TDateTime FDate;
    int FSANID = 0;
    bool FExisting = false;
    bool FLoading = true;
    bool FViewOnly = false;
    bool FFinished = false;
    int FReuseAtOpening = -1;
    // The last transport line posted, which a new line starts from.
    Variant FLastMode, FLastDecks, FLastCarrier, FLastFrom, FLastTo;
    TDatasetSnapshot FSnapSAN, FSnapTransport, FSnapOC, FSnapDecl;
    TDataSource* dsSAN = nullptr;
    TDataSource* dsTransport = nullptr;
    TDataSource* dsOC = nullptr;
};

// The display name of a notice type.
QString SANTypeName(int sanType);
// Opens the notice of the job (making it on the first opening); true when the user saved. A job number
// that is not a valid ID takes a new one, which becomes the wizard's job.
bool EditSANForJob(int jobNo, int sanType, TDateTime date);
// The same, handing back the national livestock number typed in the form.
bool EditSANRecord(int jobNo, int sanType, TDateTime date, QString& nationalLivestockNumber);
