#pragma once

// Driving the image digitiser as a person does, for its own tests and the road through the host.

#include "src/Map/Images/MapPhoto.h"
#include "src/Map/View/MapView.h"
#include "src/Platform/Vcl/ModalScript.h"
#include "tests/Map/Dialogs/DialogDriving.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace DigitiserDriving {

// A place on the picture: its column and its row counted up from the bottom.
struct TPlace {
    int X;
    int Up;
};

// The coordinate dialog a click opens, answered on its grid page with the MGA position of the pixel
// it shows: one metre a pixel across and k metres a pixel up from E 500 000, N 6 100 000 of zone 55
// at the bottom-left corner of a picture 200 rows high.
inline void AnswerCoords(TModalScript& script, double k)
{
    script.ExpectForm(QStringLiteral("TMapGetCoordsForm")).Do([k](TForm& f) {
        auto* grid = f.findChild<QWidget*>(QStringLiteral("tsGrid"));
        EXPECT_TRUE(grid && grid->isVisible()) << "the grid page is shown";
        const int px = f.findChild<QLineEdit*>(QStringLiteral("edPixelX"))->text().toInt();
        const int row = f.findChild<QLineEdit*>(QStringLiteral("edPixelY"))->text().toInt();
        Type(f, "edEasting", QString::number(500000 + px, 'f', 3));
        Type(f, "edNorthing", QString::number(6100000 + (199 - row) * k, 'f', 3));
        Type(f, "edZone", QStringLiteral("55"));
        Press(f, "btOK");
    });
}

// The digitiser as a person meets it: maximised by the window system over the screen's work area
// before anything is clicked.
inline void Opened(TForm& form)
{
    const QRect area = form.screen()->availableGeometry();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.frameGeometry() == area; }, 2000))
        << "the window's frame " << form.frameGeometry().width() << "x" << form.frameGeometry().height() << " on a work area of "
        << area.width() << "x" << area.height();
}

// The middle of a row's description in the known-image list, where a person clicks it.
inline QPoint DescriptionCell(TMapPhotoForm& form, int row)
{
    return form.lvImages->visualRect(form.lvImages->model()->index(row, 0)).center();
}

// A click on the picture's pixel in the digitiser's view.
inline void ClickPixel(TMapPhotoForm& form, const TPlace& p)
{
    QPoint at;
    form.View->MapLPtoDP(p.X, p.Up, at);
    QTest::mouseClick(form.View->PaintBox, Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
}

} // namespace DigitiserDriving
