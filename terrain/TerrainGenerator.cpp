/*
 * Builds terrain meshes in two stages. BuildGrid checks the size and spacing and lays out flat
 * vertices, texture coordinates and triangles; the Generate overloads return that grid as it is or
 * rewrite the y of its vertices and refresh what depends on them. Refused input is logged and
 * yields a mesh without vertices, not a null pointer, so the overloads must cope with an empty
 * grid. The triangle indices and the height map's corner lookup both rely on the order in which
 * BuildGrid pushes its vertices.
 */
#include "terrain/TerrainGenerator.h"

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"

#include <stb_perlin.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// A grid beyond this is a typo in the size or the spacing, not a terrain.
constexpr double c_MaxVertices = 4.0e6;

// Clamp or repeat by the texture's wrap mode, as texture reads outside the image do.
int WrapPixel(int _Index, int _Count, TextureWrapMode _Mode)
{
    // In C++ the remainder keeps the sign of the dividend, so the count is added before a second
    // remainder. Index -1 of 4 gives -1, then 3; index 4 gives 0.
    if (_Mode == TextureWrapMode::Repeat)
        return ((_Index % _Count) + _Count) % _Count;
    // Modes other than Repeat clamp: with 4 pixels, -1 becomes 0 and 4 becomes 3.
    return _Index < 0 ? 0 : (_Index >= _Count ? _Count - 1 : _Index);
}

// The weights add up to 1, so white gives 1 and black 0. Alpha plays no part.
float Grayscale(const Color& _C) { return 0.299f * _C.r + 0.587f * _C.g + 0.114f * _C.b; }
} // namespace

MeshPtr TerrainGenerator::BuildGrid(Vector2 _Size, float _VertexDistance)
{
    MeshPtr mesh = Mesh::Create("Terrain");
    const auto number = [](float _V) {
        std::ostringstream text;
        text << _V;
        return text.str();
    };
    // The finite test is needed beside the sign test: an infinite spacing is above 0 too, but
    // would give no cells.
    if (!(std::isfinite(_VertexDistance) && _VertexDistance > 0.0f))
    {
        Log::Error("TerrainGenerator: _VertexDistance must be above 0, got " + number(_VertexDistance) +
                   "; the terrain is empty");
        return mesh;
    }
    if (!(std::isfinite(_Size.x) && std::isfinite(_Size.y) && _Size.x > 0.0f && _Size.y > 0.0f))
    {
        Log::Error("TerrainGenerator: _Size must be above 0 on both axes, got (" + number(_Size.x) + ", " +
                   number(_Size.y) + "); the terrain is empty");
        return mesh;
    }
    // Size 10 at spacing 3 gives 4 cells and so 5 vertices, from x = -5 to 7. The counts stay in
    // double until the limit below has passed, as a huge ratio would not fit an int.
    const double cellsX = std::ceil(_Size.x / _VertexDistance);
    const double cellsZ = std::ceil(_Size.y / _VertexDistance);
    // An axis has one vertex more than it has cells. 1999 by 1999 cells make exactly 4 million
    // vertices and still pass. The limit also keeps the int products in the two reserve calls from
    // overflowing.
    if ((cellsX + 1.0) * (cellsZ + 1.0) > c_MaxVertices)
    {
        Log::Error("TerrainGenerator: _Size (" + number(_Size.x) + ", " + number(_Size.y) + ") at _VertexDistance " +
                   number(_VertexDistance) + " makes more than 4 million vertices; the terrain is empty");
        return mesh;
    }
    const int nx = static_cast<int>(cellsX);
    const int nz = static_cast<int>(cellsZ);
    const float x0 = -_Size.x / 2.0f;
    const float z0 = -_Size.y / 2.0f;

    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;
    vertices.reserve(static_cast<size_t>((nx + 1) * (nz + 1)));
    uv.reserve(vertices.capacity());
    // x is the outer loop and z the inner one; index() below has to match this order.
    for (int i = 0; i <= nx; ++i)
        for (int j = 0; j <= nz; ++j)
        {
            const Vector3 v{x0 + static_cast<float>(i) * _VertexDistance, 0.0f,
                            z0 + static_cast<float>(j) * _VertexDistance};
            vertices.push_back(v);
            uv.push_back({v.x, v.z});
        }
    std::vector<int> triangles;
    triangles.reserve(static_cast<size_t>(nx * nz * 6));
    // A step in x skips a whole run of nz + 1 vertices: with nz = 2, (1, 0) is vertex 3.
    const auto index = [nz](int _I, int _J) { return _I * (nz + 1) + _J; };
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < nz; ++j)
        {
            // Both triangles share the diagonal from (i, j + 1) to (i + 1, j) and wind the same
            // way, so their normals point up. With nz = 2 the first cell gives 0, 1, 3 and 1, 4,
            // 3.
            triangles.insert(triangles.end(), {index(i, j), index(i, j + 1), index(i + 1, j)});
            triangles.insert(triangles.end(), {index(i, j + 1), index(i + 1, j + 1), index(i + 1, j)});
        }
    mesh->SetVertices(vertices);
    mesh->SetUVs(uv);
    mesh->SetTriangles(triangles);
    mesh->RecalculateNormals();
    return mesh;
}

MeshPtr TerrainGenerator::Generate(Vector2 _Size, float _VertexDistance, float /*_MaxHeight*/)
{
    return BuildGrid(_Size, _VertexDistance);
}

MeshPtr TerrainGenerator::Generate(Vector2 _Size, float _VertexDistance, float _MaxHeight, float _NoiseFrequency,
                                   float _Seed)
{
    // An empty grid needs no check here, as the loop then has nothing to visit.
    MeshPtr mesh = BuildGrid(_Size, _VertexDistance);
    std::vector<Vector3> vertices = mesh->vertices();
    for (Vector3& v : vertices)
    {
        // stb's noise runs from about -1 to 1; the terrain wants it from 0 to 1, as a height.
        const float noise = stb_perlin_noise3((v.x + _Seed) * _NoiseFrequency, (v.z + _Seed) * _NoiseFrequency,
                                              0.0f, 0, 0, 0);
        // Noise of -0.5 with a _MaxHeight of 10 gives 0.25 x 10 = 2.5. Perlin noise is 0 where its
        // inputs are whole numbers, so vertices that land on those points sit at half height.
        v.y = (0.5f + 0.5f * noise) * _MaxHeight;
    }
    // vertices is a local copy, so the heights reach the mesh only here. The normals and bounds
    // come after, since they follow from the new positions.
    mesh->SetVertices(vertices);
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

MeshPtr TerrainGenerator::Generate(Vector2 _Size, float _VertexDistance, float _MaxHeight, const Texture2D& _HeightMap)
{
    MeshPtr mesh = BuildGrid(_Size, _VertexDistance);
    // This has to come before back() below, which is undefined on an empty vector.
    if (mesh->vertexCount() == 0)
        return mesh;
    // A zero width or height would also make WrapPixel divide by zero when repeating.
    if (_HeightMap.width() <= 0 || _HeightMap.height() <= 0)
    {
        Log::Error("TerrainGenerator: height map '" + _HeightMap.name() + "' has no pixels; the terrain stays flat");
        return mesh;
    }
    std::vector<Vector3> vertices = mesh->vertices();
    // The far corner: the map runs from -corner to +corner.
    const float ex = vertices.back().x;
    // The last vertex pushed has the highest x and z.
    const float ez = vertices.back().z;
    const int width = _HeightMap.width();
    const int height = _HeightMap.height();
    for (Vector3& v : vertices)
    {
        // With ex = 5, x = -5 gives 0 and x = 5 gives 1. On a map 256 wide, 1 becomes column 256,
        // one past the image, which WrapPixel turns into 255 or, when repeating, 0.
        const float u = (v.x + ex) / (2.0f * ex);
        const float w = (v.z + ez) / (2.0f * ez);
        // Halves round to the even pixel.
        const int column = WrapPixel(Mathf::RoundToInt(u * static_cast<float>(width)), width, _HeightMap.wrapMode());
        const int row = WrapPixel(Mathf::RoundToInt(w * static_cast<float>(height)), height, _HeightMap.wrapMode());
        v.y = Grayscale(_HeightMap.GetPixel(column, row)) * _MaxHeight;
    }
    mesh->SetVertices(vertices);
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}
