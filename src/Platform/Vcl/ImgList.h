#pragma once

#include "src/Platform/Rtl/Component.h"

#include <QIcon>
#include <QPixmap>
#include <vector>

// A list of pictures of one size, used by tool bars, menus and lists by index.
class TImageList : public TComponent {
public:
    explicit TImageList(TComponent* owner = nullptr, const QString& name = QString());
    QString ClassName() const override { return QStringLiteral("TImageList"); }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetSize(int width, int height);
    int Count() const { return int(FImages.size()); }
    // Adds a picture (scaled to the list's size when it differs) and returns its index.
    int Add(const QPixmap& image);
    // Adds every Width-wide frame of a strip.
    int AddStrip(const QPixmap& strip);
    void Delete(int index);
    void Clear() { FImages.clear(); }
    QPixmap GetBitmap(int index) const;
    QIcon GetIcon(int index) const;

private:
    int FWidth = 16;
    int FHeight = 16;
    std::vector<QPixmap> FImages;
};
