/*
 * Plays keyframed clips on the owning object. Starting a clip shows its first pose at once; each
 * advance then moves the time, samples every track and writes the values into the object. The
 * running clip is remembered by name and looked up again on each step, and an empty name means
 * nothing plays.
 */
#include "platform/animation.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/sprite_renderer.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace velmor {

void Animation::attached() { engine().animations().add(this); }
void Animation::detached() { engine().animations().remove(this); }

const AnimationClip* Animation::find(std::string_view name) const {
    for (auto& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

bool Animation::hasClip(std::string_view name) const { return find(name) != nullptr; }

bool Animation::play(std::string_view name) {
    const AnimationClip* clip = find(name);
    if (!clip) return false;
    playing_ = clip->name;
    time_ = 0;
    apply(*clip, 0);
    return true;
}

Vec3 sampleTrack(const AnimTrack& track, float t) {
    const auto& k = track.keys;
    if (k.empty()) return {};
    if (t <= k.front().time) return k.front().value;
    if (t >= k.back().time) return k.back().value;
    // The returns above leave t strictly between the first and last key, so both neighbours exist.
    // With keys at 0 and 2, t = 0.5 gives a quarter of the way.
    auto it = std::upper_bound(k.begin(), k.end(), t, [](float v, const Keyframe& f) { return v < f.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    float span = b.time - a.time;
    return lerp(a.value, b.value, span > 0 ? (t - a.time) / span : 1.0f);
}

void Animation::apply(const AnimationClip& clip, float t) {
    GameObject o = object();
    for (const AnimTrack& track : clip.tracks) {
        Vec3 v = sampleTrack(track, t);
        switch (track.property) {
            case AnimProperty::Position: o.setLocalPosition(v); break;
            case AnimProperty::Scale: o.setLocalScale(v); break;
            case AnimProperty::Rotation: o.setLocalEulerAngles(v); break;
            case AnimProperty::Alpha:
                if (auto* s = o.get<SpriteRenderer>()) s->color.a = v.x;
                if (auto* tm = o.get<TextMesh>()) tm->color.a = v.x;
                if (auto* img = o.get<UiImage>()) img->color.a = v.x;
                if (auto* txt = o.get<UiText>()) txt->color.a = v.x;
                break;
        }
    }
}

std::string Animation::advance(float dt) {
    // The automatic clip waits for the first advance, and a clip already started by then takes
    // precedence.
    if (!autoStarted_) {
        autoStarted_ = true;
        if (!autoPlay.empty() && playing_.empty()) play(autoPlay);
    }
    if (playing_.empty() || !enabled()) return {};
    const AnimationClip* clip = find(playing_);
    if (!clip) {
        playing_.clear();
        return {};
    }
    time_ += dt * speed;
    if (time_ >= clip->length) {
        // Looping keeps the overshoot: length 1 and time 1.2 go on at 0.2. A zero length would
        // never leave the subtraction, so such a clip ends instead.
        if (clip->loop && clip->length > 0) {
            while (time_ >= clip->length) time_ -= clip->length;
        } else {
            // A long frame may jump past the end, so the final pose is set exactly.
            apply(*clip, clip->length);
            playing_.clear();
            return clip->endMessage;
        }
    }
    apply(*clip, time_);
    return {};
}

}  // namespace velmor
