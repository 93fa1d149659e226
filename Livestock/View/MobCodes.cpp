#include "Livestock/View/MobCodes.h"

QString SexNameToCode(const QString& name)
{
    const QString n = name.trimmed().toUpper();
    if (n.startsWith(QLatin1String("MALE")))
        return QStringLiteral("M");
    if (n.startsWith(QLatin1String("FEMALE")))
        return QStringLiteral("F");
    if (n.startsWith(QLatin1String("MIXED")))
        return QStringLiteral("X");
    if (n.startsWith(QLatin1String("NEUTER")))
        return QStringLiteral("N");
    return QString();
}

QString SexCodeToName(const QString& code)
{
    const QString c = code.trimmed().toUpper();
    if (c == QLatin1String("M"))
        return QStringLiteral("Male");
    if (c == QLatin1String("F"))
        return QStringLiteral("Female");
    if (c == QLatin1String("X"))
        return QStringLiteral("Mixed");
    if (c == QLatin1String("N"))
        return QStringLiteral("Neuters");
    return QString();
}

QString PadText(const QString& text, int width, QChar padChar, bool onRight)
{
    if (width <= 0 || padChar.unicode() < 32 || text.size() >= width)
        return text;
    const QString pad(width - text.size(), padChar);
    return onRight ? text + pad : pad + text;
}

QString ComposeMobCode(const TMobCodeParts& parts)
{
    QString year;
    if (!parts.YearChosen)
        year = QStringLiteral("  ");
    else if (parts.YearBorn.isEmpty() || parts.YearBorn.compare(QLatin1String("MX"), Qt::CaseInsensitive) == 0 ||
             parts.YearBorn.compare(QLatin1String("Mixed"), Qt::CaseInsensitive) == 0)
        year = QStringLiteral("MX");
    else
        year = parts.YearBorn.mid(2, 2);
    QChar separator = year == QLatin1String("MX") ? QLatin1Char('-') : MobCodeSoftHyphen;
    if (parts.OnAgistment)
        separator = MobCodeAgistedMark;
    const QString category = parts.CatID > 0 ? PadText(QString::number(parts.CatID), 2, QLatin1Char('0'), false) : QStringLiteral("  ");
    QString tag = parts.Tag.toUpper();
    tag.remove(QLatin1Char(' '));
    return PadText(parts.Sex.left(1), 1, QLatin1Char(' '), true) + separator + year + QLatin1Char('-') + PadText(tag, 3, QLatin1Char(' '), true) +
           QLatin1Char('-') + category + parts.SubCatID;
}
