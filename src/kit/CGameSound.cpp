/*
 * Passes music and effect requests on to the audio engine. The play calls first drop a null file
 * and then a request whose option is switched off. Stopping, pausing, resuming, preloading and
 * unloading don't look at the options, so music that was started before the player switched it off
 * can still be stopped.
 */
#include "kit/CGameSound.h"

#include "kit/CKitEnvironment.h"
#include "platform/audio/CAudioEngine.h"

#include <cstdio>

namespace {

bool isMusicOn()
{
    const _OPTION* option = CKitEnvironment::getInstance()->m_Option;
    return option == nullptr || option->music != 0;
}

bool isEffectOn()
{
    const _OPTION* option = CKitEnvironment::getInstance()->m_Option;
    return option == nullptr || option->sfx != 0;
}

} // namespace

void CGameSound::playBGM(const char* file, bool loop)
{
    if (file == nullptr || !isMusicOn())
        return;
    CAudioEngine::getInstance()->playBackgroundMusic(file, loop);
}

void CGameSound::stopBGM(bool releaseData)
{
    CAudioEngine::getInstance()->stopBackgroundMusic(releaseData);
}

void CGameSound::pauseBGM()
{
    CAudioEngine::getInstance()->pauseBackgroundMusic();
}

void CGameSound::resumeBGM()
{
    CAudioEngine::getInstance()->resumeBackgroundMusic();
}

void CGameSound::preloadBGM(const char* file)
{
    if (file != nullptr)
        CAudioEngine::getInstance()->preloadBackgroundMusic(file);
}

void CGameSound::playEFF(const char* file, bool loop)
{
    if (file == nullptr || !isEffectOn())
        return;
    CAudioEngine::getInstance()->playEffect(file, loop);
}

void CGameSound::playEFF(int number, bool loop)
{
    // The range check comes before the formatting and keeps the number at two digits. Number 11
    // gives "sounds/EFF/11_effect.mp3", 24 characters and the terminator, which fits the 32-byte
    // buffer.
    if (number < kFirstNumberedEffect || number > kLastNumberedEffect || !isEffectOn())
        return;
    char file[32];
    std::snprintf(file, sizeof(file), "sounds/EFF/%02d_effect.mp3", number);
    CAudioEngine::getInstance()->playEffect(file, loop);
}

void CGameSound::preloadEFF(const char* file)
{
    if (file != nullptr)
        CAudioEngine::getInstance()->preloadEffect(file);
}

void CGameSound::unloadEFF(const char* file)
{
    if (file != nullptr)
        CAudioEngine::getInstance()->unloadEffect(file);
}

void CGameSound::preloadEFFAll()
{
}

void CGameSound::unloadEFFAll()
{
}
