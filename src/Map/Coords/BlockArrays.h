#pragma once

#include "src/Platform/Rtl/Exceptions.h"

#include <QString>
#include <QtGlobal>
#include <memory>
#include <vector>

// Large numeric arrays kept in blocks of 32768 bytes, so that no allocation holds the whole array:
// one-dimensional arrays of integers and of doubles, two-dimensional arrays of doubles and of singles
// and a four-dimensional array of doubles. Element k of the sequence lies in block k * size div 32768;
// a two-dimensional (i, j) is element j * D1 + i, a four-dimensional (i1, i2, i3, i4) is element
// ((i4 * D3 + i3) * D2 + i2) * D1 + i1. Storage for n elements is n * size div 32768 + 1 blocks; new
// blocks read 0 until written.
//
// A one-dimensional array accepts the indexes 0 to N (N lands in the spare room of the last block);
// the other arrays accept each index only within its dimension ("Index out of range"). An element
// beyond the blocks is refused with "Index out of range - (Block <b> > <count>)" ("1d Index out of
// range - ..." for the one-dimensional arrays).
//
// The arrays write and read themselves as plain text (numbers in the run time's default forms, "."
// as the decimal point whatever the user's format), and the two-dimensional ones write the Surfer
// ASCII grid ("DSAA").

TAV_DECLARE_EXCEPTION(EDoubleIndexErr, Exception)
TAV_DECLARE_EXCEPTION(EintegerIndexErr, Exception)

// The blocks and the element arithmetic the arrays share.
template <typename T, typename E>
class TBlockStorage {
public:
    static constexpr int BlockSize = 32768;
    static constexpr int ElementsPerBlock = BlockSize / int(sizeof(T));
    int BlockCount() const { return int(FBlocks.size()); }
    // The block of the latest element access.
    int LastBlock() const { return FLastBlock; }
    // Frees every block; only Redim (of a 2D or 4D array) or destruction may follow.
    void FreeArrayMem() { FBlocks.clear(); }

protected:
    // Blocks for n elements (the blocks present kept, more added); n * size must fit 32 bits.
    void Allocate(qint64 n);
    // Refuses an element k beyond the blocks (the message after the prefix "1d " or "").
    void CheckBlock(qint64 k, const char* prefix) const;
    T& At(qint64 k, const char* prefix);
    const T& At(qint64 k, const char* prefix) const;

private:
    std::vector<std::unique_ptr<T[]>> FBlocks;
    mutable int FLastBlock = 0;
};

// The one-dimensional arrays: TInteger1DArray and TDouble1DArray.
template <typename T, typename E>
class T1DArray : public TBlockStorage<T, E> {
public:
    explicit T1DArray(int n);
    // Keeps every block and its content, adds blocks until the storage holds n elements.
    void Redim(int n);
    int Count() const { return FN; }
    T GetItem(int i) const;
    void SetItem(int i, T value);
    void Zero();
    // N, CR LF, then each element followed by a CR alone.
    void SaveToFile(const QString& fileName) const;
    void ReadFromFile(const QString& fileName);
    // Fills an array of 150,000 with a running count, reads it back and shows how many came back
    // wrong ("<n> errors in array of size <size>"); the number of errors.
    static int Test1DArray();

private:
    void Check(int i) const;
    int FN = 0;
};

using TInteger1DArray = T1DArray<qint32, EintegerIndexErr>;
using TDouble1DArray = T1DArray<double, EDoubleIndexErr>;
extern template class T1DArray<qint32, EintegerIndexErr>;
extern template class T1DArray<double, EDoubleIndexErr>;

template <typename T>
class T2DArray : public TBlockStorage<T, EDoubleIndexErr> {
public:
    T2DArray(int d1, int d2);
    // New storage for d1 x d2 elements, every element 0.
    void Redim(int d1, int d2);
    int D1() const { return FD1; }
    int D2() const { return FD2; }
    T GetItem(int i, int j) const;
    void SetItem(int i, int j, T value);
    void Zero();
    // The extremes of the elements, skipping those within 1 of nodata (1e10 and -1e10 when none).
    void GetMaxMin(double nodata, double& min, double& max) const;
    // D1 D2, CR LF, then a line of D1 elements (each followed by a blank) for each j.
    void SaveToFile(const QString& fileName) const;
    void ReadFromFile(const QString& fileName);
    // The Surfer ASCII grid, CR LF lines: DSAA; D1 D2; 0 D1; 0 D2; the extremes (nodata 12345678);
    // the elements row by row as stored.
    void SaveToGRD(const QString& fileName) const;
    // Fills a 500 x 500 array and counts the elements that read back wrong (shown and returned).
    static int Test2DArray();

private:
    qint64 Position(int i, int j) const;
    int FD1 = 0;
    int FD2 = 0;
};

using TDouble2DArray = T2DArray<double>;
using TSingle2DArray = T2DArray<float>;
extern template class T2DArray<double>;
extern template class T2DArray<float>;

class TDouble4DArray : public TBlockStorage<double, EDoubleIndexErr> {
public:
    TDouble4DArray(int d1, int d2, int d3, int d4);
    void Redim(int d1, int d2, int d3, int d4);
    double GetItem(int i1, int i2, int i3, int i4) const;
    void SetItem(int i1, int i2, int i3, int i4, double value);
    void Zero();
    // Fills a 25 x 12 x 5 x 10 array and counts the elements that read back wrong.
    static int Test4DArray();

private:
    qint64 Position(int i1, int i2, int i3, int i4) const;
    int FD[4] = {0, 0, 0, 0};
};
