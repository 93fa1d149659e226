#include "tests/Support/LayoutCover.h"

#include <QTextStream>
#include <algorithm>
#include <vector>

namespace {

const QString RecordHead = QStringLiteral("tav-layout-windows 1");

// The fixed cost of a test beyond its own time (its fixture, the executable's turn at it), so that
// tests of no measured time are not taken as free.
constexpr qint64 TestOverheadMs = 20;

} // namespace

QString WriteCoverRecord(const TCoverRecord& record)
{
    QString out;
    QTextStream s(&out);
    s << RecordHead << '\n' << "build " << record.Build << '\n' << "scale " << QString::number(record.Scale, 'g', 6) << '\n';
    for (const TCoverState& st : record.States)
        s << "state " << st.Identity << ' ' << st.Key << ' ' << QString(st.Label).replace(QLatin1Char('\n'), QLatin1Char(' ')) << '\n';
    for (const TCoverTest& t : record.Tests) {
        QStringList ids;
        for (int i : t.States)
            ids << QString::number(i);
        s << "test " << t.Ms << ' ' << (t.AsksFont ? 1 : 0) << ' ' << t.Name << ' ' << (ids.isEmpty() ? QStringLiteral("-") : ids.join(QLatin1Char(',')))
          << '\n';
    }
    s << "end\n";
    s.flush();
    return out;
}

std::optional<TCoverRecord> ReadCoverRecord(const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() < 4 || lines[0] != RecordHead)
        return std::nullopt;
    TCoverRecord record;
    bool ended = false;
    for (int n = 1; n < lines.size(); ++n) {
        const QString& line = lines[n];
        if (line.isEmpty())
            continue;
        if (ended)
            return std::nullopt;
        if (line == QLatin1String("end")) {
            ended = true;
        } else if (line.startsWith(QLatin1String("build "))) {
            record.Build = line.mid(6);
        } else if (line.startsWith(QLatin1String("scale "))) {
            bool ok = false;
            record.Scale = line.mid(6).toDouble(&ok);
            if (!ok)
                return std::nullopt;
        } else if (line.startsWith(QLatin1String("state "))) {
            const QStringList parts = line.mid(6).split(QLatin1Char(' '));
            if (parts.size() < 2 || parts[0].isEmpty() || parts[1].isEmpty())
                return std::nullopt;
            record.States.append({parts[0], parts[1], parts.mid(2).join(QLatin1Char(' '))});
        } else if (line.startsWith(QLatin1String("test "))) {
            const QStringList parts = line.mid(5).split(QLatin1Char(' '));
            bool ok = false;
            TCoverTest t;
            if (parts.size() != 4)
                return std::nullopt;
            t.Ms = parts[0].toLongLong(&ok);
            if (!ok || (parts[1] != QLatin1String("0") && parts[1] != QLatin1String("1")) || parts[2].isEmpty())
                return std::nullopt;
            t.AsksFont = parts[1] == QLatin1String("1");
            t.Name = parts[2];
            if (parts[3] != QLatin1String("-"))
                for (const QString& id : parts[3].split(QLatin1Char(','))) {
                    const int i = id.toInt(&ok);
                    if (!ok || i < 0 || i >= record.States.size())
                        return std::nullopt;
                    t.States.append(i);
                }
            record.Tests.append(t);
        } else {
            return std::nullopt;
        }
    }
    if (!ended || record.Build.isEmpty() || record.Scale <= 0)
        return std::nullopt;
    return record;
}

TCoverChoice ChooseTests(const std::optional<TCoverRecord>& record, const TCoverRun& run)
{
    TCoverChoice choice;
    if (run.WholeAsked) {
        choice.Reason = QStringLiteral("the whole suite was asked for");
        return choice;
    }
    if (!record) {
        choice.Reason = QStringLiteral("no whole record of a design-font run that passed");
        return choice;
    }
    if (record->Build != run.Build) {
        choice.Reason = QStringLiteral("the record is of another build or checkout");
        return choice;
    }
    if (record->Scale != run.Scale) {
        choice.Reason = QStringLiteral("the record measured its texts at font scale %1, this run is at %2").arg(record->Scale).arg(run.Scale);
        return choice;
    }
    QStringList recorded;
    for (const TCoverTest& t : record->Tests)
        recorded << t.Name;
    if (recorded != run.Tests) {
        choice.Reason = QStringLiteral("the record's tests are not the executable's");
        return choice;
    }

    // The states to cover, by identity.
    QHash<QString, int> identity;
    std::vector<std::vector<int>> sets(record->Tests.size());
    for (int t = 0; t < record->Tests.size(); ++t)
        for (int s : record->Tests[t].States) {
            const QString& name = record->States[s].Identity;
            if (!identity.contains(name))
                identity.insert(name, int(identity.size()));
            sets[t].push_back(identity.value(name));
        }
    for (auto& set : sets) {
        std::sort(set.begin(), set.end());
        set.erase(std::unique(set.begin(), set.end()), set.end());
    }
    std::vector<int> coveredBy(identity.size(), 0);
    std::vector<bool> chosen(record->Tests.size(), false);
    qsizetype covered = 0;
    auto take = [&](int t) {
        chosen[t] = true;
        for (int id : sets[t])
            if (coveredBy[id]++ == 0)
                ++covered;
    };
    for (int t = 0; t < record->Tests.size(); ++t)
        if (record->Tests[t].AsksFont)
            take(t);
    auto cost = [&](int t) { return double(record->Tests[t].Ms + TestOverheadMs); };
    while (covered < identity.size()) {
        int best = -1;
        double bestRate = 0;
        for (int t = 0; t < record->Tests.size(); ++t) {
            if (chosen[t])
                continue;
            const auto fresh = std::count_if(sets[t].begin(), sets[t].end(), [&](int id) { return coveredBy[id] == 0; });
            const double rate = double(fresh) / cost(t);
            if (fresh > 0 && rate > bestRate) {
                best = t;
                bestRate = rate;
            }
        }
        take(best); // some test holds every state, so one adds to the cover while any is left
    }
    // A chosen test whose every state another chosen test also shows is dropped, the dearest first.
    std::vector<int> order;
    for (int t = 0; t < record->Tests.size(); ++t)
        if (chosen[t] && !record->Tests[t].AsksFont)
            order.push_back(t);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return cost(a) > cost(b); });
    for (int t : order)
        if (std::all_of(sets[t].begin(), sets[t].end(), [&](int id) { return coveredBy[id] > 1; })) {
            chosen[t] = false;
            for (int id : sets[t])
                --coveredBy[id];
        }

    // Each state is to be shown again by the first chosen test, in run order, that showed it.
    QSet<QString> assigned;
    for (int t = 0; t < record->Tests.size(); ++t) {
        if (!chosen[t])
            continue;
        const TCoverTest& test = record->Tests[t];
        choice.Tests << test.Name;
        QSet<QString>& expected = choice.Expected[test.Name];
        for (int s : test.States) {
            const TCoverState& st = record->States[s];
            if (!assigned.contains(st.Identity)) {
                assigned.insert(st.Identity);
                expected.insert(st.Key);
            }
        }
    }
    choice.Whole = false;
    return choice;
}

QList<TCoverMiss> MissedStates(const TCoverRecord& record, const TCoverChoice& choice, const QHash<QString, QSet<QString>>& shown)
{
    QList<TCoverMiss> misses;
    if (choice.Whole)
        return misses;
    for (const QString& test : choice.Tests) {
        const QSet<QString> expected = choice.Expected.value(test);
        const QSet<QString> seen = shown.value(test);
        QSet<QString> reported;
        for (const TCoverTest& t : record.Tests) {
            if (t.Name != test)
                continue;
            for (int s : t.States) {
                const TCoverState& st = record.States[s];
                if (!expected.contains(st.Key) || seen.contains(st.Key) || reported.contains(st.Key))
                    continue;
                reported.insert(st.Key);
                TCoverMiss miss{test, st.Label, {}};
                for (const TCoverTest& other : record.Tests)
                    if (std::any_of(other.States.begin(), other.States.end(), [&](int o) { return record.States[o].Key == st.Key; }))
                        miss.ShownBy << other.Name;
                misses.append(miss);
            }
        }
    }
    return misses;
}

QString TestFilter(const QStringList& tests)
{
    return tests.isEmpty() ? QStringLiteral("-*") : tests.join(QLatin1Char(':'));
}
