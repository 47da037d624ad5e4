#pragma once
#include "engine/core/Vector.h"
#include "engine/render/Mesh.h"

class Texture2D;

// Builds grid-shaped terrain meshes named "Terrain": flat, lifted by Perlin noise, or by a height map.
// The grid covers _Size from its centre with a vertex every _VertexDistance along x and z; the last row
// and column may reach beyond the nominal size (the cell count is rounded up). Texture coordinates are
// the vertices' x and z, in world units.
class TerrainGenerator
{
public:
    // _MaxHeight does not enter the flat grid.
    static MeshPtr Generate(Vector2 _Size, float _VertexDistance, float _MaxHeight);
    // y = Perlin noise in [0, 1] at ((x + _Seed) x _NoiseFrequency, (z + _Seed) x _NoiseFrequency), times _MaxHeight.
    static MeshPtr Generate(Vector2 _Size, float _VertexDistance, float _MaxHeight, float _NoiseFrequency, float _Seed);
    // y = the grey level of the map's pixel under the vertex, times _MaxHeight. The map spans the grid
    // from its first to its last vertex.
    static MeshPtr Generate(Vector2 _Size, float _VertexDistance, float _MaxHeight, const Texture2D& _HeightMap);

private:
    // The flat grid, or an empty mesh (logged) when the size or the spacing cannot make one.
    static MeshPtr BuildGrid(Vector2 _Size, float _VertexDistance);
};
