// The tool bar's pictures: drawn from the shipped picture sheet, kept in the user's cache and drawn
// again when the sheet changes or the cache file is damaged.

#include "Shared/Shell/Folders.h"
#include "Shared/Shell/ToolbarPictures.h"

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
QStringList Described(const std::vector<TToolbarPicture>& pictures)
{
    QStringList out;
    for (const TToolbarPicture& p : pictures)
        out << p.Name + QLatin1Char(' ')
                   + QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(p.Image.constBits()), p.Image.sizeInBytes()).toHex());
    return out;
}

} // namespace

TEST_F(ToolbarPictures, TheCachedPicturesAreTheDrawnOnes)
{
    const std::vector<TToolbarPicture> drawn = RenderToolbarPictures(Sheet, Names, Size);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.size(), 3u) << "a name the sheet lacks is left out";
    // Drawn as a pixmap of the tool bar's size is drawn the same.
    QSvgRenderer sheet(Sheet);
    for (const TToolbarPicture& p : drawn) {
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
    const std::vector<TToolbarPicture> now = CachedToolbarPictures(Sheet, Names, Size, Cache);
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
