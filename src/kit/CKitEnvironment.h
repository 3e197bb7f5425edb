#pragma once

#include "kit/_OPTION.h"

// What the kit reads of the game around it. The kit includes nothing of the
// application or its bridge: the application object hands in its options
// record as it is made (and takes it back as it goes), and the bridge hands
// in the two activity services the kit uses as the module loads. Until then
// the kit reads every switch as on and language 0, takes the platform's
// documents folder, and sends no achievement.
class CKitEnvironment {
public:
    static CKitEnvironment* getInstance();

    // The application's options record; null when there is no application.
    const _OPTION* m_Option = nullptr;
    // The activity's documents folder ("" when it has none to give).
    const char* (*m_DocumentFolder)() = nullptr;
    // Unlocks achievement `number` with the games service.
    void (*m_UnlockAchievement)(int number) = nullptr;
};
