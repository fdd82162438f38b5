// Small builders for the screen-space UI of the consent panel and the test
// ads (reference pixels of the 600 x 1024 screen, relative to the parent).
#pragma once

#include <string>

#include "platform/engine.h"
#include "platform/modal.h"
#include "platform/ui.h"

namespace velmor::ui {

inline GameObject box(Engine& engine, std::string name, GameObject parent, Rect rect, Color color,
                      float cornerRadius = 0) {
    GameObject o = engine.create(std::move(name), parent);
    o.add<UiRect>(rect);
    auto& image = o.add<UiImage>();
    image.color = color;
    image.cornerRadius = cornerRadius;
    return o;
}

inline GameObject label(Engine& engine, std::string name, GameObject parent, Rect rect, std::string text,
                        float fontSize, Color color = Color::white(), TextAlign align = TextAlign::Center,
                        bool bold = true) {
    GameObject o = engine.create(std::move(name), parent);
    o.add<UiRect>(rect);
    auto& t = o.add<UiText>();
    t.text = std::move(text);
    t.fontSize = fontSize;
    t.color = color;
    t.alignment = align;
    t.bold = bold;
    return o;
}

// A button with a caption; a press invokes `operation` on `target`.
inline GameObject button(Engine& engine, std::string name, GameObject parent, Rect rect, std::string caption,
                         Color color, GameObject target, std::string operation, float fontSize = 28,
                         Color captionColor = Color::white()) {
    GameObject o = box(engine, std::move(name), parent, rect, color, 14);
    auto& b = o.add<UiButton>();
    b.target = target;
    b.operation = std::move(operation);
    auto& t = o.add<UiText>();
    t.text = std::move(caption);
    t.fontSize = fontSize;
    t.color = captionColor;
    return o;
}

// A full-screen layer that takes every press aimed at the UI under it.
inline GameObject blocker(Engine& engine, std::string name, GameObject parent, Color color) {
    GameObject o = box(engine, std::move(name), parent, {0, 0, kReferenceWidth, kReferenceHeight}, color);
    o.add<UiButton>();  // no operation: the press simply ends here
    o.add<ModalOverlay>();
    return o;
}

}  // namespace velmor::ui
