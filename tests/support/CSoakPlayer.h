#pragma once

#include "support/CDriver.h"
#include "support/CFixtureWorld.h"

#include <string>

namespace vctest {

// What a soak run measured.
struct CSoakFigures {
    long m_WarmRssKb = 0; // resident memory after the warm-up round
    long m_EndRssKb = 0;  // and at the end
    int m_Rounds = 0;
    int m_Taps = 0; // taps that landed on a shown widget
    int m_Fights = 0;
    int m_Relogins = 0;
    int m_LanguageChanges = 0;
    double m_VirtualSeconds = 0;
    std::string m_Error; // empty when the play went as scripted
};

// Plays the game headless for a stretch of virtual time through the driver,
// against the loopback server answering from the sample world and a few
// scripted replies: a login, then rounds of taps across the bars, their
// screens and popups, a player battle shown to its result, the hunting list,
// background and foreground; every few rounds the player stays away until
// the idle logout, confirms it and logs in again.
class CSoakPlayer {
public:
    // `minutes` of virtual time (the warm-up included: the rounds up to the
    // first idle logout and re-login); an idle logout every `idleEvery`
    // rounds (0: none).
    bool play(double minutes, int idleEvery, CSoakFigures* figures);

    static long residentKb();

private:
    bool login();
    bool round(int number, int idleEvery, CSoakFigures* figures);
    bool idleLogoutAndBack(CSoakFigures* figures);
    // The settings' language tab: another language confirmed, and the game
    // logged in again in it.
    bool changeLanguageAndBack(CSoakFigures* figures);
    void tapIfShown(const char* name, double seconds, CSoakFigures* figures);

    CDriver m_Driver;
    CFixtureWorld m_World;
};

} // namespace vctest
