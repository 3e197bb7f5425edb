#pragma once

// A screen's words in the player's language: the "item%d" attributes (0 up)
// of the reply's `text` element, copied out of the reply so that they
// outlive its document. A missing number or one outside the table reads as
// an empty text; the table never holds more entries than the reply has
// attributes, whatever count a screen asks for.

#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

class CServerTexts {
public:
    // Reads items 0 .. count - 1 of the first `text` child of `root` (none
    // without a root or a `text` element). Replaces what was held.
    void read(const tinyxml2::XMLElement* root, int count);
    // Reads the attributes of `text` itself.
    void readElement(const tinyxml2::XMLElement* text, int count);

    // Text `index`, or "" when the reply did not carry it.
    const char* get(int index) const;
    const char* operator[](int index) const { return get(index); }
    int size() const { return static_cast<int>(m_Texts.size()); }
    bool empty() const { return m_Texts.empty(); }
    void clear();

    std::vector<std::string> m_Texts;
};
