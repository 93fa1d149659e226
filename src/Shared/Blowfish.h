#pragma once

#include "src/Shared/Crypto.h"

// The Blowfish block cipher (16 rounds, 64-bit blocks, the tables of the digits of pi and the standard
// key schedule) as a cipher component. Each block is two 32-bit halves, most significant byte first.
// A key of fewer than 8 or more than 65 characters is emptied, and the cipher then runs on the initial
// tables alone, as the exchange peers do.
class TBlowFish : public TCrypto {
public:
    static constexpr int MinKeyLength = 8;
    static constexpr int MaxKeyLength = 65;

    explicit TBlowFish(TComponent* owner = nullptr);
    ~TBlowFish() override;
    QString ClassName() const override { return QStringLiteral("TBlowFish"); }

protected:
    void EncipherBLOCK() override;
    void DecipherBLOCK() override;
    void SetKeys() override;
    void EncipherBlockAt(quint8* block) override;
    void DecipherBlockAt(quint8* block) override;
    // The three modes over Data() with the block's halves kept in registers.
    void Encipher_Bytes() override;
    void Decipher_Bytes() override;

private:
    quint32 F(quint32 x) const;
    void Encrypt(quint32& left, quint32& right) const;
    void Decrypt(quint32& left, quint32& right) const;
    void CfbRun(bool encipher);

    quint32 FP[18];
    quint32 FS[4][256];
};
