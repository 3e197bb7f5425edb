#pragma once

#include "platform/base/CRef.h"
#include "platform/ui/CLayoutAnimation.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class CWidget;

// The named animations of the layout files, played by file and name. A file
// is named by its file name without folders ("title.json"; a path such as
// "uieditor/title/title.json" names the same file). Loading a layout
// registers its animations and binds them to the tree just loaded; a play
// acts on the most recently loaded tree of that file, or on the tree given.
//
// Timing: a play writes the animation's first frame at once; from then on
// every frame's per-frame update (the scheduler's update pass) adds the frame
// time and writes the pose at the time reached, so keyframe f is shown in
// the frame where f / fps seconds have passed (at 30 fps and 1/30 s frames:
// in the f-th frame after the play). As with timers and actions, a play
// started during frame N (a timer, a reply, an end call-back) takes its first
// step in frame N + 1, one started between frames (a touch) in the next one. A non-looping play
// ends in the frame where its duration is reached: the last pose is written,
// the play is over (isAnimationPlaying is false) and then its end call-back
// runs. A looping play starts over at its duration (frame frameCount shows
// as frame 0) and never calls back. Time stands still while the tree is off
// stage. One play per file and name: playing it again starts it over (on the
// newest tree) without calling the old end call-back; stopping it calls
// nothing.
//
// Removal: a widget removed with clean-up, or destroyed, is no longer
// written; when it is the tree the play acts on, the play is dropped without
// its call-back. The end target is retained while the play lasts; a target
// that is a node off stage when the play ends is not called.
class CLayoutAnimationManager {
public:
    static CLayoutAnimationManager* getInstance();

    // The reader's registration of a file just loaded (the animations are
    // retained; an earlier registration of the file is replaced).
    void registerFile(const std::string& fileName, CWidget* root,
                      const std::vector<CLayoutAnimation*>& animations);
    bool hasAnimation(const std::string& fileName, const std::string& name) const;
    CLayoutAnimation* getAnimation(const std::string& fileName, const std::string& name) const;
    std::vector<std::string> getAnimationNames(const std::string& fileName) const;
    // The tree the file's plays act on by default (null when it is gone).
    CWidget* getBoundTree(const std::string& fileName) const;

    // False when the file or the animation is unknown or the tree is gone.
    bool playAnimation(const std::string& fileName, const std::string& name, bool loop = false);
    template <typename T>
    bool playAnimation(const std::string& fileName, const std::string& name, bool loop, T* endTarget,
                       void (T::*endSelector)())
    {
        return playAnimation(nullptr, fileName, name, loop, endTarget, endSelector);
    }
    // On the tree given (null: the file's most recent tree).
    bool playAnimation(CWidget* root, const std::string& fileName, const std::string& name, bool loop);
    template <typename T>
    bool playAnimation(CWidget* root, const std::string& fileName, const std::string& name, bool loop,
                       T* endTarget, void (T::*endSelector)())
    {
        static_assert(std::is_base_of_v<CRef, T>, "the end target is reference counted");
        if (!endTarget || !endSelector) {
            return play(root, fileName, name, loop, nullptr, nullptr);
        }
        return play(root, fileName, name, loop, endTarget,
                    [endTarget, endSelector] { (endTarget->*endSelector)(); });
    }
    // Any call-back; `keepAlive` (may be null) is retained while it lasts.
    bool play(CWidget* root, const std::string& fileName, const std::string& name, bool loop, CRef* keepAlive,
              std::function<void()> onEnd);

    void stopAnimation(const std::string& fileName, const std::string& name);
    void stopAllAnimations();
    bool isAnimationPlaying(const std::string& fileName, const std::string& name) const;
    // Seconds into the play, or -1 when it does not play.
    double getAnimationTime(const std::string& fileName, const std::string& name) const;
    size_t getPlayingCount() const;

    // The per-frame step (the scheduler calls it).
    void update(float dt);
    // Tests: forgets every play and every file.
    void reset();

    // Told by widgets that referred to animations.
    void onWidgetCleanup(CWidget* widget);
    void onWidgetDestroyed(CWidget* widget);

    // The key of a file: its name without folders.
    static std::string fileKey(const std::string& fileName);

private:
    struct CFile {
        CWidget* root = nullptr;
        std::vector<CRefHolder<CLayoutAnimation>> animations;
    };
    struct CPlay {
        std::string file;
        std::string name;
        CRefHolder<CLayoutAnimation> animation;
        CWidget* root = nullptr;
        std::vector<CWidget*> targets; // one per track, null when not found or gone
        double elapsed = 0;
        bool loop = false;
        uint64_t startFrame = 0; // the director's frame count when it started
        bool dead = false;
        CRefHolder<CRef> keepAlive;
        std::function<void()> onEnd;
    };
    using CPlayPtr = std::shared_ptr<CPlay>;

    CLayoutAnimationManager() = default;
    void ensureScheduled();
    void apply(const CPlay& play, double seconds) const;
    void finish(const CPlayPtr& play);
    void drop(CPlay& play, std::vector<CRefHolder<CRef>>& released);
    CPlayPtr findPlay(const std::string& key, const std::string& name) const;
    void sweep();

    std::map<std::string, CFile> m_Files;
    std::vector<CPlayPtr> m_Plays;
    bool m_isUpdating = false;
};
