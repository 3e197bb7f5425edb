/*
 * Turns each audio request into a text line through `record` and keeps just enough state to answer
 * the queries about music and preloaded effects. Requests are recorded before they change that
 * state, so a journal hook that queries the engine sees it as it was before the call. Playing or
 * stopping effects leaves only lines behind, as no list of running effects is kept.
 */
#include "platform/audio/CAudioEngine.h"

CAudioEngine* CAudioEngine::getInstance()
{
    // Never deleted, so destructors that run at exit can still call it.
    static CAudioEngine* instance = new CAudioEngine();
    return instance;
}

void CAudioEngine::record(std::string line)
{
    m_Calls.push_back(std::move(line));
    // The hook reads the stored line, because `line` has been moved from.
    if (m_Journal) {
        m_Journal(m_Calls.back());
    }
}

void CAudioEngine::preloadBackgroundMusic(const std::string& file)
{
    record("preloadBackgroundMusic " + file);
}

void CAudioEngine::playBackgroundMusic(const std::string& file, bool loop)
{
    record("playBackgroundMusic " + file + (loop ? " loop" : " once"));
    // Starting a track replaces the one playing, paused or not.
    m_MusicFile = file;
    m_isMusicPaused = false;
    m_isMusicLooping = loop;
}

void CAudioEngine::stopBackgroundMusic(bool releaseData)
{
    record(std::string("stopBackgroundMusic ") + (releaseData ? "release" : "keep"));
    m_MusicFile.clear();
    m_isMusicPaused = false;
    m_isMusicLooping = false;
}

void CAudioEngine::pauseBackgroundMusic()
{
    record("pauseBackgroundMusic");
    // Without a track the request is recorded but sets no flag.
    if (!m_MusicFile.empty()) {
        m_isMusicPaused = true;
    }
}

void CAudioEngine::resumeBackgroundMusic()
{
    record("resumeBackgroundMusic");
    m_isMusicPaused = false;
}

unsigned CAudioEngine::playEffect(const std::string& file, bool loop)
{
    record("playEffect " + file + (loop ? " loop" : " once"));
    const unsigned id = m_NextEffectId++;
    // The counter wraps from the largest unsigned value to 0, which must not be handed out, so it
    // goes on at 1.
    if (m_NextEffectId == 0) {
        m_NextEffectId = 1;
    }
    return id;
}

void CAudioEngine::stopEffect(unsigned id)
{
    record("stopEffect " + std::to_string(id));
}

void CAudioEngine::preloadEffect(const std::string& file)
{
    record("preloadEffect " + file);
    m_PreloadedEffects.insert(file);
}

void CAudioEngine::unloadEffect(const std::string& file)
{
    record("unloadEffect " + file);
    m_PreloadedEffects.erase(file);
}

void CAudioEngine::stopAllEffects()
{
    record("stopAllEffects");
}

void CAudioEngine::end()
{
    record("end");
    m_MusicFile.clear();
    m_isMusicPaused = false;
    m_isMusicLooping = false;
    // The id counter is not reset, so effects played after this go on with the next ids.
    m_PreloadedEffects.clear();
}
