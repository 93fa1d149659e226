#pragma once

// The elements the rainfall reports place on their bands: a label, a field and an expression at a left
// edge and a width, right-justified for figures.

#include "src/Platform/Report/Report.h"

namespace RainReportBands {

inline TQRLabel* Label(TQRBand* band, const QString& name, const QString& caption, double left, double width, bool right = false, double top = 2)
{
    TQRLabel* l = band->AddLabel(name, caption, left, top);
    l->AutoSize = false;
    l->Width = width;
    l->Alignment = right ? taRightJustify : taLeftJustify;
    return l;
}

inline TQRDBText* Field(TQRBand* band, const QString& name, const QString& field, double left, double width, const QString& mask = QString(), bool right = true)
{
    TQRDBText* d = band->AddDBText(name, field, left, 2);
    d->AutoSize = false;
    d->Width = width;
    d->Mask = mask;
    d->Alignment = right ? taRightJustify : taLeftJustify;
    return d;
}

// A group total: the expression added up over the group's records and started again after each print.
inline TQRExpr* GroupTotal(TQRBand* band, const QString& name, const QString& expression, double left, double width, const QString& mask)
{
    TQRExpr* e = band->AddExpr(name, expression, left, 2);
    e->AutoSize = false;
    e->Width = width;
    e->Mask = mask;
    e->Alignment = taRightJustify;
    e->ResetAfterPrint = true;
    return e;
}

} // namespace RainReportBands
