#include "src/Db/kxDBTables.h"
#include "src/Platform/Vcl/DBGrids.h"

#include <gtest/gtest.h>

TEST(GridBindings, GridsFindTheBindingsOfTheProgramsTablesAndQueries)
{
    ASSERT_TRUE(DataSetControlTypes) << "the database layer installs the look-up when it loads";
    TkxTable table;
    TkxQuery query;
    TTable plain;
    EXPECT_EQ(DataSetControlTypes(&table), nullptr) << "a table without bindings leaves the grid's own";
    table.ControlType().Add("Apply;CheckBox;1;0");
    query.ControlType().Add("FarmID;CustomEdit;dbcFarms");
    ASSERT_NE(DataSetControlTypes(&table), nullptr);
    EXPECT_EQ(DataSetControlTypes(&table)->Strings(0), QStringLiteral("Apply;CheckBox;1;0"));
    ASSERT_NE(DataSetControlTypes(&query), nullptr);
    EXPECT_EQ(DataSetControlTypes(&query)->Strings(0), QStringLiteral("FarmID;CustomEdit;dbcFarms"));
    EXPECT_EQ(DataSetControlTypes(&plain), nullptr);
}
