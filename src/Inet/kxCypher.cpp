#include "src/Inet/kxCypher.h"

#include "src/Inet/Mime64.h"
#include "src/Platform/Rtl/RtlMath.h"
#include "src/Shared/Blowfish.h"

namespace {

void CheckKey(const QString& key)
{
    if (key.size() < TBlowFish::MinKeyLength || key.size() > TBlowFish::MaxKeyLength)
        throw ECypherError(QStringLiteral("The encryption key must be %1 to %2 characters long")
                               .arg(TBlowFish::MinKeyLength)
                               .arg(TBlowFish::MaxKeyLength));
}

} // namespace

QString EncryptString(const QString& text, const QString& key)
{
    if (text.size() > CypherBlockSize)
        throw ECypherError(QStringLiteral("Data to large to encrypt"));
    CheckKey(key);
    QByteArray block(CypherBlockSize, '\0');
    for (char& b : block)
        b = char(Random(255));
    const QByteArray bytes = text.toLatin1();
    std::copy(bytes.begin(), bytes.end(), block.begin());
    if (bytes.size() < CypherBlockSize)
        block[bytes.size()] = '\0';
    TBlowFish cipher;
    cipher.SetKey(key);
    cipher.SetCipherMode(ECBMode);
    return QString::fromLatin1(EncodeBytes(cipher.EncipherBytes(block)));
}

QString DecryptString(const QString& text, const QString& key)
{
    CheckKey(key);
    const QByteArray bytes = DecodeBytes(text.toLatin1());
    if (bytes.size() > CypherBlockSize)
        throw ECypherError(QStringLiteral("The enciphered data is longer than %1 bytes").arg(CypherBlockSize));
    TBlowFish cipher;
    cipher.SetKey(key);
    cipher.SetCipherMode(ECBMode);
    const QByteArray plain = cipher.DecipherBytes(bytes);
    const qsizetype zero = plain.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? plain : plain.left(zero));
}
