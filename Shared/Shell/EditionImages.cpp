/*
 * Draws the splash picture and logos of the edition in use as plain text on a coloured ground.
 * LookOf chooses the edition's colour, name and holder class, and the three look functions turn
 * that into the size and text of one picture. Picture draws from such a look and KeyOf lists the
 * same values for the cache, so a changed size, colour or text also changes the key. EditionImages
 * draws each time, while CachedEditionLogos goes through the cache file.
 */
#include "Shared/Shell/EditionImages.h"

#include "Shared/Shell/ToolbarPictures.h"
#include "Shared/Shell/Version.h"

#include <QFont>
#include <QPainter>

namespace {

// How one picture looks: its size, its colour and its text in bold white letters of the given height.
struct TPictureLook {
    int Width;
    int Height;
    QColor Colour;
    QString Text;
    int PixelSize;
};

const char* const PictureFont = "Liberation Sans";

// A picture of the edition's name on its colour, drawn at the size the window expects.
QPixmap Picture(const TPictureLook& look)
{
    // A QPixmap needs the GUI application to exist, so this cannot run from static initialisation.
    QPixmap p(look.Width, look.Height);
    p.fill(look.Colour);
    QPainter painter(&p);
    painter.setPen(Qt::white);
    QFont font(QString::fromLatin1(PictureFont));
    // A size in pixels keeps the text in proportion to the fixed picture size whatever the
    // screen's resolution.
    font.setPixelSize(look.PixelSize);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(p.rect(), Qt::AlignCenter, look.Text);
    return p;
}

// The pictures' colour and name and the lower logo's height of each edition's picture holder.
struct TEditionLook {
    const char* FormClass;
    QColor Colour;
    const char* Name;
    int LowerHeight;
};

// The order of the tests matters, as several flags may be set together. With UseEnterprise and
// vitOnly both true the result is the enterprise look with a lower logo 30 high; with vitOnly and
// UsePeakfield it is Tendro. Maxilune counts only together with vitOnly.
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

TPictureLook SplashLook(const TEditionLook& look)
{
    return {430, 308, look.Colour, QString::fromLatin1(look.Name), 36};
}

TPictureLook UpperLogoLook(const TEditionLook& look)
{
    return {156, 49, look.Colour, QString::fromLatin1(look.Name), 18};
}

TPictureLook LowerLogoLook(const TEditionLook& look)
{
    // A factor of 130 divides the colour's brightness by 1.3, so the standard green's 95 becomes
    // about 73 and the lower logo stands apart from the upper one.
    return {156, look.LowerHeight, look.Colour.darker(130), QStringLiteral("farm records"), 11};
}

// Everything that decides how a picture looks, for the cache's key.
QStringList KeyOf(const TPictureLook& look)
{
    // A field added to TPictureLook has to be added here too, or a cached picture drawn with its
    // old value would still match.
    return {QString::number(look.Width), QString::number(look.Height), look.Colour.name(QColor::HexArgb), look.Text,
            QString::number(look.PixelSize)};
}

} // namespace

QString EditionImagesClass(bool vitOnly)
{
    return QString::fromLatin1(LookOf(vitOnly).FormClass);
}

TEditionImages EditionImages(bool vitOnly, bool withSplash)
{
    const TEditionLook look = LookOf(vitOnly);
    TEditionImages images;
    images.FormClass = QString::fromLatin1(look.FormClass);
    // Without the splash, imSplash stays a null pixmap.
    if (withSplash)
        images.imSplash = Picture(SplashLook(look));
    images.imScafold1 = Picture(UpperLogoLook(look));
    images.imScafold2 = Picture(LowerLogoLook(look));
    return images;
}

TEditionImages CachedEditionLogos(bool vitOnly, const QString& cacheFile)
{
    const TEditionLook look = LookOf(vitOnly);
    const TPictureLook upper = UpperLogoLook(look);
    const TPictureLook lower = LowerLogoLook(look);
    const QString upperName = QStringLiteral("imScafold1");
    const QString lowerName = QStringLiteral("imScafold2");
    // The drawing's own version goes first: a change of how the pictures are drawn changes it.
    const QStringList key = QStringList{QStringLiteral("EditionLogos 1"), QString::fromLatin1(look.FormClass),
                                        QString::fromLatin1(PictureFont), QStringLiteral("bold white centred")}
                            + KeyOf(upper) + KeyOf(lower);
    // The key has four general entries and five for each logo. The function that draws refers to
    // the local looks and names, so it may be used only during this call.
    const std::vector<TNamedPicture> pictures = CachedPictures(cacheFile, key, [&] {
        return std::vector<TNamedPicture>{{upperName, Picture(upper).toImage()}, {lowerName, Picture(lower).toImage()}};
    });
    TEditionImages images;
    images.FormClass = QString::fromLatin1(look.FormClass);
    // Pictures are matched by name, not by position; a logo whose name is not among them stays
    // null.
    for (const TNamedPicture& picture : pictures) {
        if (picture.Name == upperName)
            images.imScafold1 = QPixmap::fromImage(picture.Image);
        else if (picture.Name == lowerName)
            images.imScafold2 = QPixmap::fromImage(picture.Image);
    }
    return images;
}

QString EditionLogosCacheFile()
{
    return PicturesCacheFile(QStringLiteral("EditionLogos"));
}
