// Animation: named clips of keyframed position, scale and alpha, played on
// the object that owns the component.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace velmor {

enum class AnimProperty { Position, Scale, Rotation, Alpha };

struct Keyframe {
    float time = 0;
    Vec3 value{};  // Alpha uses x
};

struct AnimTrack {
    AnimProperty property = AnimProperty::Scale;
    std::vector<Keyframe> keys;  // sorted by time
};

struct AnimationClip {
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<AnimTrack> tracks;
    // Message sent to the object's behaviours when a non-looping clip ends.
    std::string endMessage;
};

class Animation : public Component {
public:
    std::vector<AnimationClip> clips;
    float speed = 1;
    // The clip played when the component first runs, if any.
    std::string autoPlay;

    bool play(std::string_view name);
    bool hasClip(std::string_view name) const;
    bool isPlaying() const { return !playing_.empty(); }
    bool isPlaying(std::string_view name) const { return playing_ == name; }
    void stop() { playing_.clear(); }
    const std::string& current() const { return playing_; }
    float time() const { return time_; }

    // Advances and applies the playing clip; returns the end message to send, if any.
    std::string advance(float dt);

protected:
    void attached() override;
    void detached() override;

private:
    const AnimationClip* find(std::string_view name) const;
    void apply(const AnimationClip& clip, float t);

    std::string playing_;
    float time_ = 0;
    bool autoStarted_ = false;
};

Vec3 sampleTrack(const AnimTrack& track, float t);

}  // namespace velmor
