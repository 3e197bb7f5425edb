// CGameMain: the tutorial's speech window, the timers that save a track
// later, and the demo battle of the first speech. What each speech's close
// does and what resumes the tutorial are tables of CTutorial.
#include "main/CGameMain.h"

#include "app/CGameApp.h"
#include "battle/CGameBattleAnimation.h"
#include "platform/base/CClock.h"
#include "kit/CFadeLayer.h"
#include "kit/CGameSound.h"
#include "main/CTutorial.h"
#include "main/CTutorialScene.h"
#include "net/CNetworkManager.h"
#include "net/CUserInfo.h"
#include "platform/scene/CDirector.h"
#include "platform/scene/CInstantActions.h"
#include "platform/scene/CIntervalActions.h"
#include "platform/scene/CLabelTTF.h"
#include "platform/scene/CMenu.h"
#include "platform/scene/CMenuItem.h"
#include "platform/scene/CSprite.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

const char* const kCatcherPicture = "img/Common/dot_black_alpha.png";
// The %d takes the character number stored with each line of the speech.
const char* const kCharacterPicture = "uieditor/ar_mon/tt_npc%d.png";
const char* const kCharacterBackPicture = "uieditor/ar_mon/tt_npc_bg.png";
const char* const kTailPicture = "img/Common/speech_talk.png";
const char* const kCornerPicture = "img/Common/speech_coner.png";
const char* const kTopEdgePicture = "img/Common/speech_line_top.png";
const char* const kSideEdgePicture = "img/Common/speech_line_left.png";
const char* const kFillPicture = "img/Common/speech_center.png";
const char* const kBalloonSound = "sounds/EFF/balloon_popup.mp3";

// Fade time of the window and the portraits, and also the wait before the step that follows them,
// so a change moves the timing of the whole chain.
const float kFadeSeconds = 0.2f;
// Fade time of a balloon. The scale steps that run beside it, 0.08 and 0.02 seconds, add up to
// this value; change them together or the fade and the scale end apart.
const float kStepSeconds = 0.1f;
const float kFontSize = 24;
// A wrapped line gives a balloon 540 + 60 = 600 wide. On the right side its x is then 620 - 600 =
// 20, the same as on the left, so a wider wrap would break that margin.
const float kWrapWidth = 540;
const float kBalloonMinWidth = 300;
// Shared out by the label's place at (30, 70): 31 between the tail's strip and the text, 29 above
// the text, and 30 on either side unless the minimum width applies.
const float kBalloonPadding = 60;
// The tail's strip under the balloon's body, and the corner size.
const float kTailHeight = 39;
const float kCorner = 12;
const float kBalloonBottom = 400;

// A picture of the balloon, anchored (0, 0) and stretched when asked.
CSprite* addBalloonPart(CNode* balloon, const char* picture, float x, float y, int z, bool flipX, bool flipY,
                        float width = -1, float height = -1)
{
    CSprite* part = CSprite::create(picture);
    if (!part) {
        return nullptr;
    }
    part->setAnchorPoint(CPoint(0, 0));
    part->setPosition(x, y);
    part->setFlipX(flipX);
    part->setFlipY(flipY);
    const CSize size = part->getContentSize();
    // A negative width or height keeps the picture's own size on that axis, and an empty picture
    // is left unscaled to avoid dividing by zero. A picture 12 wide asked to fill 276 gets scale
    // 23.
    if (width >= 0 && size.width > 0) {
        part->setScaleX(width / size.width);
    }
    if (height >= 0 && size.height > 0) {
        part->setScaleY(height / size.height);
    }
    balloon->addChild(part, z);
    return part;
}

// Returns a new array the caller must free with delete[]. Null text becomes an empty string, so
// the speech code never has to test a line for null.
char* copyText(const char* text)
{
    const size_t length = text ? std::strlen(text) : 0;
    char* copy = new char[length + 1];
    if (length > 0) {
        std::memcpy(copy, text, length);
    }
    copy[length] = '\0';
    return copy;
}

// The demo battle of the first speech: the player's side (unique slots 0 to
// 4) wins against a scripted opponent. Skilled monsters name their skill
// with a pair of the player record's text items (name, then text).
struct CDemoUnique {
    int m_Idx;
    int m_Kind;
    int m_Attack;
    int m_SkillType;
    int m_SkillValue;
    // The skill's name is this text item and its description the next one: 47 means items 47 and
    // 48.
    int m_SkillNameText; // -1: no skill
};

// The place in the table is the slot number. An entry left out would be filled with zeros, and its
// text item 0 would pass the test for a skill, so every slot needs its own row.
const CDemoUnique kDemoUniques[CGameBattleAnimation::kUniqueSlots] = {
    {10, 258, 14500, 12, 100, 47}, {11, 238, 11900, 19, 100, 49}, {12, 250, 3100, 0, 0, -1},
    {13, 109, 2260, 0, 0, -1},     {14, 210, 4750, 0, 0, -1},     {15, 264, 3700, 0, 0, -1},
    {16, 252, 3500, 24, 100, 51},  {17, 230, 1420, 0, 0, -1},     {18, 197, 1160, 0, 0, -1},
    {19, 244, 3000, 0, 0, -1},
};
const int kDemoAttackers[CGameBattleAnimation::kSideFieldSlots] = {262, 249, 222, 216, 236, 189,
                                                                   49,  153, 81,  155, 63,  40};
const int kDemoDefenders[CGameBattleAnimation::kSideFieldSlots] = {256, 229, 224, 209, 196, 175,
                                                                   168, 123, 87,  108, 100, 69};
// The powers are given to the show as they stand, next to a fixed win. Nothing here adds them up
// from the tables, so editing a monster's attack does not change them.
const int kDemoUserPower = 48855;
const int kDemoTargetPower = 26299;

} // namespace

// ---------------------------------------------------------------------------
// The speech window

void CGameMain::setWindowMissionSpeech(int count, const char** lines, const int* characters, const int* sides)
{
    // Refused input leaves a speech that is already open untouched. The arrays passed in must not
    // be the ones this object holds, because those are freed before the copy is made.
    if (count < 1 || !lines || !characters || !sides) {
        return;
    }
    // One speech at a time: a window still open gives way.
    if (CNode* open = getChildByTag(kMissionSpeechTag)) {
        open->removeFromParent();
    }
    // A step still waiting from the replaced speech would otherwise fire on the new one and draw
    // its balloon before the portrait has faded in.
    unschedule(&CGameMain::setMissionCharImage);
    unschedule(&CGameMain::setMissionSpeechBox);
    // The old count is needed to free the old lines, so this comes before the new count is stored.
    for (int i = 0; m_MissionSpeechTexts && i < m_MissionSpeechCount; ++i) {
        delete[] m_MissionSpeechTexts[i];
    }
    delete[] m_MissionSpeechTexts;
    delete[] m_MissionSpeechCharacters;
    delete[] m_MissionSpeechPositions;

    m_MissionSpeechCount = count;
    m_MissionSpeechTexts = new char*[count];
    m_MissionSpeechCharacters = new int[count];
    m_MissionSpeechPositions = new int[count];
    for (int i = 0; i < count; ++i) {
        m_MissionSpeechTexts[i] = copyText(lines[i]);
        m_MissionSpeechCharacters[i] = characters[i];
        m_MissionSpeechPositions[i] = sides[i];
    }
    m_MissionSpeechLine = 0;
    // Taps are ignored from here until cbMissionSpeechBox reports that the first balloon is fully
    // open.
    m_isMissionSpeechAnimating = true;
    // The scene is locked before the catcher is created, so the catcher is not locked with it.
    setTouch(false);

    CFadeLayer* layer = CFadeLayer::create();
    if (!layer) {
        return;
    }
    layer->setPosition(0, 0);
    addChild(layer, kMissionSpeechTag, kMissionSpeechTag);

    // The whole window catches the taps that move the speech on.
    const CSize pixels = CDirector::getInstance()->getWindowSizeInPixels();
    CMenuItemImage* catcher = CMenuItemImage::create(kCatcherPicture, std::string(), this,
                                                     &CGameMain::menuCallbackMissionSpeech);
    if (catcher) {
        const CSize size = catcher->getContentSize();
        catcher->setAnchorPoint(CPoint(0, 0));
        catcher->setPosition(0, 0);
        // Stretches the picture to the window size in pixels; an axis with no size keeps scale 1.
        catcher->setScale(size.width > 0 ? pixels.width / size.width : 1,
                          size.height > 0 ? pixels.height / size.height : 1);
        catcher->setOpacity(0);
        catcher->runAction(CFadeIn::create(kFadeSeconds));
        if (CMenu* menu = CMenu::createWithItem(catcher)) {
            menu->setPosition(0, 0);
            layer->addChild(menu, kMissionSpeechCatcherTag, kMissionSpeechCatcherTag);
        }
    }
    // The first portrait is drawn at once; later ones come through the scheduler, which is why the
    // method takes a time it does not use.
    setMissionCharImage(0);
}

// Draws the portrait for the current line and then schedules its balloon. It is the first half of
// showing a line; setMissionSpeechBox is the second and can also run alone when the speaker stays.
void CGameMain::setMissionCharImage(float /*dt*/)
{
    CNode* layer = getChildByTag(kMissionSpeechTag);
    // As a scheduled step this can run after the window has gone, or when no line is current, and
    // then it must not index the arrays.
    if (!layer || m_MissionSpeechLine < 0 || m_MissionSpeechLine >= m_MissionSpeechCount) {
        return;
    }
    // The previous portrait was only faded out and is still a child under the same tag. Left in
    // place, it could be found instead of the new one at the next change.
    layer->removeChildByTag(kMissionSpeechCharTag);
    layer->removeChildByTag(kMissionSpeechCharBackTag);

    // Any value other than kMissionSpeechRight counts as left.
    const bool right = m_MissionSpeechPositions[m_MissionSpeechLine] == kMissionSpeechRight;
    char picture[64];
    // Character 7 gives "uieditor/ar_mon/tt_npc7.png". The fixed part is 26 characters and an int
    // adds at most 11, so the buffer is large enough.
    std::snprintf(picture, sizeof(picture), kCharacterPicture, m_MissionSpeechCharacters[m_MissionSpeechLine]);
    if (CSprite* back = CSprite::create(kCharacterBackPicture)) {
        back->setAnchorPoint(CPoint(0, 0));
        back->setPosition(0, 30);
        back->setFlipX(!right);
        back->setOpacity(0);
        back->runAction(CFadeIn::create(kFadeSeconds));
        layer->addChild(back, kMissionSpeechCharBackTag, kMissionSpeechCharBackTag);
    }
    if (CSprite* character = CSprite::create(picture)) {
        if (right) {
            // Anchored by its lower right corner, so a portrait of any width ends flush at x 640.
            // The art is used as drawn on this side and mirrored on the left.
            character->setAnchorPoint(CPoint(1, 0));
            character->setPosition(640, 40);
        } else {
            character->setAnchorPoint(CPoint(0, 0));
            character->setPosition(0, 40);
            character->setFlipX(true);
        }
        character->setOpacity(0);
        character->runAction(CFadeIn::create(kFadeSeconds));
        layer->addChild(character, kMissionSpeechCharTag, kMissionSpeechCharTag);
    }
    // Scheduled even when a picture failed to load, so the text still appears and the speech can
    // go on.
    scheduleOnce(&CGameMain::setMissionSpeechBox, kFadeSeconds);
}

// Measures the text first and builds the balloon around it. A text of 200 by 28 gives a width of
// max(260, 300) = 300 and a height of 28 + 60 + 39 = 127.
void CGameMain::setMissionSpeechBox(float /*dt*/)
{
    CNode* layer = getChildByTag(kMissionSpeechTag);
    if (!layer || m_MissionSpeechLine < 0 || m_MissionSpeechLine >= m_MissionSpeechCount) {
        return;
    }
    // The old balloon has faded out but is still attached under this tag.
    layer->removeChildByTag(kMissionSpeechBalloonTag);

    // The line is the server's text, shown as it stands.
    const char* text = m_MissionSpeechTexts[m_MissionSpeechLine];
    // Made without a wrap first to learn its natural width; only a line wider than 540 is made
    // again with wrapping, so short lines keep a narrow balloon.
    CLabelTTF* label = CLabelTTF::create(text, "unknown", kFontSize);
    if (label && label->getContentSize().width > kWrapWidth) {
        label = CLabelTTF::create(text, "unknown", kFontSize, CSize(kWrapWidth, 0), CTextHAlignment::LEFT);
    }
    CFadeLayer* balloon = CFadeLayer::create();
    if (!label || !balloon) {
        return;
    }
    label->setColor(CColor3B(0, 0, 0));
    const CSize textSize = label->getContentSize();
    const float width = std::max(textSize.width + kBalloonPadding, kBalloonMinWidth);
    const float height = textSize.height + kBalloonPadding + kTailHeight;
    const bool right = m_MissionSpeechPositions[m_MissionSpeechLine] == kMissionSpeechRight;

    balloon->setContentSize(CSize(width, height));
    balloon->setAnchorPoint(CPoint(0.5f, 0.5f));
    // On the right, x plus the width comes to 620, so the balloon grows leftwards as the text gets
    // longer: a width of 300 starts at 320.
    balloon->setPosition(right ? 620 - width : 20, kBalloonBottom);

    label->setAnchorPoint(CPoint(0, 0));
    label->setPosition(30, 70);
    balloon->addChild(label, 200);
    // The tail lies in the strip below kTailHeight, where the body begins. Its z of 100 puts it
    // over the body's parts at 10, and the label at 200 lies over both.
    if (CSprite* tail = addBalloonPart(balloon, kTailPicture, 192, 0, 100, false, false)) {
        if (right) {
            tail->setFlipX(true);
            tail->setAnchorPoint(CPoint(1, 0));
            tail->setPosition(textSize.width - 150, 0);
        }
    }
    // One picture serves all four corners. It is drawn as the top left one; flipY makes the bottom
    // corners and flipX the right ones.
    addBalloonPart(balloon, kCornerPicture, 0, kTailHeight, 10, false, true);
    addBalloonPart(balloon, kCornerPicture, width - kCorner, kTailHeight, 10, true, true);
    addBalloonPart(balloon, kCornerPicture, 0, height - kCorner, 10, false, false);
    addBalloonPart(balloon, kCornerPicture, width - kCorner, height - kCorner, 10, true, false);
    // Edges are stretched only along their length, between the two corners, and keep their own
    // thickness. The bottom edge is the top one flipped.
    addBalloonPart(balloon, kTopEdgePicture, kCorner, kTailHeight, 10, false, true, width - 2 * kCorner);
    addBalloonPart(balloon, kTopEdgePicture, kCorner, height - kCorner, 10, false, false, width - 2 * kCorner);
    // This is the text height plus 36, so it cannot turn negative, which addBalloonPart would take
    // as no stretching. A text 28 high gives 127 - 24 - 39 = 64.
    const float sideHeight = height - 2 * kCorner - kTailHeight;
    addBalloonPart(balloon, kSideEdgePicture, 0, kTailHeight + kCorner, 10, false, false, -1, sideHeight);
    addBalloonPart(balloon, kSideEdgePicture, width - kCorner, kTailHeight + kCorner, 10, true, false, -1,
                   sideHeight);
    addBalloonPart(balloon, kFillPicture, kCorner, kTailHeight + kCorner, 10, false, false, width - 2 * kCorner,
                   sideHeight);

    balloon->setScale(0.5f);
    balloon->setOpacity(0);
    layer->addChild(balloon, kMissionSpeechBalloonTag, kMissionSpeechBalloonTag);
    // The call-back is in the outer sequence, so it waits for both the fade and the scale before
    // taps count again.
    balloon->runAction(CSequence::create(
        CSpawn::create(CFadeIn::create(kStepSeconds),
                       CSequence::create(CScaleTo::create(0.08f, 1.05f), CScaleTo::create(0.02f, 1.0f))),
        CCallFuncN::create(this, &CGameMain::cbMissionSpeechBox)));
    CGameSound::playEFF(kBalloonSound);
}

void CGameMain::cbMissionSpeechBox(CNode* /*node*/)
{
    m_isMissionSpeechAnimating = false;
}

// Moves the speech on by one line for each accepted tap, choosing between a new balloon alone, a
// new portrait with its balloon, and the close.
void CGameMain::menuCallbackMissionSpeech(CRef* /*sender*/)
{
    // A tap in mid-animation is dropped, not queued; otherwise a line could be skipped before it
    // was shown. The count is 0 once the speech has been cleaned up.
    if (m_isMissionSpeechAnimating || m_MissionSpeechCount < 1) {
        return;
    }
    m_LastActivityTime = CClock::now();
    // With three lines the index runs 0, 1, 2, and the third tap makes it 3 and closes. Past this
    // check it is at least 1, so looking at the line before is valid.
    ++m_MissionSpeechLine;
    if (m_MissionSpeechLine >= m_MissionSpeechCount) {
        setCloseMissionSpeech();
        return;
    }
    const int line = m_MissionSpeechLine;
    // Compares the sides as drawn and not the raw values, since different values can both mean
    // left.
    const bool sameSide = (m_MissionSpeechPositions[line] == kMissionSpeechRight) ==
                          (m_MissionSpeechPositions[line - 1] == kMissionSpeechRight);
    if (sameSide && m_MissionSpeechCharacters[line] == m_MissionSpeechCharacters[line - 1]) {
        setMissionSpeechBoxNext();
    } else {
        setMissionCharImageNext();
    }
}

// Same speaker, same side: the portrait stays and only the balloon is swapped, by playing its
// opening backwards and then running setMissionSpeechBox.
void CGameMain::setMissionSpeechBoxNext()
{
    m_isMissionSpeechAnimating = true;
    CNode* layer = getChildByTag(kMissionSpeechTag);
    if (CNode* balloon = layer ? layer->getChildByTag(kMissionSpeechBalloonTag) : nullptr) {
        balloon->runAction(CSpawn::create(CFadeOut::create(kStepSeconds),
                                          CSequence::create(CScaleTo::create(0.02f, 1.05f),
                                                            CScaleTo::create(0.08f, 0.5f))));
    }
    // The wait equals the fade-out, so the old balloon is invisible when it is replaced.
    scheduleOnce(&CGameMain::setMissionSpeechBox, kStepSeconds);
}

// Another speaker or side: balloon and portrait both fade out, and setMissionCharImage starts the
// line from its first half. The new balloon begins about 0.4 seconds after the tap, 0.2 here and
// 0.2 for the portrait.
void CGameMain::setMissionCharImageNext()
{
    m_isMissionSpeechAnimating = true;
    CNode* layer = getChildByTag(kMissionSpeechTag);
    if (layer) {
        if (CNode* balloon = layer->getChildByTag(kMissionSpeechBalloonTag)) {
            balloon->runAction(CSpawn::create(CFadeOut::create(kStepSeconds),
                                              CSequence::create(CScaleTo::create(0.02f, 1.05f),
                                                                CScaleTo::create(0.08f, 0.5f))));
        }
        // Only faded here; setMissionCharImage removes them when it draws the next pair.
        for (int tag : {kMissionSpeechCharTag, kMissionSpeechCharBackTag}) {
            if (CNode* picture = layer->getChildByTag(tag)) {
                picture->runAction(CFadeOut::create(kStepSeconds));
            }
        }
    }
    scheduleOnce(&CGameMain::setMissionCharImage, kFadeSeconds);
}

void CGameMain::setCloseMissionSpeech()
{
    // The line index is already past the end, so a tap during the fade would start a second close
    // and run the tutorial's closing steps twice.
    m_isMissionSpeechAnimating = true;
    CNode* layer = getChildByTag(kMissionSpeechTag);
    if (!layer) {
        // Without a window there is nothing to fade, but the lines must still be freed and the
        // tutorial must still move on.
        cbCloseMissionSpeech(nullptr);
        return;
    }
    layer->runAction(CSequence::create(CFadeOut::create(kFadeSeconds),
                                       CCallFuncN::create(this, &CGameMain::cbCloseMissionSpeech)));
}

// Frees the speech and removes its window before running the tutorial's steps. In the other order,
// a step that opened a new speech would have its lines and window wiped here.
void CGameMain::cbCloseMissionSpeech(CNode* /*node*/)
{
    for (int i = 0; m_MissionSpeechTexts && i < m_MissionSpeechCount; ++i) {
        delete[] m_MissionSpeechTexts[i];
    }
    delete[] m_MissionSpeechTexts;
    delete[] m_MissionSpeechCharacters;
    delete[] m_MissionSpeechPositions;
    // The pointers must be null because setWindowMissionSpeech deletes whatever they hold when the
    // next speech opens.
    m_MissionSpeechTexts = nullptr;
    m_MissionSpeechCharacters = nullptr;
    m_MissionSpeechPositions = nullptr;
    m_MissionSpeechCount = 0;
    m_MissionSpeechLine = 0;
    m_isMissionSpeechAnimating = false;
    removeChildByTag(kMissionSpeechTag);

    CTutorial::run(this, CTutorial::getSpeechClose(m_MissionSpeechIndex));
    // The bar's marks follow the tracks after every speech.
    if (getInstance() == this) {
        CTutorialScene::refreshBarWarnings(this);
    }
}

// ---------------------------------------------------------------------------
// Saves on a timer

void CGameMain::cbCallMissionSave(float /*dt*/)
{
    // The number is read when the timer fires, not when it was set, so a change in between is what
    // gets saved. If anything needed is absent, the save is dropped without a retry.
    CGameApp* app = CGameApp::getInstance();
    if (app && app->m_NetworkManager && m_UserInfo) {
        app->m_NetworkManager->RequestMissionSave(m_UserInfo->mission_idx);
    }
}

// The same for the battle progress, which has its own number and its own request.
void CGameMain::cbCallMissionBattleSave(float /*dt*/)
{
    CGameApp* app = CGameApp::getInstance();
    if (app && app->m_NetworkManager && m_UserInfo) {
        app->m_NetworkManager->RequestMissionBattleSave(m_UserInfo->mission_battle_idx);
    }
}

// ---------------------------------------------------------------------------
// The demo battle

void CGameMain::setMissionBattle(float /*dt*/)
{
    // Only speech 1 has a demo battle; a timer that fires under another speech does nothing.
    if (m_MissionSpeechIndex != 1) {
        return;
    }
    setLoading(false);
    setTouch(false);
    CGameBattleAnimation* show = CGameBattleAnimation::create();
    if (!show) {
        // Without the show the demo battle is over at once.
        cbMissionBattleFinished(nullptr);
        return;
    }
    for (int slot = 0; slot < CGameBattleAnimation::kUniqueSlots; ++slot) {
        const CDemoUnique& unique = kDemoUniques[slot];
        // Without a user record the skill's number and value are still passed, but both of its
        // texts are empty.
        const bool skilled = unique.m_SkillNameText >= 0 && m_UserInfo;
        show->setUniqueMonsterIndex(slot, unique.m_Idx, unique.m_Kind, unique.m_Attack, unique.m_SkillType,
                                    unique.m_SkillValue, skilled ? m_UserInfo->getText(unique.m_SkillNameText) : "",
                                    skilled ? m_UserInfo->getText(unique.m_SkillNameText + 1) : "");
    }
    for (int i = 0; i < CGameBattleAnimation::kSideFieldSlots; ++i) {
        show->setNoramlMonsterAttackerIndex(i, kDemoAttackers[i]);
        show->setNoramlMonsterDefenserIndex(i, kDemoDefenders[i]);
    }
    show->m_UserPower = kDemoUserPower;
    show->m_TargetPower = kDemoTargetPower;
    show->m_isUserWin = 1;
    // Slots, powers and result are all filled in before this call; keep new settings above it.
    show->setAnimation();
    show->setFinishCallback(this, &CGameMain::cbMissionBattleFinished);
    addChild(show, kBattleAnimationTag, kBattleAnimationTag);
}

// Reached from the show's finish call-back with the show as sender, or directly with null when no
// show could be made. Both ways advance the tutorial.
void CGameMain::cbMissionBattleFinished(CNode* sender)
{
    if (sender) {
        sender->removeFromParent();
    }
    CGameApp* app = CGameApp::getInstance();
    // Checked before the step is counted, so the local number does not move on when no request can
    // be sent.
    if (!m_UserInfo || !app || !app->m_NetworkManager) {
        return;
    }
    // The new number is the one saved: a record at 4 becomes 5 and 5 is sent.
    m_UserInfo->mission_idx += 1;
    app->m_NetworkManager->RequestMissionSave(m_UserInfo->mission_idx);
}
