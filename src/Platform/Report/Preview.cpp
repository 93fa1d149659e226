/*
 * Shows one page of a prepared report in a scroll area, painted by a child widget that is resized
 * to the zoomed page. A new report, page or zoom setting, or a resize in one of the two fitted
 * modes, ends in ApplyZoom, which works out the zoom, sizes and repaints the child and calls
 * OnPageChanged. The child reads report, page and zoom back from its owner while painting, so the
 * report must stay alive as long as it is shown.
 */
#include "src/Platform/Report/Preview.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <cmath>

class TQRPreview::PageWidget : public QWidget {
public:
    explicit PageWidget(TQRPreview* owner)
        : FOwner(owner)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        const TQRPreparedReport* r = FOwner->FReport;
        // FPage counts from 1 and Page() from 0; without a valid page the widget stays plain
        // white.
        if (!r || FOwner->FPage < 1 || FOwner->FPage > r->PageCount())
            return;
        p.setRenderHint(QPainter::Antialiasing);
        // Report pixels are 1/96 inch; the zoom is of the real size on this screen.
        const double scale = FOwner->FZoom / 100.0 * logicalDpiX() / QRPixelsPerInch;
        // At 50 per cent on a 120 dpi screen the scale is 0.5 * 120 / 96 = 0.625.
        p.scale(scale, scale);
        PaintQRPage(p, r->Page(FOwner->FPage - 1));
    }

private:
    TQRPreview* FOwner;
};

TQRPreview::TQRPreview(QWidget* parent)
    : QScrollArea(parent)
    , FPageWidget(new PageWidget(this))
{
    setObjectName(QStringLiteral("kxPreview"));
    setBackgroundRole(QPalette::Dark);
    setAlignment(Qt::AlignCenter);
    setWidget(FPageWidget);
    setWidgetResizable(false);
    horizontalScrollBar()->setSingleStep(55);
    verticalScrollBar()->setSingleStep(35);
}

int TQRPreview::PageCount() const
{
    return FReport ? FReport->PageCount() : 0;
}

void TQRPreview::SetReport(const TQRPreparedReport* report)
{
    FReport = report;
    FPage = PageCount() > 0 ? 1 : 0;
    ApplyZoom();
}

void TQRPreview::SetPageNumber(int page)
{
    if (PageCount() == 0)
        return;
    page = std::clamp(page, 1, PageCount());
    if (page == FPage)
        return;
    FPage = page;
    ApplyZoom();
}

void TQRPreview::ZoomToFit()
{
    FMode = zmFit;
    ApplyZoom();
}

void TQRPreview::ZoomToWidth()
{
    FMode = zmWidth;
    ApplyZoom();
}

void TQRPreview::SetZoom(int percent)
{
    FMode = zmPercent;
    FZoom = std::clamp(percent, 5, 800);
    ApplyZoom();
}

void TQRPreview::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // A fixed percentage does not depend on the viewport, so only the fitted modes are worked out
    // again.
    if (FMode != zmPercent)
        ApplyZoom();
}

void TQRPreview::ApplyZoom()
{
    QSizeF page(MmToPixels(210), MmToPixels(297));
    if (FReport && FPage >= 1)
        page = FReport->Page(FPage - 1).Size;
    const double dpiScale = logicalDpiX() / QRPixelsPerInch;
    const QSize view = viewport()->size();
    // The smaller ratio wins: A4 (about 794 x 1123 pixels) in an 800 x 600 view at 96 dpi gives
    // min(0.995, 0.525), so 52 per cent.
    if (FMode == zmFit && page.width() > 0 && page.height() > 0)
        FZoom = std::max(5, int(std::floor(100 * std::min((view.width() - 10) / (page.width() * dpiScale),
                                                          (view.height() - 10) / (page.height() * dpiScale)))));
    else if (FMode == zmWidth && page.width() > 0)
        FZoom = std::max(5, int(std::floor(100 * (view.width() - 20) / (page.width() * dpiScale))));
    const double scale = FZoom / 100.0 * dpiScale;
    FPageWidget->resize(int(std::ceil(page.width() * scale)), int(std::ceil(page.height() * scale)));
    FPageWidget->update();
    if (OnPageChanged)
        OnPageChanged(this);
}
