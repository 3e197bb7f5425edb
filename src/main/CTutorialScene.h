#pragma once

// What the tutorial does to the parts of the main scene it does not own: the
// town switched on or off and its warning mark, and the bottom bar's warning
// marks. Each is a no-op while that part is not in the frame.

class CGameMain;

class CTutorialScene {
public:
    CTutorialScene() = delete;

    // The town rebuilt and running (on), or stopped and released (off).
    static void setTown(CGameMain* main, bool on);
    // The town's mark over its building board re-evaluated.
    static void refreshTownWarning(CGameMain* main);
    // The bottom bar's three warning marks re-evaluated.
    static void refreshBarWarnings(CGameMain* main);
};
