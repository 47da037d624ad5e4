#pragma once
#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/render/Mesh.h"

#include <vector>

// Collects triangles and turns them into a Mesh. Faces are clockwise seen from outside; flat-shaded
// output (the low-poly look) gives every triangle its own vertices and face normal.
class MeshBuilder
{
public:
    // Appends a vertex (in the current colour) and answers its index.
    int AddVertex(Vector3 _Position, Vector2 _Uv = {}) { return AddVertex(_Position, _Uv, m_Color); }
    int AddVertex(Vector3 _Position, Vector2 _Uv, Color _Color);
    void AddTriangle(int _A, int _B, int _C);
    // Two triangles, corners clockwise seen from the front.
    void AddQuad(int _A, int _B, int _C, int _D);
    // Appends another mesh's geometry, moved by the transform (normals rotated with it).
    void Append(const Mesh& _Mesh, Vector3 _Offset = {}, const Quaternion& _Rotation = Quaternion::identity(),
                Vector3 _Scale = Vector3::one());
    // The colour of the vertices appended from now on (and the tint of appended meshes).
    void SetColor(Color _Color) { m_Color = _Color; }
    Color color() const { return m_Color; }
    void Clear();

    int vertexCount() const { return static_cast<int>(m_Vertices.size()); }
    const std::vector<Vector3>& vertices() const { return m_Vertices; }
    const std::vector<int>& triangles() const { return m_Triangles; }

    // _Flat: faceted (Flatten), otherwise smooth normals over shared vertices.
    MeshPtr Build(const std::string& _Name, bool _Flat = true) const;
    void BuildInto(Mesh& _Mesh, bool _Flat = true) const;

private:
    std::vector<Vector3> m_Vertices;
    std::vector<Vector2> m_Uv;
    std::vector<Color> m_Colors;
    std::vector<int> m_Triangles;
    Color m_Color = Color::white();
};

// Closed low-poly shapes centred on the origin (unless told), flat-shaded, y up.
namespace Primitives
{
// _Bevel > 0 cuts the edges and corners (at most half the smallest side).
MeshPtr Box(Vector3 _Size = Vector3::one(), float _Bevel = 0.0f);
// An icosahedron subdivided _Subdivisions times (0..3), on a sphere of _Radius.
MeshPtr Icosphere(float _Radius = 0.5f, int _Subdivisions = 1);
// An upright prism with _Sides sides (6: a hex tile with a corner on +x), from y = 0 to y = _Height
// when _FromBase, else centred; _TopRadius differing from _Radius tapers it.
MeshPtr Cylinder(float _Radius = 0.5f, float _Height = 1.0f, int _Sides = 12, bool _FromBase = false,
                 float _TopRadius = -1.0f);
// Upright: total height _Height (at least 2 * _Radius), hemispheres of _Rings rings at each end.
MeshPtr Capsule(float _Radius = 0.5f, float _Height = 2.0f, int _Sides = 10, int _Rings = 3);
// A flat grid in the xz plane facing up, _Size.x by _Size.y, with _ResolutionX x _ResolutionZ cells,
// vertices shared (smooth) so that a wave mesh can move them and recompute normals.
MeshPtr Plane(Vector2 _Size = {10.0f, 10.0f}, int _ResolutionX = 10, int _ResolutionZ = 10);
// Upright cone on y = 0 with its tip at y = _Height.
MeshPtr Cone(float _Radius = 0.5f, float _Height = 1.0f, int _Sides = 12);
// A ring in the xz plane: _Radius to the centre of the tube, tube radius _Thickness.
MeshPtr Torus(float _Radius = 0.5f, float _Thickness = 0.1f, int _Segments = 16, int _TubeSides = 6);
// A flat ring (annulus) in the xz plane facing up; _InnerRadius 0 gives a disc.
MeshPtr Ring(float _InnerRadius, float _OuterRadius, int _Segments = 24);
// A flat disc in the xz plane facing up (blob shadows, markers).
MeshPtr Disc(float _Radius = 0.5f, int _Segments = 24);
// A quad in the xy plane facing -z (towards a camera that looks along +z): billboards and sprites.
MeshPtr Quad(Vector2 _Size = {1.0f, 1.0f});
} // namespace Primitives
