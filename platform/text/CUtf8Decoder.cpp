/*
 * Turns UTF-8 bytes into code points, each with its starting byte. The lead byte sets how many
 * continuation bytes must follow and the smallest code that length may carry. decodeCodes runs the
 * same decoding over a whole text and keeps just the codes.
 */
#include "platform/text/CUtf8Decoder.h"

void CUtf8Decoder::decode(const std::string& text, size_t begin, size_t end, std::vector<CUtf8Char>& out)
{
    out.clear();
    if (end > text.size()) {
        end = text.size();
    }
    size_t i = begin;
    while (i < end) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        uint32_t code = 0xFFFD;
        size_t length = 1;
        size_t need = 0;
        uint32_t min = 0;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            need = 1;
            code = lead & 0x1F;
            min = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            need = 2;
            code = lead & 0x0F;
            min = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            need = 3;
            code = lead & 0x07;
            min = 0x10000;
        }
        if (need > 0) {
            // The whole sequence must lie before end, so one cut by the range is invalid even if
            // its bytes follow.
            bool valid = end - i > need;
            for (size_t k = 1; valid && k <= need; ++k) {
                const unsigned char next = static_cast<unsigned char>(text[i + k]);
                if ((next & 0xC0) != 0x80) {
                    valid = false;
                } else {
                    code = (code << 6) | (next & 0x3F);
                }
            }
            // The minimum rejects over-long forms: C0 80 decodes to 0, below 0x80.
            if (valid && code >= min && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
                length = need + 1;
            } else {
                code = 0xFFFD;
                // Moves on by one byte only, so a cut E2 82 gives two replacement characters.
                length = 1;
            }
        }
        out.push_back(CUtf8Char{code, i});
        i += length;
    }
}

void CUtf8Decoder::decodeCodes(const std::string& text, std::vector<uint32_t>& out)
{
    std::vector<CUtf8Char> chars;
    decode(text, 0, text.size(), chars);
    out.clear();
    out.reserve(chars.size());
    for (const CUtf8Char& c : chars) {
        out.push_back(c.code);
    }
}
