#pragma once

#include <cstdint>
#include <cstring>

// The player's options record: 27 signed 32-bit words, kept whole in the
// application object and stored byte for byte (little-endian, no header) in
// "option.sav" in the documents folder. 1 means on for every switch.
struct _OPTION {
    int32_t language;            // 0: game language index (CUtility::getCurrentLanguage)
    int32_t music;               // 1: background music
    int32_t sfx;                 // 2: sound effects
    int32_t anibttl;             // 3: item shop draw animations
    int32_t anitake;             // 4: combination and reinforcement result animations
    int32_t spare5;              // 5-8: spare, default 1
    int32_t spare6;
    int32_t spare7;
    int32_t spare8;
    int32_t local_push_full;     // 9: local "HP / energy / power full" notifications
    int32_t push_damage;         // 10-14: server push switches
    int32_t push_reward;
    int32_t push_clan_event;
    int32_t push_boss_summon;
    int32_t push_friend_support;
    int32_t push_dummy0;         // 15-18: copies of the status reply keys of the same names
    int32_t push_dummy1;
    int32_t push_dummy2;
    int32_t push_dummy3;
    int32_t auto_play;           // 19: hunting auto play, default 0
    int32_t spare20;             // 20-26: spare, default 0
    int32_t spare21;
    int32_t spare22;
    int32_t spare23;
    int32_t spare24;
    int32_t spare25;
    int32_t spare26;

    static constexpr int kWordCount = 27;
    static constexpr int kFileSize = kWordCount * 4;

    // Word access by number, for the code that walks the record (the file, the
    // settings screen). A number outside 0..26 reads 0 and writes nothing.
    int32_t getWord(int index) const
    {
        int32_t value = 0;
        if (index >= 0 && index < kWordCount)
            std::memcpy(&value, reinterpret_cast<const unsigned char*>(this) + index * 4, 4);
        return value;
    }
    void setWord(int index, int32_t value)
    {
        if (index >= 0 && index < kWordCount)
            std::memcpy(reinterpret_cast<unsigned char*>(this) + index * 4, &value, 4);
    }
};

static_assert(sizeof(_OPTION) == _OPTION::kFileSize, "the options record is 27 packed words");
