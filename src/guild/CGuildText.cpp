/*
 * Checks server-sent format strings before a row fills them, stamps the player's last touch and
 * cleans typed text. The functions keep no state of their own; only touchActivity changes
 * something shared, the time in CGameMain.
 */
#include "guild/CGuildText.h"

#include "kit/CUtility.h"
#include "main/CGameMain.h"
#include "platform/base/CClock.h"

#include <cstring>
#include <vector>

// Walks the text and matches each conversion with the next letter of kinds. With "sd", "%s Lv.%d"
// passes, while "%d" alone fails because the first value is a text. A null text passes, and a lone
// % at the end fails.
bool CGuildText::isTemplateOf(const char* text, const char* kinds)
{
    if (!text) {
        return true;
    }
    const size_t count = kinds ? std::strlen(kinds) : 0;
    size_t used = 0;
    for (const char* p = text; *p; ++p) {
        if (*p != '%') {
            continue;
        }
        ++p;
        if (*p == '%') {
            continue;
        }
        while (*p && std::strchr("-+ 0#", *p)) {
            ++p;
        }
        while (*p >= '0' && *p <= '9') {
            ++p;
        }
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9') {
                ++p;
            }
        }
        while (*p == 'l') {
            ++p;
        }
        char kind = 0;
        if (*p == 'd' || *p == 'i') {
            kind = 'd';
        } else if (*p == 's') {
            kind = 's';
        }
        if (!kind || used >= count || kinds[used] != kind) {
            return false;
        }
        ++used;
        if (!*p) {
            break;
        }
    }
    return true;
}

void CGuildText::touchActivity()
{
    if (CGameMain* main = CGameMain::getInstance()) {
        main->m_LastActivityTime = CClock::now();
    }
}

std::string CGuildText::cleanInput(const char* text)
{
    // A writable copy with its terminator, since the trimming works on a char buffer; null gives
    // an empty string.
    std::vector<char> buffer(text ? std::strlen(text) + 1 : 1, '\0');
    if (text) {
        std::memcpy(buffer.data(), text, buffer.size());
    }
    char* clean = CUtility::getTrimString(buffer.data());
    CUtility::UTF8RemoveTagChar(clean);
    return clean ? clean : "";
}
