// The block cipher against the FIPS-197 example vectors and OpenSSL.

#include "CCodecReference.h"

#include "kit/CAES.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

using codecref::Bytes;
using codecref::hex;
using codecref::hexText;

namespace {

// One row drives one run of the cipher test. The key must hold `bits / 4` hex digits and both
// blocks 32, since `hex()` checks no length and the cipher gets bare pointers.
struct CipherVector {
    int bits;
    const char* key;
    const char* plain;
    const char* cipher;
};

// Appendix C of the standard: the same plaintext under the three key sizes.
const CipherVector kAppendixC[] = {
    {128, "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
     "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {192, "000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
     "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {256, "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
    // Appendix B's worked example.
    {128, "2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734", "3925841d02dc09fbdc118597196a0b32"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// `CipherVector`. Without it a failing row would be shown as the raw bytes of the struct.
void PrintTo(const CipherVector& v, std::ostream* os)
{
    *os << "AES-" << v.bits << " key " << v.key;
}

class AESVectorTest : public testing::TestWithParam<CipherVector> {};

TEST_P(AESVectorTest, EnciphersAndDeciphersTheStandardsExample)
{
    const CipherVector& v = GetParam();
    auto aes = std::make_unique<CAES>();
    aes_context ctx;
    Bytes key = hex(v.key);
    // `ctx` is uninitialised until the key set-up succeeds, so a failure has to end the test here.
    ASSERT_EQ(aes->aes_set_key(&ctx, key.data(), v.bits), 0);
    // The rounds follow from the key size: 128 / 32 + 6 = 10, 192 gives 12 and 256 gives 14.
    EXPECT_EQ(ctx.m_Rounds, v.bits / 32 + 6);

    Bytes plain = hex(v.plain);
    uint8_t out[16];
    aes->aes_encrypt(&ctx, plain.data(), out);
    EXPECT_EQ(hexText(out, 16), v.cipher);

    Bytes cipher = hex(v.cipher);
    aes->aes_decrypt(&ctx, cipher.data(), out);
    EXPECT_EQ(hexText(out, 16), v.plain);

    // In place, as the reply decoder uses it.
    std::memcpy(out, cipher.data(), 16);
    // `out` is source and target at once, so this passes only if the input block is read before it
    // is overwritten.
    aes->aes_decrypt(&ctx, out, out);
    EXPECT_EQ(hexText(out, 16), v.plain);
}

INSTANTIATE_TEST_SUITE_P(FIPS197, AESVectorTest, testing::ValuesIn(kAppendixC));

// The words are big-endian: key bytes 2b 7e 15 16 make w[0] = 0x2b7e1516. A schedule has 4 *
// (rounds + 1) words, so the last index is 43, 51 or 59.
struct ExpansionVector {
    int bits;
    const char* key;
    // Selected words w[i] of the expanded key.
    std::vector<std::pair<int, uint32_t>> words;
};

// Appendix A: key expansion examples.
const ExpansionVector kAppendixA[] = {
    {128,
     "2b7e151628aed2a6abf7158809cf4f3c",
     {{0, 0x2b7e1516}, {3, 0x09cf4f3c}, {4, 0xa0fafe17}, {5, 0x88542cb1}, {6, 0x23a33939}, {7, 0x2a6c7605},
      {40, 0xd014f9a8}, {41, 0xc9ee2589}, {42, 0xe13f0cc8}, {43, 0xb6630ca6}}},
    {192,
     "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
     {{0, 0x8e73b0f7}, {5, 0x522c6b7b}, {6, 0xfe0c91f7}, {7, 0x2402f5a5}, {48, 0xe98ba06f}, {49, 0x448c773c},
      {50, 0x8ecc7204}, {51, 0x01002202}}},
    {256,
     "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
     {{0, 0x603deb10}, {7, 0x0914dff4}, {8, 0x9ba35411}, {9, 0x8e6925af}, {10, 0xa51a8b5f}, {11, 0x2067fcde},
      {12, 0xa8b09c1a}, {56, 0xfe4890d1}, {57, 0xe6188d0b}, {58, 0x046df344}, {59, 0x706c631e}}},
};

// Multiplies in GF(2^8) by shift and add: `a` doubles at each step and is XORed into `p` where `b`
// has a bit set. gmul(0x80, 2) skips the first bit, reduces the doubled `a` to 0x1B and returns
// 0x1B.
uint8_t gmul(uint8_t a, uint8_t b)
{
    uint8_t p = 0;
    while (b) {
        if (b & 1) p ^= a;
        // The cast drops the ninth bit of the doubled value, and 0x1B folds it back in by the AES
        // polynomial.
        a = static_cast<uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1B : 0));
        b >>= 1;
    }
    return p;
}

// InvMixColumns of one big-endian column word, straight from the matrix.
uint32_t invMixColumn(uint32_t w)
{
    uint8_t a[4] = {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)};
    // The factors of each row XOR to 1 (14 ^ 11 ^ 13 ^ 9), so a column of four equal bytes, such
    // as 0x01010101, comes out unchanged.
    static const uint8_t m[4][4] = {{14, 11, 13, 9}, {9, 14, 11, 13}, {13, 9, 14, 11}, {11, 13, 9, 14}};
    uint32_t out = 0;
    for (int r = 0; r < 4; ++r) {
        uint8_t v = 0;
        for (int c = 0; c < 4; ++c) v ^= gmul(m[r][c], a[c]);
        out = (out << 8) | v;
    }
    return out;
}

void PrintTo(const ExpansionVector& v, std::ostream* os)
{
    *os << "AES-" << v.bits << " key " << v.key;
}

class AESExpansionTest : public testing::TestWithParam<ExpansionVector> {};

TEST_P(AESExpansionTest, ExpandsTheKeyAsTheStandardShows)
{
    const ExpansionVector& v = GetParam();
    auto aes = std::make_unique<CAES>();
    aes_context ctx;
    Bytes key = hex(v.key);
    ASSERT_EQ(aes->aes_set_key(&ctx, key.data(), v.bits), 0);
    for (const auto& [index, word] : v.words) {
        EXPECT_EQ(ctx.m_EncryptKeys[index], word) << "w[" << index << "]";
    }

    // The decryption keys: the rounds reversed, the inner ones through
    // InvMixColumns.
    const int nr = ctx.m_Rounds;
    // With 10 rounds, r = 0 compares with encryption words 40 to 43, r = 1 with words 36 to 39 and
    // r = 10 with words 0 to 3. The four words inside a round keep their order.
    for (int r = 0; r <= nr; ++r) {
        for (int j = 0; j < 4; ++j) {
            uint32_t enc = ctx.m_EncryptKeys[4 * (nr - r) + j];
            // The inner keys are transformed because this form of decryption runs InvMixColumns
            // before it adds the round key. The first and last keys are added without a mix step
            // next to them, so they stay as they are.
            uint32_t expected = (r == 0 || r == nr) ? enc : invMixColumn(enc);
            EXPECT_EQ(ctx.m_DecryptKeys[4 * r + j], expected) << "round " << r << " word " << j;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FIPS197, AESExpansionTest, testing::ValuesIn(kAppendixA));

TEST(AESTables, AreGeneratedOnceByTheFirstKeySetUp)
{
    auto aes = std::make_unique<CAES>();
    // Both flags have to be read before the key set-up, because that call is what clears them.
    EXPECT_NE(aes->m_isTablesNeeded, 0);
    EXPECT_NE(aes->m_isKeyTablesNeeded, 0);
    aes_context ctx;
    uint8_t key[32] = {};
    ASSERT_EQ(aes->aes_set_key(&ctx, key, 256), 0);
    EXPECT_EQ(aes->m_isTablesNeeded, 0);
    EXPECT_EQ(aes->m_isKeyTablesNeeded, 0);

    // A few fixed points of the S-boxes and the round constants.
    EXPECT_EQ(aes->m_FSb[0x00], 0x63u);
    EXPECT_EQ(aes->m_FSb[0x53], 0xedu);
    EXPECT_EQ(aes->m_FSb[0xff], 0x16u);
    EXPECT_EQ(aes->m_RSb[0x63], 0x00u);
    EXPECT_EQ(aes->m_RSb[0xed], 0x53u);
    const uint32_t rcon[10] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x1b, 0x36};
    for (int i = 0; i < 10; ++i) {
        // The constants sit in the top byte, to match the big-endian key words: 0x36 is stored as
        // 0x36000000.
        EXPECT_EQ(aes->m_RCON[i], rcon[i] << 24);
    }
    // If this holds for all 256 values, no two inputs share an S-box entry and `m_RSb` is the
    // exact inverse of `m_FSb`.
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(aes->m_RSb[aes->m_FSb[i]], static_cast<uint32_t>(i));
    }
}

TEST(AESKeySize, RefusesAnyOtherSize)
{
    auto aes = std::make_unique<CAES>();
    aes_context ctx;
    uint8_t key[32] = {};
    // The list has near misses on both sides of valid sizes, and 160, which is a multiple of 32
    // but no AES key size. Refusal is the return value 1, where success is 0.
    for (int bits : {0, 64, 127, 129, 160, 255, 257, 512, -128}) {
        EXPECT_EQ(aes->aes_set_key(&ctx, key, bits), 1) << bits;
    }
}

TEST(AESAgainstOpenSSL, RandomKeysAndBlocksMatch)
{
    // The fixed seed gives the same keys and blocks on each run, so a failure can be repeated.
    std::mt19937 rng(1970);
    for (int bits : {128, 192, 256}) {
        for (int round = 0; round < 64; ++round) {
            Bytes key = codecref::randomBytes(rng, static_cast<size_t>(bits / 8));
            Bytes block = codecref::randomBytes(rng, 16);
            auto aes = std::make_unique<CAES>();
            aes_context ctx;
            ASSERT_EQ(aes->aes_set_key(&ctx, key.data(), bits), 0);

            uint8_t out[16];
            aes->aes_encrypt(&ctx, block.data(), out);
            ASSERT_EQ(Bytes(out, out + 16), codecref::aesEcb(key.data(), bits, true, block)) << bits;
            // The random block itself is deciphered, not the output of the step above. Decryption
            // is thus held against OpenSSL directly, and not just shown to undo `aes_encrypt`.
            aes->aes_decrypt(&ctx, block.data(), out);
            ASSERT_EQ(Bytes(out, out + 16), codecref::aesEcb(key.data(), bits, false, block)) << bits;
        }
    }
}

} // namespace
