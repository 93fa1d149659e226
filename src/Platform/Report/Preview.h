#pragma once

#include "src/Platform/Report/Prepared.h"

#include <QScrollArea>
#include <functional>

// The preview of a prepared report: one page at a time, zoomed to fit, to the page width or to a
// percentage, with paging. The previewer window puts its buttons, keys and status around it.
class TQRPreview : public QScrollArea {
public:
    explicit TQRPreview(QWidget* parent = nullptr);

    // The pages shown (not owned; nullptr shows nothing).
    void SetReport(const TQRPreparedReport* report);
    const TQRPreparedReport* Report() const { return FReport; }
    int PageCount() const;
    int PageNumber() const { return FPage; } // 1-based, 0 without pages
    void SetPageNumber(int page);
    void FirstPage() { SetPageNumber(1); }
    void PriorPage() { SetPageNumber(FPage - 1); }
    void NextPage() { SetPageNumber(FPage + 1); }
    void LastPage() { SetPageNumber(PageCount()); }

    enum TZoomMode { zmPercent, zmFit, zmWidth };
    void ZoomToFit();
    void ZoomToWidth();
    void SetZoom(int percent);
    int Zoom() const { return FZoom; } // per cent of the page's real size
    TZoomMode ZoomMode() const { return FMode; }

    // Called when the page or the zoom changes.
    std::function<void(TQRPreview* sender)> OnPageChanged;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class PageWidget;
    void ApplyZoom();
    const TQRPreparedReport* FReport = nullptr;
    PageWidget* FPageWidget;
    int FPage = 0;
    int FZoom = 100;
    TZoomMode FMode = zmFit;
};
