#include "Reports/StdCompositeReport.h"

#include "Reports/StdListingForm.h"
#include "Shared/Shell/BusyCursor.h"
#include "src/Db/ConfigFiler.h"

#include <QScopeGuard>

T_StdCompositeReport::T_StdCompositeReport(TComponent* owner, const QString& name) : TForm(owner, name)
{
    SetCaption(QStringLiteral("_StdCompositeReport"));
    resize(274, 144);
    QRCompositeReport1.OnAddReports = [this](TQRCompositeReport*) { QRCompositeReport1AddReports(); };
    OnCreate = [this](TObject*) { FormCreate(); };
    OnDestroy = [this](TObject*) { FormDestroy(); };
    DoCreate();
}

T_StdCompositeReport::~T_StdCompositeReport()
{
    DoDestroy();
}

void T_StdCompositeReport::FormCreate()
{
    FReports = std::make_unique<QList<TQuickRep*>>();
    AllowExport = true;
}

void T_StdCompositeReport::FormDestroy()
{
    ClearReports();
}

void T_StdCompositeReport::QRCompositeReport1AddReports()
{
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    QRCompositeReport1.Reports.assign(FReports->begin(), FReports->end());
    const bool logos = GetConfigBoolean(clSystem, QStringLiteral("ReportLogo"), false);
    bool first = true;
    for (TQuickRep* report : QRCompositeReport1.Reports) {
        if (!report)
            continue;
        auto* listing = dynamic_cast<T_StdListingForm*>(report->Owner);
        const bool isFirst = first;
        first = false;
        if (!listing)
            continue;
        listing->AllowExport = AllowExport;
        if (logos && !isFirst) {
            // Only the document's first report prints the logo.
            if (TQRBand* title = report->FindBand(QStringLiteral("Title")))
                if (auto* logo = dynamic_cast<TQRImage*>(title->FindElement(QStringLiteral("QRReportLogo"))))
                    logo->Enabled = false;
            if (TQRBand* header = report->FindBand(QStringLiteral("PageHeaderBand")))
                if (auto* logo = dynamic_cast<TQRImage*>(header->FindElement(QStringLiteral("QRReportLogoPerPage"))))
                    logo->Enabled = false;
        }
        listing->LocaliseLabels(listing);
        // A listing counts its own pages for "of N"; inside the document N is the count of all
        // pages, which the composite hands every report before the printing pass.
        report->OnEndPage = nullptr;
        report->OnApplyPrinterSettings = [listing](TQuickRep* sender) {
            listing->PageCount = sender->PageCount();
            listing->QRApplyPrinterSettings();
        };
    }
}

void T_StdCompositeReport::ClearReports()
{
    if (!FReports)
        return;
    PushBusyCursor();
    const auto pop = qScopeGuard([] { PopBusyCursor(); });
    for (TQuickRep*& report : *FReports) {
        if (report)
            if (auto* listing = dynamic_cast<T_StdListingForm*>(report->Owner))
                delete listing;
        report = nullptr;
    }
    QRCompositeReport1.Reports.clear();
    FReports.reset();
}
