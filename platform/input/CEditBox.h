#pragma once

#include "platform/scene/CLayer.h"

#include <string>

class CEditBox;
class CLabelTTF;
class CScale9Sprite;

// What the keyboard lets the player type; the numbers are the platform's.
enum class CEditBoxInputMode : int {
    ANY = 0,          // any text, several lines
    EMAIL = 1,        // an e-mail address
    NUMERIC = 2,      // digits only
    PHONE = 3,        // a telephone number: digits and + * # - and spaces
    URL = 4,          // a web address
    DECIMAL = 5,      // digits and one decimal point
    SINGLE_LINE = 6,  // any text on one line
};

// How the keyboard treats the text; the numbers are the platform's.
enum class CEditBoxInputFlag : int {
    PASSWORD = 0,       // shown as one "*" per character
    NO_SUGGESTIONS = 1, // no word suggestions or corrections (names, codes)
    CAPS_WORDS = 2,     // the keyboard starts every word with a capital
    CAPS_SENTENCES = 3, // the keyboard starts every sentence with a capital
    CAPS_ALL = 4,       // the keyboard types capitals
};

// The label of the keyboard's return key.
enum class CKeyboardReturnType : int {
    DEFAULT = 0,
    DONE = 1,
    SEND = 2,
    SEARCH = 3,
    GO = 4,
};

// Told what happens in an edit box, on the main thread. The edit box is kept
// alive through each call; the delegate is not retained (the owner clears it
// before it goes).
class CEditBoxDelegate {
public:
    virtual ~CEditBoxDelegate() = default;
    // The keyboard opened on the box.
    virtual void editBoxEditingDidBegin(CEditBox* /*editBox*/) {}
    // The keyboard closed (the return key, or closed another way).
    virtual void editBoxEditingDidEnd(CEditBox* /*editBox*/) {}
    // The player changed the text (typed or deleted); `text` is the new text.
    virtual void editBoxTextChanged(CEditBox* /*editBox*/, const std::string& /*text*/) {}
    // The return key, after the editing ended.
    virtual void editBoxReturn(CEditBox* /*editBox*/) = 0;
};

// A one-field text input over a stretchable background. A tap on the box
// (the finger goes down and comes up inside it) opens the keyboard on it;
// at most one box edits at a time, and opening one closes the other first.
//
// The box shows its text, or while the text is empty its placeholder, in a
// label left-aligned and centred vertically (kTextPadding points in); a
// password shows one "*" per character. Its origin is its bottom left corner
// by default (anchor (0, 0)); its content size is the size it was made with.
//
// Typing follows the input mode: numeric boxes take only ASCII digits,
// decimal ones digits and one ".", phone ones digits and "+*#- ", every mode
// but ANY drops line breaks; what passes the mode is cut at the maximum
// length, counted in characters (UTF-8). The capital-letter flags are
// suggestions to the keyboard and change nothing here. `setText` from the
// program is taken as it stands and tells the delegate nothing.
//
// The keyboard in the stand-in is driven by the host and by tests through
// `getEditingBox()` and its `insertText`, `deleteBackward`, `pressReturn` and
// `closeKeyboard`; on the phone the platform's keyboard calls the same.
// Order of events: a tap tells began; each change tells text-changed; the
// return key closes the keyboard (ended) and then tells return; closing it
// another way tells ended only. A box that leaves the stage while editing
// closes its keyboard without telling anyone.
class CEditBox : public CLayer {
public:
    static constexpr float kTextPadding = 5;
    static constexpr int kNoMaxLength = -1;

    // `background` may be null (no background); it is stretched to the size.
    static CEditBox* create(const CSize& size, CScale9Sprite* background);
    CEditBox();
    ~CEditBox() override;
    bool init() override;
    bool init(const CSize& size, CScale9Sprite* background);

    // The box editing now, or null.
    static CEditBox* getEditingBox();

    void setDelegate(CEditBoxDelegate* delegate) { m_Delegate = delegate; }
    CEditBoxDelegate* getDelegate() const { return m_Delegate; }

    // --- text ---
    void setText(const char* text);
    const char* getText() const { return m_Text.c_str(); }
    void setPlaceHolder(const char* text);
    const char* getPlaceHolder() const { return m_PlaceHolder.c_str(); }
    // What the label shows now (the text, the masked password or the
    // placeholder).
    const std::string& getDisplayedText() const;
    bool isShowingPlaceHolder() const { return m_Text.empty(); }

    // --- look ---
    void setFont(const char* fontName, float fontSize);
    void setFontName(const char* fontName);
    void setFontSize(float fontSize);
    void setFontColor(const CColor3B& color);
    void setPlaceholderFontColor(const CColor3B& color);
    const std::string& getFontName() const { return m_FontName; }
    float getFontSize() const { return m_FontSize; }
    const CColor3B& getFontColor() const { return m_FontColor; }
    const CColor3B& getPlaceholderFontColor() const { return m_PlaceholderFontColor; }
    CLabelTTF* getTextLabel() const { return m_TextLabel; }
    CLabelTTF* getPlaceHolderLabel() const { return m_PlaceHolderLabel; }
    CScale9Sprite* getBackground() const { return m_Background; }

    // --- keyboard ---
    void setInputMode(CEditBoxInputMode mode) { m_InputMode = mode; }
    CEditBoxInputMode getInputMode() const { return m_InputMode; }
    void setInputFlag(CEditBoxInputFlag flag);
    CEditBoxInputFlag getInputFlag() const { return m_InputFlag; }
    void setReturnType(CKeyboardReturnType type) { m_ReturnType = type; }
    CKeyboardReturnType getReturnType() const { return m_ReturnType; }
    // In characters; below 1 means no limit (the default).
    void setMaxLength(int maxLength) { m_MaxLength = maxLength; }
    int getMaxLength() const { return m_MaxLength; }

    // --- editing ---
    bool isEditing() const { return m_isEditing; }
    // Opens the keyboard on the box, as a tap does: false when the box is
    // not on stage, hidden or not touch-enabled.
    bool openKeyboard();
    // Typed text, filtered by the mode and cut at the maximum length; tells
    // text-changed when the text changed. Ignored while not editing.
    void insertText(const std::string& typed);
    // Removes the last character; ignored while not editing or empty.
    void deleteBackward();
    // The return key: ends the editing, then tells return.
    void pressReturn();
    // The keyboard closed without the return key (back key, tap elsewhere).
    void closeKeyboard();

    // --- touch: a tap inside opens the keyboard ---
    bool onTouchBegan(CTouch* touch) override;
    void onTouchEnded(CTouch* touch) override;
    void setContentSize(const CSize& size) override;
    void onExit() override;

private:
    void refreshLabels();
    void layoutChildren();
    bool isInside(const CPoint& worldPoint) const;
    std::string filterTyped(const std::string& typed) const;
    // Ends the editing state; tells ended when `tell` is set.
    void finishEditing(bool tell);

    static CEditBox* s_EditingBox;

    CEditBoxDelegate* m_Delegate = nullptr;
    CScale9Sprite* m_Background = nullptr;
    CLabelTTF* m_TextLabel = nullptr;
    CLabelTTF* m_PlaceHolderLabel = nullptr;
    std::string m_Text;
    std::string m_PlaceHolder;
    std::string m_DisplayedText;
    std::string m_FontName = "unknown";
    float m_FontSize = 20;
    CColor3B m_FontColor = CColor3B(255, 255, 255);
    CColor3B m_PlaceholderFontColor = CColor3B(128, 128, 128);
    CEditBoxInputMode m_InputMode = CEditBoxInputMode::ANY;
    CEditBoxInputFlag m_InputFlag = CEditBoxInputFlag::CAPS_SENTENCES;
    CKeyboardReturnType m_ReturnType = CKeyboardReturnType::DEFAULT;
    int m_MaxLength = kNoMaxLength;
    bool m_isEditing = false;
    bool m_isTapping = false;
};
