/*
 * Places fixed-width texts on report bands and runs a listing's preview. Label, Field and Expr
 * differ in the element they add and all pass it through Fixed, while PreviewListing takes a form
 * whose SQL is already set and leaves its query closed.
 */
#include "Livestock/Reports/LSReportBands.h"

#include "Reports/StdListingForm.h"
#include "Shared/Shell/BusyCursor.h"
#include "src/Db/kxDBTables.h"

#include <QScopeGuard>
#include <algorithm>

namespace LSReportBands {

namespace {

template <class T>
T* Fixed(T* element, double width, bool right)
{
    // An element that sizes itself to its text would not keep the width that right alignment
    // needs.
    element->AutoSize = false;
    element->Width = width;
    element->Alignment = right ? taRightJustify : taLeftJustify;
    return element;
}

} // namespace

TQRLabel* Label(TQRBand* band, const QString& name, const QString& caption, double left, double width, bool right, double top)
{
    return Fixed(band->AddLabel(name, caption, left, top), width, right);
}

TQRDBText* Field(TQRBand* band, const QString& name, const QString& field, double left, double width, bool right, const QString& mask, double top)
{
    TQRDBText* t = Fixed(band->AddDBText(name, field, left, top), width, right);
    t->Mask = mask;
    return t;
}

TQRExpr* Expr(TQRBand* band, const QString& name, const QString& expression, double left, double width, bool right, const QString& mask, double top)
{
    TQRExpr* e = Fixed(band->AddExpr(name, expression, left, top), width, right);
    e->Mask = mask;
    return e;
}

void PreviewListing(T_StdListingForm& form, const QString& title, const TFilterRecordEvent& filter)
{
    form.QRTitle->SetCaption(title);
    form.QR.ReportTitle = title;
    form.Qry->SetOnFilterRecord(filter);
    // With an empty filter the query is left unfiltered.
    form.Qry->SetFiltered(bool(filter));
    PushBusyCursor();
    // In place before Open, so a failing query or preview still closes the query and resets the
    // cursor.
    const auto done = qScopeGuard([&form] {
        ResetBusyCursor();
        form.Qry->Close();
    });
    form.Qry->Open();
    form.QR.Preview();
}

void ClearFooterLines(TQuickRep& report)
{
    TQRBand* footer = report.FindBand(QStringLiteral("PageFooter"));
    if (!footer)
        return;
    // With the time at top 10 and height 17, the lines move to 27 and the footer becomes at least
    // 44 high.
    double top = 19;
    if (TQRPrintable* time = footer->FindElement(QStringLiteral("QRSysData1")))
        top = std::max(top, time->Top + time->Height);
    for (const char* name : {"MCTradingName", "Advert"})
        if (TQRPrintable* line = footer->FindElement(QLatin1String(name)))
            line->Top = top;
    footer->Height = std::max(footer->Height, top + 17);
}

} // namespace LSReportBands
