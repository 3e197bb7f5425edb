#pragma once

#include <cstddef>

namespace tinyxml2 {
class XMLDocument;
}

// The game's utility functions: static members only, no instances. Each area
// keeps its bodies in its own source file, named after the area
// (CUtilityCodec.cpp, ...), so that a tool can take one area alone.
class CUtility {
public:
    CUtility() = delete;

    // ------------------------------------------------------------------
    // Codec: the enciphered request and reply envelopes (CUtilityCodec.cpp).
    //
    // Requests and replies are AES-256 in ECB mode over zero-padded bytes,
    // carried as Base64. The 32-byte key is a deployment setting
    // (CSettings::m_CodecKey); it is copied into a local buffer just before
    // each use and wiped afterwards. Without a key every cipher call fails:
    // the ECB coders return false and leave the output untouched,
    // AES256ECB_BASE64_Encoding returns an empty text and ReadServerXML null.
    // ------------------------------------------------------------------

    // Enciphers length / 16 whole blocks from `input` into `output` (block i
    // at offset 16 i); trailing bytes of a partial block are left untouched.
    // False, doing nothing, when a buffer is null or no key is set.
    static bool AES256ECBEncoder(const unsigned char* input, unsigned char* output, size_t length);
    // The same with the inverse cipher; `input` and `output` may be the same.
    static bool AES256ECBDecoder(const unsigned char* input, unsigned char* output, size_t length);

    // Writes the Base64 text (standard alphabet, "=" padding, no line breaks)
    // of `length` bytes into `output`, which holds at least
    // BASE64EncodedBufferSize(length) zero-filled bytes; the encoder writes no
    // terminator, the zero fill ends the text.
    static void BASE64Encoder(const unsigned char* input, char* output, size_t length);
    static size_t BASE64EncodedBufferSize(size_t length);

    // Decodes the zero-terminated `text` into `output` in groups of four
    // characters, three bytes per group; returns the text's length and stores
    // 3 x groups - padding in `decodedLength` (when not null). A character
    // outside the alphabet counts as 63, "=" in a group's third or fourth
    // place as 0 and padding. A last group cut short by the end of the text
    // reads nothing past the text: its missing places count as padding.
    // `output` must hold BASE64DecodedBufferSize(strlen(text)) bytes.
    static size_t BASE64Decoder(const char* text, unsigned char* output, size_t* decodedLength);
    // 3 x ceil(length / 4) + 1: every byte the decoder writes and one more.
    static size_t BASE64DecodedBufferSize(size_t length);

    // Percent-encodes a form value: letters, digits and - . / : @ \ _ stay,
    // every other byte becomes "%" and two lower-case hex digits. A new heap
    // text the caller releases with free(); null for a null text or when
    // memory runs out.
    static char* URLEncoder(const char* text);

    // The request encoder: the query zero-padded to 32 x (len / 16 + 1)
    // bytes, enciphered, as Base64. An engine-managed string valid until the
    // end of the frame; empty (never null) when the query is null or no key
    // is set, so a caller that sends it anyway sends a request the server
    // refuses.
    static const char* AES256ECB_BASE64_Encoding(const char* text);

    // The reply decoder: parses the outer document, takes the `code` of the
    // root's last `data` child, decodes and deciphers it, cuts the padding
    // after the last ">" and parses the real reply. A new document the caller
    // deletes, or null for any fault (also for a missing key).
    static tinyxml2::XMLDocument* ReadServerXML(const char* body, size_t length);

    // ------------------------------------------------------------------
    // Options and saved positions (CUtilityOption.cpp).
    //
    // Small files of the documents folder (FileOperationGetDocumentPath):
    // "option.sav" (the options record, 108 bytes), "qoffset.sav" (the last
    // hunting list position, 16 bytes) and "notice_%d" (the time a title
    // notice was hidden, 4 bytes), all little-endian.
    // ------------------------------------------------------------------

    // Fills the record from "option.sav" when it holds exactly 108 bytes,
    // else with the defaults (the file is left as it is): the device
    // language when the game can be played in it (2, 4, 5, 7, 8, 10) or
    // English, every switch and spare word up to 18 on, auto play and the
    // rest 0. A stored language outside 0..14 takes the default language.
    static void loadOption(struct _OPTION* option);
    // Writes the 108 bytes to "option.sav"; false when it cannot.
    static bool saveOption(const struct _OPTION* option);
    // The device language as a game language index: 0 English (and every
    // language without an index), 1 Chinese, 2 French, 3 Italian, 4 German,
    // 5 Spanish, 6 Russian, 7 Korean, 8 Japanese, 9 Hungarian,
    // 10 Portuguese, 11 Arabic, 12 Dutch.
    static int getSystemLanguage();

    // Writes "qoffset.sav": area index, area rank, boss flag, list offset.
    static bool saveQuestOffset(int area, int areaRank, int isBoss, float offset);
    // Reads "qoffset.sav"; without a 16-byte file the outputs are -1, -1, -1
    // and 0.0 and the result is false. Null outputs are skipped.
    static bool loadQuestOffset(int* area, int* areaRank, int* isBoss, float* offset);

    // Writes the current time to "notice_%d" (the notice is hidden a day).
    static bool saveNoticeFlag(int notice);
    // True while "notice_%d" holds exactly 4 bytes whose time is at most
    // 86,400 s old.
    static bool checkNoticeFlag(int notice);
};
