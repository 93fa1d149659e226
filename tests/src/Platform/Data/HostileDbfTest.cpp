// dBase files whose headers lie: field offsets and lengths against the record, the record length and
// the record count against the file. A clear error, never a read outside the record.

#include "src/Platform/Data/Dbf.h"
#include "src/Platform/Rtl/DateTime.h"
#include "src/Platform/Rtl/Exceptions.h"
#include "tests/Support/TestSupport.h"

#include <QFile>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

// The test writes one sound file through TDbfFile, keeps its bytes, and derives the damaged
// variants from them by changing a few header bytes or cutting the end. Each variant goes to disk
// and is opened again. The sound one must give back its data, the others must raise EInOutError
// with the expected words.
TEST(HostileDbf, LyingHeadersAreClearErrors)
{
    TestSupport::TempFolder folder;
    const QString good = folder.File("good.dbf");
    {
        // This inner scope ends before the file is read back, so the writer is gone by then. BORN
        // is field 2, which puts its descriptor at 32 + 64 in the cases below.
        auto dbf = TDbfFile::Create(good, {{"NAME", 'C', 12}, {"COUNT", 'N', 5}, {"BORN", 'D', 8}, {"ALIVE", 'L', 1}}, "CP850");
        dbf->AppendRecord({"Bess", 3, EncodeDate(2021, 2, 28), true});
        dbf->AppendRecord({"Daisy", 4, Variant(), false});
    }
    QFile in(good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    in.close();
    // Byte positions: the record length at 10, the header length at 8, the count at 4; field i's
    // descriptor at 32 + 32 * i, its type at +11 and its length at +16.
    const auto patched = [&](const std::function<void(uchar*)>& change) {
        // The copy shares its data with bytes until the non-const data() detaches it, so a change
        // made for one case does not reach the next.
        QByteArray b = bytes;
        change(reinterpret_cast<uchar*>(b.data()));
        return b;
    };
    struct Case {
        const char* name;
        QByteArray file;
        const char* error; // empty: the file reads
    };
    // The three-byte date still fits the record, so a bounds check alone would pass it. 0xFFFFFFF0
    // read as a signed 32-bit number is -16, and a loop up to such a count would read nothing and
    // report nothing.
    const Case cases[] = {
        {"a sound file", bytes, ""},
        {"a text field past the record", patched([](uchar* h) { h[32 + 16] = 200; }), "the field NAME ends at byte"},
        {"a record length shorter than the fields", patched([](uchar* h) { qToLittleEndian<quint16>(10, h + 10); }),
         "ends at byte"},
        {"a date field of three bytes", patched([](uchar* h) { h[32 + 64 + 16] = 3; }), "the field BORN of type D is 3 bytes long, it needs 8"},
        {"an integer field of two bytes", patched([](uchar* h) { h[32 + 64 + 11] = 'I'; h[32 + 64 + 16] = 2; }), "it needs 4"},
        {"more records than the file holds", patched([](uchar* h) { qToLittleEndian<quint32>(1000000, h + 4); }),
         "its 1000000 records of"},
        {"a record count past the integers", patched([](uchar* h) { qToLittleEndian<quint32>(0xFFFFFFF0u, h + 4); }),
         "record count is not possible"},
        {"a header longer than the file", patched([](uchar* h) { qToLittleEndian<quint16>(60000, h + 8); }), "longer than the file"},
        {"no fields", patched([](uchar* h) { h[32] = 0x0D; }), "describes no fields"},
        {"cut short", bytes.left(20), "Not a dBase file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = folder.File("hostile.dbf");
        QFile out(file);
        // All cases reuse one file name. Without truncation the 20-byte case would keep the tail
        // of the longer file before it.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.file);
        out.close();
        if (!*c.error) {
            auto dbf = TDbfFile::Open(file, true);
            ASSERT_EQ(dbf->RecordCount(), 2);
            dbf->ReadRecord(1);
            EXPECT_EQ(dbf->Value(0).toString(), "Daisy");
            EXPECT_EQ(dbf->Value(1).toInt(), 4);
            continue;
        }
        // The error may come from opening or from a later read, so the whole file is walked inside
        // the try.
        try {
            auto dbf = TDbfFile::Open(file, true);
            for (int i = 0; i < dbf->RecordCount(); ++i) {
                dbf->ReadRecord(i);
                for (int f = 0; f < dbf->FieldCount(); ++f)
                    dbf->Value(f);
            }
            ADD_FAILURE() << "read without an error";
        } catch (const EInOutError& e) {
            EXPECT_TRUE(e.Message().contains(c.error)) << e.Message().toStdString();
        }
    }
}
