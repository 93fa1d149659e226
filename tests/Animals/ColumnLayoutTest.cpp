// The column layout of the Individual Animal Records list: the stored rows of one user, how they are
// applied to the declared fields, and a layout surviving its own round trip.

#include "Animals/IARColumnLayout.h"
#include "tests/Animals/AnimalsFixture.h"

#include "src/Db/ConfigFiler.h"

#include <gtest/gtest.h>

namespace {

class ColumnLayout : public AnimalsFixture {
protected:
    void SetUp() override
    {
        AnimalsFixture::SetUp();
        SetConfigUserName(QStringLiteral("jo"), true);
    }
    static void Store(const QString& domain, const QString& width, const QString& shown, const QString& position)
    {
        SetConfigStringMultiple(clUser, domain, width, shown, position, QString(), QString());
    }
    static void ColumnSetting(const char* field, const char* caption, const char* shown)
    {
        SetConfigStringMultiple(clSystem, QStringLiteral("LT_") + QLatin1String(field), QString::fromLatin1(caption), QString::fromLatin1(shown), QString(),
                                QString(), QString());
    }
    static const TIARField& Field(const TIARFields& fields, const char* name)
    {
        const int at = IndexOfIARField(fields, QString::fromLatin1(name));
        EXPECT_GE(at, 0) << name;
        static const TIARField none;
        return at < 0 ? none : fields[at];
    }
    static QStringList Shown(const TIARFields& fields)
    {
        QStringList names;
        for (const TIARField& f : fields)
            if (f.Visible)
                names << f.Name;
        return names;
    }
};

} // namespace

// Only this user's rows are read, and only keys that begin "IAR_" itself ("_" is no wildcard there).
TEST_F(ColumnLayout, RowsOfTheUserAlone)
{
    Store(QStringLiteral("IAR_NickName"), QStringLiteral("14"), QStringLiteral("0"), QStringLiteral("3"));
    Store(QStringLiteral("IARXMobCode"), QStringLiteral("9"), QStringLiteral("0"), QStringLiteral("1"));
    SetConfigUserName(QStringLiteral("ann"), true);
    Store(QStringLiteral("IAR_Pdk"), QStringLiteral("9"), QStringLiteral("0"), QStringLiteral("2"));
    SetConfigUserName(QStringLiteral("jo"), true);

    const QList<TIARLayoutRow> rows = ReadColumnLayoutRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].Domain, QStringLiteral("IAR_NickName"));
    EXPECT_EQ(rows[0].Width + '|' + rows[0].Shown + '|' + rows[0].Position, QStringLiteral("14|0|3"));
}

// What each stored row does to its field.
TEST_F(ColumnLayout, StoredRowsAppliedToTheFields)
{
    ColumnSetting("NickName", "Nick Name", "False");
    ColumnSetting("FateName", "Fate / Reason", "True");
    struct Case {
        const char* field;
        const char* width;
        const char* shown;
        bool visible;
        int widthAfter;
        const char* caption; // nullptr: as declared
    };
    const Case cases[] = {
        {"MobID", "5", "1", false, -1, nullptr},                // an internal identity field never shows
        {"VisualID", "25", "0", true, 25, "Visual ID"},         // Visual ID always shows
        {"Sex", "8", "0", false, -1, nullptr},                  // a fixed column hidden by the user stays hidden
        {"SireVID", "11", "1", true, 11, "Sire~Visual ID"},     // a fixed column under its fixed title
        {"NickName", "12", "1", false, -1, nullptr},            // its column setting forbids it
        {"FateName", "12", "1", true, 12, "Fate /~Reason"},     // the setting's caption as a title
        {"BLUP", "abc", "1", true, -2, nullptr},                // no setting: may be shown; width not a number
        {"Status", "12", "x", true, 12, nullptr},               // shown flag not a number: as it was
        {"MobCode", "10", "0", false, -1, nullptr},             // hidden by the user
    };
    const TIARFields declared = IARDeclaredFields();
    QList<TIARLayoutRow> rows;
    for (const Case& c : cases)
        rows << TIARLayoutRow{QStringLiteral("IAR_") + QLatin1String(c.field), QString::fromLatin1(c.width), QString::fromLatin1(c.shown), QString()};
    TIARFields fields = declared;
    EXPECT_EQ(ApplyColumnLayout(fields, rows), 1) << "no position to move: one pass";
    for (const Case& c : cases) {
        const TIARField& f = Field(fields, c.field);
        EXPECT_EQ(f.Visible, c.visible) << c.field;
        if (c.widthAfter > 0) {
            EXPECT_EQ(f.Width, c.widthAfter) << c.field;
        } else if (c.widthAfter == -2) {
            EXPECT_EQ(f.Width, Field(declared, c.field).Width) << c.field;
        }
        EXPECT_EQ(f.Caption, c.caption ? QString::fromLatin1(c.caption) : Field(declared, c.field).Caption) << c.field;
    }
    EXPECT_TRUE(Field(fields, "BLUP").CheckBox);
    EXPECT_FALSE(Field(fields, "Status").CheckBox);
}

// A layout written and read back shows the same columns in the same order, though the positions are
// stored as text ("10" sorts before "2").
TEST_F(ColumnLayout, LayoutSurvivesItsRoundTrip)
{
    TIARFields fields = IARDeclaredFields();
    for (TIARField& f : fields)
        f.Visible = false;
    // Twelve columns, spread over the fields and in an order of their own.
    const QStringList order = {"Pdk",        "VisualID",  "FateDate",  "Sex",         "BirthDate", "Tattoo",
                               "MobCode",    "OffFarm",   "BreedCode", "ElectronicID", "Status",   "NickName"};
    for (int i = 0; i < order.size(); ++i) {
        const int at = IndexOfIARField(fields, order[i]);
        ASSERT_GE(at, 0) << order[i].toStdString();
        TIARField f = fields.takeAt(at);
        f.Visible = true;
        f.Width = 7 + i;
        fields.insert(3 + i * 5, f);
    }
    ASSERT_EQ(Shown(fields), order);
    WriteColumnLayout(fields);

    TIARFields loaded = IARDeclaredFields();
    ApplyColumnLayout(loaded, ReadColumnLayoutRows());
    EXPECT_EQ(Shown(loaded), order);
    for (int i = 0; i < order.size(); ++i)
        EXPECT_EQ(Field(loaded, order[i].toLatin1().constData()).Width, 7 + i) << order[i].toStdString();
}
