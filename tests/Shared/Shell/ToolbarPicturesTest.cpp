// The pictures kept in the user's cache: the tool bar's, drawn from the shipped picture sheet, and the
// edition's logos; drawn again when what they were drawn from changes or the cache file is damaged.

#include "Shared/Shell/EditionImages.h"
#include "Shared/Shell/Folders.h"
#include "Shared/Shell/ProgramOptions.h"
#include "Shared/Shell/ToolbarPictures.h"
#include "Shared/Shell/Version.h"

#include <QDateTime>
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QStringList Names = {QStringLiteral("Rainfall"), QStringLiteral("Calculator"), QStringLiteral("NoSuchPicture"),
                           QStringLiteral("FarmMap")};

class ToolbarPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        ASSERT_TRUE(QFile::copy(GetAppPath() + QStringLiteral("HighColorToolbar.svg"), Sheet));
        QFile::setPermissions(Sheet, QFile::ReadOwner | QFile::WriteOwner);
    }
    QTemporaryDir Dir;
    const QString Sheet = Dir.filePath(QStringLiteral("HighColorToolbar.svg"));
    const QString Cache = Dir.filePath(QStringLiteral("cache/HighColorToolbar.cache"));
    const QSize Size{24, 24};
};

// What the names and pictures come to, pixel for pixel.
QStringList Described(const std::vector<TNamedPicture>& pictures)
{
    QStringList out;
    for (const TNamedPicture& p : pictures)
        out << p.Name + QLatin1Char(' ')
                   + QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(p.Image.constBits()), p.Image.sizeInBytes()).toHex());
    return out;
}

} // namespace

TEST_F(ToolbarPictures, TheCachedPicturesAreTheDrawnOnes)
{
    const std::vector<TNamedPicture> drawn = RenderToolbarPictures(Sheet, Names, Size);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.size(), 3u) << "a name the sheet lacks is left out";
    // Drawn as a pixmap of the tool bar's size is drawn the same.
    QSvgRenderer sheet(Sheet);
    for (const TNamedPicture& p : drawn) {
        QPixmap pixmap(Size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        sheet.render(&painter, p.Name, QRectF(0, 0, Size.width(), Size.height()));
        painter.end();
        EXPECT_EQ(QPixmap::fromImage(p.Image).toImage(), pixmap.toImage()) << p.Name.toStdString();
    }
    const QStringList expected = Described(drawn);
    EXPECT_EQ(Described(CachedToolbarPictures(Sheet, Names, Size, Cache)), expected) << "first start: drawn";
    ASSERT_TRUE(QFile::exists(Cache));
    EXPECT_EQ(Described(CachedToolbarPictures(Sheet, Names, Size, Cache)), expected) << "read from the cache";
}

TEST_F(ToolbarPictures, AChangedSheetIsDrawnAgain)
{
    CachedToolbarPictures(Sheet, Names, Size, Cache);
    // Another sheet in the same place: the map's picture moves to the calculator's name.
    QFile file(Sheet);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    text.replace("id=\"Calculator\"", "id=\"CalculatorOld\"").replace("id=\"FarmMap\"", "id=\"Calculator\"");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    file.open(QIODevice::ReadWrite);
    file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    file.close();
    const std::vector<TNamedPicture> now = CachedToolbarPictures(Sheet, Names, Size, Cache);
    EXPECT_EQ(Described(now), Described(RenderToolbarPictures(Sheet, Names, Size)));
    EXPECT_EQ(now.size(), 2u);
    EXPECT_EQ(Described(CachedToolbarPictures(Sheet, Names, Size, Cache)), Described(now)) << "the cache made again";
}

TEST_F(ToolbarPictures, AMissingOrDamagedCacheIsDrawnOver)
{
    const QStringList expected = Described(RenderToolbarPictures(Sheet, Names, Size));
    CachedToolbarPictures(Sheet, Names, Size, Cache);
    QFile file(Cache);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    for (const QByteArray& damaged : {whole.left(whole.size() / 2), whole.left(10), QByteArray("not a cache"), whole + "x"}) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
        file.close();
        EXPECT_EQ(Described(CachedToolbarPictures(Sheet, Names, Size, Cache)), expected) << damaged.size();
    }
    QFile::remove(Cache);
    EXPECT_EQ(Described(CachedToolbarPictures(Sheet, Names, Size, Cache)), expected);
    // Other sizes are not taken from a cache of another size.
    EXPECT_EQ(Described(CachedToolbarPictures(Sheet, Names, QSize(16, 16), Cache)),
              Described(RenderToolbarPictures(Sheet, Names, QSize(16, 16))));
}

// The generic cache: pictures of any size, drawn only when no file of the same key can be read.
TEST(PictureCache, DrawsOnlyWhenTheKeyOrTheFileChanged)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString cache = dir.filePath(QStringLiteral("cache/Pictures.cache"));
    int drawn = 0;
    QColor colour = Qt::red;
    const auto draw = [&] {
        ++drawn;
        QImage wide(7, 3, QImage::Format_RGB32);
        wide.fill(colour);
        QImage tall(2, 9, QImage::Format_ARGB32_Premultiplied);
        tall.fill(Qt::transparent);
        tall.setPixel(1, 8, qRgba(1, 2, 3, 255));
        return std::vector<TNamedPicture>{{QStringLiteral("wide"), wide}, {QStringLiteral("tall"), tall}};
    };
    const auto described = [](const std::vector<TNamedPicture>& pictures) {
        QStringList out;
        for (const TNamedPicture& p : pictures)
            out << QStringLiteral("%1 %2x%3 %4 ").arg(p.Name).arg(p.Image.width()).arg(p.Image.height()).arg(p.Image.format())
                       + QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(p.Image.constBits()), p.Image.sizeInBytes()).toHex());
        return out;
    };
    const QStringList key = {QStringLiteral("Pictures"), QStringLiteral("7x3")};
    const QStringList redPictures = described(draw());
    drawn = 0;

    EXPECT_EQ(described(CachedPictures(cache, key, draw)), redPictures);
    EXPECT_EQ(drawn, 1) << "first use: drawn";
    EXPECT_EQ(described(CachedPictures(cache, key, draw)), redPictures);
    EXPECT_EQ(drawn, 1) << "read back, not drawn";

    // Another key: the pictures of the new drawing, and the cache made again for them.
    colour = Qt::blue;
    const QStringList blueKey = {QStringLiteral("Pictures"), QStringLiteral("7x3"), QStringLiteral("blue")};
    const QStringList bluePictures = described(CachedPictures(cache, blueKey, draw));
    EXPECT_EQ(drawn, 2);
    EXPECT_NE(bluePictures, redPictures);
    EXPECT_EQ(described(CachedPictures(cache, blueKey, draw)), bluePictures);
    EXPECT_EQ(drawn, 2);

    // Pictures drawn by another version of the drawing library are drawn again.
    QFile file(cache);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    const QString version = QString::fromLatin1(qVersion());
    const QByteArray stored(reinterpret_cast<const char*>(version.utf16()), version.size() * 2);
    QByteArray storedBigEndian;
    for (qsizetype i = 0; i + 1 < stored.size(); i += 2)
        storedBigEndian.append(stored[i + 1]).append(stored[i]);
    const qsizetype at = bytes.indexOf(storedBigEndian);
    ASSERT_GE(at, 0) << "the library's version is kept in the file";
    bytes[at + storedBigEndian.size() - 1] = bytes[at + storedBigEndian.size() - 1] == '9' ? '8' : '9';
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    EXPECT_EQ(described(CachedPictures(cache, blueKey, draw)), bluePictures);
    EXPECT_EQ(drawn, 3) << "another library version";

    // Without a cache file name, or where none can be written, the pictures are drawn every time.
    const QString blocked = dir.filePath(QStringLiteral("afile/Pictures.cache"));
    QFile plain(dir.filePath(QStringLiteral("afile")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    for (const QString& unusable : {QString(), blocked}) {
        const int before = drawn;
        EXPECT_EQ(described(CachedPictures(unusable, blueKey, draw)), bluePictures);
        EXPECT_EQ(described(CachedPictures(unusable, blueKey, draw)), bluePictures);
        EXPECT_EQ(drawn, before + 2) << unusable.toStdString();
    }
    EXPECT_FALSE(QFile::exists(blocked));
}

// The main window's logos from the cache are the freshly drawn ones, pixel for pixel, for each edition;
// a cache of another edition, or a damaged one, is drawn over.
TEST(EditionLogosCache, TheCachedLogosAreTheDrawnOnesOfTheEditionInUse)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString cache = dir.filePath(QStringLiteral("cache/EditionLogos.cache"));
    struct Case {
        bool enterprise, maxilune, vitOnly;
    };
    const auto check = [&](const char* when) {
        const TEditionImages cached = CachedEditionLogos(ProgramOptions.VitOnly, cache);
        const TEditionImages drawn = EditionImages(ProgramOptions.VitOnly, false);
        EXPECT_EQ(cached.FormClass, drawn.FormClass) << when;
        ASSERT_FALSE(cached.imScafold1.isNull()) << when;
        ASSERT_FALSE(cached.imScafold2.isNull()) << when;
        EXPECT_EQ(cached.imScafold1.toImage(), drawn.imScafold1.toImage()) << when << " " << drawn.FormClass.toStdString();
        EXPECT_EQ(cached.imScafold2.toImage(), drawn.imScafold2.toImage()) << when << " " << drawn.FormClass.toStdString();
        EXPECT_TRUE(cached.imSplash.isNull());
    };
    const bool vitOnly = ProgramOptions.VitOnly;
    // Each edition after another one: the cache of the one before is not taken for it.
    for (const Case c : {Case{false, false, false}, Case{true, false, false}, Case{false, true, true},
                         Case{false, false, true}, Case{false, false, false}}) {
        EditionFlags = TEditionFlags();
        EditionFlags.UseEnterprise = c.enterprise;
        EditionFlags.Maxilune = c.maxilune;
        ProgramOptions.VitOnly = c.vitOnly;
        check("drawn");
        ASSERT_TRUE(QFile::exists(cache));
        check("read from the cache");
    }
    QFile file(cache);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    for (const QByteArray& damaged : {whole.left(whole.size() - 7), QByteArray("not a cache"), whole + "x"}) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
        file.close();
        check("damaged cache");
    }
    EditionFlags = TEditionFlags();
    ProgramOptions.VitOnly = vitOnly;
}
