/*
 * Stores keyframes per widget track and turns a time in seconds into property values on a widget.
 * Keys go in through addKey, which keeps each property's list sorted with one key per frame;
 * sample relies on that order when applyTrack has it search the list. No playback state is kept
 * here: the caller passes the time and the track index.
 */
#include "platform/ui/CLayoutAnimation.h"

#include "platform/ui/CWidget.h"

#include <algorithm>
#include <cmath>

void CLayoutAnimationTrack::addKey(CLayoutAnimationProperty property, const CLayoutAnimationKey& key)
{
    std::vector<CLayoutAnimationKey>& list = keys[static_cast<size_t>(property)];
    // Finds the first key not before the new frame: with keys at 0 and 10, frame 10 replaces the
    // second and frame 5 goes between them.
    auto at = std::lower_bound(list.begin(), list.end(), key.frame,
                               [](const CLayoutAnimationKey& k, int frame) { return k.frame < frame; });
    if (at != list.end() && at->frame == key.frame) {
        *at = key;
    } else {
        list.insert(at, key);
    }
}

bool CLayoutAnimationTrack::isEmpty() const
{
    for (const auto& list : keys) {
        if (!list.empty()) {
            return false;
        }
    }
    return true;
}

int CLayoutAnimationTrack::getLastFrame() const
{
    int last = 0;
    for (const auto& list : keys) {
        if (!list.empty()) {
            // The list is sorted, so its last key has its highest frame.
            last = std::max(last, list.back().frame);
        }
    }
    return last;
}

CLayoutAnimation* CLayoutAnimation::create(const std::string& name, float fps, int frameCount)
{
    return vcCreate<CLayoutAnimation>(name, fps, frameCount);
}

bool CLayoutAnimation::init(const std::string& name, float fps, int frameCount)
{
    m_Name = name;
    // m_Fps must stay positive and finite, as getDuration divides by it.
    m_Fps = (fps > 0 && std::isfinite(fps)) ? fps : kDefaultFps;
    m_FrameCount = std::max(0, frameCount);
    return true;
}

int CLayoutAnimation::getFrameCount() const
{
    int count = m_FrameCount;
    // The declared count is only a lower bound: 20 with a last key at 35 gives 35.
    for (const CLayoutAnimationTrack& track : m_Tracks) {
        count = std::max(count, track.getLastFrame());
    }
    return count;
}

double CLayoutAnimation::getDuration() const
{
    return getFrameCount() / static_cast<double>(m_Fps);
}

void CLayoutAnimation::addTrack(const CLayoutAnimationTrack& track)
{
    m_Tracks.push_back(track);
}

namespace {

// The values of a property's keys at a (fractional) frame; false when the
// property has no keys.
bool sample(const std::vector<CLayoutAnimationKey>& keys, double frame, bool stepOnly, float out[3])
{
    if (keys.empty()) {
        return false;
    }
    // Keys are on whole frames; a time a hair off a frame is that frame.
    const double nearest = std::round(frame);
    // Summed frame times can give 9.9999 instead of 10; without the snap a stepped key on frame 10
    // would show one frame late.
    if (std::fabs(frame - nearest) < 1e-3) {
        frame = nearest;
    }
    // The first key strictly after the frame, so a key exactly on the frame becomes `before`.
    auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                                 [](double f, const CLayoutAnimationKey& k) { return f < k.frame; });
    if (next == keys.begin()) {
        std::copy(std::begin(next->values), std::end(next->values), out);
        return true;
    }
    const CLayoutAnimationKey& before = *(next - 1);
    if (next == keys.end() || stepOnly || !before.tween || next->frame == before.frame) {
        std::copy(std::begin(before.values), std::end(before.values), out);
        return true;
    }
    // Keys at 10 and 20 with values 0 and 100, sampled at frame 15: t is 0.5 and the result 50.
    const double t = (frame - before.frame) / static_cast<double>(next->frame - before.frame);
    for (int i = 0; i < 3; ++i) {
        out[i] = static_cast<float>(before.values[i] + (next->values[i] - before.values[i]) * t);
    }
    return true;
}

uint8_t toByte(float value)
{
    // Written as a negation so that NaN gives 0 as well.
    if (!(value > 0)) {
        return 0;
    }
    if (value >= 255) {
        return 255;
    }
    return static_cast<uint8_t>(std::lround(value));
}

} // namespace

void CLayoutAnimation::applyTrack(size_t index, CWidget* widget, double seconds) const
{
    if (!widget || index >= m_Tracks.size()) {
        return;
    }
    const CLayoutAnimationTrack& track = m_Tracks[index];
    // Negative times count as 0; 1.5 seconds at 30 fps is frame 45.
    const double frame = std::max(0.0, seconds) * m_Fps;
    float v[3];
    auto keysOf = [&track](CLayoutAnimationProperty p) -> const std::vector<CLayoutAnimationKey>& {
        return track.keys[static_cast<size_t>(p)];
    };
    // A property without keys keeps the value the widget already has.
    if (sample(keysOf(CLayoutAnimationProperty::POSITION), frame, false, v)) {
        widget->setPosition(CPoint(v[0], v[1]));
    }
    if (sample(keysOf(CLayoutAnimationProperty::SCALE), frame, false, v)) {
        widget->setScaleX(v[0]);
        widget->setScaleY(v[1]);
    }
    if (sample(keysOf(CLayoutAnimationProperty::ROTATION), frame, false, v)) {
        widget->setRotation(v[0]);
    }
    if (sample(keysOf(CLayoutAnimationProperty::OPACITY), frame, false, v)) {
        widget->setOpacity(toByte(v[0]));
    }
    // Step only: a blend of 0 and 1 is non-zero and would count as visible.
    if (sample(keysOf(CLayoutAnimationProperty::VISIBLE), frame, true, v)) {
        widget->setVisible(v[0] != 0);
    }
    if (sample(keysOf(CLayoutAnimationProperty::COLOR), frame, false, v)) {
        widget->setColor(CColor3B(toByte(v[0]), toByte(v[1]), toByte(v[2])));
    }
}
