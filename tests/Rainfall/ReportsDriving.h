#pragma once

// Driving the rainfall reports' picker as a person does: a station and years picked by name from the
// drop-downs, dates typed over the date boxes, OK or Cancel pressed; and the texts of what was previewed.

#include "Rainfall/fmPickStnYear.h"
#include "src/Controls/DatePanel.h"
#include "src/Controls/Wwdate.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/StdCtrls.h"
#include "tests/Support/GridDriving.h"

#include <QTest>
#include <gtest/gtest.h>

namespace ReportsDriving {

inline void Choose(TComboBox* box, const QString& text)
{
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->Visible() && box->Enabled()) << box->Name().toStdString() << " cannot be used";
    const int index = box->Items().IndexOf(text);
    ASSERT_GE(index, 0) << text.toStdString() << " not in " << box->Items().Text().toStdString();
    GridDriving::Activate(box);
    box->UserSelect(index);
}

// The line of that text clicked with Ctrl held, as a person adds it to the lines chosen.
inline void ClickLine(TListBox* list, const QString& text)
{
    ASSERT_NE(list, nullptr);
    const int index = list->Items().IndexOf(text);
    ASSERT_GE(index, 0) << text.toStdString() << " not in " << list->Items().Text().toStdString();
    GridDriving::Activate(list);
    list->scrollTo(list->model()->index(index, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, list->ItemRect(index).center());
    ASSERT_TRUE(list->Selected(index)) << text.toStdString();
}

inline TRainPickStnYear& Picker(TForm& f)
{
    return dynamic_cast<TRainPickStnYear&>(f);
}

// The station picked and the two dates typed (as the short date format writes them).
inline void PickDates(TForm& f, const QString& station, const QString& from, const QString& to)
{
    TRainPickStnYear& p = Picker(f);
    Choose(p.strChosenGauge, station);
    GridDriving::TypeOver(p.DatePanel1->edFromDate, from);
    GridDriving::TypeOver(p.DatePanel1->edToDate, to);
}

inline QString DateText(int year, int month, int day)
{
    return DateToStr(EncodeDate(year, month, day));
}

inline void PressOK(TForm& f)
{
    GridDriving::Click(Picker(f).btOK);
}

inline void PressCancel(TForm& f)
{
    GridDriving::Click(Picker(f).btCancel);
}

// The lines of a previewed report's text, each trimmed, empty ones left out.
inline QStringList Lines(const QString& text)
{
    QStringList lines;
    for (const QString& l : text.split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty())
            lines << l.simplified();
    return lines;
}

} // namespace ReportsDriving
