#pragma once

#include "platform/base/CRef.h"

#include <cstddef>
#include <string>
#include <vector>

class CWidget;

// The widget properties a layout animation writes.
enum class CLayoutAnimationProperty { POSITION, SCALE, ROTATION, OPACITY, VISIBLE, COLOR };
constexpr size_t kLayoutAnimationPropertyCount = 6;

// One keyframe of one property: up to three values (position x, y; scale
// x, y; rotation; opacity; visible 0 or 1; colour r, g, b).
struct CLayoutAnimationKey {
    int frame = 0;
    float values[3] = {0, 0, 0};
    // Interpolated towards the next key of the property; otherwise held.
    bool tween = true;
};

// The keyframes of one widget, found by name in the tree the animation plays
// on; each property's keys are kept sorted by frame.
struct CLayoutAnimationTrack {
    std::string widgetName;
    std::vector<CLayoutAnimationKey> keys[kLayoutAnimationPropertyCount];

    // A key on a frame that already has one for the property replaces it.
    void addKey(CLayoutAnimationProperty property, const CLayoutAnimationKey& key);
    bool isEmpty() const;
    int getLastFrame() const;
};

// A named animation of a layout file: keyframes at frame indices, `fps`
// frames per second. Keyframe f is reached at f / fps seconds; the animation
// lasts frameCount / fps seconds, frameCount being at least the last
// keyframe's index. Between two keys of a property the value is linear in
// time (visibility is a step: the earlier key holds until the next); before
// a property's first key its first value holds, after its last key its last
// value. Opacity and colour are rounded to whole steps.
class CLayoutAnimation : public CRef {
public:
    static constexpr float kDefaultFps = 30;

    static CLayoutAnimation* create(const std::string& name, float fps, int frameCount);
    bool init(const std::string& name, float fps, int frameCount);

    const std::string& getName() const { return m_Name; }
    float getFps() const { return m_Fps; }
    int getFrameCount() const;
    double getDuration() const;

    void addTrack(const CLayoutAnimationTrack& track);
    const std::vector<CLayoutAnimationTrack>& getTracks() const { return m_Tracks; }

    // Writes the pose at `seconds` of track `index` onto the widget.
    void applyTrack(size_t index, CWidget* widget, double seconds) const;

private:
    std::string m_Name;
    float m_Fps = kDefaultFps;
    int m_FrameCount = 0;
    std::vector<CLayoutAnimationTrack> m_Tracks;
};
