#pragma once

#include "platform/base/CRef.h"

#include <cstddef>
#include <string>

// An engine-managed string: a text handed back by a utility function that
// stays valid until the end of the current frame, when the autorelease pool
// drops its holder. Callers copy what they keep longer.
class CManagedString : public CRef {
public:
    // A holder of a copy of `text` (null is taken as empty), autoreleased.
    static CManagedString* create(const char* text);
    // A holder of a copy of `length` bytes, autoreleased; the copy is always
    // followed by a zero byte.
    static CManagedString* create(const char* bytes, size_t length);

    // Shorthand used by the text-producing utilities: the text of a new
    // autoreleased holder; null only when `text` is null.
    static const char* makeText(const char* text);
    static const char* makeText(const std::string& text);

    bool init(const char* bytes, size_t length);

    const char* getCString() const { return m_Text.c_str(); }
    size_t getLength() const { return m_Text.size(); }

private:
    std::string m_Text;
};
