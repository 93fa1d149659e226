/*
 * Checks the TBlowFish component against published vectors and against the plain implementation in
 * BlowfishReference, which also supplies expected results where no published ones are listed. The
 * component is driven in three ways: EncipherBytes and DecipherBytes on byte arrays, EncipherData
 * and DecipherData on caller-owned buffers or a text, and the same two calls on files. In each
 * case the key, mode and vector are set before the call. For the buffer and text inputs,
 * InputLength afterwards gives the number of bytes produced. The small helpers at the top convert
 * between Qt and standard byte containers.
 */
#include "src/Shared/Blowfish.h"
#include "tests/Support/TestSupport.h"
#include "tests/src/Shared/BlowfishReference.h"

#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// Decodes hexadecimal text, two digits to a byte.
QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// A key text whose characters are the given bytes.
QString KeyText(const QByteArray& bytes)
{
    // Latin-1 maps each byte to the character with the same number, so 0xF0 becomes U+00F0 and a
    // binary key can be passed as text.
    return QString::fromLatin1(bytes);
}

// Copies the bytes into the container that the reference implementation works on.
std::vector<uint8_t> Bytes(const QByteArray& b)
{
    return std::vector<uint8_t>(b.begin(), b.end());
}

// Copies too, so the result doesn't depend on the vector's lifetime. An empty vector gives an
// empty array, which matters for the random test, where the data may have length 0.
QByteArray FromBytes(const std::vector<uint8_t>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size()));
}

QByteArray RandomBytes(QRandomGenerator& rng, int n)
{
    // The array starts uninitialised because the loop overwrites each byte; bounded(256) yields 0
    // to 255.
    QByteArray b(n, Qt::Uninitialized);
    for (char& c : b)
        c = char(rng.bounded(256));
    return b;
}

} // namespace

// The published Blowfish test vectors: key, plain text and cipher text of one block each.
TEST(Blowfish, PublishedEcbVectors)
{
    struct Case { const char* key; const char* plain; const char* cipher; };
    // Each entry is 16 hexadecimal digits, which makes exactly one 8-byte block, so padding plays
    // no part here.
    const Case cases[] = {
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
        {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
        {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
        {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
        {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
        {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
        {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
        {"07A1133E4A0B2686", "0248D43806F67172", "1730E5778BEA1DA4"},
        {"3849674C2602319E", "51454B582DDF440A", "A25E7856CF2651EB"},
        {"04B915BA43FEB5B6", "42FD443059577FA2", "353882B109CE8F1A"},
        {"0113B970FD34F2CE", "059B5E0851CF143A", "48F4D0884C379918"},
        {"0170F175468FB5E6", "0756D8E0774761D2", "432193B78951FC98"},
        {"43297FAD38E373FE", "762514B829BF486A", "13F04154D69D1AE5"},
        {"07A7137045DA2A16", "3BDD119049372802", "2EEDDA93FFD39C79"},
        {"04689104C2FD3B2F", "26955F6835AF609A", "D887E0393C2DA6E3"},
        {"37D06BB516CB7546", "164D5E404F275232", "5F99D04F5B163969"},
        {"1F08260D1AC2465E", "6B056E18759F5CCA", "4A057A3B24D3977B"},
        {"584023641ABA6176", "004BD6EF09176062", "452031C1E4FADA8E"},
        {"025816164629B007", "480D39006EE762F2", "7555AE39F59B87BD"},
        {"49793EBC79B3258F", "437540C8698F3CFA", "53C55F9CB49FC019"},
        {"4FB05E1515AB73A7", "072D43A077075292", "7A8E7BFA937E89A3"},
        {"49E95D6D4CA229BF", "02FE55778117F12A", "CF9C5D7A4986ADB5"},
        {"018310DC409B26D6", "1D9D5C5018F728C2", "D1ABB290658BC778"},
        {"1C587F1C13924FEF", "305532286D6F295A", "55CB3774D13EF201"},
        {"0101010101010101", "0123456789ABCDEF", "FA34EC4847B268B2"},
        {"1F1F1F1F0E0E0E0E", "0123456789ABCDEF", "A790795108EA3CAE"},
        {"E0FEE0FEF1FEF1FE", "0123456789ABCDEF", "C39E072D9FAC631D"},
        {"0000000000000000", "FFFFFFFFFFFFFFFF", "014933E0CDAFF6E4"},
        {"FFFFFFFFFFFFFFFF", "0000000000000000", "F21E9A77B71C49BC"},
        {"0123456789ABCDEF", "0000000000000000", "245946885754369A"},
        {"FEDCBA9876543210", "FFFFFFFFFFFFFFFF", "6B5C5A9C5D9E0A5A"},
    };
    for (const Case& c : cases) {
        TBlowFish bf;
        bf.SetKey(KeyText(Hex(c.key)));
        bf.SetCipherMode(ECBMode);
        bf.SetInputType(SourceByteArray);
        const QByteArray plain = Hex(c.plain);
        // The component writes through the raw pointer and can't enlarge the array, so it has its
        // full 8 bytes from the start.
        QByteArray out(8, '\0');
        bf.SetInputBuffer(plain.constData());
        bf.SetOutputBuffer(out.data());
        bf.SetInputLength(8);
        bf.EncipherData(false);
        EXPECT_EQ(out.toHex().toUpper(), QByteArray(c.cipher)) << c.key << " " << c.plain;
        // The same object deciphers its own output, which shows that enciphering leaves its key
        // usable.
        EXPECT_EQ(bf.DecipherBytes(out), plain) << c.key;
        // The reference implementation agrees on the same vector.
        BlowfishReference::Cipher ref(Bytes(Hex(c.key)));
        // Ties the reference to the published values first, so that comparisons with it in the
        // later tests mean something.
        EXPECT_EQ(FromBytes(ref.Ecb(Bytes(plain), true)).toHex().toUpper(), QByteArray(c.cipher)) << c.key;
    }
}

// The published vectors of keys from 8 to 24 bytes; a shorter key is emptied, and the cipher runs on
// the initial tables alone.
TEST(Blowfish, PublishedKeyLengthVectors)
{
    const QByteArray keyBytes = Hex("F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677");
    const QByteArray plain = Hex("FEDCBA9876543210");
    // The entry at index length - 1 belongs to the key made of the first length bytes, so the
    // table starts with a one-byte key.
    const char* expected[] = {
        "F9AD597C49DB005E", "E91D21C1D961A6D6", "E9C2B70A1BC65CF3", "BE1E639408640F05", "B39E44481BDB1E6E",
        "9457AA83B1928C0D", "8BB77032F960629D", "E87A244E2CC85E82", "15750E7A4F4EC577", "122BA70B3AB64AE0",
        "3A833C9AFFC537F6", "9409DA87A90F6BF2", "884F80625060B8B4", "1F85031C19E11968", "79D9373A714CA34F",
        "93142887EE3BE15C", "03429E838CE2D14B", "A4299E27469FF67B", "AFD5AED1C1BC96A8", "10851C0E3858DA9F",
        "E6F51ED79B9DB21F", "64A6E14AFD36B46F", "80C7D7D45A5479AD", "05044B62FA52D080"};
    // An empty key makes the reference skip its key schedule, which gives the result expected for
    // each key that the component empties.
    const QByteArray bare = FromBytes(BlowfishReference::Cipher({}).Ecb(Bytes(plain), true));
    // The two implementations part ways below the minimum length: the reference uses a key of 1 to
    // 7 bytes and matches the table, while the component must produce bare instead.
    for (int length = 1; length <= 24; ++length) {
        const QByteArray key = keyBytes.left(length);
        BlowfishReference::Cipher ref(Bytes(key));
        EXPECT_EQ(FromBytes(ref.Ecb(Bytes(plain), true)).toHex().toUpper(), QByteArray(expected[length - 1]))
            << "reference, key of " << length;
        TBlowFish bf;
        bf.SetKey(KeyText(key));
        // No mode is set, so this comparison with ECB results also depends on ECB being the
        // component's default.
        const QByteArray cipher = bf.EncipherBytes(plain);
        if (length < TBlowFish::MinKeyLength)
            EXPECT_EQ(cipher, bare) << length;
        else
            EXPECT_EQ(cipher.toHex().toUpper(), QByteArray(expected[length - 1])) << length;
    }
}

// A key outside 8 to 65 characters is emptied without an error: the text is enciphered with the initial
// tables alone, as the exchange peers do, in every mode and in both directions; a usable key is not.
TEST(Blowfish, KeysOfTheWrongLengthEncipherWithTheInitialTables)
{
    // The text is 24 bytes long, three whole blocks, so no mode adds padding to it.
    const QByteArray plain("Paddock 12 sown to wheat");
    const uint8_t iv[8] = {'1', '2', '3', '4', '5', '6', '7', '8'};
    const BlowfishReference::Cipher bare({});
    struct Case { int length; bool usable; };
    // The lengths sit on both sides of each limit: 7 and 8 at the lower end, 65 and 66 at the
    // upper.
    for (const Case c : {Case{0, false}, Case{7, false}, Case{8, true}, Case{65, true}, Case{66, false}}) {
        const QString key(c.length, QLatin1Char('k'));
        // The reference would accept a key of 7 or 66 bytes, so it has to be given an empty one to
        // match a component that drops such keys.
        const BlowfishReference::Cipher ref(c.usable ? Bytes(key.toLatin1()) : std::vector<uint8_t>{});
        struct Mode { TCipherMode mode; QByteArray expected; };
        for (const Mode& m : {Mode{ECBMode, FromBytes(ref.Ecb(Bytes(plain), true))},
                             Mode{CBCMode, FromBytes(ref.Cbc(Bytes(plain), iv, true))},
                             Mode{CFBMode, FromBytes(ref.Cfb(Bytes(plain), iv, true))}}) {
            TBlowFish bf;
            bf.SetKey(key);
            bf.SetCipherMode(m.mode);
            // The same eight characters as the iv array above, which the reference uses.
            bf.SetIVector(QStringLiteral("12345678"));
            QByteArray cipher;
            EXPECT_NO_THROW(cipher = bf.EncipherBytes(plain)) << c.length;
            EXPECT_EQ(cipher, m.expected) << "key of " << c.length << ", mode " << m.mode;
            // The result may equal plain ECB with the initial tables only when the key was dropped
            // and the mode is ECB. This catches a usable key being ignored, and a chained mode
            // running without its chaining.
            EXPECT_EQ(cipher == FromBytes(bare.Ecb(Bytes(plain), true)), !c.usable && m.mode == ECBMode)
                << "key of " << c.length << ", mode " << m.mode;
            EXPECT_EQ(bf.DecipherBytes(cipher).left(plain.size()), plain) << c.length;
            // The emptied key stays empty: deciphering again with the same object still reads the text.
            EXPECT_EQ(bf.DecipherBytes(cipher).left(plain.size()), plain) << c.length;
        }
    }
}

// The published chaining vectors: a 16-byte key, an initialisation vector and 29 bytes of text.
TEST(Blowfish, PublishedCbcAndCfbVectors)
{
    const QString key = KeyText(Hex("0123456789ABCDEFF0E1D2C3B4A59687"));
    const QString iv = KeyText(Hex("FEDCBA9876543210"));
    const QByteArray plain = Hex("37363534333231204E6F77206973207468652074696D6520666F722000");
    struct Case { TCipherMode mode; const char* cipher; };
    // The 29 bytes of text become 32 in CBC, which fills the last block with three zeros, and stay
    // 29 in CFB.
    for (const Case c : {Case{CBCMode, "6B77B4D63006DEE605B156E27403979358DEB9E7154616D959F1652BD5FF92CC"},
                         Case{CFBMode, "E73214A2822139CAF26ECF6D2EB9E76E3DA3DE04D1517200519D57A6C3"}}) {
        TBlowFish bf;
        bf.SetKey(key);
        bf.SetCipherMode(c.mode);
        bf.SetIVector(iv);
        EXPECT_EQ(bf.EncipherBytes(plain).toHex().toUpper(), QByteArray(c.cipher)) << c.mode;
        // A fresh object deciphers, so nothing left over from enciphering can help it: key, mode
        // and vector must be enough.
        TBlowFish back;
        back.SetKey(key);
        back.SetCipherMode(c.mode);
        back.SetIVector(iv);
        const QByteArray deciphered = back.DecipherBytes(Hex(c.cipher));
        // Cuts off the three padding bytes that CBC leaves after the text; for CFB nothing is cut.
        EXPECT_EQ(deciphered.left(plain.size()), plain) << c.mode;
    }
}

// Random keys, data, vectors and modes: the component and the reference implementation agree, and
// deciphering gives the data back (padded with zeros to whole blocks in ECB and CBC).
TEST(Blowfish, AgreesWithTheReferenceOnRandomInput)
{
    // The fixed seed gives the same sequence on each run, so a failing round can be repeated.
    QRandomGenerator rng(20130703);
    for (int round = 0; round < 150; ++round) {
        // The upper bound of bounded is exclusive; the + 1 lets keys of the maximum length occur.
        // The data length below works the same way and may also be 0.
        const QByteArray key = RandomBytes(rng, int(rng.bounded(TBlowFish::MinKeyLength, TBlowFish::MaxKeyLength + 1)));
        const QByteArray iv = RandomBytes(rng, 8);
        const QByteArray data = RandomBytes(rng, int(rng.bounded(0, TCrypto::MaxInput + 1)));
        // The 150 rounds are shared evenly, 50 to a mode. The cast needs the three modes to have
        // the values 0 to 2.
        const TCipherMode mode = TCipherMode(round % 3);
        BlowfishReference::Cipher ref(Bytes(key));
        std::vector<uint8_t> expected;
        // Points into iv, so iv must stay alive and unchanged while the pointer is in use.
        const uint8_t* ivBytes = reinterpret_cast<const uint8_t*>(iv.constData());
        switch (mode) {
        case ECBMode: expected = ref.Ecb(Bytes(data), true); break;
        case CBCMode: expected = ref.Cbc(Bytes(data), ivBytes, true); break;
        case CFBMode: expected = ref.Cfb(Bytes(data), ivBytes, true); break;
        }
        TBlowFish bf;
        bf.SetKey(KeyText(key));
        bf.SetCipherMode(mode);
        bf.SetIVector(KeyText(iv));
        bf.SetInputType(SourceByteArray);
        // The 8 bytes beyond MaxInput leave room for the padding of the longest input.
        QByteArray out(TCrypto::MaxInput + 8, '\0');
        bf.SetInputBuffer(data.constData());
        bf.SetOutputBuffer(out.data());
        bf.SetInputLength(quint16(data.size()));
        bf.EncipherData(false);
        // The call replaces the input length with the number of bytes written. Checking it with
        // ASSERT comes first because the next line cuts the output at that length.
        ASSERT_EQ(int(bf.InputLength()), int(expected.size())) << "round " << round << " mode " << mode;
        const QByteArray cipher = out.left(bf.InputLength());
        ASSERT_EQ(cipher, FromBytes(expected)) << "round " << round << " mode " << mode << " length " << data.size();

        TBlowFish back;
        back.SetKey(KeyText(key));
        back.SetCipherMode(mode);
        back.SetIVector(KeyText(iv));
        // Deciphering can't tell padding from data, so the expected text carries the zeros too: 13
        // bytes of data in ECB come back as 16, the last three zero.
        QByteArray padded = data;
        if (mode != CFBMode)
            padded.append(QByteArray(int(expected.size()) - int(data.size()), '\0'));
        EXPECT_EQ(back.DecipherBytes(cipher), padded) << "round " << round << " mode " << mode;
        std::vector<uint8_t> refBack;
        // The reference's deciphering is checked as well, starting from its own cipher text.
        switch (mode) {
        case ECBMode: refBack = ref.Ecb(expected, false); break;
        case CBCMode: refBack = ref.Cbc(expected, ivBytes, false); break;
        case CFBMode: refBack = ref.Cfb(expected, ivBytes, false); break;
        }
        EXPECT_EQ(FromBytes(refBack), padded) << "round " << round;
    }
}

// The caller's buffer may be both input and output: the bytes are enciphered and deciphered where they
// lie, as with two buffers, the short last block of each mode included.
TEST(Blowfish, OneBufferAsInputAndOutput)
{
    QRandomGenerator rng(1999);
    const QByteArray key = RandomBytes(rng, 20), iv = RandomBytes(rng, 8);
    for (TCipherMode mode : {ECBMode, CBCMode, CFBMode})
        for (int length : {1, 8, 13, 64, TCrypto::MaxInput - 3}) {
            // Lengths 1 and 13 end in a short block, while 8 and 64 fill their blocks exactly; the
            // last length stays just under the input limit.
            const QByteArray plain = RandomBytes(rng, length);
            BlowfishReference::Cipher ref(Bytes(key));
            const uint8_t* ivBytes = reinterpret_cast<const uint8_t*>(iv.constData());
            const std::vector<uint8_t> expected = mode == ECBMode   ? ref.Ecb(Bytes(plain), true)
                                                  : mode == CBCMode ? ref.Cbc(Bytes(plain), ivBytes, true)
                                                                    : ref.Cfb(Bytes(plain), ivBytes, true);
            // The spare 8 bytes take the padding: 13 bytes grow to 16 in ECB and CBC, in the same
            // buffer.
            QByteArray buffer = plain + QByteArray(8, '\0');
            // The second pass deciphers what the first left in the buffer, so the order of the two
            // values matters.
            for (bool encipher : {true, false}) {
                TBlowFish bf;
                bf.SetKey(KeyText(key));
                bf.SetCipherMode(mode);
                bf.SetIVector(KeyText(iv));
                // Both pointers must be the same address. That holds because buffer shares its
                // data with no other array at this point; otherwise data() would first detach it
                // to a new copy.
                bf.SetInputBuffer(buffer.constData());
                bf.SetOutputBuffer(buffer.data());
                // Deciphering needs the full cipher length, padding included: 16 for a 13-byte
                // text in ECB.
                bf.SetInputLength(quint16(encipher ? length : int(expected.size())));
                encipher ? bf.EncipherData(false) : bf.DecipherData(false);
                ASSERT_EQ(int(bf.InputLength()), int(expected.size())) << mode << " " << length;
                // On the way back only the first length bytes are compared, which leaves the zero
                // padding out.
                if (encipher)
                    EXPECT_EQ(buffer.left(bf.InputLength()), FromBytes(expected)) << mode << " " << length;
                else
                    EXPECT_EQ(buffer.left(length), plain) << mode << " " << length;
            }
        }
}

// With keysReady a chained stream goes on where the previous call stopped.
TEST(Blowfish, ChainedStreamsContinueAcrossCalls)
{
    QRandomGenerator rng(7);
    const QByteArray key = RandomBytes(rng, 16), iv = RandomBytes(rng, 8);
    // The first part must be whole blocks, here eight of them. CBC pads at the end of each call,
    // so a shorter first part would put zeros into the middle of the stream.
    const QByteArray first = RandomBytes(rng, 64), second = RandomBytes(rng, 37);
    // ECB is left out because its blocks don't depend on one another and there is no register to
    // carry over.
    for (TCipherMode mode : {CBCMode, CFBMode}) {
        TBlowFish whole, parts;
        for (TBlowFish* bf : {&whole, &parts}) {
            bf->SetKey(KeyText(key));
            bf->SetCipherMode(mode);
            bf->SetIVector(KeyText(iv));
        }
        // One object takes all 101 bytes in a single call; the other takes 64 and then 37. In CBC
        // both end with 104 bytes, as the padding falls in the same place.
        const QByteArray once = whole.EncipherBytes(first + second);
        QByteArray split = parts.EncipherBytes(first);
        // Passing true keeps the register from the first call, whose last cipher block chains into
        // this part.
        split += parts.EncipherBytes(second, true);
        EXPECT_EQ(split, once) << mode;
        // Without keysReady the register starts again from the vector.
        EXPECT_EQ(parts.EncipherBytes(first), once.left(64)) << mode;
    }
}

TEST(Blowfish, PaddingAndLengthsByMode)
{
    struct Case { TCipherMode mode; int in; int out; };
    // Five bytes grow to a whole block except in CFB. Sixteen bytes get no extra block, and an
    // empty input gives an empty output.
    for (const Case c : {Case{ECBMode, 5, 8}, Case{CBCMode, 5, 8}, Case{CFBMode, 5, 5}, Case{ECBMode, 16, 16},
                         Case{ECBMode, 0, 0}}) {
        TBlowFish bf;
        bf.SetKey("a usable key");
        bf.SetCipherMode(c.mode);
        bf.SetIVector("12345678");
        const QByteArray in(c.in, 'x');
        // The filler byte marks the untouched part: after 5 bytes in CFB, the other 11 must still
        // hold it.
        QByteArray out(16, '\x55');
        bf.SetInputBuffer(in.constData());
        bf.SetOutputBuffer(out.data());
        bf.SetInputLength(quint16(c.in));
        bf.EncipherData(false);
        EXPECT_EQ(bf.InputLength(), c.out) << c.mode << " " << c.in;
        // A 16-byte result fills the buffer and leaves no tail to compare.
        if (c.out < 16) {
            EXPECT_EQ(out.mid(c.out), QByteArray(16 - c.out, '\x55')) << "written past the output";
        }
    }
}

TEST(Blowfish, AnEmptyVectorIsMadeAndMustBeKeptToDecipher)
{
    TBlowFish bf;
    bf.SetKey("another usable key");
    bf.SetCipherMode(CBCMode);
    const QByteArray plain("farm records, enciphered");
    const QByteArray cipher = bf.EncipherBytes(plain);
    // The vector is read after enciphering because that call makes it when none was set. Without
    // it the start of the text can't be recovered.
    const QString iv = bf.IVector();
    ASSERT_EQ(iv.size(), 8);
    // The range 33 to 125 runs from ! to }, so the vector is printable text without blanks.
    for (QChar c : iv)
        EXPECT_TRUE(c.unicode() >= 33 && c.unicode() <= 125) << int(c.unicode());
    TBlowFish same, other;
    for (TBlowFish* b : {&same, &other}) {
        b->SetKey("another usable key");
        b->SetCipherMode(CBCMode);
    }
    same.SetIVector(iv);
    // Picks a vector that is sure to differ, even if the one made happens to be eight exclamation
    // marks.
    other.SetIVector(iv == QLatin1String("!!!!!!!!") ? QStringLiteral("########") : QStringLiteral("!!!!!!!!"));
    EXPECT_EQ(same.DecipherBytes(cipher).left(plain.size()), plain);
    // In CBC the vector enters only into the first block, so a wrong one spoils the first 8 bytes
    // and leaves the rest readable. Comparing the whole text is enough to notice.
    EXPECT_NE(other.DecipherBytes(cipher).left(plain.size()), plain);
}

TEST(Blowfish, TextInputAndItsLimits)
{
    TBlowFish bf;
    bf.SetKey("a usable key");
    bf.SetInputType(SourceString);
    bf.SetInputString("Paddock 12");
    QByteArray out(16, '\0');
    bf.SetOutputBuffer(out.data());
    bf.EncipherData(false);
    // The text has 10 characters and is padded to two blocks, so the last 6 deciphered bytes are
    // zero.
    EXPECT_EQ(bf.InputLength(), 16);
    // This object has its key and nothing else set, so it reads the output in the default mode.
    TBlowFish check;
    check.SetKey("a usable key");
    EXPECT_EQ(check.DecipherBytes(out), QByteArray("Paddock 12") + QByteArray(6, '\0'));
    // Deciphering a text input leaves the output alone.
    QByteArray untouched(16, '\x33');
    bf.SetOutputBuffer(untouched.data());
    bf.DecipherData(false);
    EXPECT_EQ(untouched, QByteArray(16, '\x33'));

    // The input type is still text here, so the length of the string is what breaks the limit, by
    // one character.
    bf.SetInputString(QString(TCrypto::MaxInput + 1, QLatin1Char('x')));
    EXPECT_THROW(bf.EncipherData(false), ECryptoError);
    bf.SetInputType(SourceByteArray);
    // The same limit holds for a byte buffer, where the length set by the caller counts.
    bf.SetInputLength(TCrypto::MaxInput + 1);
    EXPECT_THROW(bf.EncipherData(false), ECryptoError);
    // The length goes back into range first, so the null buffer is the only reason left to throw.
    bf.SetInputLength(8);
    bf.SetInputBuffer(nullptr);
    EXPECT_THROW(bf.EncipherData(false), ECryptoError);
    bf.SetCipherMode(CBCMode);
    // A vector of the wrong length raises an error, unlike a key of the wrong length, which is
    // dropped silently, and unlike an empty vector, which is made up.
    bf.SetIVector("short");
    EXPECT_THROW(bf.EncipherBytes("12345678"), ECryptoError);
}

TEST(Blowfish, FilesInChunks)
{
    TestSupport::TempFolder tmp;
    QRandomGenerator rng(99);
    const QByteArray key = RandomBytes(rng, 20), iv = RandomBytes(rng, 8);
    // More than three times the input limit, so the file can't be handled in one piece. The 1811
    // extra bytes are 226 blocks and 3 bytes, which gives the last chunk a short block.
    const QByteArray data = RandomBytes(rng, 3 * TCrypto::MaxInput + 1811);
    QFile in(tmp.File("plain.bin"));
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    in.write(data);
    in.close();
    // The reference takes the file's whole contents in one call, so a register restarted between
    // chunks would show as a difference.
    BlowfishReference::Cipher ref(Bytes(key));
    const uint8_t* ivBytes = reinterpret_cast<const uint8_t*>(iv.constData());
    for (TCipherMode mode : {ECBMode, CBCMode, CFBMode}) {
        TBlowFish bf;
        bf.SetKey(KeyText(key));
        bf.SetCipherMode(mode);
        bf.SetIVector(KeyText(iv));
        bf.SetInputType(SourceFile);
        bf.SetInputFilePath(tmp.File("plain.bin"));
        bf.SetOutputFilePath(tmp.File("cipher.bin"));
        bf.EncipherData(false);
        QFile out(tmp.File("cipher.bin"));
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        const QByteArray cipher = out.readAll();
        // Closed before the next round, which writes a file of the same name.
        out.close();
        // Whole chunks are whole blocks, so the file is one stream.
        const std::vector<uint8_t> expected = mode == ECBMode   ? ref.Ecb(Bytes(data), true)
                                              : mode == CBCMode ? ref.Cbc(Bytes(data), ivBytes, true)
                                                                : ref.Cfb(Bytes(data), ivBytes, true);
        EXPECT_EQ(cipher, FromBytes(expected)) << mode;

        TBlowFish back;
        back.SetKey(KeyText(key));
        back.SetCipherMode(mode);
        back.SetIVector(KeyText(iv));
        back.SetInputType(SourceFile);
        back.SetInputFilePath(tmp.File("cipher.bin"));
        back.SetOutputFilePath(tmp.File("back.bin"));
        back.DecipherData(false);
        QFile result(tmp.File("back.bin"));
        ASSERT_TRUE(result.open(QIODevice::ReadOnly));
        const QByteArray plain = result.readAll();
        EXPECT_EQ(plain.left(data.size()), data) << mode;
        // Whatever follows the data must be zeros: the padding in ECB and CBC, and nothing in CFB.
        EXPECT_EQ(plain.mid(data.size()), QByteArray(plain.size() - data.size(), '\0')) << mode;
    }
    TBlowFish bf;
    bf.SetKey(KeyText(key));
    bf.SetInputType(SourceFile);
    bf.SetInputFilePath(tmp.File("plain.bin"));
    bf.SetOutputFilePath(tmp.File("plain.bin"));
    EXPECT_THROW(bf.EncipherData(false), EInOutError); // would empty its own input
    // The refusal has to come before the output file is opened for writing, and the unchanged size
    // shows that it did.
    EXPECT_EQ(QFileInfo(tmp.File("plain.bin")).size(), data.size());
    // The output path is a different file now, so the missing input alone causes the error.
    bf.SetInputFilePath(tmp.File("missing.bin"));
    bf.SetOutputFilePath(tmp.File("out.bin"));
    EXPECT_THROW(bf.EncipherData(false), EInOutError);
}

TEST(Blowfish, AComponentFreedByItsOwner)
{
    TComponent owner;
    auto* bf = new TBlowFish(&owner);
    bf->SetName("Cipher");
    // The name was set as "Cipher" and is looked up in small letters, so the search ignores case.
    EXPECT_EQ(owner.FindComponent("cipher"), bf);
    EXPECT_EQ(bf->ClassName(), "TBlowFish");
    EXPECT_EQ(bf->BlockSize(), 8);
    // The owner frees it; nothing else to do here.
}
