/*
 * Wraps copied text in an autoreleased holder, so that a bare character pointer can be returned
 * without the caller freeing it. The makeText forms create a holder and return a pointer into it,
 * which dies with the holder.
 */
#include "platform/base/CManagedString.h"

#include <cstring>

CManagedString* CManagedString::create(const char* text)
{
    return create(text ? text : "", text ? std::strlen(text) : 0);
}

CManagedString* CManagedString::create(const char* bytes, size_t length)
{
    // Null with a length of zero is an empty string; null with a positive length has nothing to
    // copy and is refused.
    if (!bytes && length > 0) {
        return nullptr;
    }
    return vcCreate<CManagedString>(bytes ? bytes : "", length);
}

const char* CManagedString::makeText(const char* text)
{
    if (!text) {
        return nullptr;
    }
    CManagedString* holder = create(text);
    return holder ? holder->getCString() : nullptr;
}

const char* CManagedString::makeText(const std::string& text)
{
    CManagedString* holder = create(text.data(), text.size());
    return holder ? holder->getCString() : nullptr;
}

bool CManagedString::init(const char* bytes, size_t length)
{
    m_Text.assign(bytes, length);
    return true;
}
