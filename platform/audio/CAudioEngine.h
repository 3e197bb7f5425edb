#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

// The engine's audio: one background music track and any number of effects.
// This stand-in plays nothing; it records every call as one text line, in
// order, so that tests and the host can see what the game asked for:
//   "preloadBackgroundMusic FILE"
//   "playBackgroundMusic FILE loop" / "playBackgroundMusic FILE once"
//   "stopBackgroundMusic release" / "stopBackgroundMusic keep"
//   "pauseBackgroundMusic", "resumeBackgroundMusic"
//   "playEffect FILE loop" / "playEffect FILE once"
//   "stopEffect ID", "preloadEffect FILE", "unloadEffect FILE"
//   "stopAllEffects", "end"
// FILE is the name as the game passed it. Music never ends by itself (a track
// played once counts as playing until it is stopped).
class CAudioEngine {
public:
    static CAudioEngine* getInstance();

    void preloadBackgroundMusic(const std::string& file);
    void playBackgroundMusic(const std::string& file, bool loop);
    void stopBackgroundMusic(bool releaseData);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // Started and neither stopped nor paused.
    bool isBackgroundMusicPlaying() const { return !m_MusicFile.empty() && !m_isMusicPaused; }
    bool isBackgroundMusicPaused() const { return !m_MusicFile.empty() && m_isMusicPaused; }
    bool isBackgroundMusicLooping() const { return m_isMusicLooping; }
    // The track last started and not stopped since; empty when none.
    const std::string& getBackgroundMusicFile() const { return m_MusicFile; }

    // An id of the played effect (never 0).
    unsigned playEffect(const std::string& file, bool loop);
    void stopEffect(unsigned id);
    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);
    void stopAllEffects();
    bool isEffectPreloaded(const std::string& file) const { return m_PreloadedEffects.count(file) != 0; }

    // Shuts the audio down: music stopped, effects stopped and unloaded.
    // Calls after it are recorded as before.
    void end();

    const std::vector<std::string>& getCalls() const { return m_Calls; }
    void clearCalls() { m_Calls.clear(); }
    // Called with every recorded line as it is recorded (the host prints
    // them); an empty function removes the hook.
    void setJournal(std::function<void(const std::string&)> journal) { m_Journal = std::move(journal); }

private:
    void record(std::string line);

    std::vector<std::string> m_Calls;
    std::function<void(const std::string&)> m_Journal;
    std::string m_MusicFile;
    bool m_isMusicPaused = false;
    bool m_isMusicLooping = false;
    std::set<std::string> m_PreloadedEffects;
    unsigned m_NextEffectId = 1;
};
