#pragma once

#include "platform/anim/CStampSprite.h"
#include "platform/scene/CNotificationCenter.h"

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

class CSprite;

// A number drawn with digit pictures instead of a TrueType font. Seven
// styles of pictures exist ("fonts/font_numerical/num_%02d_%x.png": the
// style, then the glyph 0..9, a for the comma, b for the colon); the status
// bar, the town's countdown and the popping hit numbers use it.
//
// The twelve glyphs are loaded once (`LoadingImage`) and kept; a new value
// only lays the loaded pictures out again, creating no nodes and loading
// nothing. The glyphs stand left to right from x 0 of the number's own
// space, each advancing by the style's digit or comma advance; the minus
// sign of a negative value is not drawn. Styles 0 and 1 draw every glyph
// twice over itself. The anchor and position of the number place the glyphs
// like a sprite's content.
//
// A popping number can ask to be told when a delay has passed: its owner
// observes the notification "_cb_nf_%p" (the number's address), posted with
// the number as its object.
class CDrawNumberFont : public CStampSprite {
public:
    static constexpr int kGlyphCount = 12;
    static constexpr int kCommaGlyph = 10;
    static constexpr int kColonGlyph = 11;
    static constexpr int kStyleCount = 7;
    // The text buffer: at most kTextCapacity - 1 characters.
    static constexpr int kTextCapacity = 24;
    // The plain form prints at most this many characters.
    static constexpr int kPlainTextLength = 20;

    static CDrawNumberFont* create();
    CDrawNumberFont();
    ~CDrawNumberFont() override;
    bool init() override;
    // Leaving the stage gives the glyphs up, stops the timer and its
    // observer; a number font does not come back on stage after it.
    void onExit() override;

    // The glyph file of a style, e.g. "fonts/font_numerical/num_05_a.png".
    static std::string getGlyphFileName(int style, int glyph);
    // Stores the style, loads its twelve glyphs (a picture that cannot be
    // loaded leaves its glyph empty: it draws nothing but keeps its
    // advance) and sets the advances: 13 and 7 for styles 0 to 4, 9 and 4
    // for style 5, 43 and 43 for style 6, none for any other style.
    void LoadingImage(int style);

    // With commas: the value in thousands groups, "-" in front when
    // negative; the content width is digit advance x (n - n / 4) + comma
    // advance x (n / 4) for a text of n characters. A text longer than the
    // buffer holds (more than 18 digits with their commas, 17 when negative)
    // shows the largest number of that sign that fits:
    // 999,999,999,999,999,999 or -99,999,999,999,999,999; getNumber still
    // gives the value.
    // Without commas: "%lld" ("%02lld" for style 5); width = digit advance x
    // n. The height is glyph 0's (0 when it could not be loaded).
    void setNumber(int64_t value, bool commas);
    // The value of the last setNumber with commas.
    int64_t getNumber() const { return m_Number; }
    const char* getText() const { return m_Text; }

    // Tells `target` through "_cb_nf_%p" once `delay` seconds have passed
    // (the timer runs without a target too, posting nothing).
    template <typename T>
    void setCallbackTimer(float delay, T* target, void (T::*selector)(CRef*))
    {
        static_assert(std::is_base_of_v<CRef, T>, "the target is reference counted");
        removeTargetObserver();
        m_Target = target;
        m_isSelectorSet = target && selector;
        if (m_isSelectorSet) {
            CNotificationCenter::getInstance()->addObserver(target, selector, getNotificationName());
        }
        startTimer(delay);
    }
    // The one-shot timer: posts the notification when target and selector
    // are set.
    void cbTimer(float elapsed);
    // "_cb_nf_" and the number's address.
    std::string getNotificationName() const;

    CSprite* m_Glyph[kGlyphCount] = {};
    int32_t m_Style = 0;
    int64_t m_Number = 0;
    char m_Text[kTextCapacity] = {};
    int32_t m_DigitAdvance = 0;
    int32_t m_CommaAdvance = 0;
    bool m_isComma = false;
    CRef* m_Target = nullptr;
    bool m_isSelectorSet = false;

private:
    void startTimer(float delay);
    void removeTargetObserver();
    void releaseGlyphs();
    // Lays the glyphs of m_Text out as stamps.
    void layoutGlyphs();
};
