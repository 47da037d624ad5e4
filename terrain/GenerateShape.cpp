/*
 * Rebuilds a regular polygon slab with a sloping border on every frame in which its settings are
 * valid, so a changed setting shows at once. Fault guards Build, which counts on the ranges it
 * checks. Vertices run in a fixed order that the triangle code relies on: top centre, four per
 * side from inner top round to inner bottom, then bottom centre.
 */
#include "terrain/GenerateShape.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/render/Renderer.h"

#include <cmath>
#include <sstream>

namespace
{
std::string Number(float _V)
{
    std::ostringstream text;
    text << _V;
    return text.str();
}
} // namespace

// Joins points _Offset and _Offset + 1 of one side to the same points of the next with two
// triangles. With four points a side, side 0 at offset 0 gives (1, 2, 5) and (5, 2, 6). For the
// last side _End wraps to the first, whose points start at vertex 1: with six sides, (21, 22, 1)
// and (1, 22, 2).
void GenerateShape::AddFaceTris(std::vector<int>& _Tris, int _VertexIndex, int _SidePointCount, int _Offset,
                                bool _End)
{
    const int a = _VertexIndex + _Offset;
    const int b = _End ? _Offset + 1 : a + _SidePointCount;
    const int c = _End ? _Offset + 2 : a + _SidePointCount + 1;
    _Tris.insert(_Tris.end(), {a, a + 1, b, b, a + 1, c});
}

// Returns the first broken rule, or an empty text when Build may run. The finite checks also turn
// away NaN and infinity.
std::string GenerateShape::Fault() const
{
    if (!m_Mf)
        return "m_Mf is empty";
    if (m_SideCount < 3 || m_SideCount > c_MaxSideCount)
        return "m_SideCount must be from 3 to " + std::to_string(c_MaxSideCount) + ", got " +
               std::to_string(m_SideCount);
    if (!(std::isfinite(m_Radius) && m_Radius > 0.0f))
        return "m_Radius must be above 0, got " + Number(m_Radius);
    if (!(std::isfinite(m_BorderWidth) && m_BorderWidth >= 0.0f && m_BorderWidth < m_Radius))
        return "m_BorderWidth must be from 0 to below m_Radius (" + Number(m_Radius) + "), got " +
               Number(m_BorderWidth);
    if (!(std::isfinite(m_BorderHeight) && m_BorderHeight >= 0.0f))
        return "m_BorderHeight must be 0 or more, got " + Number(m_BorderHeight);
    if (!(std::isfinite(m_Thickness) && m_Thickness > 0.0f))
        return "m_Thickness must be above 0, got " + Number(m_Thickness);
    return {};
}

void GenerateShape::Update()
{
    const std::string fault = Fault();
    if (!fault.empty())
    {
        // Once per fault, not once a frame.
        if (fault != m_ReportedFault)
            Log::Error("GenerateShape '" + gameObject().name() + "': " + fault + "; the mesh is left as it was");
        m_ReportedFault = fault;
        return;
    }
    // Forgotten once the settings are valid, so the same fault is reported again if it comes back.
    m_ReportedFault.clear();
    Build();
    m_Mf->SetSharedMesh(m_Mesh);
}

void GenerateShape::Build()
{
    const int sides = m_SideCount;
    const float bottom = -(m_BorderHeight + m_Thickness);
    m_Vertices.clear();
    m_Triangles.clear();
    m_Vertices.push_back(Vector3::zero());
    for (int i = 0; i < sides; ++i)
    {
        const float theta = static_cast<float>(i) * 360.0f / static_cast<float>(sides) * Mathf::Deg2Rad;
        // The first side lies on +z and the others follow towards +x; of six, the second is at
        // about (0.87, 0, 0.5).
        const Vector3 d{std::sin(theta), 0.0f, std::cos(theta)};
        const Vector3 innerTop = d * (m_Radius - m_BorderWidth);
        const Vector3 outerTop = d * m_Radius + Vector3{0.0f, -m_BorderHeight / 2.0f, 0.0f};
        m_Vertices.push_back(innerTop);
        m_Vertices.push_back(outerTop);
        m_Vertices.push_back(outerTop + Vector3{0.0f, -m_Thickness, 0.0f});
        m_Vertices.push_back(innerTop + Vector3{0.0f, bottom, 0.0f});
    }
    const int bottomCentre = 4 * sides + 1;
    m_Vertices.push_back({0.0f, bottom, 0.0f});

    for (int i = 0; i < sides; ++i)
    {
        const bool last = i == sides - 1;
        const int first = 4 * i + 1;
        const int next = last ? 1 : first + 4;
        m_Triangles.insert(m_Triangles.end(), {0, first, next});
        for (int offset = 0; offset < 3; ++offset)
            AddFaceTris(m_Triangles, first, 4, offset, last);
        // Wound the opposite way to the top fan, so that the underside faces down.
        m_Triangles.insert(m_Triangles.end(), {first + 3, bottomCentre, next + 3});
    }

    m_Uv.clear();
    // The texture is laid on from above, so outer points one above the other share a coordinate.
    for (const Vector3& v : m_Vertices)
        m_Uv.push_back({v.x, v.z});

    if (!m_Mesh)
    {
        m_Mesh = Mesh::Create(gameObject().name());
        m_Mesh->MarkDynamic();
    }
    // The old triangles may point past the new vertices: clear them before the vertices shrink.
    m_Mesh->Clear();
    m_Mesh->SetVertices(m_Vertices);
    m_Mesh->SetUVs(m_Uv);
    m_Mesh->SetTriangles(m_Triangles);
    m_Mesh->RecalculateNormals();
}
