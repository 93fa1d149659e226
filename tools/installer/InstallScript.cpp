#include "tools/installer/InstallScript.h"

#include <QRegularExpression>
#include <optional>

namespace InstallScript {

QList<TPlaceholder> Placeholders(const QString& sourcePath, const QString& destPath, const QString& grpAdmin,
                                 const QString& grpDataEntry, const QString& grpReporter, const QString& tavDbName,
                                 const QString& tavMapDbName, const QString& ntDomain, const QString& chemDbOption,
                                 const QString& mapOption)
{
    return {
        {QStringLiteral("%SOURCEPATH%"), QStringLiteral("SQL_SRCPATH"), sourcePath},
        {QStringLiteral("%DESTPATH%"), QStringLiteral("SQL_DSTPATH"), destPath},
        {QStringLiteral("%GRP_ADMIN%"), QStringLiteral("GRP_ADMIN"), grpAdmin},
        {QStringLiteral("%GRP_DATAENTRY%"), QStringLiteral("GRP_DATAENTRY"), grpDataEntry},
        {QStringLiteral("%GRP_REPORTER%"), QStringLiteral("GRP_REPORTER"), grpReporter},
        {QStringLiteral("%TAV_DBNAME%"), QStringLiteral("TAV_DBNAME"), tavDbName},
        {QStringLiteral("%TAV_MAPDBNAME%"), QStringLiteral("TAV_MAPDBNAME"), tavMapDbName},
        {QStringLiteral("%NT_SERVER%"), QStringLiteral("NT_DOMAIN"), ntDomain},
        {QStringLiteral("%CHEMDB_OPTION%"), QStringLiteral("CHEMDB_OPTION"), chemDbOption},
        {QStringLiteral("%MAP_OPTION%"), QStringLiteral("MAP_OPTION"), mapOption},
    };
}

bool IsPlainName(const QString& text)
{
    static const QRegularExpression name(QStringLiteral("^(?:[A-Za-z_][A-Za-z0-9_$]*|[0-9]+)$"));
    return name.match(text).hasMatch();
}

namespace {

enum class TPlace { Statement, Literal, EscapeLiteral, QuotedName, LineComment, BlockComment };

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// The value as it may stand in the place, or nothing when it cannot.
std::optional<QString> Placed(const QString& value, TPlace place)
{
    QString v = value;
    switch (place) {
    case TPlace::Literal:
        return v.replace(QLatin1Char('\''), QLatin1String("''"));
    case TPlace::EscapeLiteral:
        return v.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("''"));
    case TPlace::QuotedName:
        if (v.contains(QChar(0)))
            return std::nullopt;
        return v.replace(QLatin1Char('"'), QLatin1String("\"\""));
    case TPlace::LineComment:
        if (v.contains(QLatin1Char('\n')) || v.contains(QLatin1Char('\r')))
            return std::nullopt;
        return v;
    case TPlace::BlockComment:
        if (v.contains(QLatin1String("*/")) || v.contains(QLatin1String("/*")))
            return std::nullopt;
        return v;
    case TPlace::Statement:
        if (!v.isEmpty() && !IsPlainName(v))
            return std::nullopt;
        return v;
    }
    return std::nullopt;
}

QString PlaceName(TPlace place)
{
    switch (place) {
    case TPlace::Literal:
    case TPlace::EscapeLiteral: return QStringLiteral("a text");
    case TPlace::QuotedName: return QStringLiteral("a quoted name");
    case TPlace::LineComment:
    case TPlace::BlockComment: return QStringLiteral("a comment");
    case TPlace::Statement: break;
    }
    return QStringLiteral("a name of the statement");
}

} // namespace

QString Expand(const QString& script, const QList<TPlaceholder>& placeholders, QString* refused)
{
    QString out;
    out.reserve(script.size());
    TPlace place = TPlace::Statement;
    const qsizetype n = script.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = script[i];
        if (c == QLatin1Char('%')) {
            bool replaced = false;
            for (const TPlaceholder& p : placeholders) {
                if (QStringView(script).mid(i, p.Placeholder.size()).compare(p.Placeholder, Qt::CaseInsensitive) != 0)
                    continue;
                const std::optional<QString> value = Placed(p.Value, place);
                if (!value) {
                    if (refused)
                        *refused = QStringLiteral("The value of %1 cannot stand in %2 of the script: %3")
                                       .arg(p.Variable, PlaceName(place), p.Value);
                    return QString();
                }
                out += *value;
                i += p.Placeholder.size();
                replaced = true;
                break;
            }
            if (replaced)
                continue;
        }
        const QChar next = i + 1 < n ? script[i + 1] : QChar();
        // Takes this character and the next as they stand (an escape, a doubled quote, a comment's mark).
        auto takePair = [&] {
            out += c;
            out += next;
            i += 2;
        };
        switch (place) {
        case TPlace::Statement:
            if (c == QLatin1Char('\'')) {
                const bool escape = i > 0 && (script[i - 1] == QLatin1Char('E') || script[i - 1] == QLatin1Char('e'))
                                    && (i < 2 || !IsWordChar(script[i - 2]));
                place = escape ? TPlace::EscapeLiteral : TPlace::Literal;
            } else if (c == QLatin1Char('"')) {
                place = TPlace::QuotedName;
            } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
                place = TPlace::LineComment;
            } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
                place = TPlace::BlockComment;
                takePair();
                continue;
            }
            break;
        case TPlace::Literal:
        case TPlace::EscapeLiteral:
            if (place == TPlace::EscapeLiteral && c == QLatin1Char('\\') && i + 1 < n) {
                takePair();
                continue;
            }
            if (c == QLatin1Char('\'')) {
                if (next == QLatin1Char('\'')) {
                    takePair();
                    continue;
                }
                place = TPlace::Statement;
            }
            break;
        case TPlace::QuotedName:
            if (c == QLatin1Char('"')) {
                if (next == QLatin1Char('"')) {
                    takePair();
                    continue;
                }
                place = TPlace::Statement;
            }
            break;
        case TPlace::LineComment:
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
                place = TPlace::Statement;
            break;
        case TPlace::BlockComment:
            if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
                place = TPlace::Statement;
                takePair();
                continue;
            }
            break;
        }
        out += c;
        ++i;
    }
    return out;
}

TBatches Split(const QString& script)
{
    TBatches result;
    QStringList batch;
    for (QString line : script.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().compare(QLatin1String("GO"), Qt::CaseInsensitive) == 0) {
            result.Batches << batch.join(QLatin1String("\r\n"));
            batch.clear();
        } else {
            batch << line;
        }
    }
    // The last batch runs with its lines run together, as the scripts written for it expect.
    result.Last = batch.join(QString()).trimmed();
    return result;
}

} // namespace InstallScript
