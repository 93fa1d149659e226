#pragma once

#include <QPixmap>
#include <QString>

// The pictures of an edition: the splash picture and the main window's upper and lower logos.
struct TEditionImages {
    // The picture holder of the edition ("TImages4TavForm", "TImages4TavEEForm", ...).
    QString FormClass;
    QPixmap imSplash;
    QPixmap imScafold1;
    QPixmap imScafold2;
};

// The pictures of the edition in use; the first matching rule wins: the enterprise editions, the
// Maxilune and the Tendro viticulture editions (viticulture-only mode), Peakfield, the crop diary,
// otherwise the standard edition.
// withSplash false leaves the splash picture out (the main window's logos alone).
TEditionImages EditionImages(bool vitOnly, bool withSplash = true);
// The picture holder those rules choose (the FormClass of EditionImages), without drawing anything.
QString EditionImagesClass(bool vitOnly);

// The main window's two logos of the edition in use (no splash picture), read from the cache file when
// they were drawn for this edition at these sizes, colours and texts by this drawing library; otherwise
// drawn as EditionImages draws them and the cache file made again. A missing, damaged or unwritable
// cache file gives the pictures as drawn.
TEditionImages CachedEditionLogos(bool vitOnly, const QString& cacheFile);
// Where the program keeps the drawn logos: a file of the user's cache folder.
QString EditionLogosCacheFile();
