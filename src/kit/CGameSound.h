#pragma once

// The one place through which the game plays music and effects. No state of
// its own: the player's switches are the options record's words 1 (music)
// and 2 (effects), read from the application object at every call, so a
// change on the settings screen holds from the next call on. Without an
// application object (a tool, a screen tested alone) both count as on.
class CGameSound {
public:
    CGameSound() = delete;

    // Plays the file as background music while music is on; otherwise does
    // nothing (music already playing is not stopped either).
    static void playBGM(const char* file, bool loop = true);
    static void stopBGM(bool releaseData = false);
    static void pauseBGM();
    static void resumeBGM();
    static void preloadBGM(const char* file);

    // Plays an effect file while effects are on.
    static void playEFF(const char* file, bool loop = false);
    // Plays the numbered effect "sounds/EFF/%02d_effect.mp3" while effects
    // are on and 11 <= number <= 82; other numbers (0 is "no sound" in the
    // monster tables) play nothing.
    static void playEFF(int number, bool loop = false);
    static void preloadEFF(const char* file);
    static void unloadEFF(const char* file);
    // Kept for the battle and hunting screens, which call them as they open
    // and close; effects load on first use, so there is nothing to do.
    static void preloadEFFAll();
    static void unloadEFFAll();

    static constexpr int kFirstNumberedEffect = 11;
    static constexpr int kLastNumberedEffect = 82;
};
