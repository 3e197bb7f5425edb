#pragma once

#include "platform/anim/CScissorClip.h"
#include "platform/input/CEditBox.h"
#include "platform/scene/CLayer.h"

#include <functional>
#include <type_traits>

// The kit's single-line text input: the platform edit box on a transparent
// background, clipped to the field's rectangle less 3 points at either side
// edge, forwarding the edit box's events to an owner through four optional
// callbacks, and keeping numeric fields from ever being empty: starting to
// edit a lone "0" empties it so the player types over it, and finishing (or
// pressing return on) an empty numeric field puts "0" back.
//
// Each callback is called as (no node, the field as data), after the field
// has applied its own rule; the owner casts the data back to the field.
class CInputLabelTTF : public CLayer, public CEditBoxDelegate, public CScissorSource {
public:
    // Inset of the clip from each side edge.
    static constexpr float kClipInset = 3;
    static constexpr const char* kBackgroundImage = "img/Common/dot_blank.png";

    static CInputLabelTTF* create(const CSize& size, const char* placeholder);
    CInputLabelTTF();
    ~CInputLabelTTF() override;
    CInputLabelTTF(const CInputLabelTTF&) = delete;
    CInputLabelTTF& operator=(const CInputLabelTTF&) = delete;

    // The drawing pass clips the field and its children.
    void visit() override;
    // The edit box's and the field's touch switch together.
    void setTouchEnabled(bool enabled) override;
    using CLayer::init;
    // The second creation phase; `create` only.
    virtual bool init(const CSize& size, const char* placeholder);

    // --- CEditBoxDelegate ---
    void editBoxEditingDidBegin(CEditBox* editBox) override;
    void editBoxEditingDidEnd(CEditBox* editBox) override;
    void editBoxTextChanged(CEditBox* editBox, const std::string& text) override;
    void editBoxReturn(CEditBox* editBox) override;

    // --- CScissorSource: (world x + 3, world y, width - 6, height) ---
    bool getScissorRect(CRect& rect) const override;

    // --- forwarded to the edit box ---
    void setString(const char* text);
    const char* getString() const;
    void setInputMode(CEditBoxInputMode mode);
    void setInputFlag(CEditBoxInputFlag flag);
    void setMaxLength(int maxLength);
    void setTextLimit(int maxLength);
    void setFontSize(float fontSize);
    void setFontColor(const CColor3B& color);
    void setPlaceholderFontColor(const CColor3B& color);
    CEditBox* getEditBox() const { return m_EditBox; }
    bool isEditing() const { return m_isEditing; }

    // --- callbacks: (node, data) member functions of the owner ---
    template <typename T>
    void setCallbackEditingDidEnd(T* target, void (T::*selector)(CNode*, void*))
    {
        m_CallbackEditingDidEnd.set(target, selector);
    }
    template <typename T>
    void setCallbackEditingDidBegin(T* target, void (T::*selector)(CNode*, void*))
    {
        m_CallbackEditingDidBegin.set(target, selector);
    }
    template <typename T>
    void setCallbackTextChanged(T* target, void (T::*selector)(CNode*, void*))
    {
        m_CallbackTextChanged.set(target, selector);
    }
    template <typename T>
    void setCallbackReturn(T* target, void (T::*selector)(CNode*, void*))
    {
        m_CallbackReturn.set(target, selector);
    }

    // Separator mode: every change is shown again with thousands separators
    // (the digits read as one number; no digit shows 0).
    void setCommaNumber(bool on) { m_isCommaNumber = on; }
    bool isCommaNumber() const { return m_isCommaNumber; }

private:
    // A target and its member function; the target is kept alive through
    // the call.
    struct CCallback {
        CRef* target = nullptr;
        std::function<void(CNode*, void*)> call;

        template <typename T>
        void set(T* object, void (T::*selector)(CNode*, void*))
        {
            static_assert(std::is_base_of_v<CRef, T>, "the target is reference counted");
            if (!object || !selector) {
                target = nullptr;
                call = nullptr;
                return;
            }
            target = object;
            call = [object, selector](CNode* node, void* data) { (object->*selector)(node, data); };
        }
        void run(CInputLabelTTF* field) const;
    };

    bool isNumeric() const;
    void fillEmptyNumber();

    CCallback m_CallbackEditingDidEnd;
    CCallback m_CallbackEditingDidBegin;
    CCallback m_CallbackTextChanged;
    CCallback m_CallbackReturn;
    bool m_isCommaNumber = false;
    CEditBox* m_EditBox = nullptr;
    bool m_isEditing = false;
};
