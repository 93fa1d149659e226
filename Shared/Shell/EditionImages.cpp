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

// The pictures' colour and name and the lower logo's height of each edition's picture holder.
struct TEditionLook {
    const char* FormClass;
    QColor Colour;
    const char* Name;
    int LowerHeight;
};

TEditionLook LookOf(bool vitOnly)
{
    const TEditionFlags& e = EditionFlags;
    if (e.UseEnterprise)
        return {"TImages4TavEEForm", QColor(0x1f, 0x3a, 0x5f), "TAV Enterprise", 30};
    if (vitOnly && e.Maxilune)
        return {"TImages4MaxiluneForm", QColor(0x6b, 0x1f, 0x3a), "TAV Maxilune", 22};
    if (vitOnly)
        return {"TImages4TendroForm", QColor(0x5a, 0x2a, 0x5f), "TAV Tendro", 22};
    if (e.UsePeakfield)
        return {"TImages4PeakfieldForm", QColor(0x2f, 0x5f, 0x2a), "TAV Peakfield", 22};
    if (e.CropDiaryEdition)
        return {"TImages4TavCropDiary", QColor(0x7a, 0x5a, 0x1f), "TAV CropDiary", 22};
    return {"TImages4TavForm", QColor(0x2a, 0x5f, 0x3f), "TAV", 22};
}

} // namespace

QString EditionImagesClass(bool vitOnly)
{
    return QString::fromLatin1(LookOf(vitOnly).FormClass);
}

TEditionImages EditionImages(bool vitOnly, bool withSplash)
{
    const TEditionLook look = LookOf(vitOnly);
    const QString name = QString::fromLatin1(look.Name);
    TEditionImages images;
    images.FormClass = QString::fromLatin1(look.FormClass);
    if (withSplash)
        images.imSplash = Picture(430, 308, look.Colour, name, 36);
    images.imScafold1 = Picture(156, 49, look.Colour, name, 18);
    images.imScafold2 = Picture(156, look.LowerHeight, look.Colour.darker(130), QStringLiteral("farm records"), 11);
    return images;
}
