#pragma once

#include "Shared/Shell/BaseForms.h"

#include <memory>

class TBitBtn;
class TButton;
class TDBGrid;
class TDataSource;
class TLabel;
class TListBox;
class TPageControl;
class TPanel;
class TTabSheet;
class TkxQuery;

// "Livestock Activities and Treatments...": the livestock activities with their treatment items and
// methods, and the supplementary feeds with the feeding methods. Changes need the livestock write
// right and the administrator's or the configuration administrator's write.
class TfrmJobsList : public T_KeyForm {
public:
    explicit TfrmJobsList(TComponent* owner);
    ~TfrmJobsList() override;
    QString ClassName() const override { return QStringLiteral("TfrmJobsList"); }

    TPageControl* pcJobs = nullptr;
    TTabSheet* tsVT = nullptr;
    TTabSheet* tsSF = nullptr;
    TLabel* lblViewOnly = nullptr;
    // Livestock treatments.
    TListBox* mol = nullptr;
    TPanel* pnlAct = nullptr;
    TPanel* pnlVT = nullptr;
    TDBGrid* grdProducts = nullptr;
    TDBGrid* grdMethods = nullptr;
    TButton* btnAddVT = nullptr;
    TButton* btnEditVT = nullptr;
    TButton* btnDelVT = nullptr;
    TButton* btnMethodsList = nullptr;
    TButton* btnProducts = nullptr;
    TButton* btnProductsEdit = nullptr;
    TButton* btnRemVTCon = nullptr;
    TButton* btnMethods = nullptr;
    TButton* btnRemVTMeth = nullptr;
    TButton* btnBrowseVT = nullptr;
    // Supplementary feeding.
    TListBox* molSF = nullptr;
    TPanel* pnlActSF = nullptr;
    TPanel* pnlSF = nullptr;
    TLabel* lbFeedDetails = nullptr;
    TDBGrid* grdMethodsSF = nullptr;
    TButton* btnAddSF = nullptr;
    TButton* btnEditSF = nullptr;
    TButton* btnDelSF = nullptr;
    TButton* btnMethodsSF = nullptr;
    TButton* btnRemSFMeth = nullptr;
    TBitBtn* btnNotesSF = nullptr;
    TButton* btnBrowseSF = nullptr;
    TButton* btnClose = nullptr;

    bool CanChange = false;
    bool Changed = false;
    int FeedingID = 0;
    // The activity and feed shown (0 when none).
    int CurrentActivity() const;
    int CurrentFeed() const;
    void FillActivities(int select);
    void FillFeeds(int select);
    void SelectActivity();
    void SelectFeed();
    // "&Notes": the current feed's notes in the notes editor (read-only when the form may not change).
    void EditFeedNotes();
    // "&Browse...": the veterinary treatment or supplementary feed consumables in the browser.
    void BrowseConsumables(bool feeds);

private:
    void EnableControls();
    void FormClose();
    std::unique_ptr<TkxQuery> FProducts, FMethods, FMethodsSF;
};

void ShowLivestockActivitiesList();
