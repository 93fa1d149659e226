#include "src/Platform/Vcl/ImgList.h"
#include "src/Platform/Rtl/Exceptions.h"

TImageList::TImageList(TComponent* owner, const QString& name)
    : TComponent(owner)
{
    SetName(name);
}

void TImageList::SetSize(int width, int height)
{
    FWidth = width;
    FHeight = height;
    FImages.clear();
}

int TImageList::Add(const QPixmap& image)
{
    if (image.size() == QSize(FWidth, FHeight) || image.isNull())
        FImages.push_back(image);
    else
        FImages.push_back(image.scaled(FWidth, FHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return Count() - 1;
}

int TImageList::AddStrip(const QPixmap& strip)
{
    int first = Count();
    for (int x = 0; x + FWidth <= strip.width(); x += FWidth)
        FImages.push_back(strip.copy(x, 0, FWidth, std::min(FHeight, strip.height())));
    return first;
}

void TImageList::Delete(int index)
{
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("Image index out of bounds (%1)").arg(index));
    FImages.erase(FImages.begin() + index);
}

QPixmap TImageList::GetBitmap(int index) const
{
    return index >= 0 && index < Count() ? FImages[size_t(index)] : QPixmap();
}

QIcon TImageList::GetIcon(int index) const
{
    const QPixmap p = GetBitmap(index);
    return p.isNull() ? QIcon() : QIcon(p);
}
