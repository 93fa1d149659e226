#pragma once

#include "src/Platform/Report/Report.h"
#include "src/Platform/Vcl/Forms.h"

class TButton;
class TLabel;
class TMenuItem;
class TOpenDialog;
class TPanel;
class TPopupMenu;
class TProgressBar;
class TQRPreview;
class TSaveDialog;
class TSpeedButton;
class TStaticText;

namespace ChemDB {

// The chemical reports' previewer: the pages with page and zoom controls, a progress gauge while the
// pages are made, and printing after the printer set-up. Export, e-mail, favourites and opening a
// saved report are present but hidden. The chemical reports open it themselves; every other report
// of the program keeps the program's own previewer.
class TChemDBkxPreviewForm : public TForm {
public:
    TChemDBkxPreviewForm(TComponent* owner, const TQRPreviewRequest& request);
    ~TChemDBkxPreviewForm() override;
    QString ClassName() const override { return QStringLiteral("TChemDBkxPreviewForm"); }

    TPanel* ToolBar = nullptr;
    TSpeedButton* PrintSetupBtn = nullptr;
    TSpeedButton* PrintBtn = nullptr;
    TSpeedButton* ExportBtn = nullptr;
    TSpeedButton* FirstPage = nullptr;
    TSpeedButton* PrevPage = nullptr;
    TSpeedButton* NextPage = nullptr;
    TSpeedButton* LastPage = nullptr;
    TSpeedButton* ZoomToFit = nullptr;
    TSpeedButton* ZoomToWidth = nullptr;
    TSpeedButton* ZoomTo100 = nullptr;
    TSpeedButton* EmailBtn = nullptr;
    TSpeedButton* btnOpen = nullptr;
    TSpeedButton* btnAddToFavourites = nullptr;
    TStaticText* PageNo = nullptr;
    TButton* CloseBtn = nullptr;
    TButton* HelpBtn = nullptr;
    TQRPreview* kxPreview = nullptr;
    TPanel* StatusBar = nullptr;
    TProgressBar* Gauge = nullptr;
    TLabel* Status = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TSaveDialog* SaveDialog = nullptr;
    TOpenDialog* OpenDialog = nullptr;

    // The pages shown (none until the report is prepared).
    void SetPages(const TQRPreparedReport* pages);
    const TQRPreparedReport* Pages() const { return FRequest.Pages; }
    void SetCompositeReport(TQRCompositeReport* report) { FComposite = report; }
    TQRCompositeReport* CompositeReport() const { return FComposite; }
    // The gauge while the pages are made.
    void SetProgress(int percent);

    void UpdateInfo();
    void SetControlStatus();
    bool CheckIfADefaultPrinterExists();
    bool Ready() const { return FReady; }
    bool Printable() const { return FPrintable; }

    void PageClick(TObject* sender);
    void ZoomClick(TObject* sender);
    void PrintBtnClick();
    void btnOpenClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormKeyDown(Word& key, TShiftState shift);
    QString LayoutKey() const;
    TQRPreviewRequest FRequest;
    TQRCompositeReport* FComposite = nullptr;
    TQRPreparedReport FOpened;
    bool FFirstZoomDone = false;
    bool FReady = false;
    bool FPrintable = false;
};

// The previewer window open now (nullptr when none is).
extern TChemDBkxPreviewForm* ChemDBkxPreviewForm;
// Set after the report has been printed from the previewer; cleared when a previewer opens.
extern bool ReportPrinted;

// Prepares the report with the previewer showing its progress, then shows the pages modally;
// returns when the previewer closes.
void ShowChemDBPreview(TQuickRep& report);

} // namespace ChemDB
