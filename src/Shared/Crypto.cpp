#include "src/Shared/Crypto.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cstring>

namespace {

[[noreturn]] void FileError(const QString& what, const QString& fileName, const QString& reason)
{
    throw EInOutError(QStringLiteral("%1 \"%2\": %3").arg(what, fileName, reason));
}

} // namespace

TCrypto::TCrypto(TComponent* owner)
    : TComponent(owner)
    , FWork(MaxInput + 64)
    , FBlock(8)
{
}

TCrypto::~TCrypto()
{
    if (!FKey.isEmpty())
        std::memset(FKey.data(), 0, size_t(FKey.size()));
    std::fill(FFeedback.begin(), FFeedback.end(), quint8(0));
    std::fill(FWork.begin(), FWork.end(), quint8(0));
}

void TCrypto::SetKey(const QString& key)
{
    ClearKey();
    FKey = key.toLatin1();
    FKeysBuilt = false;
}

void TCrypto::ClearKey()
{
    if (!FKey.isEmpty())
        std::memset(FKey.data(), 0, size_t(FKey.size()));
    FKey.clear();
}

void TCrypto::SetBlockSize(int size)
{
    FBlockSize = size;
    FBlock.assign(size_t(size), 0);
    FFeedback.clear();
    FWork.assign(size_t(MaxInput + size), 0);
}

void TCrypto::PrepareKeys(bool keysReady)
{
    const bool needRegister = FCipherMode != ECBMode && int(FFeedback.size()) != FBlockSize;
    if (keysReady && FKeysBuilt && !needRegister)
        return;
    if (!keysReady || !FKeysBuilt) {
        SetKeys();
        FKeysBuilt = true;
    }
    if (FCipherMode == ECBMode)
        return;
    if (FIVector.isEmpty()) {
        // A fresh vector of printable characters; the system's generator, so that the run time's
        // repeatable sequence is left alone.
        QString iv;
        for (int i = 0; i < FBlockSize; ++i)
            iv += QChar(QRandomGenerator::system()->bounded(33, 126));
        FIVector = iv;
    }
    const QByteArray iv = FIVector.toLatin1();
    if (iv.size() < FBlockSize)
        throw ECryptoError(QStringLiteral("The initialisation vector must have at least %1 characters; it has %2")
                               .arg(FBlockSize)
                               .arg(iv.size()));
    FFeedback.assign(iv.begin(), iv.begin() + FBlockSize);
}

void TCrypto::EncipherData(bool keysReady)
{
    Run(true, keysReady);
}

void TCrypto::DecipherData(bool keysReady)
{
    Run(false, keysReady);
}

void TCrypto::Run(bool encipher, bool keysReady)
{
    switch (FInputType) {
    case SourceFile:
        PrepareKeys(keysReady);
        ProcessFile(encipher);
        return;
    case SourceByteArray: {
        if (FInputLength > MaxInput)
            throw ECryptoError(QStringLiteral("At most %1 bytes can be enciphered in one call, not %2")
                                   .arg(MaxInput)
                                   .arg(FInputLength));
        PrepareKeys(keysReady);
        if (FInputLength == 0)
            return;
        if (!FInputBuffer || !FOutputBuffer)
            throw ECryptoError(QStringLiteral("The input and output buffers of the cipher are not set"));
        RunOn(FOutputBuffer, FInputBuffer, encipher);
        return;
    }
    case SourceString: {
        const QByteArray bytes = FInputString.toLatin1();
        if (encipher && bytes.size() > MaxInput)
            throw ECryptoError(QStringLiteral("At most %1 characters can be enciphered in one call, not %2")
                                   .arg(MaxInput)
                                   .arg(bytes.size()));
        PrepareKeys(keysReady);
        if (!encipher)
            return;
        FInputLength = quint16(bytes.size());
        if (FInputLength == 0)
            return;
        if (!FOutputBuffer)
            throw ECryptoError(QStringLiteral("The output buffer of the cipher is not set"));
        RunOn(FOutputBuffer, reinterpret_cast<const quint8*>(bytes.constData()), true);
        return;
    }
    }
}

QByteArray TCrypto::EncipherBytes(const QByteArray& data, bool keysReady)
{
    if (data.size() > MaxInput)
        throw ECryptoError(
            QStringLiteral("At most %1 bytes can be enciphered in one call, not %2").arg(MaxInput).arg(data.size()));
    PrepareKeys(keysReady);
    FInputLength = quint16(data.size());
    if (FInputLength == 0)
        return QByteArray();
    // Room for the padding of ECB and CBC; the result is cut to the length the mode gives.
    QByteArray result(FInputLength + FBlockSize, Qt::Uninitialized);
    RunOn(reinterpret_cast<quint8*>(result.data()), reinterpret_cast<const quint8*>(data.constData()), true);
    result.truncate(FInputLength);
    return result;
}

QByteArray TCrypto::DecipherBytes(const QByteArray& data, bool keysReady)
{
    if (data.size() > MaxInput)
        throw ECryptoError(
            QStringLiteral("At most %1 bytes can be deciphered in one call, not %2").arg(MaxInput).arg(data.size()));
    PrepareKeys(keysReady);
    FInputLength = quint16(data.size());
    if (FInputLength == 0)
        return QByteArray();
    // Room for the padding of ECB and CBC; the result is cut to the length the mode gives.
    QByteArray result(FInputLength + FBlockSize, Qt::Uninitialized);
    RunOn(reinterpret_cast<quint8*>(result.data()), reinterpret_cast<const quint8*>(data.constData()), false);
    result.truncate(FInputLength);
    return result;
}

void TCrypto::RunOn(quint8* target, const quint8* source, bool encipher)
{
    if (target != source)
        std::memmove(target, source, FInputLength);
    FData = target;
    encipher ? Encipher_Bytes() : Decipher_Bytes();
}

void TCrypto::PadToBlocks()
{
    const int rest = FInputLength % FBlockSize;
    if (rest == 0)
        return;
    const int pad = FBlockSize - rest;
    std::memset(FData + FInputLength, 0, size_t(pad));
    FInputLength = quint16(FInputLength + pad);
}

void TCrypto::EncipherBlockAt(quint8* block)
{
    std::memcpy(FBlock.data(), block, FBlock.size());
    EncipherBLOCK();
    std::memcpy(block, FBlock.data(), FBlock.size());
}

void TCrypto::DecipherBlockAt(quint8* block)
{
    std::memcpy(FBlock.data(), block, FBlock.size());
    DecipherBLOCK();
    std::memcpy(block, FBlock.data(), FBlock.size());
}

void TCrypto::Encipher_Bytes()
{
    const size_t bs = size_t(FBlockSize);
    switch (FCipherMode) {
    case ECBMode:
        PadToBlocks();
        for (int pos = 0; pos < FInputLength; pos += FBlockSize)
            EncipherBlockAt(FData + pos);
        break;
    case CBCMode: {
        PadToBlocks();
        const quint8* previous = FFeedback.data();
        for (int pos = 0; pos < FInputLength; pos += FBlockSize) {
            quint8* p = FData + pos;
            for (size_t i = 0; i < bs; ++i)
                p[i] ^= previous[i];
            EncipherBlockAt(p);
            previous = p;
        }
        std::memcpy(FFeedback.data(), previous, bs);
        break;
    }
    case CFBMode:
        Cfb(true);
        break;
    }
}

void TCrypto::Decipher_Bytes()
{
    const size_t bs = size_t(FBlockSize);
    switch (FCipherMode) {
    case ECBMode:
        PadToBlocks();
        for (int pos = 0; pos < FInputLength; pos += FBlockSize)
            DecipherBlockAt(FData + pos);
        break;
    case CBCMode: {
        PadToBlocks();
        std::vector<quint8> cipher(bs);
        for (int pos = 0; pos < FInputLength; pos += FBlockSize) {
            quint8* p = FData + pos;
            std::memcpy(cipher.data(), p, bs);
            DecipherBlockAt(p);
            for (size_t i = 0; i < bs; ++i)
                p[i] ^= FFeedback[i];
            FFeedback.swap(cipher);
        }
        break;
    }
    case CFBMode:
        Cfb(false);
        break;
    }
}

// Cipher feedback over whole blocks: the register enciphered gives the bytes that are XORed with the
// data; the cipher bytes become the register (after a short last step the register is shifted left
// and they are appended). Both directions encipher the register.
void TCrypto::Cfb(bool encipher)
{
    const int bs = FBlockSize;
    quint8* block = FBlock.data();
    std::vector<quint8> cipher(static_cast<size_t>(bs));
    for (int pos = 0; pos < FInputLength; pos += bs) {
        const int n = std::min(bs, FInputLength - pos);
        std::memcpy(block, FFeedback.data(), size_t(bs));
        EncipherBlockAt(block);
        for (int i = 0; i < n; ++i) {
            const quint8 in = FData[pos + i];
            const quint8 out = quint8(in ^ block[i]);
            cipher[size_t(i)] = encipher ? out : in;
            FData[pos + i] = out;
        }
        if (n == bs)
            std::memcpy(FFeedback.data(), cipher.data(), size_t(bs));
        else {
            std::memmove(FFeedback.data(), FFeedback.data() + n, size_t(bs - n));
            std::memcpy(FFeedback.data() + (bs - n), cipher.data(), size_t(n));
        }
    }
}

void TCrypto::ProcessFile(bool encipher)
{
    const QFileInfo inInfo(FInputFilePath), outInfo(FOutputFilePath);
    if (outInfo.exists() && inInfo.exists() && inInfo.canonicalFilePath() == outInfo.canonicalFilePath())
        FileError(QStringLiteral("Cannot write the output over its own input"), FOutputFilePath,
                  QStringLiteral("choose another output file"));
    QFile in(FInputFilePath);
    if (!in.open(QIODevice::ReadOnly))
        FileError(QStringLiteral("Cannot open for reading"), FInputFilePath, in.errorString());
    QFile out(FOutputFilePath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        FileError(QStringLiteral("Cannot create"), FOutputFilePath, out.errorString());
    for (;;) {
        const qint64 got = in.read(reinterpret_cast<char*>(FWork.data()), MaxInput);
        if (got < 0)
            FileError(QStringLiteral("Cannot read"), FInputFilePath, in.errorString());
        FInputLength = quint16(got);
        if (got > 0) {
            RunOn(FWork.data(), FWork.data(), encipher);
            if (out.write(reinterpret_cast<const char*>(FWork.data()), FInputLength) != FInputLength)
                FileError(QStringLiteral("Cannot write"), FOutputFilePath, out.errorString());
        }
        if (got < MaxInput)
            break;
    }
    if (!out.flush())
        FileError(QStringLiteral("Cannot write"), FOutputFilePath, out.errorString());
}
