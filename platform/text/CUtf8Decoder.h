#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One code point of a UTF-8 text and the byte it starts at.
struct CUtf8Char {
    uint32_t code = 0;
    size_t start = 0;
};

// The one UTF-8 decoding the measurer and the painter share, so that a label
// is drawn with exactly the characters it was measured with. A byte that
// starts no valid sequence (a stray continuation, a cut or over-long
// sequence, a surrogate, past U+10FFFF) is one replacement character, so no
// server text can stop either of them.
class CUtf8Decoder {
public:
    static void decode(const std::string& text, size_t begin, size_t end, std::vector<CUtf8Char>& out);
    static void decodeCodes(const std::string& text, std::vector<uint32_t>& out);
};
