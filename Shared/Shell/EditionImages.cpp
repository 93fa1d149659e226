#include "Shared/Shell/EditionImages.h"

#include "Shared/Shell/Version.h"

#include <QFont>
#include <QPainter>

namespace {

// A picture of the edition's name on its colour, drawn at the size the window expects.
QPixmap Picture(int width, int height, const QColor& colour, const QString& text, int pixelSize)
{
    QPixmap p(width, height);
    p.fill(colour);
    QPainter painter(&p);
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(p.rect(), Qt::AlignCenter, text);
    return p;
}

TEditionImages Make(const char* formClass, const QColor& colour, const QString& name, int lowerHeight)
{
    TEditionImages images;
    images.FormClass = QString::fromLatin1(formClass);
    images.imSplash = Picture(430, 308, colour, name, 36);
    images.imScafold1 = Picture(156, 49, colour, name, 18);
    images.imScafold2 = Picture(156, lowerHeight, colour.darker(130), QStringLiteral("farm records"), 11);
    return images;
}

} // namespace

TEditionImages EditionImages(bool vitOnly)
{
    const TEditionFlags& e = EditionFlags;
    if (e.UseEnterprise)
        return Make("TImages4TavEEForm", QColor(0x1f, 0x3a, 0x5f), QStringLiteral("TAV Enterprise"), 30);
    if (vitOnly && e.Maxilune)
        return Make("TImages4MaxiluneForm", QColor(0x6b, 0x1f, 0x3a), QStringLiteral("TAV Maxilune"), 22);
    if (vitOnly)
        return Make("TImages4TendroForm", QColor(0x5a, 0x2a, 0x5f), QStringLiteral("TAV Tendro"), 22);
    if (e.UsePeakfield)
        return Make("TImages4PeakfieldForm", QColor(0x2f, 0x5f, 0x2a), QStringLiteral("TAV Peakfield"), 22);
    if (e.CropDiaryEdition)
        return Make("TImages4TavCropDiary", QColor(0x7a, 0x5a, 0x1f), QStringLiteral("TAV CropDiary"), 22);
    return Make("TImages4TavForm", QColor(0x2a, 0x5f, 0x3f), QStringLiteral("TAV"), 22);
}
