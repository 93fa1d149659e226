/*
 * Previews a report in a modal window with paging, zooming and printing. ShowChemDBPreview creates
 * the window before the report is prepared, so the report's callbacks can feed the gauge and page
 * labels, then hands over the finished pages and shows it. SetControlStatus derives FReady and
 * FPrintable from the current pages, and FPrintable gates printing, paging keys and the wheel. The
 * window holds a pointer to the pages, not a copy, so their owner must outlive its use of them.
 */
#include "ChemDB/ChemDBPreview.h"

#include "ChemDB/ChemDBMessage.h"
#include "ChemDB/ChemDBRoutines.h"
#include "Reports/kxPreviewForm.h"
#include "Shared/Common/ChemDBGlobal.h"
#include "src/Db/ConfigFiler.h"
#include "src/Platform/Report/Export.h"
#include "src/Platform/Report/Preview.h"
#include "src/Platform/Vcl/Buttons.h"
#include "src/Platform/Vcl/ComCtrls.h"
#include "src/Platform/Vcl/Dialogs.h"
#include "src/Platform/Vcl/ExtCtrls.h"
#include "src/Platform/Vcl/Layout.h"
#include "src/Platform/Vcl/Menus.h"
#include "src/Platform/Vcl/StdCtrls.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

namespace ChemDB {

// Points to the preview constructed last, and goes back to null when that one is destroyed.
TChemDBkxPreviewForm* ChemDBkxPreviewForm = nullptr;
// Outlives the window, so a caller can read it after ShowChemDBPreview returns; creating the next
// preview resets it.
bool ReportPrinted = false;

namespace {

const int PreviewHelpContext = 12001;
const QString NoDefaultPrinter =
    QStringLiteral("You do not have a default printer defined...\n\nPlease select or install a default printer before continuing.");

} // namespace

TChemDBkxPreviewForm::TChemDBkxPreviewForm(TComponent* owner, const TQRPreviewRequest& request)
    : TForm(owner, QStringLiteral("ChemDBkxPreviewForm"))
    , FRequest(request)
{
    SetCaption(QStringLiteral("Report Previewer"));
    SetHelpContext(PreviewHelpContext);
    SetKeyPreview(true);
    SetPosition(poOwnerFormCenter);
    // Changing a copy of the current constraints and writing it back leaves its other limits as
    // they were.
    TSizeConstraints constraints = Constraints();
    constraints.MinWidth = 630;
    constraints.MinHeight = 480;
    SetConstraints(constraints);
    SetBounds(0, 0, 900, 650);

    ToolBar = new TPanel(this, QStringLiteral("ToolBar"));
    ToolBar->SetAlign(alTop);
    ToolBar->SetHeight(32);
    ToolBar->SetBevelOuter(bvNone);
    int left = 4;
    // Places each button at the running left edge and moves that edge on by width plus gap: a 28
    // pixel button at 4 with the default gap puts the next at 34. The tag is what ZoomClick and
    // PageClick later read, so it is a command number and not a position.
    auto button = [this, &left](const char* name, const char* caption, const char* hint, int tag, int gap = 2) {
        auto* b = new TSpeedButton(ToolBar, QLatin1String(name), QLatin1String(caption));
        b->SetHint(QLatin1String(hint));
        b->SetShowHint(true);
        b->SetTag(tag);
        b->SetBounds(left, 3, std::max(28, CaptionWidthNeeded(b)), 26);
        left += b->Width() + gap;
        return b;
    };
    PrintSetupBtn = button("PrintSetupBtn", "Setup", "Alter printer settings...", 0, 0);
    PrintSetupBtn->SetVisible(false);
    // Setup is hidden, so the edge goes back to the start and Print takes its place.
    left = 4;
    PrintBtn = button("PrintBtn", "Print", "Print Report...", 0);
    ExportBtn = button("ExportBtn", "Export", "Export Report to File...", 0, 8);
    FirstPage = button("FirstPage", "|<", "First Page", 0);
    PrevPage = button("PrevPage", "<", "Previous Page", 1);
    PageNo = new TStaticText(ToolBar, QStringLiteral("PageNo"));
    PageNo->SetBounds(left, 7, 88, 18);
    // 88 pixels for the page label plus a gap of 4.
    left += 92;
    NextPage = button("NextPage", ">", "Next Page", 2);
    LastPage = button("LastPage", ">|", "Last Page", 3, 8);
    // These tags belong to a separate series from those of the page buttons; tag 1 means fit here
    // and previous page there, which works because each group has its own handler.
    ZoomToFit = button("ZoomToFit", "Fit", "Zoom to Fit", 1);
    ZoomToWidth = button("ZoomToWidth", "Width", "Zoom to Width", 2);
    ZoomTo100 = button("ZoomTo100", "100%", "Zoom 100%", 3, 8);
    EmailBtn = button("EmailBtn", "Email", "Email Report...", 0);
    btnOpen = button("btnOpen", "Open", "", 0);
    btnAddToFavourites = button("btnAddToFavourites", "Fav", "Add to Favourites...", 0);
    CloseBtn = new TButton(ToolBar, QStringLiteral("CloseBtn"), QStringLiteral("&Close"));
    CloseBtn->SetCancel(true);
    CloseBtn->SetBounds(720, 4, 75, 24);
    CloseBtn->SetAnchors(akTop | akRight);
    HelpBtn = new TButton(ToolBar, QStringLiteral("HelpBtn"), QStringLiteral("&Help"));
    HelpBtn->SetBounds(800, 4, 75, 24);
    HelpBtn->SetAnchors(akTop | akRight);

    StatusBar = new TPanel(this, QStringLiteral("StatusBar"));
    StatusBar->SetAlign(alBottom);
    StatusBar->SetHeight(20);
    Gauge = new TProgressBar(StatusBar, QStringLiteral("Gauge"));
    Gauge->SetBounds(2, 2, 200, 16);
    Gauge->SetVisible(false);
    Status = new TLabel(StatusBar, QStringLiteral("Status"));
    Status->SetBounds(400, 2, 480, 16);
    Status->SetAnchors(akLeft | akTop | akRight);
    Status->SetAlignment(taRightJustify);

    auto* previewPanel = new TPanel(this, QStringLiteral("pnlPreview"));
    previewPanel->SetAlign(alClient);
    previewPanel->SetBevelOuter(bvNone);
    auto* layout = new QVBoxLayout(previewPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    kxPreview = new TQRPreview(previewPanel);
    kxPreview->setObjectName(QStringLiteral("kxPreview"));
    kxPreview->setFrameShape(QFrame::NoFrame);
    kxPreview->setBackgroundRole(QPalette::Dark);
    layout->addWidget(kxPreview);
    // Wheel events arrive at the viewport of a scroll area, so the filter has to sit there and not
    // on kxPreview itself.
    kxPreview->viewport()->installEventFilter(this);
    kxPreview->OnPageChanged = [this](TQRPreview*) { UpdateInfo(); };

    PopupMenu1 = new TPopupMenu(this, QStringLiteral("PopupMenu1"));
    // The action is copied into the handler, so it stays valid after the constructor ends. An
    // empty action leaves the item without a handler.
    auto item = [this](const char* name, const char* caption, TShortCut key, std::function<void()> action) {
        auto* m = new TMenuItem(this, QLatin1String(name), QLatin1String(caption));
        m->SetShortCut(key);
        if (action)
            m->OnClick = [action](TObject*) { action(); };
        PopupMenu1->Items()->Add(m);
        return m;
    };
    TMenuItem* setup = item("Printersettings1", "Printer settings...", ShortCut('S', ssCtrl), {});
    setup->SetVisible(false);
    setup->SetEnabled(false);
    item("Print1", "Print ", ShortCut('P', ssCtrl), [this] { PrintBtnClick(); });
    item("Exportreport1", "Export report...", ShortCut('E', ssCtrl), {});
    // The menu passes the matching toolbar button as sender, so PageClick finds the same tag as
    // for a click: Next page hands over NextPage with tag 2.
    item("Firstpage1", "First page", ShortCut(VK_F5, 0), [this] { PageClick(FirstPage); });
    item("Previouspage1", "Previous page", ShortCut(VK_F6, 0), [this] { PageClick(PrevPage); });
    item("Nextpage1", "Next page", ShortCut(VK_F7, 0), [this] { PageClick(NextPage); });
    item("Lastpage1", "Last page", ShortCut(VK_F8, 0), [this] { PageClick(LastPage); });
    ToolBar->SetPopupMenu(PopupMenu1);

    SaveDialog = new TSaveDialog(this, QStringLiteral("SaveDialog"));
    SaveDialog->SetDefaultExt(QStringLiteral("PDF"));
    SaveDialog->SetFilter(QStringLiteral("Adobe PDF|*.PDF|Comma Separated (CSV)|*.CSV|Excel (XLS)|*.XLS|Text (TXT)|*.TXT|Windows Meta File (WMF)|*.WMF|"
                                         "HTML File|*.HTM|Quick Reports (QRP)|*.QRP|Rich Text (RTF)|*.RTF|JPeg Image File (JPG)|*.JPG"));
    OpenDialog = new TOpenDialog(this, QStringLiteral("OpenDialog"));
    OpenDialog->SetTitle(QStringLiteral("Import Quick Report"));
    OpenDialog->SetFilter(QStringLiteral("Quick Report File (QRP)|*.QRP"));

    for (TSpeedButton* b : {ZoomToFit, ZoomToWidth, ZoomTo100})
        b->OnClick = [this](TObject* s) { ZoomClick(s); };
    for (TSpeedButton* b : {FirstPage, PrevPage, NextPage, LastPage})
        b->OnClick = [this](TObject* s) { PageClick(s); };
    PrintBtn->OnClick = [this](TObject*) { PrintBtnClick(); };
    btnOpen->OnClick = [this](TObject*) { btnOpenClick(); };
    CloseBtn->OnClick = [this](TObject*) { Close(); };
    HelpBtn->OnClick = [this](TObject*) { Application->HelpContext(HelpContext()); };
    OnKeyDown = [this](TObject*, Word& key, TShiftState shift) { FormKeyDown(key, shift); };
    OnShow = [this](TObject*) { SetControlStatus(); };
    OnClose = [this](TObject*, TCloseAction&) {
        ForceDefaultCursor();
        try {
            // Detaches the view from the pages while they still exist, since they belong to the
            // report or to FOpened.
            kxPreview->SetReport(nullptr);
            Application->ProcessMessages();
        } catch (...) {
            // Closing the preview never keeps the window open.
        }
    };
    OnDestroy = [this](TObject*) {
        // queryKeyboardModifiers asks for the keys held at this moment, where keyboardModifiers
        // would give the state of the last event received.
        const bool shift = QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
        SetFormLayout(clUser, LayoutKey(), this, shift);
    };
    // The handlers are assigned before DoCreate, and FormCreate uses the buttons and kxPreview, so
    // their construction must stay above this point.
    OnCreate = [this](TObject*) { FormCreate(); };
    DoCreate();
    ChemDBkxPreviewForm = this;
}

TChemDBkxPreviewForm::~TChemDBkxPreviewForm()
{
    // Runs while the members of this class still exist, because the OnDestroy handler calls
    // LayoutKey and saves the form. The base destructor would be too late for that.
    DoDestroy();
    // A newer preview may have taken over the pointer, and its entry must stay.
    if (ChemDBkxPreviewForm == this)
        ChemDBkxPreviewForm = nullptr;
}

// FormCreate reads and OnDestroy writes under this one key, for example
// "Form.ChemDBkxPreviewForm.FormLayout". Another form name makes a stored layout unreachable.
QString TChemDBkxPreviewForm::LayoutKey() const
{
    return QStringLiteral("Form.") + Name() + QStringLiteral(".FormLayout");
}

void TChemDBkxPreviewForm::FormCreate()
{
    ForceDefaultCursor();
    FComposite = nullptr;
    FFirstZoomDone = false;
    ReportPrinted = false;
    // Nothing stored under the key means no layout to restore, so the window opens maximized.
    if (GetConfigString(clUser, LayoutKey(), QString()).isEmpty())
        SetWindowState(wsMaximized);
    else
        GetFormLayout(clUser, LayoutKey(), this);
    for (TSpeedButton* b : {btnAddToFavourites, EmailBtn, ExportBtn, btnOpen})
        b->SetVisible(false);
    kxPreview->SetReport(FRequest.Pages);
}

// The pointer is stored first because the two refreshing calls at the end work from Pages(). The
// pages must live until the window closes or another set replaces them.
void TChemDBkxPreviewForm::SetPages(const TQRPreparedReport* pages)
{
    FRequest.Pages = pages;
    kxPreview->SetReport(pages);
    UpdateInfo();
    SetControlStatus();
}

// The gauge position must be set before SetControlStatus, which decides from it whether the gauge
// shows.
void TChemDBkxPreviewForm::SetProgress(int percent)
{
    Gauge->SetPosition(percent);
    SetControlStatus();
}

void TChemDBkxPreviewForm::UpdateInfo()
{
    // Before preparation has finished there are no pages yet, and the labels then read "of 0".
    const int count = Pages() ? Pages()->PageCount() : 0;
    const int page = kxPreview->PageNumber();
    Status->SetCaption(QStringLiteral("Page %1 of %2  ").arg(page).arg(count));
    PageNo->SetCaption(QStringLiteral("%1 of %2").arg(page).arg(count));
}

// Can be called repeatedly: during preparation, after new pages and when the window shows. A
// report with zero pages counts as ready but not as printable.
void TChemDBkxPreviewForm::SetControlStatus()
{
    FReady = Pages() != nullptr;
    FPrintable = FReady && Pages()->PageCount() > 0;
    for (TSpeedButton* b : {PrintBtn, btnAddToFavourites, ExportBtn, EmailBtn})
        b->SetEnabled(FPrintable);
    // Shown from 1 to 99 percent, hidden at 0 and 100. This is decided before the reset below,
    // which puts the position back to 0 once pages exist.
    Gauge->SetVisible(Gauge->Position() > 0 && Gauge->Position() < 100);
    // Done once per window, so later calls don't undo a zoom the user has chosen. FPrintable
    // guarantees that page 0 exists. A landscape page of 297 by 210 is fitted whole, an upright
    // one of 210 by 297 to the width.
    if (FPrintable && !FFirstZoomDone) {
        const QSizeF size = Pages()->Page(0).Size;
        if (size.width() > size.height())
            kxPreview->ZoomToFit();
        else
            kxPreview->ZoomToWidth();
        FFirstZoomDone = true;
    }
    if (FReady) {
        Gauge->SetPosition(0);
        // A step is a tenth of the scroll range at the time of this call: 1200 gives 120, while a
        // range of 5 would give 0 and is raised to 1 so that scrolling still moves.
        for (QScrollBar* bar : {kxPreview->horizontalScrollBar(), kxPreview->verticalScrollBar()})
            bar->setSingleStep(std::max(1, (bar->maximum() - bar->minimum()) / 10));
    }
    if (!FPrintable) {
        kxPreview->setCursor(Qt::WaitCursor);
    } else {
        ForceDefaultCursor();
        kxPreview->setCursor(Qt::ArrowCursor);
    }
    DoActiveFormUpdate(true);
}

// The sender must be a TComponent whose tag names the zoom; the cast result is used without a
// test.
void TChemDBkxPreviewForm::ZoomClick(TObject* sender)
{
    ZoomPreviewByTag(kxPreview, dynamic_cast<TComponent*>(sender)->Tag());
}

void TChemDBkxPreviewForm::PageClick(TObject* sender)
{
    MovePreviewPageByTag(kxPreview, dynamic_cast<TComponent*>(sender)->Tag());
    UpdateInfo();
}

// Does nothing until there are pages. The labels are refreshed when the helper reports that it
// used the key.
void TChemDBkxPreviewForm::FormKeyDown(Word& key, TShiftState shift)
{
    if (FPrintable && MovePreviewPageByKey(kxPreview, key, shift))
        UpdateInfo();
}

// Moves one step per wheel event, whatever the size of the turn, sideways with Ctrl. Turning
// towards the user gives a negative delta and scrolls forward: from 1150 with step 120 and maximum
// 1200 the sum 1270 is clamped to 1200.
bool TChemDBkxPreviewForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == kxPreview->viewport() && event->type() == QEvent::Wheel) {
        if (FPrintable) {
            auto* wheel = static_cast<QWheelEvent*>(event);
            QScrollBar* bar = (wheel->modifiers() & Qt::ControlModifier) ? kxPreview->horizontalScrollBar() : kxPreview->verticalScrollBar();
            const int step = wheel->angleDelta().y() < 0 ? bar->singleStep() : -bar->singleStep();
            bar->setValue(std::clamp(bar->value() + step, 0, bar->maximum()));
        }
        // Swallowed even when there are no pages, otherwise the scroll area would handle the same
        // event as well.
        return true;
    }
    return TForm::eventFilter(watched, event);
}

// Shows the message itself, both for an empty printer name and for a failing query, so the caller
// just stops on false.
bool TChemDBkxPreviewForm::CheckIfADefaultPrinterExists()
{
    try {
        if (QRDefaultPrinterName().isEmpty()) {
            ShowChemDBMessageBox(Application->Title(), rsChemDB_Error, NoDefaultPrinter, pminfo, pmCenter);
            return false;
        }
    } catch (const std::exception& e) {
        ForceDefaultCursor();
        ShowChemDBMessageBox(Application->Title(), rsChemDB_Error, QString::fromUtf8(e.what()) + QStringLiteral("\n\n") + NoDefaultPrinter, pmError,
                             pmCenter);
        return false;
    }
    return true;
}

void TChemDBkxPreviewForm::PrintBtnClick()
{
    // Tested here although the Print button is disabled without pages, because the Ctrl+P menu
    // item also leads here and SetControlStatus doesn't disable it.
    if (!FPrintable || !CheckIfADefaultPrinterExists())
        return;
    try {
        // The print dialog is the printer set-up: a cancelled one prints nothing.
        if (PrintQRReportWithDialog(*Pages(), this) && (!FRequest.Report || FRequest.Report->Tag == 0)) {
            ReportPrinted = true;
            if (FRequest.Report && FRequest.Report->AfterPrint)
                FRequest.Report->AfterPrint(FRequest.Report);
        }
    } catch (const std::exception& e) {
        ForceDefaultCursor();
        ShowChemDBMessageBox(QStringLiteral("Report Preview"), QStringLiteral("Problem"),
                             QStringLiteral("Error : Unable to print report...\n\n") + QString::fromUtf8(e.what()), pmError, pmCenter);
    }
}

void TChemDBkxPreviewForm::btnOpenClick()
{
    if (!OpenDialog->Execute() || !QFileInfo::exists(OpenDialog->FileName()))
        return;
    // Loading into a local first keeps the pages on view untouched when the file can't be read and
    // LoadFromFile throws.
    TQRPreparedReport loaded;
    loaded.LoadFromFile(OpenDialog->FileName());
    // Kept in a member because SetPages stores the address; the local ends with this method.
    FOpened = std::move(loaded);
    SetPages(&FOpened);
    if (FOpened.PageCount() > 0)
        kxPreview->FirstPage();
    ReportPrinted = false;
    UpdateInfo();
}

// The report must live until this returns, as the window shows the pages Prepare hands out by
// reference. Returns after the user closes the window.
void ShowChemDBPreview(TQuickRep& report)
{
    TChemDBkxPreviewForm previewer(nullptr, TQRPreviewRequest{&report, nullptr, nullptr});
    previewer.SetCompositeReport(nullptr);
    const auto oldProgress = report.OnProgress;
    // Both callbacks refer to the local previewer, so they are taken off the report again after
    // Prepare. OnProgress gets its earlier handler back, OnPageAvailable is left empty.
    report.OnProgress = [&previewer](TQuickRep*, int percent) { previewer.SetProgress(percent); };
    report.OnPageAvailable = [&previewer](TQuickRep*, int) {
        previewer.UpdateInfo();
        previewer.SetControlStatus();
    };
    if (report.OnPreview)
        report.OnPreview(&report);
    const TQRPreparedReport& pages = report.Prepare();
    report.OnProgress = oldProgress;
    report.OnPageAvailable = nullptr;
    // An optional hook that sees the finished pages before the user does.
    if (QRPagesCheck)
        QRPagesCheck(pages);
    previewer.SetPages(&pages);
    previewer.ShowModal();
}

} // namespace ChemDB
