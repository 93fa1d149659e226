#include "tests/src/Global/SchemeTableFixture.h"

#include "src/Platform/Data/MemTable.h"

namespace SchemeTableFixture {

TDataSet* Make()
{
    auto* table = new TMemTable();
    for (const char* name : {"SchemeName", "TextureFileName", "ToolbarTexture"})
        table->FieldDefs().Add(QString::fromLatin1(name), ftString, 100);
    for (const char* name : {"Is256Color", "UseGlyphs"})
        table->FieldDefs().Add(QString::fromLatin1(name), ftBoolean);
    for (const char* name : {"Shadowx", "ShadowColor", "MarginTop", "MarginLeft", "MarginBottom", "MarginRight",
             "StairCaseX", "StairCaseY", "DBGridNormalColor", "DBGridNormalFontSize", "OutlineTitleColor"})
        table->FieldDefs().Add(QString::fromLatin1(name), ftInteger);
    table->FieldDefs().Add(QStringLiteral("DBGridNormalFontName"), ftString, 40);
    table->FieldDefs().Add(QStringLiteral("DBGridNormalFontStyle"), ftString, 3);
    table->CreateTable();
    return table;
}

void Free(TDataSet* table)
{
    delete table;
}

int RecordCount(TDataSet* table)
{
    return table->RecordCount();
}

int IntField(TDataSet* table, const char* name)
{
    return table->FieldByName(name)->AsInteger();
}

} // namespace SchemeTableFixture
