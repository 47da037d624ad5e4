#pragma once
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIDrawList.h"

#include <cstdint>
#include <vector>

class Texture2D;

// Triangles of one graphic, in its local space (the pivot is the origin), in reference units.
struct UIMesh
{
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;

    void Clear()
    {
        vertices.clear();
        indices.clear();
    }
    uint32_t AddVertex(Vector2 _Position, Vector2 _Uv, Color _Color)
    {
        vertices.push_back({_Position, _Uv, _Color});
        return static_cast<uint32_t>(vertices.size() - 1);
    }
    void AddTriangle(uint32_t _A, uint32_t _B, uint32_t _C)
    {
        indices.push_back(_A);
        indices.push_back(_B);
        indices.push_back(_C);
    }
    void AddQuad(Vector2 _Min, Vector2 _Max, Vector2 _UvMin, Vector2 _UvMax, Color _Color)
    {
        const uint32_t a = AddVertex(_Min, _UvMin, _Color);
        const uint32_t b = AddVertex({_Min.x, _Max.y}, {_UvMin.x, _UvMax.y}, _Color);
        const uint32_t c = AddVertex(_Max, _UvMax, _Color);
        const uint32_t d = AddVertex({_Max.x, _Min.y}, {_UvMax.x, _UvMin.y}, _Color);
        AddTriangle(a, b, c);
        AddTriangle(c, d, a);
    }
};

// Something a canvas draws: a coloured mesh over its rectangle, and optionally a raycast target
// that the event system can hit.
class Graphic : public UIBehaviour
{
public:
    explicit Graphic(uint32_t _Roles = 0) : UIBehaviour(UIRole_Graphic | _Roles) {}

    Color color() const { return m_Color; }
    void SetColor(Color _Color) { m_Color = _Color; }
    bool raycastTarget() const { return m_RaycastTarget; }
    void SetRaycastTarget(bool _On);
    // Set by the Selectable that drives this graphic (press and disabled tints); multiplies every vertex.
    Color tint() const { return m_Tint; }
    void SetTint(Color _Tint) { m_Tint = _Tint; }

    // Null draws plain colour.
    virtual const Texture2D* mainTexture() const { return nullptr; }
    // Brings caches up to date before drawing; _PixelsPerUnit is the canvas scale.
    virtual void Prepare(float /*_PixelsPerUnit*/) {}
    // Appends the graphic's triangles with their own colours (group alpha and tint come later).
    virtual void PopulateMesh(UIMesh& _Mesh) const = 0;
    // True when the screen point lies on the graphic: its rectangle unless a graphic knows better.
    virtual bool Raycast(Vector2 _ScreenPoint) const;

protected:
    bool ShapesHits() const override { return m_RaycastTarget; }

private:
    Color m_Color = Color::white();
    Color m_Tint = Color::white();
    bool m_RaycastTarget = true;
};
