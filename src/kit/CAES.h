#pragma once

#include <cstdint>

// One AES key schedule: round keys as big-endian 32-bit words of the key
// bytes, the decryption keys ready for the table-driven inverse cipher.
struct aes_context {
    uint32_t m_EncryptKeys[64];
    uint32_t m_DecryptKeys[64];
    int m_Rounds; // 10, 12 or 14
};

// The AES block cipher (FIPS-197) in its table-driven form: SubBytes and
// MixColumns folded into 32-bit round tables. The tables are computed on the
// first key set-up of an object, never stored in the binary.
class CAES {
public:
    CAES();

    // Fills the S-boxes, the round tables and the round constants.
    void aes_gen_tables();
    // Expands a 128-, 192- or 256-bit key (`nbits`) into `ctx`, generating
    // the tables first when they are still needed. 0, or 1 for another size.
    int aes_set_key(aes_context* ctx, const uint8_t* key, int nbits);
    // One 16-byte block through the cipher and through the inverse cipher.
    void aes_encrypt(const aes_context* ctx, const uint8_t input[16], uint8_t output[16]) const;
    void aes_decrypt(const aes_context* ctx, const uint8_t input[16], uint8_t output[16]) const;

    uint32_t m_FSb[256];
    uint32_t m_FT0[256];
    uint32_t m_FT1[256];
    uint32_t m_FT2[256];
    uint32_t m_FT3[256];
    uint32_t m_RSb[256];
    uint32_t m_RT0[256];
    uint32_t m_RT1[256];
    uint32_t m_RT2[256];
    uint32_t m_RT3[256];
    uint32_t m_RCON[10];
    int m_isTablesNeeded;
    int m_isKeyTablesNeeded;
    uint32_t m_KT0[256];
    uint32_t m_KT1[256];
    uint32_t m_KT2[256];
    uint32_t m_KT3[256];

private:
    void genKeyTables();
};
