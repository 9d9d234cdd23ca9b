#pragma once
// Interactive UI: buttons, input fields, scroll views. The engine's pointer dispatch clicks buttons;
// the scroll view's normalised positions move its content.
#include "platform/core/component.h"
#include "platform/core/math_types.h"
#include "platform/core/method_arg.h"
#include "platform/core/scene_node.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

struct Button : ComponentOf<Button> {
    static constexpr const char* kTypeName = "Button";
    void remapNodes(const NodeRemap& remap) override;

    bool interactable = true;
    bool enabled = true;
    bool pressed = false; // held down by the pointer (drawn darker), kept by the UI dispatch
    // Calls bound by scene files, run in order on a click.
    std::vector<MethodCall> onClick;
    // Listeners added by code (run after the bound calls).
    std::vector<std::function<void()>> listeners;

    void addListener(std::function<void()> f) { listeners.push_back(std::move(f)); }
    void removeAllListeners() { listeners.clear(); }
    // Runs every bound call and listener; a failing call is logged and the others still run.
    void click();
};

struct InputField : ComponentOf<InputField> {
    static constexpr const char* kTypeName = "InputField";
    void remapNodes(const NodeRemap& remap) override;

    std::string text;
    int characterLimit = 0; // 0 = no limit; counted in characters (code points)
    bool interactable = true;
    Node textComponent; // the child whose Text shows the value
    Node placeholder;
    bool enabled = true;
    bool focused = false; // takes typed text (set by a click on the field)
    std::vector<MethodCall> onEndEdit;
    std::vector<std::function<void(const std::string&)>> endEditListeners;

    // Sets the text (cut to the limit) and mirrors it into the text child.
    void setText(std::string value);
};

struct ScrollRect : ComponentOf<ScrollRect> {
    static constexpr const char* kTypeName = "ScrollRect";
    void remapNodes(const NodeRemap& remap) override;

    Node content;
    Node viewport; // the scroll view's own node when null
    bool horizontal = true;
    bool vertical = true;
    bool enabled = true;

    // 0 = left / bottom, 1 = right / top; meaningful when the content is larger than the viewport.
    float horizontalNormalizedPosition() const;
    void setHorizontalNormalizedPosition(float v);
    float verticalNormalizedPosition() const;
    void setVerticalNormalizedPosition(float v);
    glm::vec2 normalizedPosition() const {
        return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
    }

    // Rects of the viewport and the content in the viewport's space.
    Rect viewportRect() const;
    Rect contentRect() const;
    // The node whose rectangle shows the content: the viewport, or the scroll view itself.
    SceneNode& viewportNode() const;
};

// The viewports met on a walk down a UI tree, which clip everything below them (drawing and
// pointer hits alike). A scroll view names its viewport, itself or a node under it, so a walk
// that visits each node before its children learns of a viewport before it reaches it.
class ViewportMarks {
public:
    void visit(const SceneNode& node);
    bool clips(const SceneNode& node) const;

private:
    std::vector<const SceneNode*> viewports_;
};

class ComponentTypes;
// The UI's types for scene files: RectTransform, Canvas, Image, RawImage, Text, InputField, Button,
// ScrollRect.
void registerUiComponents(ComponentTypes& types);

} // namespace engine
