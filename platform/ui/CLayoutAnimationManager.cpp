/*
 * Keeps the registered layout files and a list of running plays that the scheduler advances.
 * play() finds the animation, binds each track to a widget and writes the first pose; update()
 * then moves time on and writes later poses through apply(). Ending a play marks it dead, and
 * sweep() takes it off the list, though not while update() runs, since call-backs may start or
 * stop plays. Trees and targets are raw pointers, so widgets must report their cleanup and
 * destruction here.
 */
#include "platform/ui/CLayoutAnimationManager.h"

#include "platform/scene/CDirector.h"
#include "platform/scene/CNode.h"
#include "platform/scene/CScheduler.h"
#include "platform/ui/CWidget.h"

#include <algorithm>
#include <cmath>

CLayoutAnimationManager* CLayoutAnimationManager::getInstance()
{
    static CLayoutAnimationManager* manager = new CLayoutAnimationManager();
    return manager;
}

std::string CLayoutAnimationManager::fileKey(const std::string& fileName)
{
    // Both separators count, so files of the same name in different folders share one key and
    // replace each other's registration.
    const size_t slash = fileName.find_last_of("/\\");
    return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

void CLayoutAnimationManager::registerFile(const std::string& fileName, CWidget* root,
                                           const std::vector<CLayoutAnimation*>& animations)
{
    CFile& file = m_Files[fileKey(fileName)];
    file.root = root;
    // Plays already running retain their own animation, so emptying this list does not cut them
    // short.
    file.animations.clear();
    for (CLayoutAnimation* animation : animations) {
        if (animation) {
            file.animations.emplace_back(animation);
        }
    }
    if (root) {
        root->setAnimationBound();
    }
}

CLayoutAnimation* CLayoutAnimationManager::getAnimation(const std::string& fileName,
                                                        const std::string& name) const
{
    auto file = m_Files.find(fileKey(fileName));
    if (file == m_Files.end()) {
        return nullptr;
    }
    for (const CRefHolder<CLayoutAnimation>& animation : file->second.animations) {
        if (animation->getName() == name) {
            return animation.get();
        }
    }
    return nullptr;
}

bool CLayoutAnimationManager::hasAnimation(const std::string& fileName, const std::string& name) const
{
    return getAnimation(fileName, name) != nullptr;
}

std::vector<std::string> CLayoutAnimationManager::getAnimationNames(const std::string& fileName) const
{
    std::vector<std::string> names;
    auto file = m_Files.find(fileKey(fileName));
    if (file != m_Files.end()) {
        for (const CRefHolder<CLayoutAnimation>& animation : file->second.animations) {
            names.push_back(animation->getName());
        }
    }
    return names;
}

CWidget* CLayoutAnimationManager::getBoundTree(const std::string& fileName) const
{
    auto file = m_Files.find(fileKey(fileName));
    return file == m_Files.end() ? nullptr : file->second.root;
}

bool CLayoutAnimationManager::playAnimation(const std::string& fileName, const std::string& name, bool loop)
{
    return play(nullptr, fileName, name, loop, nullptr, nullptr);
}

bool CLayoutAnimationManager::playAnimation(CWidget* root, const std::string& fileName,
                                            const std::string& name, bool loop)
{
    return play(root, fileName, name, loop, nullptr, nullptr);
}

CLayoutAnimationManager::CPlayPtr CLayoutAnimationManager::findPlay(const std::string& key,
                                                                    const std::string& name) const
{
    for (const CPlayPtr& play : m_Plays) {
        // Dead plays can stay listed until the next sweep. As play() marks the old one before
        // adding another, at most one live play matches.
        if (!play->dead && play->file == key && play->name == name) {
            return play;
        }
    }
    return nullptr;
}

bool CLayoutAnimationManager::play(CWidget* root, const std::string& fileName, const std::string& name,
                                   bool loop, CRef* keepAlive, std::function<void()> onEnd)
{
    const std::string key = fileKey(fileName);
    CLayoutAnimation* animation = getAnimation(key, name);
    if (!animation) {
        return false;
    }
    if (!root) {
        root = getBoundTree(key);
    }
    if (!root) {
        return false;
    }
    // Only marked here, because play() may be called from a call-back inside update()'s loop.
    if (CPlayPtr old = findPlay(key, name)) {
        old->dead = true;
    }
    auto play = std::make_shared<CPlay>();
    play->file = key;
    play->name = name;
    play->animation = CRefHolder<CLayoutAnimation>(animation);
    play->root = root;
    play->loop = loop;
    play->startFrame = CDirector::getInstance()->getTotalFrames();
    play->keepAlive = CRefHolder<CRef>(keepAlive);
    play->onEnd = std::move(onEnd);
    // Marks the widgets this manager now points to, which have to report when they go.
    root->setAnimationBound();
    for (const CLayoutAnimationTrack& track : animation->getTracks()) {
        CWidget* target = root->findWidget(track.widgetName);
        if (target) {
            target->setAnimationBound();
        }
        // A missing target is stored as null too: apply() uses the index in this list as the track
        // index.
        play->targets.push_back(target);
    }
    m_Plays.push_back(play);
    // Releases the replaced play right away, or does nothing during an update, which sweeps at its
    // own end.
    sweep();
    ensureScheduled();
    apply(*play, 0);
    return true;
}

void CLayoutAnimationManager::ensureScheduled()
{
    CScheduler* scheduler = CScheduler::getInstance();
    // The scheduling is made on demand and stays when the plays run out; the check prevents a
    // second one.
    if (!scheduler->isUpdateScheduled(this)) {
        scheduler->scheduleUpdate(nullptr, this, [this](float dt) { update(dt); });
    }
}

void CLayoutAnimationManager::apply(const CPlay& play, double seconds) const
{
    for (size_t i = 0; i < play.targets.size(); ++i) {
        if (play.targets[i]) {
            play.animation->applyTrack(i, play.targets[i], seconds);
        }
    }
}

void CLayoutAnimationManager::stopAnimation(const std::string& fileName, const std::string& name)
{
    if (CPlayPtr play = findPlay(fileKey(fileName), name)) {
        play->dead = true;
    }
    sweep();
}

void CLayoutAnimationManager::stopAllAnimations()
{
    for (const CPlayPtr& play : m_Plays) {
        play->dead = true;
    }
    sweep();
}

bool CLayoutAnimationManager::isAnimationPlaying(const std::string& fileName, const std::string& name) const
{
    return findPlay(fileKey(fileName), name) != nullptr;
}

double CLayoutAnimationManager::getAnimationTime(const std::string& fileName, const std::string& name) const
{
    CPlayPtr play = findPlay(fileKey(fileName), name);
    return play ? play->elapsed : -1;
}

size_t CLayoutAnimationManager::getPlayingCount() const
{
    size_t count = 0;
    for (const CPlayPtr& play : m_Plays) {
        // During an update the list can still hold dead plays, so its size alone would count too
        // many.
        count += play->dead ? 0 : 1;
    }
    return count;
}

void CLayoutAnimationManager::finish(const CPlayPtr& play)
{
    // Dead before the call-back runs, so that the call-back can start the same animation again
    // without findPlay meeting this play.
    play->dead = true;
    std::function<void()> onEnd = std::move(play->onEnd);
    // The local holder keeps the target alive through the call-back, even if that stops or resets
    // everything, and lets it go on return.
    CRefHolder<CRef> keepAlive = play->keepAlive;
    play->keepAlive = CRefHolder<CRef>();
    if (!onEnd) {
        return;
    }
    // A target that has left the stage is not called back.
    if (const CNode* node = dynamic_cast<const CNode*>(keepAlive.get())) {
        if (!node->isRunning()) {
            return;
        }
    }
    onEnd();
}

void CLayoutAnimationManager::update(float dt)
{
    m_isUpdating = true;
    // Call-backs can add plays to m_Plays, which would invalidate its iterators. The copy also
    // shares ownership, so a play dropped meanwhile stays valid until the loop ends.
    const std::vector<CPlayPtr> plays = m_Plays;
    const uint64_t frame = CDirector::getInstance()->getTotalFrames();
    for (const CPlayPtr& play : plays) {
        // A play started during this frame takes its first step in the next.
        if (play->dead || play->startFrame == frame) {
            continue;
        }
        if (!play->root || !play->root->isRunning()) {
            continue; // off stage: time stands still
        }
        play->elapsed += dt;
        const double duration = play->animation->getDuration();
        if (play->loop) {
            // fmod by a zero duration would give NaN; a loop without length stays at its start.
            if (duration <= kTimeEpsilon) {
                play->elapsed = 0;
            } else if (play->elapsed >= duration - kTimeEpsilon) {
                // Carries the overshoot into the next round: duration 1 and elapsed 1.02 give
                // 0.02. Adding the epsilon first makes a time just short of the duration wrap as
                // well; the line below lifts the tiny negative remainder to 0.
                play->elapsed = std::fmod(play->elapsed + kTimeEpsilon, duration) - kTimeEpsilon;
                play->elapsed = std::max(0.0, play->elapsed);
            }
            apply(*play, play->elapsed);
        } else if (play->elapsed >= duration - kTimeEpsilon) {
            // A long frame can overshoot, so the last pose is taken exactly at the duration, and
            // before finish(), so that the call-back finds it in place.
            play->elapsed = duration;
            apply(*play, duration);
            finish(play);
        } else {
            apply(*play, play->elapsed);
        }
    }
    m_isUpdating = false;
    sweep();
}

void CLayoutAnimationManager::sweep()
{
    if (m_isUpdating) {
        return;
    }
    std::vector<CPlayPtr> alive;
    std::vector<CPlayPtr> dead;
    // The order of living plays is kept; when two plays write the same property of a widget, the
    // later one wins.
    for (const CPlayPtr& play : m_Plays) {
        (play->dead ? dead : alive).push_back(play);
    }
    m_Plays.swap(alive);
    // `dead` lets its plays go only now, with the list whole again: the last
    // reference to a target may destroy a tree that calls back in here.
    alive.clear();
}

// Drops a play without its call-back. Its retained target is handed to
// `released`, to be let go once the caller is done with the lists: the last
// reference may destroy a tree, whose widgets then call back in here.
void CLayoutAnimationManager::drop(CPlay& play, std::vector<CRefHolder<CRef>>& released)
{
    play.dead = true;
    play.onEnd = nullptr;
    if (play.keepAlive) {
        released.push_back(std::move(play.keepAlive));
        play.keepAlive = CRefHolder<CRef>();
    }
}

void CLayoutAnimationManager::reset()
{
    // Declared first and so destroyed last, when the plays are swept and the files forgotten.
    std::vector<CRefHolder<CRef>> released;
    for (const CPlayPtr& play : m_Plays) {
        drop(*play, released);
    }
    sweep();
    m_Files.clear();
}

void CLayoutAnimationManager::onWidgetCleanup(CWidget* widget)
{
    std::vector<CRefHolder<CRef>> released;
    for (const CPlayPtr& play : m_Plays) {
        // The file's bound tree is left as it is, unlike on destruction: a widget that was cleaned
        // up still exists and can be played on again.
        if (play->root == widget) {
            drop(*play, released);
        }
        // Nulled rather than erased, so that the other targets keep their track index.
        std::replace(play->targets.begin(), play->targets.end(), widget, static_cast<CWidget*>(nullptr));
    }
    sweep();
}

void CLayoutAnimationManager::onWidgetDestroyed(CWidget* widget)
{
    // The pointer is only compared, as the widget is going away. The file keeps its animations,
    // but play() returns false for it until a tree is given or registered anew.
    for (auto& [key, file] : m_Files) {
        if (file.root == widget) {
            file.root = nullptr;
        }
    }
    std::vector<CRefHolder<CRef>> released;
    for (const CPlayPtr& play : m_Plays) {
        if (play->root == widget) {
            play->root = nullptr;
            drop(*play, released);
        }
        std::replace(play->targets.begin(), play->targets.end(), widget, static_cast<CWidget*>(nullptr));
    }
    sweep();
}
