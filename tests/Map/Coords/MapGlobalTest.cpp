// The map library's shared routines: the counted wait cursor, tolerant numbers, texts, searches in
// lists and grids, the mapping help, the fixed number format and the host's units of measure.

#include "src/Map/Coords/MapGlobal.h"
#include "src/Map/Coords/UnitsClasses.h"

#include "src/Controls/CellGrid.h"
#include "src/Platform/Rtl/FormatSettings.h"
#include "src/Platform/Rtl/SysUtils.h"
#include "src/Platform/Vcl/Forms.h"
#include "src/Platform/Vcl/HelpFile.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The user's separators are "," decimal and "." thousands while it lives.
class CommaLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        FormatSettings.DecimalSeparator = QLatin1Char(',');
        FormatSettings.ThousandSeparator = QLatin1Char('.');
    }
    void TearDown() override { ResetFormatSettings(); }
};

} // namespace

TEST(MapGlobal, WaitCursorIsCounted)
{
    ForceDefaultCursor();
    PushCursorWait();
    PushCursorWait();
    EXPECT_EQ(Screen->Cursor(), crHourGlass);
    PopCursorWait();
    EXPECT_EQ(Screen->Cursor(), crHourGlass) << "one push is still out";
    PopCursorWait();
    EXPECT_EQ(Screen->Cursor(), crDefault);
    PopCursorWait();
    EXPECT_EQ(CursorWaitCount(), 0) << "a pop too many leaves the count at 0";
    PushCursorWait();
    EXPECT_EQ(Screen->Cursor(), crHourGlass) << "the next push shows the hourglass again";
    PushCursorWait();
    ForceDefaultCursor();
    EXPECT_EQ(CursorWaitCount(), 0);
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST(MapGlobal, DivisionNumbersAndTexts)
{
    EXPECT_EQ(SafeDiv(5, 0), 0);
    EXPECT_EQ(SafeDiv(5, 2), 2.5);
    EXPECT_EQ(TrimWithEllipsis(QStringLiteral("abcdef"), 3), QStringLiteral("abc..."));
    EXPECT_EQ(TrimWithEllipsis(QStringLiteral("abcdef"), 6), QStringLiteral("abcdef"));
    struct Case {
        QChar decimal;
        const char* text;
        double result;
        bool numeric;
    };
    const Case cases[] = {
        {QLatin1Char('.'), "1.5", 1.5, true},  {QLatin1Char('.'), "-2e3", -2000, true},
        {QLatin1Char('.'), "1,5", -1, false},  {QLatin1Char('.'), "", -1, false},
        {QLatin1Char('.'), "abc", -1, false},  {QLatin1Char(','), "1.5", -1, true}, // numeric, but not in the user's format
        {QLatin1Char(','), "1,5", -1, false},  // the user's format, but not numeric by the fixed rule
        {QLatin1Char(','), "15", 15, true},
    };
    const auto reset = qScopeGuard([] { ResetFormatSettings(); });
    for (const Case& c : cases) {
        FormatSettings.DecimalSeparator = c.decimal;
        FormatSettings.ThousandSeparator = c.decimal == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
        EXPECT_EQ(IsNumeric(QLatin1String(c.text)), c.numeric) << c.text << " with " << c.decimal.toLatin1();
        EXPECT_EQ(MapGlobal::StrToFloatDef(QLatin1String(c.text), -1), c.result) << c.text << " with " << c.decimal.toLatin1();
        EXPECT_EQ(FormatSettings.DecimalSeparator, c.decimal) << "the test of the fixed format puts the user's back";
    }
}

TEST(MapGlobal, SearchesInListsAndGrids)
{
    TStringList list;
    list.AddStrings(QStringList{"Wheat", " Paddock ", "Home Paddock", "Barley"});
    EXPECT_EQ(StrInList(list, QStringLiteral("paddock")), 1);
    EXPECT_EQ(StrInList(list, QStringLiteral("oats")), -1);

    int position = -7, column = -7;
    EXPECT_EQ(FindStrInObject(&list, QStringLiteral("barley"), false, false, position, 0, 0, column), 3);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(column, -1);
    EXPECT_EQ(FindStrInObject(&list, QStringLiteral("barley"), false, true, position, 0, 0, column), -1)
        << "case-sensitive";
    EXPECT_EQ(FindStrInObject(&list, QStringLiteral("Padd"), true, true, position, 0, 0, column), 1);
    EXPECT_EQ(position, 2) << "where the text starts in the line, from 1";
    EXPECT_EQ(FindStrInObject(&list, QString(), true, false, position, 0, 0, column), -1);
    EXPECT_EQ(position, 0);

    TkxCellGrid grid;
    grid.SetColCount(3);
    grid.SetRowCount(4);
    const char* cells[4][3] = {{"Name", "Crop", "Area"}, {"North", "wheat", "12"}, {"Creek", "Wheat stubble", "8"},
                               {"Hill", "barley", "5"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            grid.SetCells(c, r, QLatin1String(cells[r][c]));
    EXPECT_EQ(FindStrInObject(&grid, QStringLiteral("wheat"), true, false, position, 1, 1, column), 1);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(position, 1);
    // The next search starts one row further and finds the next row's cell.
    EXPECT_EQ(FindStrInObject(&grid, QStringLiteral("wheat"), true, false, position, 1, 2, column), 2);
    EXPECT_EQ(column, 1);
    // The start column holds for every row: the names of column 0 are not searched.
    EXPECT_EQ(FindStrInObject(&grid, QStringLiteral("hill"), false, false, position, 1, 0, column), -1);
    EXPECT_EQ(column, -1);
    EXPECT_EQ(FindStrInObject(&grid, QStringLiteral("hill"), false, false, position, 0, 0, column), 3);
    EXPECT_EQ(column, 0);
    TObject other;
    EXPECT_EQ(FindStrInObject(&other, QStringLiteral("x"), true, false, position, 0, 0, column), -1);
}

TEST(MapGlobal, MappingHelpOpensTheMappingHelpFileForTheCall)
{
    const auto savedHelp = Application->OnHelp;
    const auto restore = qScopeGuard([&] {
        Application->OnHelp = savedHelp;
        SetApplicationHelpFile(QString());
    });
    SetApplicationHelpFile(QStringLiteral("help/contexts.txt"));
    QStringList asked;
    Application->OnHelp = [&](int context) { asked << QStringLiteral("%1 %2").arg(ApplicationHelpFile()).arg(context); };
    MappingHelpContext(4101);
    EXPECT_EQ(asked, QStringList{QStringLiteral("mapping.chm 4101")});
    EXPECT_EQ(ApplicationHelpFile(), QStringLiteral("help/contexts.txt"));
    // A help that fails puts the program's help file back as well.
    Application->OnHelp = [](int) { throw Exception(QStringLiteral("no help viewer")); };
    EXPECT_THROW(MappingHelpContext(4102), Exception);
    EXPECT_EQ(ApplicationHelpFile(), QStringLiteral("help/contexts.txt"));
}

TEST_F(CommaLocale, FixedFormatForSqlAndFilesWhateverTheUserSeparators)
{
    EXPECT_EQ(FormatAus(QStringLiteral("%.3f"), {1234.5}), QStringLiteral("1234.500"));
    EXPECT_EQ(FormatAus(QStringLiteral("%n"), {1234.5}), QStringLiteral("1,234.50"));
    EXPECT_EQ(FloatToStrAus(0.25), QStringLiteral("0.25"));
    EXPECT_EQ(Format(QStringLiteral("%.3f"), {1234.5}), QStringLiteral("1234,500")) << "the user's own texts keep ','";
    EXPECT_EQ(FormatSettings.DecimalSeparator, QLatin1Char(','));

    // The switch keeps the user's separators while it is on.
    SwitchLocaleToAus();
    EXPECT_EQ(FormatSettings.DecimalSeparator, QLatin1Char('.'));
    EXPECT_EQ(gCurrentDecimalSeparator, QLatin1Char(','));
    EXPECT_EQ(gCurrentThousandSeparator, QLatin1Char('.'));
    // A switch inside another leaves the outer one's saved separators alone.
    {
        const TAusLocale inner;
        EXPECT_EQ(FloatToStr(0.5), QStringLiteral("0.5"));
    }
    EXPECT_EQ(FormatSettings.DecimalSeparator, QLatin1Char('.')) << "the outer switch is still on";
    SwitchLocaleToCurrent();
    EXPECT_EQ(FormatSettings.DecimalSeparator, QLatin1Char(','));
    EXPECT_EQ(FormatSettings.ThousandSeparator, QLatin1Char('.'));
    EXPECT_EQ(gCurrentDecimalSeparator, QLatin1Char('.'));
    // A switch back without a switch on changes nothing.
    SwitchLocaleToCurrent();
    EXPECT_EQ(FormatSettings.DecimalSeparator, QLatin1Char(','));

    // A raise inside a switched block puts the user's separators back.
    try {
        const TAusLocale aus;
        EXPECT_EQ(FormatSettings.DecimalSeparator, QLatin1Char('.'));
        throw std::runtime_error("the statement failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(FormatSettings.DecimalSeparator, QLatin1Char(','));
    EXPECT_EQ(FormatSettings.ThousandSeparator, QLatin1Char('.'));
}

TEST(UnitsClasses, ListOwnsItsUnitsAndFindsThem)
{
    using namespace UnitsClasses;
    auto unit = [](int id, const char* name, double scale) {
        auto u = std::make_unique<TUnitInfo>();
        u->UnitID = id;
        u->ShortName = QLatin1String(name);
        u->Scale = scale;
        u->IsMetric = true;
        u->ConvertToLabel = QStringLiteral("m2");
        return u;
    };
    TUnitsList list;
    list.Add(unit(7, "Ha", 10000));
    list.Add(unit(9, "Ac", 4046.8564224));
    EXPECT_EQ(list.IndexOfUnitID(9), 1);
    EXPECT_EQ(list.IndexOfUnitID(8), -1);
    EXPECT_EQ(list.IndexOfUnitName(QStringLiteral("ha")), 0);
    EXPECT_EQ(list.IndexOfUnitName(QStringLiteral("sq km")), -1);
    EXPECT_EQ(list.FindUnitInfoObject(9)->ShortName, QStringLiteral("Ac"));
    try {
        list.FindUnitInfoObject(12);
        ADD_FAILURE() << "found a missing unit";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unit 12 not found!"));
    }
    EXPECT_THROW(list.GetObject(2), EListError);

    TUnitsList copy;
    copy.Add(unit(1, "old", 1));
    copy.CopyFrom(&list);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_NE(copy.GetObject(0), list.GetObject(0)) << "duplicates, not the same units";
    EXPECT_EQ(copy.GetObject(1)->Scale, 4046.8564224);
    EXPECT_EQ(copy.GetObject(1)->ConvertToLabel, QStringLiteral("m2"));
    copy.CopyFrom(nullptr);
    EXPECT_EQ(copy.Count(), 0);

    // The replaced unit is handed back, not freed.
    std::unique_ptr<TUnitInfo> replaced(list.PutObject(0, unit(3, "sq km", 1e6).release()));
    EXPECT_EQ(replaced->ShortName, QStringLiteral("Ha"));
    EXPECT_EQ(list.GetObject(0)->UnitID, 3);
    const std::unique_ptr<TUnitInfo> duplicate = list.GetObject(1)->Duplicate();
    EXPECT_EQ(duplicate->UnitID, 9);
    EXPECT_TRUE(duplicate->IsMetric);
}
