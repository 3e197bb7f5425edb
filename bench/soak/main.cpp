// The soak's hour: plays 60 virtual minutes (or the minutes given) through
// the test driver against the loopback server, an idle logout and re-login
// every ten rounds, and prints the figures (resident memory after the
// warm-up round and at the end).
//   build/release/bench/vc_soak [minutes]
#include "support/CSoakPlayer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const double minutes = argc > 1 ? std::atof(argv[1]) : 60.0;
    vctest::CSoakPlayer player;
    vctest::CSoakFigures figures;
    const auto start = std::chrono::steady_clock::now();
    const bool played = player.play(minutes, 10, &figures);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("virtual %.0f s, wall %.1f s, %d rounds, %d fights, %d re-logins\n", figures.m_VirtualSeconds,
                wall, figures.m_Rounds, figures.m_Fights, figures.m_Relogins);
    std::printf("resident after warm-up %ld kB, at the end %ld kB, growth %ld kB\n", figures.m_WarmRssKb,
                figures.m_EndRssKb, figures.m_EndRssKb - figures.m_WarmRssKb);
    if (!played) {
        std::fprintf(stderr, "vc_soak: %s\n", figures.m_Error.c_str());
        return 1;
    }
    return figures.m_EndRssKb - figures.m_WarmRssKb < 1024 ? 0 : 1;
}
