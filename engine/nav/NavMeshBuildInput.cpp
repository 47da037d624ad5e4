/*
 * Gathers level geometry into two flat arrays, three floats per vertex and three indices per
 * triangle. Triangle soups and boxes append to the same arrays, and each call offsets its indices
 * by the vertices already stored, so calls can be mixed in any order. Bad input is logged and left
 * out while the rest of the call goes on.
 */
#include "engine/nav/NavMeshBuildInput.h"

#include "engine/core/Log.h"

#include <cmath>
#include <sstream>
#include <string>

namespace
{
bool IsFinite(Vector3 _V) { return std::isfinite(_V.x) && std::isfinite(_V.y) && std::isfinite(_V.z); }

std::string ToString(Vector3 _V)
{
    std::ostringstream out;
    out << _V;
    return out.str();
}

void AddSoup(std::span<const Vector3> _Vertices, std::span<const int> _Indices, const Matrix4x4* _LocalToWorld,
             std::vector<float>& _OutVertices, std::vector<int>& _OutIndices)
{
    if (_Indices.size() % 3 != 0)
        Log::Error("Navigation input: " + std::to_string(_Indices.size()) +
                   " triangle indices is not a multiple of 3; the last " + std::to_string(_Indices.size() % 3) +
                   " are ignored");

    // Taken before anything is appended: with 8 vertices already stored, local index 2 becomes 10.
    const int base = static_cast<int>(_OutVertices.size() / 3);
    const int count = static_cast<int>(_Vertices.size());
    std::vector<bool> finite(_Vertices.size());
    for (size_t i = 0; i < _Vertices.size(); ++i)
    {
        const Vector3 v = _LocalToWorld ? _LocalToWorld->MultiplyPoint3x4(_Vertices[i]) : _Vertices[i];
        finite[i] = IsFinite(v);
        if (!finite[i])
            Log::Error("Navigation input: vertex " + std::to_string(i) + " is not finite " + ToString(v) +
                       "; its triangles are skipped");
        // A non-finite vertex still takes its place as zeros. Dropping it would shift every later
        // vertex and break the base + index mapping.
        _OutVertices.push_back(finite[i] ? v.x : 0.0f);
        _OutVertices.push_back(finite[i] ? v.y : 0.0f);
        _OutVertices.push_back(finite[i] ? v.z : 0.0f);
    }

    // Stops before an incomplete triple: 7 indices give triangles at 0 and 3, and index 6 is left
    // out.
    for (size_t t = 0; t + 2 < _Indices.size(); t += 3)
    {
        bool valid = true;
        // No early exit, so each out-of-range corner gets its own log line. Non-finite corners
        // were already logged in the vertex loop.
        for (size_t k = t; k < t + 3; ++k)
        {
            const int index = _Indices[k];
            if (index < 0 || index >= count)
            {
                Log::Error("Navigation input: triangle index " + std::to_string(k) + " is " + std::to_string(index) +
                           ", outside the " + std::to_string(count) + " vertices; the triangle is skipped");
                valid = false;
            }
            else if (!finite[static_cast<size_t>(index)])
            {
                valid = false;
            }
        }
        if (!valid)
            continue;
        for (size_t k = t; k < t + 3; ++k)
            _OutIndices.push_back(base + _Indices[k]);
    }
}
} // namespace

void NavMeshBuildInput::AddTriangles(std::span<const Vector3> _Vertices, std::span<const int> _Indices)
{
    AddSoup(_Vertices, _Indices, nullptr, m_Vertices, m_Indices);
}

void NavMeshBuildInput::AddTriangles(std::span<const Vector3> _Vertices, std::span<const int> _Indices,
                                     const Matrix4x4& _LocalToWorld)
{
    AddSoup(_Vertices, _Indices, &_LocalToWorld, m_Vertices, m_Indices);
}

void NavMeshBuildInput::AddBox(Vector3 _Center, Vector3 _Size, const Quaternion& _Rotation)
{
    // A height of zero passes and gives a flat slab, but width and depth must be positive for the
    // top face to have area.
    if (!IsFinite(_Center) || !IsFinite(_Size) || _Size.x <= 0.0f || _Size.y < 0.0f || _Size.z <= 0.0f)
    {
        Log::Error("Navigation input: box at " + ToString(_Center) + " has an invalid size " + ToString(_Size) +
                   "; it is skipped");
        return;
    }
    const Vector3 half = _Size * 0.5f;
    // Normalized so that the quaternion only turns the corners and does not scale them.
    const Quaternion rotation = _Rotation.normalized();
    // Corner i: bit 0 picks +x, bit 1 +y, bit 2 +z.
    const int base = vertexCount();
    for (int i = 0; i < 8; ++i)
    {
        // For example, i = 6 has bits 1 and 2 set and gives (-x, +y, +z).
        const Vector3 local{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z};
        AppendVertex(_Center + rotation * local);
    }
    // Each face clockwise seen from outside, so the top one reads as walkable floor.
    static constexpr int c_Faces[6][4] = {
        {2, 6, 7, 3}, // top
        {0, 1, 5, 4}, // bottom
        {0, 2, 3, 1}, // -z
        {4, 5, 7, 6}, // +z
        {0, 4, 6, 2}, // -x
        {1, 3, 7, 5}, // +x
    };
    for (const auto& face : c_Faces)
    {
        // Splits the quad along its first and third corners, keeping the winding: the top face
        // becomes 2, 6, 7 and 2, 7, 3.
        const int tris[6] = {face[0], face[1], face[2], face[0], face[2], face[3]};
        for (int index : tris)
            m_Indices.push_back(base + index);
    }
}

// Drops the geometry only; the settings stay as they were.
void NavMeshBuildInput::Clear()
{
    m_Vertices.clear();
    m_Indices.clear();
}

int NavMeshBuildInput::AppendVertex(Vector3 _V)
{
    m_Vertices.push_back(_V.x);
    m_Vertices.push_back(_V.y);
    m_Vertices.push_back(_V.z);
    return vertexCount() - 1;
}
