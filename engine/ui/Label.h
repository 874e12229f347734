#pragma once
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine {

// Rewrites a label's geometry before it is drawn. The label hands every MeshEffect on its node
// (in component order, enabled or not: the effect decides) its vertices each time it rebuilds:
// six per visible character (top-left, top-right, bottom-right, bottom-right, bottom-left,
// top-left), positions relative to the label rect's top-left in unscaled pixels.
// The label rebuilds when its text, style, size or the effects' enabled state change; call
// SetVerticesDirty after changing an effect's own settings.
class MeshEffect : public Component {
public:
    virtual void ModifyMesh(std::vector<Vertex>& vertices) = 0;
    void SetVerticesDirty();
};

// Text in the node's rect. Prefab properties: text, fontSize (canvas units), color, bold,
// alignment ("UpperLeft" ... "MiddleCenter" ... "LowerRight"), wrap (default true),
// lineSpacing, bestFit + minSize (shrinks the font until the text fits), rich (markup
// <color=#rrggbb>, <b>, <size=n>), raycastTarget (default false for labels).
class Label : public Graphic {
    ENGINE_COMPONENT(Label)
public:
    Label() { raycastTarget = false; }

    std::string text;
    int fontSize = 32;
    bool bold = false;
    TextAlign align = TextAlign::Left;
    TextVAlign valign = TextVAlign::Top;
    bool wrap = true;
    float lineSpacing = 1.0f;
    bool bestFit = false;
    int minSize = 10;
    bool rich = false;

    // Forces a rebuild at the next draw.
    void SetVerticesDirty() { _dirty = true; }
    // The geometry of the last build (after the mesh effects), label-local.
    const std::vector<Vertex>& meshVertices() const { return _vertices; }
    // The laid-out text size of the last build, in screen pixels.
    Vec2 textSize() const { return _textSize; }
    // Lays the text out now for a frame (what drawing does when something changed).
    void Rebuild(Renderer& r, const UiFrame& f);
    // Screen point of the top of a caret before byte `offset` of the text (one line), and the
    // caret height.
    Vec2 CaretPoint(Renderer& r, const UiFrame& f, size_t offset, float& height);

    void DrawUi(Renderer& r, const UiFrame& f) override;
    void Deserialize(PropReader& p) override;

private:
    struct Key {
        std::string text;
        TextStyle style;
        float boxW = 0, boxH = 0;
        std::vector<std::pair<const MeshEffect*, bool>> effects;
        const Renderer* renderer = nullptr;
        bool operator==(const Key& o) const;
    };
    Key MakeKey(Renderer& r, const UiFrame& f) const;
    TextStyle BaseStyle(const UiFrame& f) const;

    Key _key;
    bool _dirty = true;
    std::vector<Vertex> _vertices;
    std::vector<std::pair<const Texture*, size_t>> _runs;  // texture, vertex count
    Vec2 _textSize;
    std::vector<Vertex> _scratch;
};

// A label with markup on.
class RichLabel : public Label {
    ENGINE_COMPONENT(RichLabel)
public:
    RichLabel() { rich = true; }
};

}  // namespace engine
