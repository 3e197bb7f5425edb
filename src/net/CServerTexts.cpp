/*
 * Copies the numbered attributes of a reply element into an indexed table in two passes: the first
 * finds the highest usable number, the second fetches each text by its exact name.
 */
#include "net/CServerTexts.h"

#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

void CServerTexts::read(const tinyxml2::XMLElement* root, int count)
{
    readElement(root ? root->FirstChildElement("text") : nullptr, count);
}

void CServerTexts::readElement(const tinyxml2::XMLElement* text, int count)
{
    m_Texts.clear();
    if (!text || count <= 0) {
        return;
    }
    // The table is as long as the highest number present below `count`, so
    // a large count asks for no more than the reply holds.
    int highest = -1;
    for (const tinyxml2::XMLAttribute* a = text->FirstAttribute(); a; a = a->Next()) {
        const char* name = a->Name();
        // strtol alone would accept a sign or blanks after "item", so the next character must be a
        // digit.
        if (std::strncmp(name, "item", 4) != 0 || name[4] < '0' || name[4] > '9') {
            continue;
        }
        char* end = nullptr;
        const long number = std::strtol(name + 4, &end, 10);
        if (*end == '\0' && number >= 0 && number < count && number > highest) {
            highest = static_cast<int>(number);
        }
    }
    // With count 5 and items 0, 2 and 7, highest is 2: three entries, the middle one empty.
    // Without a match it is -1 and the table stays empty.
    m_Texts.assign(static_cast<size_t>(highest + 1), std::string());
    char name[32];
    for (int i = 0; i <= highest; ++i) {
        std::snprintf(name, sizeof(name), "item%d", i);
        if (const char* value = text->Attribute(name)) {
            m_Texts[static_cast<size_t>(i)] = value;
        }
    }
}

const char* CServerTexts::get(int index) const
{
    if (index < 0 || index >= size()) {
        return "";
    }
    // The pointer holds until the next read or clear.
    return m_Texts[static_cast<size_t>(index)].c_str();
}

void CServerTexts::clear()
{
    m_Texts.clear();
    m_Texts.shrink_to_fit();
}
