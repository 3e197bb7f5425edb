/*
 * Encrypts and decrypts single 16-byte blocks with AES under 128-, 192- or 256-bit keys, doing
 * most of each round by table look-up. aes_set_key has to come first: its first valid call builds
 * the object's tables, and each valid call fills the caller's aes_context with the round keys for
 * both directions. aes_encrypt and aes_decrypt then only read the tables and the context, so one
 * object can serve many contexts. They report no errors, and chaining blocks or padding a message
 * is left to the caller.
 */
#include "kit/CAES.h"

#include <cstring>

// State columns are big-endian words: row 0 in the top byte. The forward
// table FT0[x] is the column that MixColumns makes of S(x) in row 0, and
// FT1..FT3 are the same column for rows 1..3, i.e. FT0 rotated right by one,
// two and three bytes. The reverse tables do the same for InvSubBytes and
// InvMixColumns.

namespace {

// Rotates right by one byte: 0x11223344 becomes 0x44112233. This turns a table for one row into
// the table for the next.
inline uint32_t rotr8(uint32_t w)
{
    return (w >> 8) | (w << 24);
}

// Multiplies by 2 in GF(2^8). A bit shifted out at the top is folded back with 0x1B: 0x57 gives
// 0xAE, and 0xAE gives 0x47.
inline uint8_t xtime(uint8_t x)
{
    return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1B : 0x00));
}

// Builds the word byte by byte, so the result does not depend on the machine's byte order or on
// the alignment of p.
inline uint32_t loadBE(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

inline void storeBE(uint32_t w, uint8_t* p)
{
    p[0] = uint8_t(w >> 24);
    p[1] = uint8_t(w >> 16);
    p[2] = uint8_t(w >> 8);
    p[3] = uint8_t(w);
}

// b0 to b3 pick the byte of row 0 to 3 from a column word.
inline uint32_t b0(uint32_t w) { return w >> 24; }
inline uint32_t b1(uint32_t w) { return (w >> 16) & 0xFF; }
inline uint32_t b2(uint32_t w) { return (w >> 8) & 0xFF; }
inline uint32_t b3(uint32_t w) { return w & 0xFF; }

} // namespace

CAES::CAES()
{
    std::memset(m_FSb, 0, sizeof m_FSb);
    std::memset(m_FT0, 0, sizeof m_FT0);
    std::memset(m_FT1, 0, sizeof m_FT1);
    std::memset(m_FT2, 0, sizeof m_FT2);
    std::memset(m_FT3, 0, sizeof m_FT3);
    std::memset(m_RSb, 0, sizeof m_RSb);
    std::memset(m_RT0, 0, sizeof m_RT0);
    std::memset(m_RT1, 0, sizeof m_RT1);
    std::memset(m_RT2, 0, sizeof m_RT2);
    std::memset(m_RT3, 0, sizeof m_RT3);
    std::memset(m_RCON, 0, sizeof m_RCON);
    // The tables stay zero until aes_set_key sees these flags, so creating an object costs little,
    // but it cannot encrypt before a key has been set.
    m_isTablesNeeded = 1;
    m_isKeyTablesNeeded = 1;
    std::memset(m_KT0, 0, sizeof m_KT0);
    std::memset(m_KT1, 0, sizeof m_KT1);
    std::memset(m_KT2, 0, sizeof m_KT2);
    std::memset(m_KT3, 0, sizeof m_KT3);
}

void CAES::aes_gen_tables()
{
    // Powers of the generator 3 and their logarithms in GF(2^8) modulo 0x11B.
    uint8_t pow[256];
    uint8_t log[256];
    uint8_t x = 1;
    for (int i = 0; i < 256; ++i) {
        pow[i] = x;
        log[x] = static_cast<uint8_t>(i);
        // x ^ 2x is 3x, so the powers run 1, 3, 5, 15 and so on, passing through every nonzero
        // byte before returning to 1.
        x = static_cast<uint8_t>(x ^ xtime(x));
    }
    log[1] = 0; // 3^255 = 1 overwrote it with 255
    // Multiplies by adding logarithms, modulo 255 because the powers repeat after 255 steps. Zero
    // has no logarithm and log[0] is never set, hence the test first.
    auto mul = [&](uint8_t a, uint8_t b) -> uint8_t {
        if (a == 0 || b == 0) {
            return 0;
        }
        return pow[(log[a] + log[b]) % 255];
    };

    // Ten round constants, 1 doubled each time: after 0x80 come 0x1B and 0x36. A 128-bit key uses
    // all ten, longer keys fewer.
    x = 1;
    for (int i = 0; i < 10; ++i) {
        m_RCON[i] = uint32_t(x) << 24;
        x = xtime(x);
    }

    // S-box: the multiplicative inverse followed by the affine map
    // b ^ rotl(b,1) ^ rotl(b,2) ^ rotl(b,3) ^ rotl(b,4) ^ 0x63.
    m_FSb[0] = 0x63;
    // Zero has no inverse and is mapped apart from the loop, which therefore starts at 1.
    m_RSb[0x63] = 0;
    for (int i = 1; i < 256; ++i) {
        // For i = 1 this is pow[255] = 1, which relies on log[1] being 0. The four rotations then
        // give 1 ^ 2 ^ 4 ^ 8 ^ 16 = 0x1F, and with 0x63 the result is S(1) = 0x7C.
        uint8_t inv = pow[255 - log[i]];
        uint8_t s = inv;
        uint8_t r = inv;
        for (int k = 0; k < 4; ++k) {
            r = static_cast<uint8_t>((r << 1) | (r >> 7));
            s ^= r;
        }
        s ^= 0x63;
        m_FSb[i] = s;
        m_RSb[s] = static_cast<uint32_t>(i);
    }

    // Needs both S-boxes complete, so it cannot be merged into the loop above. For i = 0, f is
    // 0x63, f2 is 0xC6 and f3 is 0xA5, which makes m_FT0[0] equal to 0xC66363A5.
    for (int i = 0; i < 256; ++i) {
        uint8_t f = static_cast<uint8_t>(m_FSb[i]);
        uint8_t f2 = xtime(f);
        uint8_t f3 = static_cast<uint8_t>(f2 ^ f);
        m_FT0[i] = (uint32_t(f2) << 24) | (uint32_t(f) << 16) | (uint32_t(f) << 8) | uint32_t(f3);
        m_FT1[i] = rotr8(m_FT0[i]);
        m_FT2[i] = rotr8(m_FT1[i]);
        m_FT3[i] = rotr8(m_FT2[i]);

        uint8_t r = static_cast<uint8_t>(m_RSb[i]);
        m_RT0[i] = (uint32_t(mul(0x0E, r)) << 24) | (uint32_t(mul(0x09, r)) << 16) |
                   (uint32_t(mul(0x0D, r)) << 8) | uint32_t(mul(0x0B, r));
        m_RT1[i] = rotr8(m_RT0[i]);
        m_RT2[i] = rotr8(m_RT1[i]);
        m_RT3[i] = rotr8(m_RT2[i]);
    }
}

void CAES::genKeyTables()
{
    // KTn[x]: InvMixColumns of the byte x in row n; the reverse table of the
    // forward S-box of x is exactly that, InvSubBytes undoing SubBytes.
    for (int i = 0; i < 256; ++i) {
        uint32_t s = m_FSb[i];
        m_KT0[i] = m_RT0[s];
        m_KT1[i] = m_RT1[s];
        m_KT2[i] = m_RT2[s];
        m_KT3[i] = m_RT3[s];
    }
}

int CAES::aes_set_key(aes_context* ctx, const uint8_t* key, int nbits)
{
    // A null pointer or an unsupported key size returns 1 before the tables or the context are
    // touched; success returns 0.
    if (!ctx || !key) {
        return 1;
    }
    int nk;
    switch (nbits) {
    case 128: nk = 4; break;
    case 192: nk = 6; break;
    case 256: nk = 8; break;
    default: return 1;
    }
    if (m_isTablesNeeded) {
        aes_gen_tables();
        m_isTablesNeeded = 0;
    }
    // Must follow aes_gen_tables, as genKeyTables reads its S-box and reverse tables.
    if (m_isKeyTablesNeeded) {
        genKeyTables();
        m_isKeyTablesNeeded = 0;
    }

    // Gives 10, 12 or 14 rounds, and so 44, 52 or 60 words of round keys.
    ctx->m_Rounds = nk + 6;
    const int words = 4 * (ctx->m_Rounds + 1);
    uint32_t* w = ctx->m_EncryptKeys;
    for (int i = 0; i < nk; ++i) {
        w[i] = loadBE(key + 4 * i);
    }
    for (int i = nk; i < words; ++i) {
        uint32_t t = w[i - 1];
        if (i % nk == 0) {
            // SubWord(RotWord(t)) ^ Rcon
            t = (m_FSb[b1(t)] << 24) | (m_FSb[b2(t)] << 16) | (m_FSb[b3(t)] << 8) | m_FSb[b0(t)];
            t ^= m_RCON[i / nk - 1];
        } else if (nk > 6 && i % nk == 4) {
            // Only 256-bit keys get this extra substitution, halfway through each group of eight
            // words, first at i = 12.
            t = (m_FSb[b0(t)] << 24) | (m_FSb[b1(t)] << 16) | (m_FSb[b2(t)] << 8) | m_FSb[b3(t)];
        }
        w[i] = w[i - nk] ^ t;
    }

    // Decryption keys for the equivalent inverse cipher: the rounds in
    // reverse order, InvMixColumns on all but the outer two.
    uint32_t* d = ctx->m_DecryptKeys;
    const int nr = ctx->m_Rounds;
    for (int j = 0; j < 4; ++j) {
        d[j] = w[4 * nr + j];
        d[4 * nr + j] = w[j];
    }
    for (int r = 1; r < nr; ++r) {
        for (int j = 0; j < 4; ++j) {
            // With 10 rounds, round 1 of decryption takes words 36 to 39 of the encryption keys.
            uint32_t k = w[4 * (nr - r) + j];
            d[4 * r + j] = m_KT0[b0(k)] ^ m_KT1[b1(k)] ^ m_KT2[b2(k)] ^ m_KT3[b3(k)];
        }
    }
    // Clears the unused tail, so a 128-bit key set after a 256-bit one leaves no words of the
    // longer key in the context.
    for (int i = words; i < 64; ++i) {
        w[i] = 0;
        d[i] = 0;
    }
    return 0;
}

void CAES::aes_encrypt(const aes_context* ctx, const uint8_t input[16], uint8_t output[16]) const
{
    const uint32_t* rk = ctx->m_EncryptKeys;
    // The whole block is loaded before anything is stored, so input and output may be the same
    // buffer.
    uint32_t x0 = loadBE(input) ^ rk[0];
    uint32_t x1 = loadBE(input + 4) ^ rk[1];
    uint32_t x2 = loadBE(input + 8) ^ rk[2];
    uint32_t x3 = loadBE(input + 12) ^ rk[3];

    // ShiftRows moves row n of column c + n into column c.
    for (int r = 1; r < ctx->m_Rounds; ++r) {
        rk += 4;
        uint32_t y0 = rk[0] ^ m_FT0[b0(x0)] ^ m_FT1[b1(x1)] ^ m_FT2[b2(x2)] ^ m_FT3[b3(x3)];
        uint32_t y1 = rk[1] ^ m_FT0[b0(x1)] ^ m_FT1[b1(x2)] ^ m_FT2[b2(x3)] ^ m_FT3[b3(x0)];
        uint32_t y2 = rk[2] ^ m_FT0[b0(x2)] ^ m_FT1[b1(x3)] ^ m_FT2[b2(x0)] ^ m_FT3[b3(x1)];
        uint32_t y3 = rk[3] ^ m_FT0[b0(x3)] ^ m_FT1[b1(x0)] ^ m_FT2[b2(x1)] ^ m_FT3[b3(x2)];
        // Each new column reads all four old ones, so the old values may be replaced only when all
        // four are ready.
        x0 = y0;
        x1 = y1;
        x2 = y2;
        x3 = y3;
    }

    // Last round: no MixColumns.
    rk += 4;
    uint32_t y0 = rk[0] ^ ((m_FSb[b0(x0)] << 24) | (m_FSb[b1(x1)] << 16) | (m_FSb[b2(x2)] << 8) | m_FSb[b3(x3)]);
    uint32_t y1 = rk[1] ^ ((m_FSb[b0(x1)] << 24) | (m_FSb[b1(x2)] << 16) | (m_FSb[b2(x3)] << 8) | m_FSb[b3(x0)]);
    uint32_t y2 = rk[2] ^ ((m_FSb[b0(x2)] << 24) | (m_FSb[b1(x3)] << 16) | (m_FSb[b2(x0)] << 8) | m_FSb[b3(x1)]);
    uint32_t y3 = rk[3] ^ ((m_FSb[b0(x3)] << 24) | (m_FSb[b1(x0)] << 16) | (m_FSb[b2(x1)] << 8) | m_FSb[b3(x2)]);
    storeBE(y0, output);
    storeBE(y1, output + 4);
    storeBE(y2, output + 8);
    storeBE(y3, output + 12);
}

void CAES::aes_decrypt(const aes_context* ctx, const uint8_t input[16], uint8_t output[16]) const
{
    const uint32_t* rk = ctx->m_DecryptKeys;
    // The first decryption key is the last encryption round key, as aes_set_key stored them in
    // reverse. The rounds can then have the same shape as in aes_encrypt, with the rows shifted
    // the other way.
    uint32_t x0 = loadBE(input) ^ rk[0];
    uint32_t x1 = loadBE(input + 4) ^ rk[1];
    uint32_t x2 = loadBE(input + 8) ^ rk[2];
    uint32_t x3 = loadBE(input + 12) ^ rk[3];

    // InvShiftRows moves row n of column c - n into column c.
    for (int r = 1; r < ctx->m_Rounds; ++r) {
        rk += 4;
        uint32_t y0 = rk[0] ^ m_RT0[b0(x0)] ^ m_RT1[b1(x3)] ^ m_RT2[b2(x2)] ^ m_RT3[b3(x1)];
        uint32_t y1 = rk[1] ^ m_RT0[b0(x1)] ^ m_RT1[b1(x0)] ^ m_RT2[b2(x3)] ^ m_RT3[b3(x2)];
        uint32_t y2 = rk[2] ^ m_RT0[b0(x2)] ^ m_RT1[b1(x1)] ^ m_RT2[b2(x0)] ^ m_RT3[b3(x3)];
        uint32_t y3 = rk[3] ^ m_RT0[b0(x3)] ^ m_RT1[b1(x2)] ^ m_RT2[b2(x1)] ^ m_RT3[b3(x0)];
        x0 = y0;
        x1 = y1;
        x2 = y2;
        x3 = y3;
    }

    rk += 4;
    // The last round uses the plain inverse S-box, without InvMixColumns, and ends with the first
    // encryption key.
    uint32_t y0 = rk[0] ^ ((m_RSb[b0(x0)] << 24) | (m_RSb[b1(x3)] << 16) | (m_RSb[b2(x2)] << 8) | m_RSb[b3(x1)]);
    uint32_t y1 = rk[1] ^ ((m_RSb[b0(x1)] << 24) | (m_RSb[b1(x0)] << 16) | (m_RSb[b2(x3)] << 8) | m_RSb[b3(x2)]);
    uint32_t y2 = rk[2] ^ ((m_RSb[b0(x2)] << 24) | (m_RSb[b1(x1)] << 16) | (m_RSb[b2(x0)] << 8) | m_RSb[b3(x3)]);
    uint32_t y3 = rk[3] ^ ((m_RSb[b0(x3)] << 24) | (m_RSb[b1(x2)] << 16) | (m_RSb[b2(x1)] << 8) | m_RSb[b3(x0)]);
    storeBE(y0, output);
    storeBE(y1, output + 4);
    storeBE(y2, output + 8);
    storeBE(y3, output + 12);
}
