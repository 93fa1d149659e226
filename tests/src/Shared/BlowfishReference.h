#pragma once

// A second, independent Blowfish written the plain way, to check the library's cipher against: its
// tables are computed here from pi (Machin's formula in fixed point) rather than taken from a table of
// constants, its rounds swap the halves as the published description does, and its modes work on
// whole byte vectors. Slow on purpose only where plainness helps; shared by the tests and the bench.

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace BlowfishReference {

// Fixed-point number: limb 0 is the integer part, limbs 1.. the fraction, 32 bits each.
using Fixed = std::vector<uint32_t>;

inline void DivideSmall(Fixed& x, uint32_t d)
{
    uint64_t rest = 0;
    for (uint32_t& limb : x) {
        const uint64_t cur = (rest << 32) | limb;
        limb = uint32_t(cur / d);
        rest = cur % d;
    }
}

inline void MultiplySmall(Fixed& x, uint32_t m)
{
    uint64_t carry = 0;
    for (size_t i = x.size(); i-- > 0;) {
        const uint64_t cur = uint64_t(x[i]) * m + carry;
        x[i] = uint32_t(cur);
        carry = cur >> 32;
    }
}

inline void Add(Fixed& x, const Fixed& y)
{
    uint64_t carry = 0;
    for (size_t i = x.size(); i-- > 0;) {
        const uint64_t cur = uint64_t(x[i]) + y[i] + carry;
        x[i] = uint32_t(cur);
        carry = cur >> 32;
    }
}

inline void Subtract(Fixed& x, const Fixed& y)
{
    int64_t borrow = 0;
    for (size_t i = x.size(); i-- > 0;) {
        int64_t cur = int64_t(x[i]) - int64_t(y[i]) - borrow;
        borrow = cur < 0 ? 1 : 0;
        if (cur < 0)
            cur += int64_t(1) << 32;
        x[i] = uint32_t(cur);
    }
}

inline bool IsZero(const Fixed& x)
{
    for (uint32_t limb : x)
        if (limb)
            return false;
    return true;
}

// arctan(1/x) = 1/x - 1/(3x^3) + 1/(5x^5) - ...
inline Fixed ArcTanInverse(uint32_t x, size_t limbs)
{
    Fixed power(limbs, 0);
    power[0] = 1;
    DivideSmall(power, x);
    Fixed sum = power;
    const uint32_t xx = x * x;
    for (uint32_t k = 1;; ++k) {
        DivideSmall(power, xx);
        if (IsZero(power))
            break;
        Fixed term = power;
        DivideSmall(term, 2 * k + 1);
        if (k % 2)
            Subtract(sum, term);
        else
            Add(sum, term);
    }
    return sum;
}

// The first count 32-bit words of pi's fraction in hexadecimal.
inline std::vector<uint32_t> PiWords(size_t count)
{
    const size_t limbs = 1 + count + 4; // guard words against the truncation of each term
    Fixed a = ArcTanInverse(5, limbs), b = ArcTanInverse(239, limbs);
    MultiplySmall(a, 16);
    MultiplySmall(b, 4);
    Subtract(a, b); // pi = 16 arctan(1/5) - 4 arctan(1/239)
    return std::vector<uint32_t>(a.begin() + 1, a.begin() + 1 + long(count));
}

class Cipher {
public:
    explicit Cipher(const std::vector<uint8_t>& key)
    {
        static const std::vector<uint32_t> pi = PiWords(18 + 4 * 256);
        for (int i = 0; i < 18; ++i)
            P[i] = pi[size_t(i)];
        for (int s = 0; s < 4; ++s)
            for (int i = 0; i < 256; ++i)
                S[s][i] = pi[size_t(18 + 256 * s + i)];
        // No key: the initial tables as they stand, with no key schedule.
        if (key.empty())
            return;
        size_t j = 0;
        for (int i = 0; i < 18; ++i) {
            uint32_t data = 0;
            for (int k = 0; k < 4; ++k) {
                data = (data << 8) | key[j];
                j = (j + 1) % key.size();
            }
            P[i] ^= data;
        }
        uint32_t l = 0, r = 0;
        for (int i = 0; i < 18; i += 2) {
            EncryptWords(l, r);
            P[i] = l;
            P[i + 1] = r;
        }
        for (int s = 0; s < 4; ++s)
            for (int i = 0; i < 256; i += 2) {
                EncryptWords(l, r);
                S[s][i] = l;
                S[s][i + 1] = r;
            }
    }

    void EncryptWords(uint32_t& xl, uint32_t& xr) const
    {
        for (int i = 0; i < 16; ++i) {
            xl ^= P[i];
            xr ^= F(xl);
            std::swap(xl, xr);
        }
        std::swap(xl, xr);
        xr ^= P[16];
        xl ^= P[17];
    }

    void DecryptWords(uint32_t& xl, uint32_t& xr) const
    {
        for (int i = 17; i > 1; --i) {
            xl ^= P[i];
            xr ^= F(xl);
            std::swap(xl, xr);
        }
        std::swap(xl, xr);
        xr ^= P[1];
        xl ^= P[0];
    }

    void EncryptBlock(uint8_t* b) const
    {
        uint32_t l = Load(b), r = Load(b + 4);
        EncryptWords(l, r);
        Store(b, l);
        Store(b + 4, r);
    }

    void DecryptBlock(uint8_t* b) const
    {
        uint32_t l = Load(b), r = Load(b + 4);
        DecryptWords(l, r);
        Store(b, l);
        Store(b + 4, r);
    }

    // The modes as the component runs them: ECB and CBC pad the data with zeros to whole blocks, CFB
    // feeds back whole blocks and keeps the data's length.
    std::vector<uint8_t> Ecb(std::vector<uint8_t> data, bool encrypt) const
    {
        data.resize((data.size() + 7) / 8 * 8, 0);
        for (size_t i = 0; i < data.size(); i += 8)
            encrypt ? EncryptBlock(&data[i]) : DecryptBlock(&data[i]);
        return data;
    }

    std::vector<uint8_t> Cbc(std::vector<uint8_t> data, const uint8_t iv[8], bool encrypt) const
    {
        data.resize((data.size() + 7) / 8 * 8, 0);
        uint8_t reg[8];
        std::memcpy(reg, iv, 8);
        for (size_t i = 0; i < data.size(); i += 8) {
            uint8_t* b = &data[i];
            if (encrypt) {
                for (int k = 0; k < 8; ++k)
                    b[k] ^= reg[k];
                EncryptBlock(b);
                std::memcpy(reg, b, 8);
            } else {
                uint8_t c[8];
                std::memcpy(c, b, 8);
                DecryptBlock(b);
                for (int k = 0; k < 8; ++k)
                    b[k] ^= reg[k];
                std::memcpy(reg, c, 8);
            }
        }
        return data;
    }

    std::vector<uint8_t> Cfb(std::vector<uint8_t> data, const uint8_t iv[8], bool encrypt) const
    {
        uint8_t reg[8];
        std::memcpy(reg, iv, 8);
        for (size_t i = 0; i < data.size(); i += 8) {
            const size_t n = std::min<size_t>(8, data.size() - i);
            uint8_t pad[8];
            std::memcpy(pad, reg, 8);
            EncryptBlock(pad);
            uint8_t c[8];
            for (size_t k = 0; k < n; ++k) {
                const uint8_t in = data[i + k];
                data[i + k] = uint8_t(in ^ pad[k]);
                c[k] = encrypt ? data[i + k] : in;
            }
            // The register moves left by the bytes done and takes their cipher bytes at its end.
            uint8_t next[8];
            for (size_t k = 0; k < 8; ++k)
                next[k] = k + n < 8 ? reg[k + n] : c[k + n - 8];
            std::memcpy(reg, next, 8);
        }
        return data;
    }

private:
    uint32_t F(uint32_t x) const
    {
        const uint8_t a = uint8_t(x >> 24), b = uint8_t(x >> 16), c = uint8_t(x >> 8), d = uint8_t(x);
        return ((S[0][a] + S[1][b]) ^ S[2][c]) + S[3][d];
    }
    static uint32_t Load(const uint8_t* p)
    {
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
    }
    static void Store(uint8_t* p, uint32_t v)
    {
        p[0] = uint8_t(v >> 24);
        p[1] = uint8_t(v >> 16);
        p[2] = uint8_t(v >> 8);
        p[3] = uint8_t(v);
    }

    uint32_t P[18];
    uint32_t S[4][256];
};

} // namespace BlowfishReference
