#pragma once
#include "engine/core/Component.h"
#include "engine/core/Vector.h"
#include "engine/render/Mesh.h"

#include <string>
#include <vector>

class MeshFilter;

// Rebuilds, every frame, a bevelled regular-polygon plate from its values and hands it to the mesh
// filter: a flat top, a bevel that drops by half the border height to the outer rim, the outer wall,
// an underside ring that rises back inwards, and a flat bottom. Side 0 points along +z, the sides
// following clockwise seen from above. Values that cannot make a plate are logged once and leave the
// filter's mesh as it was.
class GenerateShape : public Behaviour
{
public:
    // Editor values.
    Ref<MeshFilter> m_Mf;
    int m_SideCount = 6;
    float m_Radius = 1.0f;       // to the outer rim
    float m_BorderWidth = 0.1f;  // from the inner edge of the top to the outer rim
    float m_BorderHeight = 0.1f; // the bevel drops by half of it; the underside rises by the other half
    float m_Thickness = 0.2f;    // height of the outer wall

    // Beyond this a side count is a typo, not a plate.
    static constexpr int c_MaxSideCount = 10000;

protected:
    void Update() override;

private:
    // Two triangles of the quad between a side's vertices _Offset, _Offset + 1 and the next side's
    // same two (side 0's when _End).
    static void AddFaceTris(std::vector<int>& _Tris, int _VertexIndex, int _SidePointCount, int _Offset, bool _End);
    // Empty when the values make a plate, else what is wrong.
    std::string Fault() const;
    void Build();

    // One mesh rebuilt in place: once it has its full size a frame allocates nothing.
    MeshPtr m_Mesh;
    std::vector<Vector3> m_Vertices;
    std::vector<Vector2> m_Uv;
    std::vector<int> m_Triangles;
    std::string m_ReportedFault;
};
