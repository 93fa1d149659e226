// Composite reports whose members run on: each member after the first starts where the last one ended
// when its title, column headings and first band fit there, else on a page of its own; the texts of
// two members never meet, and page numbers count the pages the document really has.

#include "src/Platform/Report/Report.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A member: "Page n of N" in its page header, its name as title, a heading, a row per record and a
// footer naming it. Every band is 20 pixels high but the footer.
struct Member {
    QString Name;
    int Rows = 0;
    double FooterHeight = 30;
    TQRPrintOrientation Orientation = poPortrait;
    bool Asked = false; // records asked for one by one (OnNeedData), the data set only read
};

struct BuiltMember {
    TQRMemorySource Source{QStringLiteral("Qry"), {QStringLiteral("N")}};
    TQuickRep Report;
    bool Started = false;
};

std::unique_ptr<BuiltMember> Build(const Member& m)
{
    auto b = std::make_unique<BuiltMember>();
    for (int i = 1; i <= m.Rows; ++i)
        b->Source.AddRow({m.Name + QStringLiteral(" row ") + QString::number(i)});
    TQuickRep& r = b->Report;
    r.Page.Orientation = m.Orientation;
    if (m.Asked) {
        BuiltMember* built = b.get();
        r.BeforePrint = [built](TQuickRep*, bool&) { built->Started = false; };
        r.OnNeedData = [built](TQuickRep*, bool& more) {
            if (built->Started)
                built->Source.Next();
            else
                built->Source.First();
            built->Started = true;
            more = !built->Source.Eof();
        };
    }
    r.DataSet = &b->Source;
    r.AddBand(rbPageHeader, QStringLiteral("PageHeaderBand"))->Add<TQRSysData>(QStringLiteral("p"))->Data = qrsPageNumberOfCount;
    r.AddBand(rbTitle, QStringLiteral("Title"))->AddLabel(QStringLiteral("t"), m.Name, 0);
    r.AddBand(rbColumnHeader, QStringLiteral("ColHead"))->AddLabel(QStringLiteral("c"), m.Name + QStringLiteral(" heading"), 0);
    r.AddBand(rbDetail, QStringLiteral("Details"))->AddDBText(QStringLiteral("n"), QStringLiteral("N"), 0);
    TQRBand* footer = r.AddBand(rbPageFooter, QStringLiteral("PageFooter"));
    footer->Height = m.FooterHeight;
    footer->AddLabel(QStringLiteral("f"), m.Name + QStringLiteral(" footer"), 0);
    return b;
}

// The lines of a page with each run of rows cut to its first and last row.
QStringList Outline(const QString& text)
{
    static const QRegularExpression row(QStringLiteral(" row \\d+$"));
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList out;
    for (int i = 0; i < lines.size(); ++i) {
        const bool isRow = row.match(lines[i]).hasMatch();
        const bool edge = i == 0 || i + 1 == lines.size() || !row.match(lines[i - 1]).hasMatch() || !row.match(lines[i + 1]).hasMatch();
        if (!isRow || edge)
            out << lines[i];
    }
    return out;
}

// With the A4 page of 10 mm margins, a 20 pixel page header, title and heading, and a 30 pixel
// footer, 47 rows fill a member's first page: a member of 44 rows leaves room for the next member's
// title, heading and first row, one of 45 rows for its title and heading only.
struct Case {
    const char* what;
    bool runOn;
    std::vector<Member> members;
    std::vector<QStringList> pages; // the outline of each page
};

const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases{
        {"two short members share one page, under the footer of the one that ends it", true,
         {{"Areas", 3}, {"Chemicals", 2}},
         {{"Page 1 of 1", "Areas", "Areas heading", "Areas row 1", "Areas row 3", "Chemicals", "Chemicals heading", "Chemicals row 1",
           "Chemicals row 2", "Chemicals footer"}}},
        {"three members run on one after the other", true,
         {{"Areas", 2}, {"Chemicals", 1}, {"Labour", 2}},
         {{"Page 1 of 1", "Areas", "Areas heading", "Areas row 1", "Areas row 2", "Chemicals", "Chemicals heading", "Chemicals row 1", "Labour",
           "Labour heading", "Labour row 1", "Labour row 2", "Labour footer"}}},
        {"a member whose first row fits runs on, and its other rows go on under its heading", true,
         {{"Areas", 44}, {"Chemicals", 2}},
         {{"Page 1 of 2", "Areas", "Areas heading", "Areas row 1", "Areas row 44", "Chemicals", "Chemicals heading", "Chemicals row 1",
           "Chemicals footer"},
          {"Page 2 of 2", "Chemicals heading", "Chemicals row 2", "Chemicals footer"}}},
        {"a member whose first row does not fit takes its title to a page of its own", true,
         {{"Areas", 45}, {"Chemicals", 2}},
         {{"Page 1 of 2", "Areas", "Areas heading", "Areas row 1", "Areas row 45", "Areas footer"},
          {"Page 2 of 2", "Chemicals", "Chemicals heading", "Chemicals row 1", "Chemicals row 2", "Chemicals footer"}}},
        {"a member whose title does not fit starts a page of its own", true,
         {{"Areas", 47}, {"Chemicals", 1}},
         {{"Page 1 of 2", "Areas", "Areas heading", "Areas row 1", "Areas row 47", "Areas footer"},
          {"Page 2 of 2", "Chemicals", "Chemicals heading", "Chemicals row 1", "Chemicals footer"}}},
        {"a member whose taller footer would cover the last one's rows starts a page of its own", true,
         {{"Areas", 44}, {"Chemicals", 1, 150}},
         {{"Page 1 of 2", "Areas", "Areas heading", "Areas row 1", "Areas row 44", "Areas footer"},
          {"Page 2 of 2", "Chemicals", "Chemicals heading", "Chemicals row 1", "Chemicals footer"}}},
        {"a member on paper turned the other way starts a page of its own", true,
         {{"Areas", 2}, {"Chemicals", 1, 30, poLandscape}},
         {{"Page 1 of 2", "Areas", "Areas heading", "Areas row 1", "Areas row 2", "Areas footer"},
          {"Page 2 of 2", "Chemicals", "Chemicals heading", "Chemicals row 1", "Chemicals footer"}}},
        {"a member without rows leaves the page to the next one", true,
         {{"Areas", 2}, {"Notes", 0}, {"Labour", 1}},
         {{"Page 1 of 1", "Areas", "Areas heading", "Areas row 1", "Areas row 2", "Labour", "Labour heading", "Labour row 1", "Labour footer"}}},
        {"a member asked for records that has none leaves the page as the last one left it", true,
         {{"Areas", 2}, {"Notes", 0, 30, poPortrait, true}, {"Labour", 1, 30, poPortrait, true}},
         {{"Page 1 of 1", "Areas", "Areas heading", "Areas row 1", "Areas row 2", "Labour", "Labour heading", "Labour row 1", "Labour footer"}}},
        {"without running on every member starts a page of its own", false,
         {{"Areas", 2}, {"Chemicals", 1}},
         {{"Page 1 of 2", "Areas", "Areas heading", "Areas row 1", "Areas row 2", "Areas footer"},
          {"Page 2 of 2", "Chemicals", "Chemicals heading", "Chemicals row 1", "Chemicals footer"}}},
    };
    return cases;
}

TEST(CompositeRunOn, MembersContinueOnThePageTheLastOneEndedWhenTheyFit)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        std::vector<std::unique_ptr<BuiltMember>> built;
        TQRCompositeReport composite;
        composite.RunOn = c.runOn;
        for (const Member& m : c.members) {
            built.push_back(Build(m));
            composite.Reports.push_back(&built.back()->Report);
        }
        // Twice: a second preparation starts again from nothing.
        for (int round = 0; round < 2; ++round) {
            const TQRPreparedReport& r = composite.Prepare();
            ASSERT_EQ(r.PageCount(), int(c.pages.size())) << r.PageText(0).toStdString();
            for (int p = 0; p < r.PageCount(); ++p) {
                EXPECT_EQ(Outline(r.PageText(p)).join(" | ").toStdString(), c.pages[size_t(p)].join(" | ").toStdString()) << "page " << p + 1;
                const QStringList overlaps = QRTextOverlaps(r.Page(p));
                EXPECT_TRUE(overlaps.isEmpty()) << "page " << p + 1 << ": " << overlaps.join('\n').toStdString();
            }
        }
    }
}

// A landscape member run on after a landscape member keeps the landscape page.
TEST(CompositeRunOn, MembersOnTheSamePaperShareItsPage)
{
    auto a = Build({"Areas", 2, 30, poLandscape}), b = Build({"Chemicals", 2, 30, poLandscape});
    TQRCompositeReport composite;
    composite.RunOn = true;
    composite.Reports = {&a->Report, &b->Report};
    const TQRPreparedReport& r = composite.Prepare();
    ASSERT_EQ(r.PageCount(), 1);
    EXPECT_GT(r.Page(0).Size.width(), r.Page(0).Size.height());
    EXPECT_TRUE(r.PageText(0).contains(QStringLiteral("Chemicals row 2")));
}

} // namespace
