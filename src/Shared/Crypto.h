#pragma once

#include "src/Platform/Rtl/Exceptions.h"
#include "src/Platform/Rtl/Component.h"

#include <QByteArray>
#include <QString>
#include <vector>

// A cipher component: enciphers or deciphers a byte buffer, a text or a whole file in ECB, CBC or CFB
// mode with a block cipher that a subclass supplies (TBlowFish). Texts and keys are taken as their
// Latin-1 bytes.
//
//     TBlowFish bf;
//     bf.SetKey(key);
//     bf.SetCipherMode(ECBMode);
//     bf.SetInputType(SourceByteArray);
//     bf.SetInputBuffer(in);  bf.SetOutputBuffer(out);  bf.SetInputLength(n);
//     bf.EncipherData(false);   // out holds n bytes rounded up to whole blocks
//
// or, for a buffer at a time: QByteArray c = bf.EncipherBytes(plain);

enum TSourceType { SourceFile, SourceByteArray, SourceString };
enum TCipherMode { ECBMode, CBCMode, CFBMode };

// Input longer than one call takes, a missing buffer or a short initialisation vector.
TAV_DECLARE_EXCEPTION(ECryptoError, Exception)

class TCrypto : public TComponent {
public:
    // The most bytes one call handles in byte-array and text mode; files go in chunks of this size.
    static constexpr int MaxInput = 4096;

    // With an owner, the owner frees the component; without one, the caller does.
    explicit TCrypto(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TCrypto"); }
    ~TCrypto() override; // overwrites the key with zeros

    // The key text (write-only); its characters are the key bytes.
    void SetKey(const QString& key);
    TSourceType InputType() const { return FInputType; }
    void SetInputType(TSourceType value) { FInputType = value; }
    const QString& InputFilePath() const { return FInputFilePath; }
    void SetInputFilePath(const QString& value) { FInputFilePath = value; }
    const QString& OutputFilePath() const { return FOutputFilePath; }
    void SetOutputFilePath(const QString& value) { FOutputFilePath = value; }
    const QString& InputString() const { return FInputString; }
    void SetInputString(const QString& value) { FInputString = value; }
    // Bytes of input; ECB and CBC round it up to whole blocks as they pad the input with zeros.
    quint16 InputLength() const { return FInputLength; }
    void SetInputLength(quint16 value) { FInputLength = value; }
    TCipherMode CipherMode() const { return FCipherMode; }
    void SetCipherMode(TCipherMode value) { FCipherMode = value; }
    // The initialisation vector of CBC and CFB: its first BlockSize() characters. When it is empty as
    // the key schedule is built, a new one of printable characters (codes 33 to 125) is made.
    const QString& IVector() const { return FIVector; }
    void SetIVector(const QString& value) { FIVector = value; }
    void SetInputBuffer(const void* buffer) { FInputBuffer = static_cast<const quint8*>(buffer); }
    void SetOutputBuffer(void* buffer) { FOutputBuffer = static_cast<quint8*>(buffer); }
    int BlockSize() const { return FBlockSize; }

    // Unless keysReady, builds the key schedule and, in CBC and CFB, loads the feedback register from
    // IVector; with keysReady a stream continues from the previous call. Then processes the input of
    // InputType. Deciphering a SourceString input does nothing.
    void EncipherData(bool keysReady);
    void DecipherData(bool keysReady);

    // The bytes enciphered / deciphered as a byte array of at most MaxInput bytes.
    QByteArray EncipherBytes(const QByteArray& data, bool keysReady = false);
    QByteArray DecipherBytes(const QByteArray& data, bool keysReady = false);

protected:
    // Encipher or decipher Block() in place.
    virtual void EncipherBLOCK() = 0;
    virtual void DecipherBLOCK() = 0;
    // Build the key schedule from KeyBytes().
    virtual void SetKeys() = 0;
    // Run the chosen mode over the working buffer's InputLength() bytes.
    virtual void Encipher_Bytes();
    virtual void Decipher_Bytes();
    // Encipher or decipher one block where it lies; by default through Block() and the two above.
    virtual void EncipherBlockAt(quint8* block);
    virtual void DecipherBlockAt(quint8* block);

    void SetBlockSize(int size);
    const QByteArray& KeyBytes() const { return FKey; }
    // Overwrites the key with zeros and empties it.
    void ClearKey();
    quint8* Block() { return FBlock.data(); }
    // The bytes the modes work on in place: the caller's output buffer, the result of EncipherBytes /
    // DecipherBytes or the chunk of a file, already holding the input.
    quint8* Data() { return FData; }
    // The feedback register of CBC and CFB (BlockSize() bytes).
    quint8* Feedback() { return FFeedback.data(); }
    // Pads Data() with zeros to whole blocks and InputLength() with it.
    void PadToBlocks();

private:
    void Run(bool encipher, bool keysReady);
    void PrepareKeys(bool keysReady);
    void ProcessFile(bool encipher);
    void Cfb(bool encipher);
    // The input copied to target (the same buffer is left where it is), then the mode run over it there.
    void RunOn(quint8* target, const quint8* source, bool encipher);

    QByteArray FKey;
    TSourceType FInputType = SourceByteArray;
    QString FInputFilePath;
    QString FOutputFilePath;
    QString FInputString;
    quint16 FInputLength = 0;
    TCipherMode FCipherMode = ECBMode;
    QString FIVector;
    const quint8* FInputBuffer = nullptr;
    quint8* FOutputBuffer = nullptr;
    int FBlockSize = 8;
    std::vector<quint8> FWork;
    std::vector<quint8> FBlock;
    std::vector<quint8> FFeedback;
    quint8* FData = nullptr;
    bool FKeysBuilt = false;
};
