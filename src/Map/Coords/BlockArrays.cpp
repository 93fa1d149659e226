/*
 * Stores large numeric arrays in fixed blocks and moves them to and from text files. Element
 * access runs from GetItem or SetItem through a range check or Position, which turns the indexes
 * into one running element number, to At, which finds the block and the slot in it. Redim must
 * size the storage before an element is touched, and the constructors call it. Reading a file
 * splits the entire text into numbers first, then calls Redim, then SetItem in the order the save
 * wrote. The storage remembers the block last accessed, and reads change it too.
 */
#include "src/Map/Coords/BlockArrays.h"

#include "src/Platform/Rtl/Dialogs.h"
#include "src/Platform/Rtl/FileIO.h"
#include "src/Shared/FileUtils.h"

#include <charconv>
#include <cmath>
#include <limits>

// --- Storage --------------------------------------------------------------------------------------

template <typename T, typename E>
void TBlockStorage<T, E>::Allocate(qint64 n)
{
    const qint64 bytes = n * qint64(sizeof(T));
    if (n < 0 || bytes > std::numeric_limits<qint32>::max())
        throw E(QStringLiteral("Array of %1 elements is too large").arg(n));
    // The extra block leaves room past the end even when the elements fill their blocks exactly:
    // 4096 doubles are 32768 bytes, so 32768 / 32768 + 1 = 2 blocks. Zero elements still get one
    // block. T1DArray relies on this for its index N.
    const qint64 needed = bytes / BlockSize + 1;
    while (qint64(FBlocks.size()) < needed)
        FBlocks.push_back(std::make_unique<T[]>(size_t(ElementsPerBlock))); // read 0 until written
}

template <typename T, typename E>
void TBlockStorage<T, E>::CheckBlock(qint64 k, const char* prefix) const
{
    // A small negative k would round to block 0 and look valid, so it is left to At and the
    // Position methods to refuse.
    if (k < 0)
        return;
    const qint64 block = k * qint64(sizeof(T)) / BlockSize;
    if (block >= qint64(FBlocks.size()))
        throw E(QStringLiteral("%1Index out of range - (Block %2 > %3)")
                    .arg(QLatin1String(prefix))
                    .arg(block)
                    .arg(FBlocks.size()));
}

template <typename T, typename E>
T& TBlockStorage<T, E>::At(qint64 k, const char* prefix)
{
    CheckBlock(k, prefix);
    if (k < 0)
        throw E(QStringLiteral("%1Index out of range").arg(QLatin1String(prefix)));
    // The size of T divides BlockSize evenly, so this division and the remainder below agree:
    // double 5000 starts at byte 40000, which is block 1, slot 5000 - 4096 = 904.
    const qint64 block = k * qint64(sizeof(T)) / BlockSize;
    FLastBlock = int(block);
    return FBlocks[size_t(block)][size_t(k % ElementsPerBlock)];
}

template <typename T, typename E>
const T& TBlockStorage<T, E>::At(qint64 k, const char* prefix) const
{
    // Casting const away is allowed here because the one member the other At changes, FLastBlock,
    // is mutable.
    return const_cast<TBlockStorage*>(this)->At(k, prefix);
}

// The template bodies live in this file, so an element and exception pair must be instantiated
// here; a new one without its own line would not link.
template class TBlockStorage<qint32, EintegerIndexErr>;
template class TBlockStorage<double, EDoubleIndexErr>;
template class TBlockStorage<float, EDoubleIndexErr>;

// --- Text files -----------------------------------------------------------------------------------

namespace {

// The run time's default form of a floating-point number: a blank or minus sign, one digit, a
// decimal point, 14 digits, "E", the exponent's sign and four digits; "." whatever the user's format.
QString RunTimeFloatText(double value)
{
    // NaN and the infinities have no exponent, so the search for "e" below would find nothing in
    // them.
    if (std::isnan(value))
        return QStringLiteral(" NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral(" +INF") : QStringLiteral(" -INF");
    // to_chars follows no locale (the C library's printf would follow the user's).
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    const QString text = QString::fromLatin1(buffer, written.ptr - buffer);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    const QString mantissa = text.left(e);
    const QChar sign = text[e + 1];
    // to_chars writes at least two exponent digits: 1.5 comes as 1.50000000000000e+00 and leaves
    // as " 1.50000000000000E+0000".
    const QString digits = text.mid(e + 2).rightJustified(4, QLatin1Char('0'));
    // Negative zero has its minus sign in the mantissa although value < 0 is false for it; signbit
    // keeps a blank from being put before that sign.
    return (value < 0 || (value == 0 && std::signbit(value)) ? QString() : QStringLiteral(" ")) + mantissa
           + QLatin1Char('E') + sign + digits;
}

void OpenForWriting(TextFile& file, const QString& fileName)
{
    OpenTextFile(file, fileName, fmWrite);
}

// The numbers of a text file, in order: anything between blanks and line ends.
class TNumberReader {
public:
    explicit TNumberReader(const QString& fileName)
    {
        TextFile file;
        OpenTextFile(file, fileName, fmRead);
        QString text;
        // The blank replaces the line end that ReadLn takes off; without it the last number of a
        // line would run into the first of the next.
        while (!file.Eof())
            text += file.ReadLn() + QLatin1Char(' ');
        CloseTextFile(file);
        FFileName = fileName;
        QString token;
        for (const QChar c : text) {
            // CR must separate numbers too, since T1DArray::SaveToFile ends each element with a CR
            // alone.
            if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                if (!token.isEmpty())
                    FTokens << token;
                token.clear();
            } else {
                token += c;
            }
        }
        if (!token.isEmpty())
            FTokens << token;
    }

    qint64 Integer()
    {
        QByteArray t = Next().toLatin1();
        if (t.startsWith('+'))
            t.remove(0, 1);
        qint64 v = 0;
        // from_chars stops at the first character it cannot use, so the end is compared as well:
        // "12.5" stops after 12 and is refused. A number too large for 64 bits comes back in ec.
        const auto [end, ec] = std::from_chars(t.constData(), t.constData() + t.size(), v);
        if (ec != std::errc() || end != t.constData() + t.size())
            Invalid();
        return v;
    }

    double Real()
    {
        QByteArray t = Next().toLatin1();
        // from_chars takes no leading plus sign; the run time writes none but reads one.
        if (t.startsWith('+'))
            t.remove(0, 1);
        double v = 0;
        // from_chars also takes "NAN", "INF" and "-INF", so the special forms RunTimeFloatText
        // writes can be read back.
        const auto [end, ec] = std::from_chars(t.constData(), t.constData() + t.size(), v);
        if (ec != std::errc() || end != t.constData() + t.size())
            Invalid();
        return v;
    }

private:
    QString Next()
    {
        // Too few numbers raise here; numbers left over after the last one asked for are ignored.
        if (FNext >= FTokens.size())
            throw EInOutError(QStringLiteral("Read beyond end of file \"%1\"").arg(FFileName));
        return FTokens[FNext++];
    }

    [[noreturn]] void Invalid() const
    {
        throw EInOutError(QStringLiteral("Invalid numeric input in \"%1\"").arg(FFileName));
    }

    QString FFileName;
    QStringList FTokens;
    qsizetype FNext = 0;
};

void ShowArrayCheck(int errors, qint64 size)
{
    ShowMessage(QStringLiteral("%1 errors in array of size %2").arg(errors).arg(size));
}

} // namespace

// --- One-dimensional arrays -----------------------------------------------------------------------

namespace {

QString ElementText(qint32 v)
{
    return QString::number(v);
}

QString ElementText(double v)
{
    return RunTimeFloatText(v);
}

// The pointer only picks the overload for the element type; callers pass null and it is not read.
qint32 ReadElement(TNumberReader& reader, qint32*)
{
    return qint32(reader.Integer());
}

double ReadElement(TNumberReader& reader, double*)
{
    return reader.Real();
}

} // namespace

template <typename T, typename E>
T1DArray<T, E>::T1DArray(int n)
{
    Redim(n);
}

template <typename T, typename E>
void T1DArray<T, E>::Redim(int n)
{
    this->Allocate(n);
    // Set after Allocate, so a refused size leaves the old count in force.
    FN = n;
}

template <typename T, typename E>
void T1DArray<T, E>::Check(int i) const
{
    // Index FN passes and lands in the room Allocate keeps past the end. Zero and SaveToFile stop
    // at FN - 1, so that element is neither cleared nor saved.
    if (i < 0 || i > FN)
        throw E(QStringLiteral("1d Index %1 out of range 0 to %2").arg(i).arg(FN));
}

template <typename T, typename E>
T T1DArray<T, E>::GetItem(int i) const
{
    Check(i);
    return this->At(i, "1d ");
}

template <typename T, typename E>
void T1DArray<T, E>::SetItem(int i, T value)
{
    Check(i);
    this->At(i, "1d ") = value;
}

template <typename T, typename E>
void T1DArray<T, E>::Zero()
{
    for (int i = 0; i < FN; ++i)
        SetItem(i, 0);
}

template <typename T, typename E>
void T1DArray<T, E>::SaveToFile(const QString& fileName) const
{
    TextFile file;
    OpenForWriting(file, fileName);
    file.Write(QString::number(FN) + QStringLiteral("\r\n"));
    for (int i = 0; i < FN; ++i)
        file.Write(ElementText(GetItem(i)) + QLatin1Char('\r'));
    CloseTextFile(file);
}

template <typename T, typename E>
void T1DArray<T, E>::ReadFromFile(const QString& fileName)
{
    TNumberReader reader(fileName);
    const qint64 n = reader.Integer();
    // An invalid number further on raises with the array already at its new size and filled up to
    // that point.
    Redim(int(n));
    for (int i = 0; i < n; ++i)
        SetItem(i, ReadElement(reader, static_cast<T*>(nullptr)));
}

template <typename T, typename E>
int T1DArray<T, E>::Test1DArray()
{
    // 150000 integers are 600000 bytes, or 19 blocks, and as many doubles take 37, so the test
    // crosses many block edges.
    constexpr int size = 150000;
    T1DArray array(size);
    for (int i = 0; i < size; ++i)
        array.SetItem(i, T(i));
    int errors = 0;
    for (int i = 0; i < size; ++i)
        if (array.GetItem(i) != T(i))
            ++errors;
    ShowArrayCheck(errors, size);
    return errors;
}

template class T1DArray<qint32, EintegerIndexErr>;
template class T1DArray<double, EDoubleIndexErr>;

// --- Two-dimensional arrays -----------------------------------------------------------------------

template <typename T>
T2DArray<T>::T2DArray(int d1, int d2)
{
    Redim(d1, d2);
}

template <typename T>
void T2DArray<T>::Redim(int d1, int d2)
{
    // Kept blocks would show old values at other indexes, because an element's position depends on
    // FD1. Freeing them first makes the array read 0 and avoids holding old and new storage
    // together.
    this->FreeArrayMem();
    this->Allocate(qint64(d1) * qint64(d2));
    FD1 = d1;
    FD2 = d2;
}

template <typename T>
qint64 T2DArray<T>::Position(int i, int j) const
{
    const qint64 k = qint64(j) * FD1 + i;
    this->CheckBlock(k, "");
    // The block check alone is not enough: with FD1 = 500, (500, 0) would give element 500, which
    // belongs to (0, 1). Negative elements, which CheckBlock lets pass, are refused here too.
    if (i < 0 || i >= FD1 || j < 0 || j >= FD2)
        throw EDoubleIndexErr(QStringLiteral("Index out of range"));
    return k;
}

template <typename T>
T T2DArray<T>::GetItem(int i, int j) const
{
    return this->At(Position(i, j), "");
}

template <typename T>
void T2DArray<T>::SetItem(int i, int j, T value)
{
    this->At(Position(i, j), "") = value;
}

template <typename T>
void T2DArray<T>::Zero()
{
    for (int j = 0; j < FD2; ++j)
        for (int i = 0; i < FD1; ++i)
            SetItem(i, j, 0);
}

template <typename T>
void T2DArray<T>::GetMaxMin(double nodata, double& min, double& max) const
{
    // The limits start crossed over, so that the first counted element between them replaces both.
    // When nothing counts, min stays above max, which a caller can test for.
    min = 10000000000.0;
    max = -10000000000.0;
    for (int j = 0; j < FD2; ++j)
        for (int i = 0; i < FD1; ++i) {
            const double v = GetItem(i, j);
            // A NaN element fails this comparison and is skipped as well.
            if (std::fabs(nodata - v) > 1) {
                if (v < min)
                    min = v;
                if (v > max)
                    max = v;
            }
        }
}

namespace {

// The elements row by row, each followed by a blank, each row ended by CR LF.
template <typename A>
void WriteRows(TextFile& file, const A& array)
{
    // The first index runs fastest, as in storage; ReadFromFile depends on this order.
    for (int j = 0; j < array.D2(); ++j) {
        QString line;
        for (int i = 0; i < array.D1(); ++i)
            line += RunTimeFloatText(array.GetItem(i, j)) + QLatin1Char(' ');
        file.Write(line + QStringLiteral("\r\n"));
    }
}

} // namespace

template <typename T>
void T2DArray<T>::SaveToFile(const QString& fileName) const
{
    TextFile file;
    OpenForWriting(file, fileName);
    file.Write(QStringLiteral("%1 %2\r\n").arg(FD1).arg(FD2));
    WriteRows(file, *this);
    CloseTextFile(file);
}

template <typename T>
void T2DArray<T>::ReadFromFile(const QString& fileName)
{
    TNumberReader reader(fileName);
    // D1 stands first in the file. Two statements fix the order of reading, which C++ leaves open
    // between the arguments of one call.
    const qint64 d1 = reader.Integer();
    const qint64 d2 = reader.Integer();
    Redim(int(d1), int(d2));
    for (int j = 0; j < FD2; ++j)
        for (int i = 0; i < FD1; ++i)
            SetItem(i, j, T(reader.Real()));
}

template <typename T>
void T2DArray<T>::SaveToGRD(const QString& fileName) const
{
    double min = 0, max = 0;
    // Elements within 1 of 12345678 stay out of the extremes, but WriteRows still writes them with
    // the others.
    GetMaxMin(12345678, min, max);
    TextFile file;
    OpenForWriting(file, fileName);
    file.Write(QStringLiteral("DSAA\r\n"));
    file.Write(QStringLiteral("%1 %2\r\n").arg(FD1).arg(FD2));
    file.Write(QStringLiteral("0 %1\r\n").arg(FD1));
    file.Write(QStringLiteral("0 %1\r\n").arg(FD2));
    file.Write(RunTimeFloatText(min) + QLatin1Char(' ') + RunTimeFloatText(max) + QStringLiteral("\r\n"));
    WriteRows(file, *this);
    CloseTextFile(file);
}

template <typename T>
int T2DArray<T>::Test2DArray()
{
    // The counter ends at 249999, below 2 to the 24th, so a float holds each value exactly and the
    // comparison needs no tolerance.
    constexpr int d1 = 500, d2 = 500;
    T2DArray<T> array(d1, d2);
    int counter = 0;
    for (int j = 0; j < d2; ++j)
        for (int i = 0; i < d1; ++i)
            array.SetItem(i, j, T(counter++));
    int errors = 0;
    counter = 0;
    for (int j = 0; j < d2; ++j)
        for (int i = 0; i < d1; ++i)
            if (array.GetItem(i, j) != T(counter++))
                ++errors;
    ShowArrayCheck(errors, counter);
    return errors;
}

template class T2DArray<double>;
template class T2DArray<float>;

// --- The four-dimensional array -------------------------------------------------------------------

TDouble4DArray::TDouble4DArray(int d1, int d2, int d3, int d4)
{
    Redim(d1, d2, d3, d4);
}

void TDouble4DArray::Redim(int d1, int d2, int d3, int d4)
{
    FreeArrayMem();
    Allocate(qint64(d1) * d2 * d3 * d4);
    FD[0] = d1;
    FD[1] = d2;
    FD[2] = d3;
    FD[3] = d4;
}

qint64 TDouble4DArray::Position(int i1, int i2, int i3, int i4) const
{
    // With dimensions 25, 12, 5, 10, index (1, 2, 3, 4) is ((4 * 5 + 3) * 12 + 2) * 25 + 1 = 6951.
    // The cast on the innermost factor carries the entire sum in 64 bits.
    const qint64 k = ((qint64(i4) * FD[2] + i3) * FD[1] + i2) * FD[0] + i1;
    CheckBlock(k, "");
    const int index[4] = {i1, i2, i3, i4};
    // Each index is tested by itself, since an overrun in one dimension can still land inside the
    // blocks: with FD[0] = 25, (25, 0, 0, 0) would reach (0, 1, 0, 0).
    for (int n = 0; n < 4; ++n)
        if (index[n] < 0 || index[n] >= FD[n])
            throw EDoubleIndexErr(QStringLiteral("Index out of range"));
    return k;
}

double TDouble4DArray::GetItem(int i1, int i2, int i3, int i4) const
{
    return At(Position(i1, i2, i3, i4), "");
}

void TDouble4DArray::SetItem(int i1, int i2, int i3, int i4, double value)
{
    At(Position(i1, i2, i3, i4), "") = value;
}

void TDouble4DArray::Zero()
{
    // The loops follow storage order, so the blocks are filled one after another.
    for (int i4 = 0; i4 < FD[3]; ++i4)
        for (int i3 = 0; i3 < FD[2]; ++i3)
            for (int i2 = 0; i2 < FD[1]; ++i2)
                for (int i1 = 0; i1 < FD[0]; ++i1)
                    SetItem(i1, i2, i3, i4, 0);
}

int TDouble4DArray::Test4DArray()
{
    constexpr int d1 = 25, d2 = 12, d3 = 5, d4 = 10;
    TDouble4DArray array(d1, d2, d3, d4);
    int counter = 0;
    for (int i4 = 0; i4 < d4; ++i4)
        for (int i3 = 0; i3 < d3; ++i3)
            for (int i2 = 0; i2 < d2; ++i2)
                for (int i1 = 0; i1 < d1; ++i1)
                    array.SetItem(i1, i2, i3, i4, counter++);
    int errors = 0;
    counter = 0;
    for (int i4 = 0; i4 < d4; ++i4)
        for (int i3 = 0; i3 < d3; ++i3)
            for (int i2 = 0; i2 < d2; ++i2)
                for (int i1 = 0; i1 < d1; ++i1)
                    if (array.GetItem(i1, i2, i3, i4) != counter++)
                        ++errors;
    ShowArrayCheck(errors, counter);
    return errors;
}
