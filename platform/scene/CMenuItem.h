#pragma once

#include "platform/scene/CNode.h"

#include <functional>
#include <string>
#include <type_traits>

// A pressable item of a CMenu. Its call-back gets the item as the sender;
// the target is not retained (it is the screen or layer owning the menu).
// Anchored at its centre by default.
class CMenuItem : public CNode {
public:
    CMenuItem();
    bool init() override;

    template <typename T>
    void setTarget(T* target, void (T::*selector)(CRef*))
    {
        if (!target || !selector) {
            m_Callback = nullptr;
            return;
        }
        m_Callback = [target, selector](CRef* sender) { (target->*selector)(sender); };
    }
    void setCallback(std::function<void(CRef*)> callback) { m_Callback = std::move(callback); }

    // Runs the call-back when enabled.
    virtual void activate();
    virtual void selected() { m_isSelected = true; }
    virtual void unselected() { m_isSelected = false; }
    bool isSelected() const { return m_isSelected; }
    virtual void setEnabled(bool enabled) { m_isEnabled = enabled; }
    bool isEnabled() const { return m_isEnabled; }
    // The item's box (0, 0, content size) in the menu's space.
    CRect rect() const;
    // Whether a world point lies on the item (scale and rotation count).
    bool containsWorldPoint(const CPoint& worldPoint) const;

    void applyTreeTouchEnabled(bool enabled) override { setEnabled(enabled); }

protected:
    std::function<void(CRef*)> m_Callback;
    bool m_isEnabled = true;
    bool m_isSelected = false;
};

// An item drawn by up to three nodes: normal, selected (pressed) and
// disabled; each is a child anchored (0, 0) at (0, 0) and the one that fits
// the state is visible. Content size: the normal node's.
class CMenuItemSprite : public CMenuItem {
public:
    template <typename T>
    static CMenuItemSprite* create(CNode* normal, CNode* selectedNode, CNode* disabled, T* target,
                                   void (T::*selector)(CRef*))
    {
        CMenuItemSprite* item = vcCreate<CMenuItemSprite>(normal, selectedNode, disabled);
        if (item) {
            item->setTarget(target, selector);
        }
        return item;
    }
    template <typename T>
    static CMenuItemSprite* create(CNode* normal, CNode* selectedNode, T* target, void (T::*selector)(CRef*))
    {
        return create(normal, selectedNode, nullptr, target, selector);
    }
    static CMenuItemSprite* create(CNode* normal, CNode* selectedNode = nullptr, CNode* disabled = nullptr);
    bool init(CNode* normal, CNode* selectedNode, CNode* disabled);

    void setNormalImage(CNode* image);
    CNode* getNormalImage() const { return m_NormalImage; }
    void setSelectedImage(CNode* image);
    CNode* getSelectedImage() const { return m_SelectedImage; }
    void setDisabledImage(CNode* image);
    CNode* getDisabledImage() const { return m_DisabledImage; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    void setOpacity(uint8_t opacity) override;
    void setColor(const CColor3B& color) override;

    static constexpr int kNormalTag = 0x8001;
    static constexpr int kSelectedTag = 0x8002;
    static constexpr int kDisabledTag = 0x8003;

protected:
    void replaceImage(CNode*& slot, CNode* image, int tag);
    void updateImagesVisibility();

    CNode* m_NormalImage = nullptr;
    CNode* m_SelectedImage = nullptr;
    CNode* m_DisabledImage = nullptr;
};

// A CMenuItemSprite made of sprites of picture files (asset names or
// absolute paths); an empty name means no picture for that state.
class CMenuItemImage : public CMenuItemSprite {
public:
    template <typename T>
    static CMenuItemImage* create(const std::string& normal, const std::string& selectedImage,
                                  const std::string& disabled, T* target, void (T::*selector)(CRef*))
    {
        CMenuItemImage* item = vcCreate<CMenuItemImage>(normal, selectedImage, disabled);
        if (item) {
            item->setTarget(target, selector);
        }
        return item;
    }
    template <typename T>
    static CMenuItemImage* create(const std::string& normal, const std::string& selectedImage, T* target,
                                  void (T::*selector)(CRef*))
    {
        return create(normal, selectedImage, std::string(), target, selector);
    }
    static CMenuItemImage* create(const std::string& normal, const std::string& selectedImage,
                                  const std::string& disabled = std::string());
    bool init(const std::string& normal, const std::string& selectedImage, const std::string& disabled);
};

// An item showing a label (any node, usually a CLabelTTF): pressed it grows
// to 1.2 times its scale, disabled it turns grey.
class CMenuItemLabel : public CMenuItem {
public:
    template <typename T>
    static CMenuItemLabel* create(CNode* label, T* target, void (T::*selector)(CRef*))
    {
        CMenuItemLabel* item = vcCreate<CMenuItemLabel>(label);
        if (item) {
            item->setTarget(target, selector);
        }
        return item;
    }
    static CMenuItemLabel* create(CNode* label);
    bool init(CNode* label);

    void setLabel(CNode* label);
    CNode* getLabel() const { return m_Label; }
    void setDisabledColor(const CColor3B& color) { m_DisabledColor = color; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    CNode* m_Label = nullptr;
    float m_OriginalScale = 1;
    CColor3B m_ColorBackup;
    CColor3B m_DisabledColor = CColor3B(126, 126, 126);
};
