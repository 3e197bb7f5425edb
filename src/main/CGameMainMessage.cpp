// CGameMain: one-time messages, short texts that float in below the status
// bar, stay 5.3 s, fade and make room for the next; five at most, the newest
// lowest.
#include "main/CGameMain.h"

#include "platform/scene/CDirector.h"
#include "platform/scene/CInstantActions.h"
#include "platform/scene/CIntervalActions.h"
#include "platform/scene/CLabelTTF.h"

namespace {

// Eight black copies make the outline (the lower row two units down), the
// white text lies on top.
struct COffset {
    float dx;
    float dy;
};
// Shifts from the text's common centre and bottom, in drawing order: a later entry gets a higher
// z, so the unshifted white text has to stay last, at index kTextLabel.
const COffset kOffsets[CGameMain::kOneTimeMessageLabels] = {
    {-1, 1}, {0, 1}, {1, 1}, {-1, 0}, {1, 0}, {-1, -2}, {0, -2}, {1, -2}, {0, 0},
};
const int kTextLabel = 8;

const float kFontSize = 24;
const float kWrapWidth = 600;
const float kGap = 10;
const float kMoveSeconds = 0.2f;

// One number serves as both tag and z order. Slot 2, label 8 gives kOneTimeMessageZ + 9 * 2 + 8,
// that is 26 above the base; callbackOneTimeMessage divides it back into the slot.
int labelTag(int slot, int label)
{
    return CGameMain::kOneTimeMessageZ + CGameMain::kOneTimeMessageLabels * slot + label;
}

// The top of the stack: below the status bar.
float stackTop()
{
    return CDirector::getInstance()->getWinSize().height - 162 - 100;
}

} // namespace

CNode* CGameMain::getOneTimeMessageLabel(int slot, int label) const
{
    // Without the range check label 9 of slot 0 would find label 0 of slot 1, as their tags are
    // equal.
    if (slot < 0 || slot >= kOneTimeMessageSlots || label < 0 || label >= kOneTimeMessageLabels) {
        return nullptr;
    }
    return getChildByTag(labelTag(slot, label));
}

int CGameMain::getOneTimeMessageCount() const
{
    int count = 0;
    for (int slot = 0; slot < kOneTimeMessageSlots; ++slot) {
        if (getOneTimeMessageLabel(slot, 0)) {
            ++count;
        }
    }
    return count;
}

const char* CGameMain::getOneTimeMessage(int slot) const
{
    auto* label = dynamic_cast<CLabelTTF*>(getOneTimeMessageLabel(slot, kTextLabel));
    return label ? label->getString().c_str() : "";
}

void CGameMain::setOneTimeMessage(const char* text)
{
    // Copied before anything is removed, so a text owned by a label that goes below stays
    // readable; null becomes an empty text.
    const std::string copy = text ? text : "";
    int slot = 0;
    while (slot < kOneTimeMessageSlots && getOneTimeMessageLabel(slot, 0)) {
        ++slot;
    }
    if (slot == kOneTimeMessageSlots) {
        // All five taken: the oldest goes at once, the others move up.
        callbackOneTimeMessage(getOneTimeMessageLabel(0, 0), nullptr);
        // The call above has already moved slots 1 to 4 down to 0 to 3, which leaves the last one
        // free.
        slot = kOneTimeMessageSlots - 1;
    }

    // The place is summed from heights, not read from positions, because labels may still be
    // moving up. With two messages 30 high, top drops by 2 * 40 and the new text's bottom lands
    // 120 below stackTop().
    float top = stackTop();
    for (int k = 0; k < kOneTimeMessageSlots; ++k) {
        if (CNode* first = getOneTimeMessageLabel(k, 0)) {
            top -= first->getContentSize().height + kGap;
        }
    }

    const float centre = CDirector::getInstance()->getWinSize().width / 2;
    for (int j = 0; j < kOneTimeMessageLabels; ++j) {
        CLabelTTF* label = CLabelTTF::create(copy, "unknown", kFontSize, CSize(kWrapWidth, 0),
                                             CTextHAlignment::CENTER, CTextVAlignment::CENTER);
        if (!label) {
            continue;
        }
        label->setAnchorPoint(CPoint(0.5f, 0));
        const float bottom = top - (label->getContentSize().height + kGap);
        label->setPosition(centre + kOffsets[j].dx, bottom + kOffsets[j].dy);
        label->setColor(j == kTextLabel ? CColor3B(255, 255, 255) : CColor3B(0, 0, 0));
        if (j == kTextLabel) {
            m_OneTimeMessageBottom[slot] = bottom;
        }
        label->setOpacity(0);
        label->setScaleX(0.3f);
        CFiniteTimeAction* appear = CSpawn::create(
            CFadeIn::create(0.2f), CSequence::create(CScaleTo::create(0.15f, 1.2f, 1.0f), CScaleTo::create(0.05f, 1.0f, 1.0f)));
        // All nine labels live 0.2 + 5.3 + 0.5 = 6 seconds, but only label 0 ends with the
        // call-back, which removes the whole slot; one call-back per label would end further
        // messages.
        CFiniteTimeAction* life = CSequence::create(appear, CDelayTime::create(5.3f), CFadeOut::create(0.5f),
                                                    j == 0 ? CCallFuncND::create(this, &CGameMain::callbackOneTimeMessage, nullptr)
                                                           : nullptr);
        label->runAction(life);
        addChild(label, labelTag(slot, j), labelTag(slot, j));
    }
}

void CGameMain::callbackOneTimeMessage(CNode* label, void* /*data*/)
{
    if (!label || label->getParent() != this) {
        return;
    }
    const int index = label->getTag() - kOneTimeMessageZ;
    if (index < 0 || index >= kOneTimeMessageSlots * kOneTimeMessageLabels) {
        return;
    }
    // Any label of the slot leads to it: index 26 / 9 is slot 2. It is worked out before the
    // removal, after which label must not be used.
    const int ended = index / kOneTimeMessageLabels;
    for (int j = 0; j < kOneTimeMessageLabels; ++j) {
        removeChildByTag(labelTag(ended, j));
    }

    // The rest close the gap from the top, keeping their x and their own
    // fade timings; the slots again run from 0 without holes.
    float top = stackTop();
    // Upward order matters: slot k takes the tags of k - 1, which were removed or moved away just
    // before, so no tag is held twice.
    for (int k = 0; k < kOneTimeMessageSlots; ++k) {
        const int target = k > ended ? k - 1 : k;
        for (int j = 0; j < kOneTimeMessageLabels; ++j) {
            CNode* node = getOneTimeMessageLabel(k, j);
            if (!node) {
                continue;
            }
            if (target != k) {
                node->setTag(labelTag(target, j));
                reorderChild(node, labelTag(target, j));
            }
            // Label 0 lowers top once for its slot, before any of the nine labels is given its new
            // place.
            if (j == 0) {
                top -= node->getContentSize().height + kGap;
            }
            node->runAction(CMoveTo::create(kMoveSeconds, CPoint(node->getPositionX(), top + kOffsets[j].dy)));
            if (j == kTextLabel) {
                m_OneTimeMessageBottom[target] = top;
            }
        }
    }
}
