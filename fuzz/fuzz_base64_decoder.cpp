// The Base64 decoder under any text: it must read nothing past the text and
// write nothing past 3 x ceil(length / 4) bytes, and it must give back what
// the encoder wrote.

#include "kit/CUtility.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The text ends at the first zero byte, as a C string from the parser.
    size_t length = 0;
    while (length < size && data[length] != 0) {
        ++length;
    }
    std::unique_ptr<char[]> text(new char[length + 1]);
    std::memcpy(text.get(), data, length);
    text[length] = '\0';

    // Exactly the documented room, one byte of it spare.
    const size_t room = CUtility::BASE64DecodedBufferSize(length);
    std::unique_ptr<unsigned char[]> out(new unsigned char[room]);
    out[room - 1] = 0xA5;
    size_t decoded = 0;
    if (CUtility::BASE64Decoder(text.get(), out.get(), &decoded) != length || decoded >= room ||
        out[room - 1] != 0xA5) {
        std::abort();
    }

    // Round trip of the raw bytes through the encoder.
    std::unique_ptr<char[]> encoded(new char[CUtility::BASE64EncodedBufferSize(size)]());
    CUtility::BASE64Encoder(data, encoded.get(), size);
    const size_t encodedLength = std::strlen(encoded.get());
    std::unique_ptr<unsigned char[]> back(new unsigned char[CUtility::BASE64DecodedBufferSize(encodedLength)]);
    size_t backLength = 0;
    CUtility::BASE64Decoder(encoded.get(), back.get(), &backLength);
    if (backLength != size || (size > 0 && std::memcmp(back.get(), data, size) != 0)) {
        std::abort();
    }
    return 0;
}
