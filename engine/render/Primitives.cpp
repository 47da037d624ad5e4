/*
 * Gathers vertices and index triples in a builder and turns them into meshes, and makes the stock
 * shapes on top of it. A shape function computes corner points, hands them to the outward helpers
 * with a reference point behind the surface, and finishes with Build. The helpers choose each
 * triangle's winding from that point, so the shape code may list corners in either direction.
 * Build creates the Mesh and fills it through BuildInto.
 */
#include "engine/render/Primitives.h"

#include "engine/core/Log.h"

#include <array>
#include <map>
#include <utility>

// Positions, UVs and colours grow together, so one index addresses all three lists. The returned
// index is the old vertex count and stays valid until Clear.
int MeshBuilder::AddVertex(Vector3 _Position, Vector2 _Uv, Color _Color)
{
    m_Vertices.push_back(_Position);
    m_Uv.push_back(_Uv);
    m_Colors.push_back(_Color);
    return static_cast<int>(m_Vertices.size()) - 1;
}

void MeshBuilder::AddTriangle(int _A, int _B, int _C)
{
    m_Triangles.push_back(_A);
    m_Triangles.push_back(_B);
    m_Triangles.push_back(_C);
}

// The cut runs from _A to _C: 0, 1, 2, 3 gives 0, 1, 2 and 0, 2, 3. The corners must go round the
// outline, or the halves overlap.
void MeshBuilder::AddQuad(int _A, int _B, int _C, int _D)
{
    AddTriangle(_A, _B, _C);
    AddTriangle(_A, _C, _D);
}

void MeshBuilder::Append(const Mesh& _Mesh, Vector3 _Offset, const Quaternion& _Rotation, Vector3 _Scale)
{
    // Taken before any vertex is added, because the source's indices count from its own first
    // vertex: with 8 vertices already here, its triangle 0, 1, 2 becomes 8, 9, 10.
    const int base = vertexCount();
    const auto& v = _Mesh.vertices();
    const bool hasUv = _Mesh.uv().size() == v.size();
    const bool hasColors = _Mesh.colors().size() == v.size();
    for (size_t i = 0; i < v.size(); ++i)
        AddVertex(_Offset + _Rotation * Vector3::Scale(v[i], _Scale), hasUv ? _Mesh.uv()[i] : Vector2{},
                  hasColors ? _Mesh.colors()[i] * m_Color : m_Color);
    // A mirroring scale turns the faces inside out; swap the winding back.
    const bool mirrored = _Scale.x * _Scale.y * _Scale.z < 0.0f;
    const auto& t = _Mesh.triangles();
    for (size_t i = 0; i + 2 < t.size(); i += 3)
    {
        // A scale of (-1, 1, 1) has product -1 and swaps the last two corners; (-1, -1, 1) has
        // product 1, being a half turn, and keeps them.
        if (mirrored)
            AddTriangle(base + t[i], base + t[i + 2], base + t[i + 1]);
        else
            AddTriangle(base + t[i], base + t[i + 1], base + t[i + 2]);
    }
}

// The current colour stays set, so vertices added next still take it.
void MeshBuilder::Clear()
{
    m_Vertices.clear();
    m_Uv.clear();
    m_Colors.clear();
    m_Triangles.clear();
}

void MeshBuilder::BuildInto(Mesh& _Mesh, bool _Flat) const
{
    _Mesh.Clear();
    _Mesh.SetVertices(m_Vertices);
    _Mesh.SetUVs(m_Uv);
    _Mesh.SetColors(m_Colors);
    _Mesh.SetTriangles(m_Triangles);
    // Both branches work from the vertices and triangles, so those must be set first. Faceted
    // shading needs unshared vertices, since a shared one holds a single normal.
    if (_Flat)
        _Mesh.Flatten();
    else
        _Mesh.RecalculateNormals();
    _Mesh.RecalculateBounds();
}

MeshPtr MeshBuilder::Build(const std::string& _Name, bool _Flat) const
{
    MeshPtr mesh = Mesh::Create(_Name);
    BuildInto(*mesh, _Flat);
    return mesh;
}

namespace
{
// Adds the triangle wound so that its front faces away from _Inside; skips slivers with no area.
void AddOutward(MeshBuilder& _B, int _A, int _Bi, int _C, Vector3 _Inside)
{
    const auto& v = _B.vertices();
    const Vector3 a = v[static_cast<size_t>(_A)], b = v[static_cast<size_t>(_Bi)], c = v[static_cast<size_t>(_C)];
    // The cross product's length is twice the triangle's area. The limit is on the squared length:
    // 1e-14 means a length of 1e-7, an area of 5e-8.
    const Vector3 n = Vector3::Cross(b - a, c - a);
    if (n.sqrMagnitude() < 1e-14f)
        return;
    const Vector3 centroid = (a + b + c) / 3.0f;
    // A normal pointing away from the inside point means the given order is right; otherwise
    // swapping two corners reverses it. So _Inside need only lie behind the triangle's plane, not
    // at the shape's centre.
    if (Vector3::Dot(n, centroid - _Inside) >= 0.0f)
        _B.AddTriangle(_A, _Bi, _C);
    else
        _B.AddTriangle(_A, _C, _Bi);
}

void AddOutward(MeshBuilder& _B, Vector3 _A, Vector3 _Bv, Vector3 _C, Vector3 _Inside)
{
    // The order in which the arguments are evaluated is open, so index numbers may vary, but each
    // index still belongs to its own corner.
    AddOutward(_B, _B.AddVertex(_A), _B.AddVertex(_Bv), _B.AddVertex(_C), _Inside);
}

void AddQuadOutward(MeshBuilder& _B, Vector3 _A, Vector3 _Bv, Vector3 _C, Vector3 _D, Vector3 _Inside)
{
    // When two neighbouring corners coincide, one half has no area and is dropped while the other
    // survives; this is how bands that end on the axis become plain triangles.
    AddOutward(_B, _A, _Bv, _C, _Inside);
    AddOutward(_B, _A, _C, _D, _Inside);
}

struct ProfilePoint
{
    float radius;
    float y;
};

Vector3 OnCircle(float _Radius, float _Y, int _Side, int _Sides)
{
    // The modulo brings side _Sides back to angle 0 exactly, so the last face meets the first
    // without a rounding gap. Side 0 lies on +x.
    const float a = 2.0f * Mathf::PI * static_cast<float>(_Side % _Sides) / static_cast<float>(_Sides);
    return {_Radius * std::cos(a), _Y, _Radius * std::sin(a)};
}

// Turns a profile (bottom to top, radius against height) around the y axis. Closed and convex when the
// profile starts and ends on the axis and bulges outwards.
void Revolve(MeshBuilder& _B, const std::vector<ProfilePoint>& _Profile, int _Sides)
{
    // The profile must not be empty. The middle of the axis serves as the inside point for the
    // whole shape, which relies on the shape being convex.
    const float midY = (_Profile.front().y + _Profile.back().y) * 0.5f;
    const Vector3 inside{0.0f, midY, 0.0f};
    for (size_t i = 0; i + 1 < _Profile.size(); ++i)
    {
        const ProfilePoint p = _Profile[i], q = _Profile[i + 1];
        for (int k = 0; k < _Sides; ++k)
            AddQuadOutward(_B, OnCircle(p.radius, p.y, k, _Sides), OnCircle(p.radius, p.y, k + 1, _Sides),
                           OnCircle(q.radius, q.y, k + 1, _Sides), OnCircle(q.radius, q.y, k, _Sides), inside);
    }
}

int ClampSides(int _Sides, int _Min, const char* _Shape)
{
    if (_Sides < _Min)
    {
        Log::Warning(std::string("Primitives::") + _Shape + ": " + std::to_string(_Sides) + " sides is too few, using " +
                     std::to_string(_Min));
        return _Min;
    }
    return _Sides;
}
} // namespace

namespace Primitives
{
MeshPtr Box(Vector3 _Size, float _Bevel)
{
    const Vector3 h = _Size * 0.5f;
    // Half the smallest side is the limit, past which the inset corners would cross over. A 2 x 2
    // x 2 box with bevel 0.25 has h = 1 and in = 0.75 on each axis.
    const float maxBevel = std::min({h.x, h.y, h.z});
    const float bevel = Mathf::Clamp(_Bevel, 0.0f, maxBevel);
    const Vector3 in = h - Vector3::one() * bevel;
    // The corner point of the face across _Axis, for the signs _S.
    const auto point = [&](int _Axis, const std::array<float, 3>& _S) {
        // The face's own axis keeps the full half size and the other two are inset: for axis 0 and
        // signs (1, 1, -1) that box gives (1, 0.75, -0.75).
        Vector3 p;
        for (int k = 0; k < 3; ++k)
            p[k] = _S[static_cast<size_t>(k)] * (k == _Axis ? h[k] : in[k]);
        return p;
    };
    MeshBuilder b;
    const Vector3 inside = Vector3::zero();
    const float signs[2] = {-1.0f, 1.0f};
    for (int axis = 0; axis < 3; ++axis)
        for (float s : signs)
        {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            std::array<float, 3> c{};
            c[static_cast<size_t>(axis)] = s;
            // Each call writes both c[u] and c[v] before reading c, so the four calls below may
            // run in any order although they share c.
            const auto corner = [&](float _U, float _V) {
                c[static_cast<size_t>(u)] = _U;
                c[static_cast<size_t>(v)] = _V;
                return point(axis, c);
            };
            AddQuadOutward(b, corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1), inside);
        }
    if (bevel > 0.0f)
    {
        // A slanted strip along each edge, a triangle at each corner.
        for (int a = 0; a < 3; ++a)
            for (int bAxis = a + 1; bAxis < 3; ++bAxis)
            {
                // The axis numbers add up to 3, so this is the remaining one: a = 0 and bAxis = 2
                // leave 1, the direction the edge runs in.
                const int along = 3 - a - bAxis;
                for (float sa : signs)
                    for (float sb : signs)
                    {
                        std::array<float, 3> s{};
                        s[static_cast<size_t>(a)] = sa;
                        s[static_cast<size_t>(bAxis)] = sb;
                        std::array<float, 3> lo = s, hi = s;
                        lo[static_cast<size_t>(along)] = -1.0f;
                        hi[static_cast<size_t>(along)] = 1.0f;
                        AddQuadOutward(b, point(a, lo), point(a, hi), point(bAxis, hi), point(bAxis, lo), inside);
                    }
            }
        for (float sx : signs)
            for (float sy : signs)
                for (float sz : signs)
                {
                    const std::array<float, 3> s{sx, sy, sz};
                    AddOutward(b, point(0, s), point(1, s), point(2, s), inside);
                }
    }
    // At the full bevel of a cube the faces and strips shrink to no area and are skipped, which
    // leaves eight corner triangles, an octahedron.
    return b.Build(bevel > 0.0f ? "BevelBox" : "Box");
}

MeshPtr Icosphere(float _Radius, int _Subdivisions)
{
    const int subdivisions = Mathf::Clamp(_Subdivisions, 0, 3);
    if (subdivisions != _Subdivisions)
        Log::Warning("Primitives::Icosphere: " + std::to_string(_Subdivisions) + " subdivisions is out of 0..3, using " +
                     std::to_string(subdivisions));
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    std::vector<Vector3> v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                              {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (Vector3& p : v)
        p = p.normalized();
    std::vector<std::array<int, 3>> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                             {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                             {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                             {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    for (int s = 0; s < subdivisions; ++s)
    {
        // Neighbouring faces share an edge, and the map makes them share its midpoint too; minmax
        // makes edge 5, 9 and edge 9, 5 one key. Each pass splits new edges, so the map starts
        // empty.
        std::map<std::pair<int, int>, int> midpoints;
        const auto mid = [&](int _A, int _B) {
            const auto key = std::minmax(_A, _B);
            const auto it = midpoints.find(key);
            if (it != midpoints.end())
                return it->second;
            v.push_back(((v[static_cast<size_t>(_A)] + v[static_cast<size_t>(_B)]) * 0.5f).normalized());
            const int index = static_cast<int>(v.size()) - 1;
            midpoints.emplace(key, index);
            return index;
        };
        std::vector<std::array<int, 3>> next;
        next.reserve(faces.size() * 4);
        for (const auto& f : faces)
        {
            const int ab = mid(f[0], f[1]), bc = mid(f[1], f[2]), ca = mid(f[2], f[0]);
            // Three corner triangles and the middle one: 20 faces become 80, then 320, then 1280.
            next.push_back({f[0], ab, ca});
            next.push_back({f[1], bc, ab});
            next.push_back({f[2], ca, bc});
            next.push_back({ab, bc, ca});
        }
        faces = std::move(next);
    }
    MeshBuilder b;
    for (const Vector3& p : v)
        b.AddVertex(p * _Radius);
    for (const auto& f : faces)
        AddOutward(b, f[0], f[1], f[2], Vector3::zero());
    return b.Build("Icosphere");
}

MeshPtr Cylinder(float _Radius, float _Height, int _Sides, bool _FromBase, float _TopRadius)
{
    const int sides = ClampSides(_Sides, 3, "Cylinder");
    const float y0 = _FromBase ? 0.0f : -_Height * 0.5f;
    // A negative top radius means no taper. Zero is a real value: the top closes to a point and
    // the cap band disappears.
    const float top = _TopRadius < 0.0f ? _Radius : _TopRadius;
    MeshBuilder b;
    Revolve(b, {{0.0f, y0}, {_Radius, y0}, {top, y0 + _Height}, {0.0f, y0 + _Height}}, sides);
    return b.Build(sides == 6 ? "Hexagon" : "Cylinder");
}

MeshPtr Capsule(float _Radius, float _Height, int _Sides, int _Rings)
{
    const int sides = ClampSides(_Sides, 3, "Capsule");
    const int rings = std::max(_Rings, 1);
    // A height below two radii is raised to that, so c does not turn negative. The defaults 0.5
    // and 2 give half = 1 and c = 0.5; a height of 1 gives c = 0, a ball.
    const float half = std::max(_Height * 0.5f, _Radius);
    const float c = half - _Radius; // centre height of the top hemisphere
    std::vector<ProfilePoint> profile;
    for (int k = rings; k >= 0; --k)
    {
        const float a = Mathf::PI * 0.5f * static_cast<float>(k) / static_cast<float>(rings);
        profile.push_back({_Radius * std::cos(a), -c - _Radius * std::sin(a)});
    }
    // The step from the lower rim to this loop's first point is the straight wall; with c = 0 the
    // two coincide and the band is skipped.
    for (int k = 0; k <= rings; ++k)
    {
        const float a = Mathf::PI * 0.5f * static_cast<float>(k) / static_cast<float>(rings);
        profile.push_back({_Radius * std::cos(a), c + _Radius * std::sin(a)});
    }
    MeshBuilder b;
    Revolve(b, profile, sides);
    return b.Build("Capsule");
}

MeshPtr Plane(Vector2 _Size, int _ResolutionX, int _ResolutionZ)
{
    const int nx = std::max(_ResolutionX, 1), nz = std::max(_ResolutionZ, 1);
    MeshBuilder b;
    for (int j = 0; j <= nz; ++j)
        for (int i = 0; i <= nx; ++i)
        {
            const float u = static_cast<float>(i) / static_cast<float>(nx);
            const float v = static_cast<float>(j) / static_cast<float>(nz);
            b.AddVertex({(u - 0.5f) * _Size.x, 0.0f, (v - 0.5f) * _Size.y}, {u, v});
        }
    // Rows hold nx + 1 vertices: for nx = 10, cell (0, 1) starts at vertex 11.
    const auto index = [nx](int _I, int _J) { return _J * (nx + 1) + _I; };
    for (int j = 0; j < nz; ++j)
        for (int i = 0; i < nx; ++i)
        {
            // Below the plane is "inside": the faces look up.
            const Vector3 below = b.vertices()[static_cast<size_t>(index(i, j))] + Vector3::down();
            // Passing indices rather than positions keeps the vertices shared, which the smooth
            // normals need.
            AddOutward(b, index(i, j), index(i, j + 1), index(i + 1, j + 1), below);
            AddOutward(b, index(i, j), index(i + 1, j + 1), index(i + 1, j), below);
        }
    return b.Build("Plane", false);
}

MeshPtr Cone(float _Radius, float _Height, int _Sides)
{
    const int sides = ClampSides(_Sides, 3, "Cone");
    MeshBuilder b;
    // Two bands: the base disc and the slope up to the tip on the axis.
    Revolve(b, {{0.0f, 0.0f}, {_Radius, 0.0f}, {0.0f, _Height}}, sides);
    return b.Build("Cone");
}

MeshPtr Torus(float _Radius, float _Thickness, int _Segments, int _TubeSides)
{
    const int segments = ClampSides(_Segments, 3, "Torus");
    const int tubeSides = ClampSides(_TubeSides, 3, "Torus");
    const auto point = [&](int _S, int _T) {
        const float a = 2.0f * Mathf::PI * static_cast<float>(_S % segments) / static_cast<float>(segments);
        const float b = 2.0f * Mathf::PI * static_cast<float>(_T % tubeSides) / static_cast<float>(tubeSides);
        const Vector3 radial{std::cos(a), 0.0f, std::sin(a)};
        return radial * (_Radius + _Thickness * std::cos(b)) + Vector3::up() * (_Thickness * std::sin(b));
    };
    MeshBuilder b;
    for (int s = 0; s < segments; ++s)
    {
        // Each quad faces away from the tube's centre line between its two segments.
        const float a = 2.0f * Mathf::PI * (static_cast<float>(s) + 0.5f) / static_cast<float>(segments);
        // A torus is not convex: its inner faces look towards the axis, so the shape's centre
        // cannot serve as the inside point.
        const Vector3 tubeCentre = Vector3{std::cos(a), 0.0f, std::sin(a)} * _Radius;
        for (int t = 0; t < tubeSides; ++t)
            AddQuadOutward(b, point(s, t), point(s + 1, t), point(s + 1, t + 1), point(s, t + 1), tubeCentre);
    }
    return b.Build("Torus");
}

MeshPtr Ring(float _InnerRadius, float _OuterRadius, int _Segments)
{
    const int segments = ClampSides(_Segments, 3, "Ring");
    MeshBuilder b;
    for (int k = 0; k < segments; ++k)
    {
        const Vector3 o0 = OnCircle(_OuterRadius, 0.0f, k, segments), o1 = OnCircle(_OuterRadius, 0.0f, k + 1, segments);
        // The normal is vertical, so only the height of this point decides the winding.
        const Vector3 below = (o0 + o1) * 0.5f + Vector3::down();
        if (_InnerRadius <= 0.0f)
            AddOutward(b, Vector3::zero(), o0, o1, below);
        else
            AddQuadOutward(b, OnCircle(_InnerRadius, 0.0f, k, segments), o0, o1,
                           OnCircle(_InnerRadius, 0.0f, k + 1, segments), below);
    }
    return b.Build(_InnerRadius <= 0.0f ? "Disc" : "Ring");
}

MeshPtr Disc(float _Radius, int _Segments) { return Ring(0.0f, _Radius, _Segments); }

MeshPtr Quad(Vector2 _Size)
{
    const float x = _Size.x * 0.5f, y = _Size.y * 0.5f;
    MeshBuilder b;
    const int a = b.AddVertex({-x, -y, 0.0f}, {0.0f, 0.0f});
    const int c = b.AddVertex({x, -y, 0.0f}, {1.0f, 0.0f});
    const int d = b.AddVertex({x, y, 0.0f}, {1.0f, 1.0f});
    const int e = b.AddVertex({-x, y, 0.0f}, {0.0f, 1.0f});
    // The faces must look along -z, so the reference point lies on the +z side.
    const Vector3 behind{0.0f, 0.0f, 1.0f};
    AddOutward(b, a, c, d, behind);
    AddOutward(b, a, d, e, behind);
    return b.Build("Quad", false);
}
} // namespace Primitives
