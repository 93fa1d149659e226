// The schema file: reading, writing and the table-definition text.

#include "tests/src/DbDDF/DDFFixture.h"

#include "src/Platform/Rtl/SysUtils.h"
#include "src/Xml/XmlWriter.h"

#include <QFile>

namespace {

// Writes the text as UTF-8 with its line ends untouched. EXPECT is used because gtest's ASSERT
// cannot stand in a function that returns a value. The file is closed as the function returns, so
// a caller can load it at once.
QString WriteFile(TestSupport::TempFolder& folder, const char* name, const QString& text)
{
    const QString f = folder.File(QLatin1String(name));
    QFile out(f);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text.toUtf8());
    return f;
}

// Everything a schema holds, as text, for comparing two reads.
QStringList Contents(const TCustomDDF& ddf, bool withDatabaseStamps)
{
    // Database stamps are optional because the round trips compare without them; the stamps of the
    // three lists are part of the text in either case.
    QStringList out;
    for (int d = 0; d < ddf.DatabaseCount(); ++d) {
        const TDDFDatabaseSchema& s = *ddf.Databases(d);
        out << QStringLiteral("database ") + s.Name + (withDatabaseStamps ? QLatin1Char(' ') + XMLDateTimeToStr(s.TimeStamp) : QString());
        // A fixed order of kinds, so two reads differ in the text only where their contents or the
        // order within a list differ.
        const std::pair<const char*, const TDDFList*> lists[] = {{"tables", &s.Tables}, {"views", &s.Views}, {"procs", &s.StoredProcs}};
        for (const auto& [kind, list] : lists) {
            out << QLatin1String(kind) + QLatin1Char(' ') + XMLDateTimeToStr(list->TimeStamp);
            for (const auto& item : *list)
                out << QStringLiteral("%1|%2|%3|%4").arg(item->Name, item->Definition, item->DropCommand).arg(item->MinSQLServerVersion());
        }
    }
    return out;
}

} // namespace

TEST(DDFParseString, SplitsAtCommasOutsideQuotesAndTrimsAllButTheLastItem)
{
    struct Case {
        const char* Line;
        QStringList Items;
    };
    // Spaces go from " a , b ," but stay in the last item, so "a, b" gives "a" and " b". A quoted
    // item keeps its comma and loses its quotes, while a single quote alone stays as it is. A
    // comma at the end adds an empty item, and an empty line is one empty item, not none.
    for (const Case& c : {Case{"Farm,S,20,0", {"Farm", "S", "20", "0"}},
                          Case{" a , b ,c", {"a", "b", "c"}},
                          Case{"a, b", {"a", " b"}},
                          Case{"Note,S,50,0,\"one, two\"", {"Note", "S", "50", "0", "one, two"}},
                          Case{"Empty,S,5,0,\"\"", {"Empty", "S", "5", "0", ""}},
                          Case{"Lone,S,5,0,\"", {"Lone", "S", "5", "0", "\""}},
                          Case{"ix,a;b,", {"ix", "a;b", ""}},
                          Case{"", {""}}}) {
        QStringList items;
        // The return value is the number of items, which must agree with the list that was filled.
        EXPECT_EQ(TCustomDDF::DDFParseString(QLatin1String(c.Line), items), c.Items.size()) << c.Line;
        EXPECT_EQ(items, c.Items) << c.Line;
    }
}

TEST(TableDefinition, FieldAndIndexLinesAsTheFormatReadsThem)
{
    // Parsing needs no file or database: the text goes in directly, and errors come out through
    // OnLog while the remaining lines are still read.
    TAccessDDF ddf;
    QStringList log;
    ddf.OnLog = [&](TObject*, const QString& line) { log << line; };
    TDDFTableDefs defs;
    ddf.ParseTableDefinition(QStringLiteral("T"),
                             QStringLiteral("; a comment\n"
                                            "  ID,A,0,0  \n"
                                            "\n"
                                            "Name,S,50,1,Unnamed\n"
                                            "Three,S,10\n"
                                            "Odd,X,0,0\n"
                                            "Long,LL,0,0\n"
                                            "BadSize,S,ten,0\n"
                                            "When,D,0,0\n"
                                            "At,T,0,0\n"
                                            "Flag,B,0,0,-1\n"
                                            "Small,N,0,0\n"
                                            "Big,L,0,0\n"
                                            "Real,F,0,0\n"
                                            "Memo,M,0,0\n"
                                            "\"Quoted, Name\",S,5,0\n"
                                            "name,S,5,0\n"
                                            "Wide,S,300,0\n"
                                            "Indexes: \n"
                                            "pk_T,ID,P\n"
                                            "ByName,Name;When,\n"
                                            "Desc,When,DU\n"
                                            "TwoItems,Name\n"
                                            "ByName,Name,C\n"),
                             defs);
    QStringList fields;
    for (int i = 0; i < defs.Fields.Count(); ++i) {
        const TFieldDef& f = *defs.Fields.Items(i);
        // The type is turned back into its letter, so the expected texts look like the lines they
        // came from.
        fields << QStringLiteral("%1 %2 %3 %4 %5").arg(f.Name, DDFTypeLetter(f.DataType)).arg(f.Size).arg(f.Required).arg(f.DefaultValue);
    }
    // Eleven fields remain. The comment, the blank line and "Three,S,10", which has three items,
    // vanish silently; four other lines are refused with a log entry. The size 300 is taken as
    // written.
    EXPECT_EQ(fields, (QStringList{"ID A 0 0 ", "Name S 50 1 Unnamed", "When D 0 0 ", "At T 0 0 ", "Flag B 0 0 -1", "Small N 0 0 ",
                                   "Big L 0 0 ", "Real F 0 0 ", "Memo M 0 0 ", "Quoted, Name S 5 0 ", "Wide S 300 0 "}));
    QStringList indexes;
    for (int i = 0; i < defs.Indexes.Count(); ++i) {
        const TIndexDef& x = *defs.Indexes.Items(i);
        indexes << QStringLiteral("%1 %2 %3").arg(x.Name, x.Fields, DDFIndexLetters(x.Options));
    }
    // The space after "Indexes:" does not hide the section. Letters are printed in a set order, so
    // "DU" comes back as "UD", and the empty options of ByName print as C. The later ByName is
    // refused and the first one stays.
    EXPECT_EQ(indexes, (QStringList{"pk_T ID P", "ByName Name;When C", "Desc When UD"}));
    // These texts are compared exactly, and the two sections differ: field errors have a space
    // after "line =", index errors have none. Names are duplicates whatever their case, as "name"
    // after "Name" shows.
    EXPECT_EQ(log, (QStringList{
                       "Error in structure file, fields section T, offending line = \"Odd,X,0,0\"\n\nUnknown field type \"X\"",
                       "Error in structure file, fields section T, offending line = \"Long,LL,0,0\"\n\nIllegal field type - must be one character",
                       "Error in structure file, fields section T, offending line = \"BadSize,S,ten,0\"\n\n'ten' is not a valid integer value",
                       "Error in structure file, fields section T, offending line = \"name,S,5,0\"\n\nDuplicate field name 'name'",
                       "Error in structure file, index section T, offending line =\"ByName,Name,C\"\n\nDuplicate index name 'ByName'",
                   }));
    // Refused lines set the flag although the parse itself ends normally.
    EXPECT_TRUE(ddf.ErrorsOccurred);
}

TEST(SchemaItems, VersionsBelowEightAreEightAndDatabaseNamesAreUnique)
{
    // 7 and 8 lie on either side of the floor; from 8 upwards a version is kept as given.
    for (const auto& [given, kept] : std::vector<std::pair<int, int>>{{0, 8}, {7, 8}, {8, 8}, {9, 9}, {15, 15}}) {
        TDDFItem item(QStringLiteral("v"), QStringLiteral("SELECT 1"), QString(), given);
        EXPECT_EQ(item.MinSQLServerVersion(), kept) << given;
    }
    TAccessDDF ddf;
    ddf.AddDatabase(QStringLiteral("TAV"));
    // Names are one name whatever their case, as FindDatabase finds them.
    for (const char* name : {"TAV", "tav"}) {
        try {
            // The second spelling must be refused as well, and the message quotes the name as it
            // was passed in, "tav", not as it is stored.
            ddf.AddDatabase(QLatin1String(name));
            ADD_FAILURE() << name;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("\"%1\" already exists in schema!").arg(QLatin1String(name)));
        }
    }
    // A refused name adds nothing, so the first database is still the one that either spelling
    // finds.
    EXPECT_EQ(ddf.DatabaseCount(), 1);
    EXPECT_EQ(ddf.FindDatabase(QStringLiteral("tav")), ddf.Databases(0));
}

TEST(SchemaFile, TheShippedFilesRoundTripThroughSaveToFile)
{
    TestSupport::TempFolder folder;
    for (const char* name : {"dbSchema.xml", "ChemDBdbSchema.xml", "dbMapSchema.xml"}) {
        SCOPED_TRACE(name);
        auto first = LoadSchemaFile(QLatin1String(name));
        EXPECT_TRUE(first->SchemaLoaded);
        // Two empty schemas would compare equal, so the file must have given something before the
        // round trip means anything.
        EXPECT_GT(first->DatabaseCount(), 0);
        const QString saved = folder.File(QLatin1String(name));
        first->SaveToFile(saved);
        TAccessDDF second;
        second.LoadFromFile(saved);
        // Database stamps are left out here and checked below through the list of contents.
        EXPECT_EQ(Contents(second, false), Contents(*first, false));
        // The list of contents keeps each database's own time stamp.
        TAccessDDF contents;
        contents.LoadContentsFromFile(saved);
        // Reading the list gives names and stamps but no definitions, so the schema does not count
        // as loaded.
        EXPECT_FALSE(contents.SchemaLoaded);
        // An ASSERT because the loop below indexes this schema by the other one's count.
        ASSERT_EQ(contents.DatabaseCount(), first->DatabaseCount());
        for (int i = 0; i < first->DatabaseCount(); ++i) {
            EXPECT_EQ(contents.Databases(i)->Name, first->Databases(i)->Name);
            EXPECT_EQ(XMLDateTimeToStr(contents.Databases(i)->TimeStamp), XMLDateTimeToStr(first->Databases(i)->TimeStamp));
        }
        // The shipped file's contents agree with its databases.
        TAccessDDF shipped;
        // Read from the source folder and not from the saved copy, so this checks the list as it
        // was shipped.
        shipped.LoadContentsFromFile(TestSupport::SourceFile(QStringLiteral("data/") + QLatin1String(name)));
        // Contents() also prints lines for the tables, views and procedures, which a read of the
        // list alone does not fill; just the database lines can be compared.
        auto databases = [](const QStringList& lines) {
            QStringList out;
            for (const QString& l : lines)
                if (l.startsWith(QLatin1String("database ")))
                    out << l;
            return out;
        };
        // Stamps are included this time: in a shipped file the list and the database elements must
        // give the same ones.
        EXPECT_EQ(databases(Contents(shipped, true)), databases(Contents(*first, true)));
    }
}

TEST(SchemaFile, DefinitionsWithMarkupDropCommandsAndVersionsRoundTrip)
{
    TestSupport::TempFolder folder;
    TAccessDDF ddf;
    TDDFDatabaseSchema* s = ddf.AddDatabase(QStringLiteral("A & B"));
    // Angle brackets, an ampersand and both kinds of quote, in a name and in a definition, must
    // come back unchanged. The doubled quotes belong to the definition text and are not
    // interpreted by the file.
    s->Tables.Add(QStringLiteral("T<1>"), QStringLiteral("ID,L,0,0\nNote,S,20,0,\"it's <fine> & \"\"ok\"\"\"\nIndexes:\npk,ID,P"));
    // SQL with both quote styles, comparison signs and a comment, along with a drop command and a
    // version above the floor, so that each of these has a value that could be lost.
    s->Views.Add(std::make_unique<TDDFItem>(QStringLiteral("V"), QStringLiteral("SELECT a FROM t WHERE b <> ' ' AND c = \" \" AND d > '' /* note */"),
                                            QStringLiteral("DROP VIEW V"), 11));
    // An empty drop command has to be left out of the file, because a DropCommand element without
    // text makes the read fail. The version 3 is below the floor.
    s->StoredProcs.Add(std::make_unique<TDDFItem>(QStringLiteral("P"), QStringLiteral("CREATE PROCEDURE P AS SELECT 1"), QString(), 3));
    const QString file = folder.File(QStringLiteral("s.xml"));
    ddf.SaveToFile(file);
    TAccessDDF back;
    back.LoadFromFile(file);
    EXPECT_EQ(Contents(back, false), Contents(ddf, false));
    // Contents() prints the raised version on both sides and so cannot show the floor itself; this
    // line does.
    EXPECT_EQ(back.Databases(0)->StoredProcs[0]->MinSQLServerVersion(), 8);
    TAccessDDF contents;
    contents.LoadContentsFromFile(file);
    // The list of contents has its own copy of the name, whose ampersand has to survive as well.
    EXPECT_EQ(contents.DatabaseNames(), QStringList{QStringLiteral("A & B")});
}

TEST(SchemaFile, NamesAreReadWithoutCaseExceptTheServerElements)
{
    TestSupport::TempFolder folder;
    const QString file = WriteFile(folder, "lower.xml", QStringLiteral(
        "<?xml version=\"1.0\"?>\n<DBSCHEMA type=\"msaccess\">\n<contents>\n<database name=\"X\" timestamp=\"20200101T10:00:00\"/>\n</contents>\n"
        "<database NAME=\"X\" TIMESTAMP=\"20200202T10:00:00\">\n<tables timestamp=\"20200303T10:00:00\">\n"
        "<definition name=\"T\">ID,L,0,0<dropcommand>ignored</dropcommand><minsqlserverversion>12</minsqlserverversion></definition>\n"
        "<Definition Name=\"U\">ID,L,0,0<DropCommand>DROP TABLE U</DropCommand><MinSQLServerVersion>x</MinSQLServerVersion></Definition>\n"
        "<Definition Name=\"Skipped\"><DropCommand>DROP TABLE S</DropCommand>ID,L,0,0</Definition>\n"
        "<Definition Name=\"Parts\">A,L,0,0<!-- a remark -->B,L,0,0</Definition>\n"
        "</tables>\n<Other><Views timestamp=\"20200404T10:00:00\"><Definition Name=\"V\">SELECT 1</Definition></Views></Other>\n"
        "</database>\n</DBSCHEMA>\n"));
    TAccessDDF ddf;
    int seen = 0;
    // The handler receives the owning pointer by reference, so it can change the item or take it
    // away before it is added to its list.
    ddf.OnProcessDDFContents = [&](TObject*, std::unique_ptr<TDDFItem>& item) {
        ++seen;
        if (item->Name == QLatin1String("U"))
            item->Definition += QStringLiteral("\nExtra,S,5,0");
    };
    // The file mixes cases in element and attribute names, and its Views element sits inside an
    // unrelated one, where it is found all the same.
    ddf.LoadFromFile(file);
    const TDDFDatabaseSchema& s = *ddf.FindDatabase(QStringLiteral("x"));
    // The list of contents says 20200101 and the database element 20200202; in a full load the
    // element's own stamp counts.
    EXPECT_EQ(XMLDateTimeToStr(s.TimeStamp), QStringLiteral("20200202T10:00:00"));
    EXPECT_EQ(XMLDateTimeToStr(s.Tables.TimeStamp), QStringLiteral("20200303T10:00:00"));
    // T, U and Parts. The definition named Skipped has its text after the DropCommand element, and
    // such a table is left out.
    ASSERT_EQ(s.Tables.Count(), 3);
    // Three tables and one view; Skipped does not reach the handler at all.
    EXPECT_EQ(seen, 4);
    // The elements under T are in lower case and so are ignored: no drop command, and version 8
    // instead of the 12 written there.
    EXPECT_EQ(s.Tables[0]->DropCommand, QString());
    EXPECT_EQ(s.Tables[0]->MinSQLServerVersion(), 8);
    // The line added by the handler is in the stored definition, so the change was made before the
    // item went into the list.
    EXPECT_EQ(s.Tables[1]->Definition, QStringLiteral("ID,L,0,0\nExtra,S,5,0"));
    EXPECT_EQ(s.Tables[1]->DropCommand, QStringLiteral("DROP TABLE U"));
    // The version text "x" is no number and falls back to 8 without failing the read.
    EXPECT_EQ(s.Tables[1]->MinSQLServerVersion(), 8);
    // Of several texts the last is the definition.
    EXPECT_EQ(s.Tables[2]->Definition, QStringLiteral("B,L,0,0"));
    ASSERT_EQ(s.Views.Count(), 1);
    EXPECT_EQ(s.Views[0]->Definition, QStringLiteral("SELECT 1"));

    // A handler may leave a definition out.
    TAccessDDF dropping;
    dropping.OnProcessDDFContents = [](TObject*, std::unique_ptr<TDDFItem>& item) {
        if (item->Name == QLatin1String("T"))
            item.reset();
    };
    dropping.LoadFromFile(file);
    // One less than the three above: an item that the handler resets is skipped, and the load goes
    // on with the next.
    EXPECT_EQ(dropping.FindDatabase(QStringLiteral("X"))->Tables.Count(), 2);

    // A server element without text fails the read.
    const QString empty = WriteFile(folder, "empty.xml", QStringLiteral(
        "<dbSchema Type=\"MSAccess\"><Database Name=\"X\" TimeStamp=\"20200101T10:00:00\"><Tables TimeStamp=\"20200101T10:00:00\">"
        "<Definition Name=\"T\">ID,L,0,0<DropCommand></DropCommand></Definition></Tables></Database></dbSchema>"));
    // The file is otherwise complete, so the empty DropCommand is what raises the error. It leaves
    // LoadFromFile and is not merely logged.
    EXPECT_THROW(TAccessDDF().LoadFromFile(empty), EListError);
}

TEST(SchemaFile, RoutinesOfTheOlderFormatAreRefused)
{
    // The casts choose the overload without parameters; the address of an overloaded name alone
    // would not tell the compiler which one is meant.
    const std::pair<const char*, void (*)()> routines[] = {
        {"ProcessDDF", &ProcessDDF},     {"ProcessTableDDF", static_cast<void (*)()>(&ProcessTableDDF)},
        {"ProcessTableDDFEx", &ProcessTableDDFEx}, {"ProcessQueryDDF", static_cast<void (*)()>(&ProcessQueryDDF)},
        {"ZapDB", static_cast<void (*)()>(&ZapDB)}, {"GetLastDDFDBVersionDateTime", &GetLastDDFDBVersionDateTime},
        {"CreateDBQuery", &CreateDBQuery}, {"DropDBQuery", &DropDBQuery}};
    for (const auto& [name, routine] : routines) {
        try {
            routine();
            ADD_FAILURE() << name;
        } catch (const EDDFSystemUnsupported& e) {
            // The message is the bare routine name, so a caller can see which call was refused. An
            // exception of another type is not caught here and fails the test.
            EXPECT_EQ(e.Message(), QLatin1String(name));
        }
    }
}

// The list of contents reads the same names and stamps whatever the file's line ends and encoding,
// and nothing after the list counts.
TEST(SchemaFile, TheContentsListIsReadWhateverTheLineEndsAndEncoding)
{
    TestSupport::TempFolder folder;
    // The accented letter shows a wrong encoding, the entity must be decoded, and the second entry
    // is indented and in upper case. The database after the closing tag is there to be ignored.
    const QString lines[] = {QStringLiteral("<?xml version=\"1.0\"?>"), QStringLiteral("<dbSchema Type=\"MSAccess\">"),
                             QStringLiteral("<Contents>"),
                             QStringLiteral("<Database Name=\"Caf\u00e9 &amp; Co\" TimeStamp=\"20200101T10:00:00\"/>"),
                             QStringLiteral("  <DATABASE Name=\"Second\" TimeStamp=\"20210202T11:30:00\"/>"),
                             QStringLiteral("</Contents>"), QStringLiteral("<Database Name=\"AfterTheList\" TimeStamp=\"20220303T10:00:00\"/>"),
                             QStringLiteral("</dbSchema>")};
    struct Case {
        const char* what;
        const char* lineEnd;
        const char* encoding; // utf8, utf8bom or utf16
    } cases[] = {{"lf", "\n", "utf8"}, {"crlf", "\r\n", "utf8"}, {"cr", "\r", "utf8"}, {"bom", "\r\n", "utf8bom"},
                 {"utf16", "\r\n", "utf16"}};
    // With "\r" alone the whole file is a single line to a reader that splits at "\n", so this
    // case fails if the list is looked for line by line in that way.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString text;
        for (const QString& l : lines)
            text += l + QLatin1String(c.lineEnd);
        QByteArray bytes;
        if (qstrcmp(c.encoding, "utf16") == 0) {
            // The two bytes are the mark of little-endian UTF-16. The text is then appended in the
            // machine's own byte order, so the two agree on little-endian machines.
            bytes = QByteArray("\xff\xfe", 2);
            // size() counts 16-bit units, hence twice as many bytes.
            bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        } else {
            bytes = (qstrcmp(c.encoding, "utf8bom") == 0 ? QByteArray("\xef\xbb\xbf") : QByteArray()) + text.toUtf8();
        }
        const QString file = folder.File(QLatin1String(c.what) + QStringLiteral(".xml"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        // Closed before the load, since QFile may still hold the bytes in its buffer until then.
        out.close();
        TAccessDDF contents;
        contents.LoadContentsFromFile(file);
        EXPECT_FALSE(contents.SchemaLoaded);
        // Exactly two names, so AfterTheList was not counted. The ASSERT also guards the two index
        // accesses below.
        ASSERT_EQ(contents.DatabaseNames(), (QStringList{QStringLiteral("Caf\u00e9 & Co"), QStringLiteral("Second")}));
        // The expected stamp goes through the same parse and format as the one read, so both sides
        // are rounded alike.
        EXPECT_EQ(XMLDateTimeToStr(contents.Databases(0)->TimeStamp), XMLDateTimeToStr(XMLStrToDateTime(QStringLiteral("20200101T10:00:00"))));
        EXPECT_EQ(XMLDateTimeToStr(contents.Databases(1)->TimeStamp), XMLDateTimeToStr(XMLStrToDateTime(QStringLiteral("20210202T11:30:00"))));
    }
}
