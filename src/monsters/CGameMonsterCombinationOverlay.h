#pragma once

// The result overlay of the combination and reinforcement screens
// ("uieditor/monster_combination/NewProject_1.json"): over a dim, the two
// materials meet and the outcome shows, "capture00" for a success and
// "capture00_Copy0" for a failure, played once while the music is paused.
// Its three placeholders carry monster players; the layout's animation fades
// the placeholders, and every frame the owner hands their opacity on to the
// players (followOpacity), so only the monsters show.

#include "platform/base/CRef.h"

#include <functional>

class CGameMonsterCombinationOverlay {
public:
    CGameMonsterCombinationOverlay() = delete;

    static constexpr const char* kLayout = "uieditor/monster_combination/NewProject_1.json";
    static constexpr const char* kLayoutKey = "NewProject_1.json";
    static constexpr const char* kSuccess = "capture00";
    static constexpr const char* kFailure = "capture00_Copy0";
    static constexpr int kTag = 4097;
    static constexpr int kDimTag = 4096;
    static constexpr float kHeight = 407;
    static constexpr int kMonsterTag = 10;

    // A monster to show: its picture pair, or none for a kind the catalogue
    // does not know (an empty player).
    struct CMaterial {
        bool m_isKnown = false;
        int m_ImageGrade = 0;
        int m_ImageIndex = 0;
    };

    // Plays the overlay on the main scene: the left material mirrored in
    // "ImageView_108_0", the right one in "ImageView_108", the third in
    // "ImageView_108_0_0". `ended` runs when the animation is over. False,
    // with nothing left on the scene, when it cannot play.
    template <typename T>
    static bool play(bool success, const CMaterial (&materials)[3], T* target, void (T::*ended)())
    {
        return play(success, materials, target, [target, ended] { (target->*ended)(); });
    }
    static bool play(bool success, const CMaterial (&materials)[3], CRef* keepAlive, std::function<void()> ended);
    // Stops both animations, resumes the music, removes overlay and dim.
    static void finish();
    // The per-frame opacity rule of the three placeholders.
    static void followOpacity();
};
