#pragma once
// UI rectangle of a node under a canvas. The node's local position is the truth; the anchored
// position is derived from it and the parent's rectangle, so moving a UI node in world space and
// setting its anchored position stay consistent.
#include "platform/core/component.h"
#include "platform/core/math_types.h"

namespace engine {

struct RectTransform : ComponentOf<RectTransform> {
    static constexpr const char* kTypeName = "RectTransform";
    // A copied UI node keeps the original's anchored position (why: Engine::cloneTree).
    void placeAsCopyOf(const Component& original) override {
        setAnchoredPosition(static_cast<const RectTransform&>(original).anchoredPosition());
    }

    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    // The rectangle in the node's own space (the pivot at the origin).
    Rect rect() const;
    glm::vec2 size() const { return rect().size(); }
    // The parent's rect in the parent's space; an empty rect at the origin without a UI parent.
    Rect parentRect() const;

    glm::vec2 anchoredPosition() const;
    void setAnchoredPosition(glm::vec2 p);
    void setSize(glm::vec2 s); // changes sizeDelta so that rect() has this size
    void setWidth(float w) { setSize({w, size().y}); }
    void setHeight(float h) { setSize({size().x, h}); }

    // World positions of the corners: bottom-left, top-left, top-right, bottom-right.
    void worldCorners(glm::vec3 out[4]) const;

    // Pure helpers: the rect of a child in its parent's space, and its size.
    static glm::vec2 sizeIn(const Rect& parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                            glm::vec2 sizeDelta);
    static glm::vec2 anchorReference(const Rect& parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                                     glm::vec2 pivot);
    static Rect rectInParent(const Rect& parent, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                             glm::vec2 sizeDelta, glm::vec2 anchoredPosition);
};

} // namespace engine
