#include "engine/slicing/MeshSlicer.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace
{
// A point of the cut: a vertex of the source (a == b) or the crossing of the edge a-b (a < b). Keying
// edge points by their sorted ends gives both faces of an edge the very same point, so the parts
// stay sealed.
using PointKey = uint64_t;

PointKey VertexKey(int _V) { return (static_cast<uint64_t>(_V) << 32) | static_cast<uint32_t>(_V); }
PointKey EdgeKey(int _A, int _B)
{
    if (_A > _B)
        std::swap(_A, _B);
    return (static_cast<uint64_t>(_A) << 32) | static_cast<uint32_t>(_B);
}
int KeyFirst(PointKey _K) { return static_cast<int>(_K >> 32); }
int KeySecond(PointKey _K) { return static_cast<int>(_K & 0xffffffffu); }

// Gives points closer than a weld distance one id: rounding from earlier cuts never splits a corner.
class PointWelder
{
public:
    explicit PointWelder(float _Distance) : m_Distance(_Distance) {}

    int Id(Vector3 _P)
    {
        const Cell cell = CellOf(_P);
        for (long long dx = -1; dx <= 1; ++dx)
            for (long long dy = -1; dy <= 1; ++dy)
                for (long long dz = -1; dz <= 1; ++dz)
                {
                    const auto found = m_Cells.find({cell.x + dx, cell.y + dy, cell.z + dz});
                    if (found == m_Cells.end())
                        continue;
                    for (const int id : found->second)
                        if ((m_Points[static_cast<size_t>(id)] - _P).sqrMagnitude() <= m_Distance * m_Distance)
                            return id;
                }
        const int id = static_cast<int>(m_Points.size());
        m_Points.push_back(_P);
        m_Cells[cell].push_back(id);
        return id;
    }
    Vector3 Position(int _Id) const { return m_Points[static_cast<size_t>(_Id)]; }
    size_t Count() const { return m_Points.size(); }

private:
    struct Cell
    {
        long long x, y, z;
        bool operator==(const Cell&) const = default;
    };
    struct CellHash
    {
        size_t operator()(const Cell& _C) const
        {
            return std::hash<long long>()(_C.x * 73856093LL ^ _C.y * 19349663LL ^ _C.z * 83492791LL);
        }
    };
    Cell CellOf(Vector3 _P) const
    {
        return {static_cast<long long>(std::floor(_P.x / m_Distance)), static_cast<long long>(std::floor(_P.y / m_Distance)),
                static_cast<long long>(std::floor(_P.z / m_Distance))};
    }

    float m_Distance;
    std::vector<Vector3> m_Points;
    std::unordered_map<Cell, std::vector<int>, CellHash> m_Cells;
};

// The source's data and each vertex's signed distance to the plane.
struct Source
{
    const Mesh& mesh;
    std::vector<float> distance;
    // Each vertex's first copy at the same place: faceted meshes repeat corners per face, and the cut
    // must see one corner to join the faces' edges.
    std::vector<int> weld;
    // The vertices, those close enough to count as on the plane moved onto it: both parts then share
    // exactly the same cut face.
    std::vector<Vector3> placed;
    bool hasNormals;
    bool hasUv;
    bool hasColors;

    PointKey Welded(PointKey _K) const
    {
        const int a = weld[static_cast<size_t>(KeyFirst(_K))];
        const int b = weld[static_cast<size_t>(KeySecond(_K))];
        return a == b ? VertexKey(a) : EdgeKey(a, b);
    }

    float EdgeWeight(PointKey _K) const
    {
        const float da = distance[static_cast<size_t>(KeyFirst(_K))];
        const float db = distance[static_cast<size_t>(KeySecond(_K))];
        return da / (da - db);
    }
    Vector3 Position(PointKey _K) const
    {
        const std::vector<Vector3>& v = placed;
        const Vector3 a = v[static_cast<size_t>(KeyFirst(_K))];
        if (KeyFirst(_K) == KeySecond(_K))
            return a;
        return Vector3::Lerp(a, v[static_cast<size_t>(KeySecond(_K))], EdgeWeight(_K));
    }
    bool OnPlane(PointKey _K) const
    {
        return KeyFirst(_K) != KeySecond(_K) || distance[static_cast<size_t>(KeyFirst(_K))] == 0.0f;
    }
};

// The points the cut leaves on the plane, welded by place: a mesh whose faces meet with a corner of
// one on the edge of another (a T-junction) still gives one closed outline.
class PlanePoints
{
public:
    PlanePoints(const Source& _Source, float _Snap) : m_Source(_Source), m_Welder(_Snap) {}

    int Id(PointKey _Welded)
    {
        const auto known = m_ByKey.find(_Welded);
        if (known != m_ByKey.end())
            return known->second;
        const int id = m_Welder.Id(m_Source.Position(_Welded));
        m_ByKey.emplace(_Welded, id);
        return id;
    }
    Vector3 Position(int _Id) const { return m_Welder.Position(_Id); }

private:
    const Source& m_Source;
    PointWelder m_Welder;
    std::unordered_map<PointKey, int> m_ByKey;
};

// A part's vertex data, triangles per sub-mesh.
struct PartData
{
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    std::vector<std::vector<int>> triangles;
};

void MergeFlatFaces(PartData& _Part, float _Snap);

// One part being built: vertices made on demand from cut points, triangles per sub-mesh, and the
// directed edges its faces leave on the plane (what the cap must close).
class PartBuilder
{
public:
    PartBuilder(const Source& _Source, PlanePoints& _PlanePoints, int _SubMeshCount)
        : m_Source(_Source), m_PlanePoints(_PlanePoints)
    {
        m_Data.triangles.resize(static_cast<size_t>(_SubMeshCount));
    }

    void AddPolygon(const PointKey* _Keys, int _Count, int _SubMesh)
    {
        for (int k = 1; k + 1 < _Count; ++k)
        {
            std::vector<int>& out = m_Data.triangles[static_cast<size_t>(_SubMesh)];
            out.push_back(Vertex(_Keys[0]));
            out.push_back(Vertex(_Keys[k]));
            out.push_back(Vertex(_Keys[k + 1]));
        }
        for (int k = 0; k < _Count; ++k)
        {
            const PointKey a = _Keys[k];
            const PointKey b = _Keys[(k + 1) % _Count];
            const PointKey wa = m_Source.Welded(a);
            const PointKey wb = m_Source.Welded(b);
            if (!m_Source.OnPlane(wa) || !m_Source.OnPlane(wb))
                continue;
            const int ia = m_PlanePoints.Id(wa);
            const int ib = m_PlanePoints.Id(wb);
            if (ia != ib)
                AddPlaneEdge(ia, ib);
        }
    }

    // The directed edges left on the plane once the pairs that cancel out (faces meeting on the
    // plane from this side) are gone.
    std::vector<std::pair<int, int>> OpenEdges() const
    {
        std::vector<std::pair<int, int>> edges;
        for (const auto& [edge, count] : m_PlaneEdges)
            for (int i = 0; i < count; ++i)
                edges.push_back(edge);
        return edges;
    }

    void AddCapTriangles(const std::vector<Vector3>& _Points, const std::vector<int>& _Triangles, Vector3 _Normal,
                         Vector3 _U, Vector3 _V, int _SubMesh)
    {
        if (static_cast<int>(m_Data.triangles.size()) <= _SubMesh)
            m_Data.triangles.resize(static_cast<size_t>(_SubMesh) + 1);
        const int first = static_cast<int>(m_Data.positions.size());
        for (const Vector3& p : _Points)
        {
            m_Data.positions.push_back(p);
            m_Data.normals.push_back(_Normal);
            m_Data.uv.push_back({Vector3::Dot(p, _U), Vector3::Dot(p, _V)});
            m_Data.colors.push_back(Color::white());
        }
        std::vector<int>& out = m_Data.triangles[static_cast<size_t>(_SubMesh)];
        for (int index : _Triangles)
            out.push_back(first + index);
    }

    bool empty() const { return m_Data.positions.empty(); }

    MeshHalf Build(const std::string& _Name, float _Snap)
    {
        // Repeated cuts split faces again and again; merged back, a cell of a floor stays a box.
        MergeFlatFaces(m_Data, _Snap);
        MeshHalf half;
        Bounds bounds = Bounds::FromMinMax(m_Data.positions.front(), m_Data.positions.front());
        for (const Vector3& p : m_Data.positions)
            bounds.Encapsulate(p);
        half.center = bounds.center;
        std::vector<Vector3> local(m_Data.positions.size());
        for (size_t i = 0; i < local.size(); ++i)
            local[i] = m_Data.positions[i] - half.center;
        half.mesh = Mesh::Create(_Name);
        half.mesh->SetVertices(local);
        if (m_Source.hasNormals)
            half.mesh->SetNormals(m_Data.normals);
        if (m_Source.hasUv)
            half.mesh->SetUVs(m_Data.uv);
        if (m_Source.hasColors)
            half.mesh->SetColors(m_Data.colors);
        for (size_t s = 0; s < m_Data.triangles.size(); ++s)
            half.mesh->SetTriangles(m_Data.triangles[s], static_cast<int>(s));
        if (!m_Source.hasNormals)
            half.mesh->RecalculateNormals();
        half.mesh->RecalculateBounds();
        return half;
    }

private:
    int Vertex(PointKey _K)
    {
        const auto found = m_Remap.find(_K);
        if (found != m_Remap.end())
            return found->second;
        const int index = static_cast<int>(m_Data.positions.size());
        m_Remap.emplace(_K, index);
        const size_t a = static_cast<size_t>(KeyFirst(_K));
        const size_t b = static_cast<size_t>(KeySecond(_K));
        const float t = a == b ? 0.0f : m_Source.EdgeWeight(_K);
        const Mesh& mesh = m_Source.mesh;
        // Placed from the welded ends, so every face's copy of a cut point lands on the same spot.
        m_Data.positions.push_back(m_Source.Position(m_Source.Welded(_K)));
        m_Data.normals.push_back(m_Source.hasNormals
                                     ? Vector3::Lerp(mesh.normals()[a], mesh.normals()[b], t).normalized()
                                     : Vector3::up());
        m_Data.uv.push_back(m_Source.hasUv ? Vector2::Lerp(mesh.uv()[a], mesh.uv()[b], t) : Vector2{});
        m_Data.colors.push_back(m_Source.hasColors ? Color::Lerp(mesh.colors()[a], mesh.colors()[b], t)
                                                   : Color::white());
        return index;
    }

    void AddPlaneEdge(int _A, int _B)
    {
        const auto reverse = m_PlaneEdges.find({_B, _A});
        if (reverse != m_PlaneEdges.end())
        {
            if (--reverse->second == 0)
                m_PlaneEdges.erase(reverse);
            return;
        }
        ++m_PlaneEdges[{_A, _B}];
    }

    const Source& m_Source;
    PlanePoints& m_PlanePoints;
    std::unordered_map<PointKey, int> m_Remap;
    PartData m_Data;
    std::map<std::pair<int, int>, int> m_PlaneEdges;
};

// Joins directed edges into closed loops. Edges that lead nowhere (a mesh open along the cut) are
// dropped, and answered as false.
bool ChainLoops(const std::vector<std::pair<int, int>>& _Edges, std::vector<std::vector<int>>& _Loops)
{
    std::unordered_multimap<int, size_t> from;
    for (size_t i = 0; i < _Edges.size(); ++i)
        from.emplace(_Edges[i].first, i);
    std::vector<bool> used(_Edges.size(), false);
    bool closed = true;
    for (size_t start = 0; start < _Edges.size(); ++start)
    {
        if (used[start])
            continue;
        std::vector<int> loop;
        size_t edge = start;
        bool done = false;
        bool stuck = false;
        while (!done && !stuck)
        {
            used[edge] = true;
            loop.push_back(_Edges[edge].first);
            const int next = _Edges[edge].second;
            done = next == _Edges[start].first;
            stuck = true;
            const auto range = from.equal_range(next);
            for (auto it = range.first; it != range.second && !done && stuck; ++it)
                if (!used[it->second])
                {
                    edge = it->second;
                    stuck = false;
                }
        }
        if (done && loop.size() >= 3)
            _Loops.push_back(std::move(loop));
        else if (!done)
            closed = false;
    }
    return closed;
}

float Cross2(Vector2 _A, Vector2 _B) { return _A.x * _B.y - _A.y * _B.x; }

// A basis of the plane with the given normal, Cross(u, v) = normal: a face looking along the normal runs
// counter-clockwise in (u, v).
void PlaneBasis(Vector3 _Normal, Vector3& _U, Vector3& _V)
{
    _U = (std::fabs(_Normal.x) < 0.9f ? Vector3::Cross(_Normal, Vector3::right()) : Vector3::Cross(_Normal, Vector3::up()))
             .normalized();
    _V = Vector3::Cross(_Normal, _U);
}

float SignedArea(const std::vector<Vector2>& _P)
{
    float area = 0.0f;
    for (size_t i = 0; i < _P.size(); ++i)
        area += Cross2(_P[i], _P[(i + 1) % _P.size()]);
    return area * 0.5f;
}

// Inside or on the edge of the counter-clockwise triangle abc.
bool InTriangle(Vector2 _P, Vector2 _A, Vector2 _B, Vector2 _C, float _Eps)
{
    return Cross2(_B - _A, _P - _A) >= -_Eps && Cross2(_C - _B, _P - _B) >= -_Eps && Cross2(_A - _C, _P - _C) >= -_Eps;
}

bool InPolygon(Vector2 _P, const std::vector<Vector2>& _Polygon)
{
    bool inside = false;
    for (size_t i = 0, j = _Polygon.size() - 1; i < _Polygon.size(); j = i++)
    {
        const Vector2 a = _Polygon[i], b = _Polygon[j];
        if ((a.y > _P.y) != (b.y > _P.y) && _P.x < (b.x - a.x) * (_P.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// Ear clipping of a counter-clockwise simple polygon. An ear must be strictly convex and hold no other
// corner, not even on its border, so points along a straight side never leave a crack.
bool Triangulate(const std::vector<Vector2>& _P, float _Eps, std::vector<int>& _Out)
{
    std::vector<int> ring(_P.size());
    for (size_t i = 0; i < ring.size(); ++i)
        ring[i] = static_cast<int>(i);
    while (ring.size() > 3)
    {
        bool clipped = false;
        for (size_t i = 0; i < ring.size() && !clipped; ++i)
        {
            const int a = ring[(i + ring.size() - 1) % ring.size()];
            const int b = ring[i];
            const int c = ring[(i + 1) % ring.size()];
            const Vector2 pa = _P[static_cast<size_t>(a)], pb = _P[static_cast<size_t>(b)], pc = _P[static_cast<size_t>(c)];
            if (Cross2(pb - pa, pc - pb) <= _Eps)
                continue;
            bool empty = true;
            for (const int other : ring)
                if (other != a && other != b && other != c && InTriangle(_P[static_cast<size_t>(other)], pa, pb, pc, _Eps))
                {
                    empty = false;
                    break;
                }
            if (!empty)
                continue;
            _Out.insert(_Out.end(), {a, b, c});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        if (!clipped)
            return false;
    }
    _Out.insert(_Out.end(), ring.begin(), ring.end());
    return true;
}

// Closes one part: every loop it leaves on the plane becomes a face looking along _Outward.
void AddCaps(PartBuilder& _Part, const Source& _Source, const PlanePoints& _Points, Vector3 _Outward, int _CapSubMesh,
             float _Scale)
{
    std::vector<std::vector<int>> loops;
    if (!ChainLoops(_Part.OpenEdges(), loops))
        Log::Warning("Slicing mesh \"" + _Source.mesh.name() + "\": it is not closed along the cut, the cut is left open there");
    Vector3 u, v;
    PlaneBasis(_Outward, u, v);
    std::vector<std::vector<Vector2>> flat(loops.size());
    for (size_t l = 0; l < loops.size(); ++l)
    {
        for (const int id : loops[l])
        {
            const Vector3 p = _Points.Position(id);
            flat[l].push_back({Vector3::Dot(p, u), Vector3::Dot(p, v)});
        }
        if (SignedArea(flat[l]) < 0.0f)
        {
            std::reverse(loops[l].begin(), loops[l].end());
            std::reverse(flat[l].begin(), flat[l].end());
        }
    }
    const float eps = 1e-7f * _Scale * _Scale;
    for (size_t l = 0; l < loops.size(); ++l)
    {
        bool nested = false;
        for (size_t o = 0; o < loops.size() && !nested; ++o)
            nested = o != l && (InPolygon(flat[l].front(), flat[o]) || InPolygon(flat[o].front(), flat[l]));
        if (nested)
        {
            Log::Warning("Slicing mesh \"" + _Source.mesh.name() + "\": a cut face with a hole in it is left open");
            continue;
        }
        std::vector<int> triangles;
        if (!Triangulate(flat[l], eps, triangles))
        {
            Log::Warning("Slicing mesh \"" + _Source.mesh.name() + "\": a cut face crosses itself and is left open");
            continue;
        }
        std::vector<Vector3> points;
        for (const int id : loops[l])
            points.push_back(_Points.Position(id));
        _Part.AddCapTriangles(points, triangles, _Outward, u, v, _CapSubMesh);
    }
}

// The outline of one group of faces lying in one plane, as welded corner ids running round it
// counter-clockwise about the plane's normal, with whether each corner sits on a straight side.
struct FaceOutline
{
    std::vector<int> corners;
    std::vector<bool> straight;
    Vector3 u, v; // the plane's basis, Cross(u, v) = normal
};

// Nothing when the group is not one simple outline (it then stays as it is).
std::optional<FaceOutline> OutlineOf(const PartData& _Part, const std::vector<int>& _Triangles,
                                     const std::vector<size_t>& _Group, const std::vector<int>& _Weld,
                                     const std::vector<int>& _Corner, Vector3 _Normal)
{
    std::map<std::pair<int, int>, int> edges;
    for (const size_t t : _Group)
        for (size_t k = 0; k < 3; ++k)
        {
            const int a = _Weld[static_cast<size_t>(_Triangles[t + k])];
            const int b = _Weld[static_cast<size_t>(_Triangles[t + (k + 1) % 3])];
            if (a == b)
                continue; // a sliver's side of no length
            const auto reverse = edges.find({b, a});
            if (reverse != edges.end())
            {
                if (--reverse->second == 0)
                    edges.erase(reverse);
            }
            else
                ++edges[{a, b}];
        }
    std::vector<std::pair<int, int>> open;
    for (const auto& [edge, count] : edges)
        for (int i = 0; i < count; ++i)
            open.push_back(edge);
    std::vector<std::vector<int>> loops;
    if (!ChainLoops(open, loops) || loops.size() != 1)
        return std::nullopt;
    FaceOutline outline;
    PlaneBasis(_Normal, outline.u, outline.v);
    outline.corners = std::move(loops.front());
    const size_t n = outline.corners.size();
    std::vector<Vector2> flat(n);
    for (size_t i = 0; i < n; ++i)
    {
        const Vector3 p = _Part.positions[static_cast<size_t>(_Corner[static_cast<size_t>(outline.corners[i])])];
        flat[i] = {Vector3::Dot(p, outline.u), Vector3::Dot(p, outline.v)};
    }
    if (SignedArea(flat) <= 0.0f)
        return std::nullopt;
    outline.straight.resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        const Vector2 in = flat[i] - flat[(i + n - 1) % n], out = flat[(i + 1) % n] - flat[i];
        outline.straight[i] = std::fabs(Cross2(in, out)) <= 1e-5f * in.magnitude() * out.magnitude();
    }
    return outline;
}

// The outline laid out with as few triangles as it needs, leaving out the corners every face around
// them sees on a straight side. False when that does not work out.
bool LayOut(const PartData& _Part, const FaceOutline& _Outline, const std::vector<bool>& _Removable,
            const std::vector<int>& _Corner, std::vector<int>& _Out)
{
    std::vector<int> kept;
    std::vector<Vector2> flat;
    for (const int id : _Outline.corners)
    {
        if (_Removable[static_cast<size_t>(id)])
            continue;
        const int vertex = _Corner[static_cast<size_t>(id)];
        const Vector3 p = _Part.positions[static_cast<size_t>(vertex)];
        kept.push_back(vertex);
        flat.push_back({Vector3::Dot(p, _Outline.u), Vector3::Dot(p, _Outline.v)});
    }
    std::vector<int> triangles;
    if (flat.size() < 3 || SignedArea(flat) <= 0.0f || !Triangulate(flat, 0.0f, triangles))
        return false;
    for (const int index : triangles)
        _Out.push_back(kept[static_cast<size_t>(index)]);
    return true;
}

void MergeFlatFaces(PartData& _Part, float _Snap)
{
    std::vector<int> weld(_Part.positions.size());
    PointWelder welder(_Snap);
    for (size_t i = 0; i < weld.size(); ++i)
        weld[i] = welder.Id(_Part.positions[i]);

    PartData merged;
    merged.triangles.resize(_Part.triangles.size());
    std::vector<int> remap(_Part.positions.size(), -1);
    const auto keep = [&](int _V) {
        int& index = remap[static_cast<size_t>(_V)];
        if (index < 0)
        {
            index = static_cast<int>(merged.positions.size());
            merged.positions.push_back(_Part.positions[static_cast<size_t>(_V)]);
            merged.normals.push_back(_Part.normals[static_cast<size_t>(_V)]);
            merged.uv.push_back(_Part.uv[static_cast<size_t>(_V)]);
            merged.colors.push_back(_Part.colors[static_cast<size_t>(_V)]);
        }
        return index;
    };
    for (size_t s = 0; s < _Part.triangles.size(); ++s)
    {
        const std::vector<int>& triangles = _Part.triangles[s];
        // Faces grouped by plane: a face joins a group whose plane holds its three corners. Groups start
        // from the largest faces, whose normals are the surest.
        std::vector<std::pair<float, size_t>> bySize;
        for (size_t t = 0; t + 2 < triangles.size(); t += 3)
        {
            const Vector3 a = _Part.positions[static_cast<size_t>(triangles[t])];
            const float area = Vector3::Cross(_Part.positions[static_cast<size_t>(triangles[t + 1])] - a,
                                              _Part.positions[static_cast<size_t>(triangles[t + 2])] - a)
                                   .magnitude();
            if (area > _Snap * _Snap)
                bySize.emplace_back(area, t);
        }
        std::stable_sort(bySize.begin(), bySize.end(), [](const auto& _A, const auto& _B) { return _A.first > _B.first; });
        struct Group
        {
            Vector3 normal;
            float offset;
            std::vector<size_t> triangles;
        };
        std::vector<Group> groups;
        const float planeTolerance = 10.0f * _Snap;
        for (const auto& [area, t] : bySize)
        {
            const Vector3 a = _Part.positions[static_cast<size_t>(triangles[t])];
            const Vector3 b = _Part.positions[static_cast<size_t>(triangles[t + 1])];
            const Vector3 c = _Part.positions[static_cast<size_t>(triangles[t + 2])];
            const Vector3 normal = Vector3::Cross(b - a, c - a).normalized();
            Group* home = nullptr;
            for (Group& group : groups)
            {
                const auto off = [&](Vector3 _P) { return std::fabs(Vector3::Dot(group.normal, _P) - group.offset); };
                if (Vector3::Dot(normal, group.normal) > 0.0f && off(a) <= planeTolerance && off(b) <= planeTolerance &&
                    off(c) <= planeTolerance)
                {
                    home = &group;
                    break;
                }
            }
            if (!home)
                home = &groups.emplace_back(Group{normal, Vector3::Dot(normal, a), {}});
            home->triangles.push_back(t);
        }
        // Back in the order the faces came in, so the output does not hang on the sort.
        for (Group& group : groups)
            std::sort(group.triangles.begin(), group.triangles.end());
        // A corner may leave the outlines only where every face there sees it on a straight side:
        // otherwise a neighbour keeps it and the two would no longer meet edge to edge.
        std::vector<int> corner(welder.Count(), -1);
        for (size_t t = 0; t < triangles.size(); ++t)
            if (corner[static_cast<size_t>(weld[static_cast<size_t>(triangles[t])])] < 0)
                corner[static_cast<size_t>(weld[static_cast<size_t>(triangles[t])])] = triangles[t];
        std::vector<std::optional<FaceOutline>> outlines;
        std::vector<bool> removable(welder.Count(), true);
        for (const Group& group : groups)
        {
            outlines.push_back(group.triangles.size() > 1
                                   ? OutlineOf(_Part, triangles, group.triangles, weld, corner, group.normal)
                                   : std::nullopt);
            if (outlines.back())
            {
                for (size_t i = 0; i < outlines.back()->corners.size(); ++i)
                    if (!outlines.back()->straight[i])
                        removable[static_cast<size_t>(outlines.back()->corners[i])] = false;
            }
            else
                for (const size_t t : group.triangles)
                    for (size_t k = 0; k < 3; ++k)
                        removable[static_cast<size_t>(weld[static_cast<size_t>(triangles[t + k])])] = false;
        }
        std::vector<int>& out = merged.triangles[s];
        for (size_t g = 0; g < groups.size(); ++g)
        {
            std::vector<int> laidOut;
            if (outlines[g] && LayOut(_Part, *outlines[g], removable, corner, laidOut))
            {
                for (const int v : laidOut)
                    out.push_back(keep(v));
                continue;
            }
            for (const size_t t : groups[g].triangles)
                for (size_t k = 0; k < 3; ++k)
                    out.push_back(keep(triangles[t + k]));
        }
    }
    _Part = std::move(merged);
}

// Clips one triangle to one side (_Sign -1: negative, +1: positive); the polygon has at most 4 corners.
int ClipTriangle(const Source& _Source, const int* _Tri, float _Sign, PointKey* _Out)
{
    int count = 0;
    for (int k = 0; k < 3; ++k)
    {
        const int a = _Tri[k];
        const int b = _Tri[(k + 1) % 3];
        const float da = _Source.distance[static_cast<size_t>(a)] * _Sign;
        const float db = _Source.distance[static_cast<size_t>(b)] * _Sign;
        if (da >= 0.0f)
            _Out[count++] = VertexKey(a);
        if ((da > 0.0f && db < 0.0f) || (da < 0.0f && db > 0.0f))
            _Out[count++] = EdgeKey(a, b);
    }
    return count;
}
} // namespace

SliceOutcome SliceMesh(const Mesh& _Mesh, const Plane& _Plane, MeshHalves& _Out, int _CapSubMesh)
{
    if (_Mesh.triangleCount() == 0 || _Mesh.vertexCount() == 0)
        return SliceOutcome::Empty;
    const std::vector<Vector3>& vertices = _Mesh.vertices();
    const size_t n = vertices.size();
    Source source{_Mesh, std::vector<float>(n), std::vector<int>(n), vertices, _Mesh.normals().size() == n,
                  _Mesh.uv().size() == n, _Mesh.colors().size() == n};
    const float scale = std::max(1.0f, _Mesh.bounds().extents.magnitude());
    // Points this close count as one, and vertices this close to the plane as on it: a tenth of a
    // millimetre for a floor in metres, more for a larger mesh. No sliver parts from rounding, and the
    // small differences earlier cuts leave never split a corner in two.
    const float snap = std::max(1e-4f, 1e-5f * scale);
    PointWelder welder(snap);
    std::vector<int> firstAt;
    for (size_t i = 0; i < n; ++i)
    {
        const size_t id = static_cast<size_t>(welder.Id(vertices[i]));
        if (id == firstAt.size())
            firstAt.push_back(static_cast<int>(i));
        source.weld[i] = firstAt[id];
    }
    bool below = false, above = false;
    for (size_t i = 0; i < n; ++i)
    {
        float d = _Plane.GetDistanceToPoint(vertices[i]);
        if (std::fabs(d) <= snap)
        {
            source.placed[i] = vertices[i] - _Plane.normal * d;
            d = 0.0f;
        }
        source.distance[i] = d;
        below = below || d < 0.0f;
        above = above || d > 0.0f;
    }
    if (!below || !above)
        return SliceOutcome::OneSide;

    const int subMeshes = std::max(_Mesh.subMeshCount(), 1);
    PlanePoints planePoints(source, snap);
    PartBuilder negative(source, planePoints, subMeshes);
    PartBuilder positive(source, planePoints, subMeshes);
    const std::vector<int>& triangles = _Mesh.triangles();
    for (int s = 0; s < _Mesh.subMeshCount(); ++s)
    {
        const SubMesh& sub = _Mesh.GetSubMesh(s);
        for (int t = sub.indexStart; t + 2 < sub.indexStart + sub.indexCount; t += 3)
        {
            const int* tri = &triangles[static_cast<size_t>(t)];
            const float d0 = source.distance[static_cast<size_t>(tri[0])];
            const float d1 = source.distance[static_cast<size_t>(tri[1])];
            const float d2 = source.distance[static_cast<size_t>(tri[2])];
            PointKey polygon[4];
            if (d0 == 0.0f && d1 == 0.0f && d2 == 0.0f)
            {
                // A face lying on the plane bounds the side it looks away from.
                const Vector3 a = vertices[static_cast<size_t>(tri[0])];
                const Vector3 faceNormal = Vector3::Cross(vertices[static_cast<size_t>(tri[1])] - a,
                                                          vertices[static_cast<size_t>(tri[2])] - a);
                const int count = ClipTriangle(source, tri, 1.0f, polygon);
                (Vector3::Dot(faceNormal, _Plane.normal) > 0.0f ? negative : positive).AddPolygon(polygon, count, s);
                continue;
            }
            if (d0 <= 0.0f && d1 <= 0.0f && d2 <= 0.0f)
                negative.AddPolygon(polygon, ClipTriangle(source, tri, -1.0f, polygon), s);
            else if (d0 >= 0.0f && d1 >= 0.0f && d2 >= 0.0f)
                positive.AddPolygon(polygon, ClipTriangle(source, tri, 1.0f, polygon), s);
            else
            {
                negative.AddPolygon(polygon, ClipTriangle(source, tri, -1.0f, polygon), s);
                positive.AddPolygon(polygon, ClipTriangle(source, tri, 1.0f, polygon), s);
            }
        }
    }
    AddCaps(negative, source, planePoints, _Plane.normal, _CapSubMesh, scale);
    AddCaps(positive, source, planePoints, -_Plane.normal, _CapSubMesh, scale);
    if (negative.empty() || positive.empty())
        return SliceOutcome::OneSide;
    _Out.negative = negative.Build(_Mesh.name(), snap);
    _Out.positive = positive.Build(_Mesh.name(), snap);
    return SliceOutcome::Cut;
}

float MeshVolume(const Mesh& _Mesh)
{
    const std::vector<Vector3>& v = _Mesh.vertices();
    const std::vector<int>& t = _Mesh.triangles();
    double volume = 0.0;
    for (size_t i = 0; i + 2 < t.size(); i += 3)
    {
        const Vector3 a = v[static_cast<size_t>(t[i])], b = v[static_cast<size_t>(t[i + 1])], c = v[static_cast<size_t>(t[i + 2])];
        volume += Vector3::Dot(a, Vector3::Cross(b, c));
    }
    return static_cast<float>(volume / 6.0);
}

float MeshArea(const Mesh& _Mesh)
{
    const std::vector<Vector3>& v = _Mesh.vertices();
    const std::vector<int>& t = _Mesh.triangles();
    double area = 0.0;
    for (size_t i = 0; i + 2 < t.size(); i += 3)
    {
        const Vector3 a = v[static_cast<size_t>(t[i])];
        area += Vector3::Cross(v[static_cast<size_t>(t[i + 1])] - a, v[static_cast<size_t>(t[i + 2])] - a).magnitude();
    }
    return static_cast<float>(area * 0.5);
}

bool IsClosedMesh(const Mesh& _Mesh, float _WeldDistance)
{
    const std::vector<Vector3>& v = _Mesh.vertices();
    const std::vector<int>& t = _Mesh.triangles();
    if (t.empty())
        return false;
    // Corners welded within the weld distance; each directed edge must meet its reverse once.
    std::vector<int> welded(v.size());
    PointWelder welder(_WeldDistance);
    for (size_t i = 0; i < v.size(); ++i)
        welded[i] = welder.Id(v[i]);
    std::map<std::pair<int, int>, int> edges;
    for (size_t i = 0; i + 2 < t.size(); i += 3)
        for (size_t k = 0; k < 3; ++k)
        {
            const int a = welded[static_cast<size_t>(t[i + k])];
            const int b = welded[static_cast<size_t>(t[i + (k + 1) % 3])];
            if (a != b)
                ++edges[{a, b}];
        }
    for (const auto& [edge, count] : edges)
    {
        const auto reverse = edges.find({edge.second, edge.first});
        if (reverse == edges.end() || reverse->second != count)
            return false;
    }
    return true;
}

bool IsConvexMesh(const Mesh& _Mesh, float _Tolerance)
{
    const std::vector<Vector3>& v = _Mesh.vertices();
    const std::vector<int>& t = _Mesh.triangles();
    for (size_t i = 0; i + 2 < t.size(); i += 3)
    {
        const Vector3 a = v[static_cast<size_t>(t[i])];
        const Vector3 normal =
            Vector3::Cross(v[static_cast<size_t>(t[i + 1])] - a, v[static_cast<size_t>(t[i + 2])] - a);
        if (normal.magnitude() < 1e-9f)
            continue;
        const Vector3 unit = normal.normalized();
        for (const Vector3& p : v)
            if (Vector3::Dot(p - a, unit) > _Tolerance)
                return false;
    }
    return true;
}
