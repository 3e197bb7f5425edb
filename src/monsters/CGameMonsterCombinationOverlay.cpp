/*
 * Puts the outcome on the main scene as two children, a picture stretched over the screen and a
 * layout whose three placeholders carry the monster players, then starts one of the layout's two
 * animations. The scene's tags are the sole record of an open overlay, so followOpacity() and
 * finish() find it again through them. When the animation does not start, play() clears up through
 * finish() itself; after a successful start that call is left to the owner.
 */
#include "monsters/CGameMonsterCombinationOverlay.h"

#include "kit/CGameSound.h"
#include "kit/CMonsterAnimation.h"
#include "kit/CUtility.h"
#include "main/CGameMain.h"
#include "main/CPopupWindow.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CIntervalActions.h"
#include "platform/scene/CSprite.h"
#include "platform/ui/CImageView.h"
#include "platform/ui/CLayoutAnimationManager.h"
#include "platform/ui/CLayoutReader.h"
#include "platform/ui/CTouchGroup.h"

#include <cstdio>

namespace {

// Index i means the same monster here, in kHolderX and in the materials given to play().
const char* const kHolders[3] = {"ImageView_108_0", "ImageView_108", "ImageView_108_0_0"};
const float kHolderX[3] = {-10, 0, -10};
constexpr float kHolderY = 20;
constexpr int kPortuguese = 10;

CTouchGroup* overlay()
{
    CGameMain* main = CGameMain::getInstance();
    return main ? dynamic_cast<CTouchGroup*>(main->getChildByTag(CGameMonsterCombinationOverlay::kTag)) : nullptr;
}

} // namespace

bool CGameMonsterCombinationOverlay::play(bool success, const CMaterial (&materials)[3], CRef* keepAlive,
                                          std::function<void()> ended)
{
    // A missing scene, layout or group falls through to the one test of `window`, before the scene
    // or the music has been touched.
    CGameMain* main = CGameMain::getInstance();
    CWidget* layout = main ? CLayoutReader::getInstance()->widgetFromJsonFile(kLayout) : nullptr;
    CTouchGroup* window = layout ? CTouchGroup::create() : nullptr;
    if (!window) {
        return false;
    }
    const CSize win = CDirector::getInstance()->getWinSize();
    window->addWidget(layout);
    // Centres the layout's 407 units of height and shifts it by 21: at a window height of 960,
    // (960 - 407) / 2 + 21 = 297.5.
    window->setPosition(79, (win.height - kHeight) / 2 + 21);
    main->removeChildByTag(kTag);
    main->addChild(window, kTag, kTag);
    if (CUtility::getCurrentLanguage() == kPortuguese) {
        const char* const pictures[4][2] = {{"ImageView_34", "localization/portuguese/success_01.png"},
                                            {"ImageView_35", "localization/portuguese/success_02.png"},
                                            {"ImageView_39", "localization/portuguese/Fail_01.png"},
                                            {"ImageView_33", "localization/portuguese/Fail_02.png"}};
        for (const auto& picture : pictures) {
            if (auto* image = window->getWidgetByName<CImageView>(picture[0])) {
                image->loadTexture(picture[1]);
            }
        }
    }
    CGameSound::pauseBGM();
    CGameSound::playEFF(success ? "sounds/EFF/comb_success.mp3" : "sounds/EFF/comb_fail.mp3");
    if (CSprite* dim = CSprite::create(CPopupWindow::kDimPicture)) {
        const CSize size = dim->getContentSize();
        // Width and height are scaled separately, so a picture 4 wide in a window 640 wide gets
        // 160. A picture without size keeps scale 1 instead of dividing by zero.
        dim->setScale(size.width > 0 ? win.width / size.width : 1, size.height > 0 ? win.height / size.height : 1);
        dim->setAnchorPoint(CPoint(0, 0));
        dim->setPosition(0, 0);
        dim->setOpacity(0);
        dim->runAction(CFadeIn::create(0.1f));
        main->removeChildByTag(kDimTag);
        main->addChild(dim, kDimTag, kDimTag);
    }
    for (int i = 0; i < 3; ++i) {
        CWidget* holder = window->getWidgetByName(kHolders[i]);
        CMonsterAnimation* monster = holder ? CMonsterAnimation::create() : nullptr;
        if (!monster) {
            continue;
        }
        // An unknown material still gets its player, just with no animation loaded. For a known
        // one, grade 3 and index 7 give "monster/battle/n_3_07.ans.lz".
        if (materials[i].m_isKnown) {
            char file[64];
            std::snprintf(file, sizeof(file), "monster/battle/n_%d_%02d.ans.lz", materials[i].m_ImageGrade,
                          materials[i].m_ImageIndex);
            monster->LoadAnimation(file, CMonsterAnimation::kAnimationIdle, true, false);
        }
        monster->setFlipX(i == 0);
        monster->setPosition(kHolderX[i], kHolderY);
        holder->addNode(monster, kMonsterTag, kMonsterTag);
    }
    if (!CLayoutAnimationManager::getInstance()->play(layout, kLayoutKey, success ? kSuccess : kFailure, false,
                                                      keepAlive, std::move(ended))) {
        // The music is already paused and both children are attached by now, so a failed start has
        // to undo them.
        finish();
        return false;
    }
    // Run once at once, so the placeholders are hidden without waiting for the owner's next frame.
    followOpacity();
    return true;
}

void CGameMonsterCombinationOverlay::finish()
{
    CLayoutAnimationManager* animations = CLayoutAnimationManager::getInstance();
    // Which outcome was started is not stored, so both are stopped, before the layout they animate
    // is removed.
    animations->stopAnimation(kLayoutKey, kSuccess);
    animations->stopAnimation(kLayoutKey, kFailure);
    CGameSound::resumeBGM();
    if (CGameMain* main = CGameMain::getInstance()) {
        main->removeChildByTag(kTag);
        main->removeChildByTag(kDimTag);
    }
}

void CGameMonsterCombinationOverlay::followOpacity()
{
    CTouchGroup* window = overlay();
    if (!window) {
        return;
    }
    for (const char* name : kHolders) {
        CWidget* holder = window->getWidgetByName(name);
        if (!holder) {
            continue;
        }
        if (CNode* monster = holder->getNodeByTag(kMonsterTag)) {
            // The opacity must be read before the placeholder is set to 0 below. The animation has
            // to write a new value before the next call, or the player would be handed that 0.
            monster->setOpacity(holder->getOpacity());
        }
        holder->setOpacity(0);
    }
}
