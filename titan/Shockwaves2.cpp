/*
 * Runs expanding ring waves on one mesh and answers whether a point is caught and how far the
 * nearest ring is. CreateWave stores a wave in local coordinates; Step grows the waves, removes
 * the finished ones and calls RefreshMesh, which turns them into m_Shapes and rebuilds heights and
 * normals from the resting vertices taken in Awake. The wave queries read m_Waves rather than the
 * mesh, after bringing the world point into local coordinates.
 */
#include "titan/Shockwaves2.h"

#include "engine/assets/JsonRecord.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/overlay/Gizmos.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cfloat>
#include <string>
#include <utility>

namespace
{
// Height is ignored, so a point above the floor is measured as if it lay level with the wave's
// centre.
float HorizontalDistance(Vector3 _A, Vector3 _B)
{
    const float dx = _A.x - _B.x;
    const float dz = _A.z - _B.z;
    return Mathf::Sqrt(dx * dx + dz * dz);
}

std::string Number(float _Value)
{
    return JsonDetail::Describe(JsonDetail::WriteLeaf(_Value));
}
} // namespace

void Shockwaves2::Awake()
{
    const std::string name = "Shockwaves2 '" + gameObject().name() + "': ";
    m_Waves.reserve(c_MaxWaveCount);
    // The negated tests also catch NaN, which a plain <= 0 would let through.
    if (!(m_Size.x > 0.0f) || !(m_Size.y > 0.0f))
        Log::Error(name + "m_Size must be above 0 on both axes, got (" + Number(m_Size.x) + ", " + Number(m_Size.y) +
                   "); no position is inside it");
    m_NormalsUsable = m_CellSize > 0.0f;
    if (!m_NormalsUsable)
        Log::Error(name + "m_CellSize must be above 0, got " + Number(m_CellSize) +
                   "; the normals stay as the mesh has them");
    if (!m_MeshFilter || !m_MeshFilter->sharedMesh())
    {
        Log::Error(name + "m_MeshFilter " + (m_MeshFilter ? "holds no mesh" : "is not set") +
                   "; the waves will not show");
        // Without a mesh RefreshMesh returns at once, but the waves still grow and answer queries.
        return;
    }
    // The holder's own copy: the waves must not lift every other object that shares the mesh.
    m_Mesh = m_MeshFilter->mesh();
    m_Mesh->MarkDynamic();
    m_BaseVertices = m_Mesh->vertices();
    m_Vertices = m_Mesh->vertices();
    m_Normals = m_Mesh->normals();
    if (m_Normals.size() != m_Vertices.size())
    {
        Log::Error(name + "the mesh '" + m_Mesh->name() + "' has " + std::to_string(m_Normals.size()) +
                   " normals for " + std::to_string(m_Vertices.size()) +
                   " vertices; the ones it lacks start pointing up");
        m_Normals.resize(m_Vertices.size(), Vector3::up());
    }
}

void Shockwaves2::CreateWave(Vector3 _Position, bool _IsCharged)
{
    const ShockwaveDataPtr& data = _IsCharged ? m_ChargedData : m_NormalData;
    const char* field = _IsCharged ? "m_ChargedData" : "m_NormalData";
    if (!data)
    {
        // Said once a run for each kind, as the wave tiles do: a refused wave file would flood the log.
        static bool s_Said[2] = {false, false};
        if (!std::exchange(s_Said[_IsCharged ? 1 : 0], true))
            Log::Error("Shockwaves2 '" + gameObject().name() + "': no " + field +
                       "; the wave is not created (said once; no wave of this kind plays)");
        return;
    }
    Wave& wave = TakeWaveSlot(m_Waves, m_WaveIndex, c_MaxWaveCount);
    // Kept in local coordinates, the wave follows the object if it moves or turns after the
    // impact.
    wave.m_Position = transform().InverseTransformPoint(_Position);
    wave.m_Radius = 0.0f;
    wave.m_Time = Time::time();
    wave.m_Data = data;
}

void Shockwaves2::Update() { Step(Time::deltaTime()); }

void Shockwaves2::Step(float _DeltaTime)
{
    for (size_t i = 0; i < m_Waves.size();)
    {
        Wave& wave = m_Waves[i];
        wave.m_Radius += wave.m_Data->m_Speed * _DeltaTime;
        // Strictly greater: with an end radius of 12, a wave at exactly 12 stays and one at 12.2
        // goes.
        if (wave.m_Radius > wave.m_Data->m_EndRange.y)
        {
            m_Waves.erase(m_Waves.begin() + static_cast<std::ptrdiff_t>(i));
            // Needed for the last wave: once the list is empty the refresh after the loop is
            // skipped, and the mesh would stay raised where the ring last stood.
            RefreshMesh();
        }
        else
            ++i;
    }
    if (!m_Waves.empty())
        RefreshMesh();
}

// True for a vertex beyond a side whose border flag is set; RefreshMesh still lifts it but leaves
// its normal alone. With m_Size.x = 10 and m_BorderXPlus set, x = 5.5 keeps its normal while x = 5
// is recomputed.
bool Shockwaves2::KeepsNormal(Vector3 _Vertex) const
{
    return (m_BorderXPlus && _Vertex.x > m_Size.x / 2.0f) || (m_BorderXMinus && _Vertex.x < -m_Size.x / 2.0f) ||
           (m_BorderZPlus && _Vertex.z > m_Size.y / 2.0f) || (m_BorderZMinus && _Vertex.z < -m_Size.y / 2.0f);
}

void Shockwaves2::RefreshMesh()
{
    if (!m_Mesh)
        return;
    const int n = static_cast<int>(m_Waves.size());
    const float now = Time::time();
    for (int k = 0; k < n; ++k)
    {
        const Wave& wave = m_Waves[static_cast<size_t>(k)];
        m_Shapes[k] = WaveProfile::Make(wave.m_Position, wave.m_Radius, wave.m_Time, *wave.m_Data, now);
    }
    const float cs = m_CellSize;
    for (size_t i = 0; i < m_BaseVertices.size(); ++i)
    {
        const Vector3 b = m_BaseVertices[i];
        float h0 = 0.0f;
        const bool hit0 = ComputeVertexHeight(n, b, h0);
        // The height starts from the resting vertex at each refresh; adding to m_Vertices[i].y
        // instead would pile up the lifts frame after frame.
        const Vector3 v{m_Vertices[i].x, b.y + h0, m_Vertices[i].z};
        m_Vertices[i] = v;
        if (!m_NormalsUsable || KeepsNormal(v))
            continue;
        float hX = 0.0f;
        float hZ = 0.0f;
        // The neighbours are sample points one cell away, not vertices looked up in the mesh, and
        // they take this vertex's own resting height.
        const bool hitX = ComputeVertexHeight(n, b + Vector3{cs, 0.0f, 0.0f}, hX);
        const bool hitZ = ComputeVertexHeight(n, b + Vector3{0.0f, 0.0f, cs}, hZ);
        // One raised neighbour is enough: a vertex just outside the ring already stands at the
        // foot of a slope.
        if (hit0 || hitX || hitZ)
        {
            // The surface through the vertex and its two neighbours, facing up.
            const Vector3 towardsZ = Vector3{b.x, b.y + hZ, b.z + cs} - v;
            const Vector3 towardsX = Vector3{b.x + cs, b.y + hX, b.z} - v;
            // The order of the operands matters. On flat ground with cs = 0.5, (0, 0, 0.5) x (0.5,
            // 0, 0) gives (0, 0.25, 0), which points up; swapped, it would point down. With only
            // hX = 0.25 raised, the product is (-0.125, 0.25, 0), leaning away from the rise.
            m_Normals[i] = Vector3::Cross(towardsZ, towardsX).normalized();
        }
        else
            m_Normals[i] = Vector3::up();
    }
    m_Mesh->SetVertices(m_Vertices);
    m_Mesh->SetNormals(m_Normals);
    // The renderer culls by the bounds, and a raised ring may reach above them.
    m_Mesh->RecalculateBounds();
    if (m_MeshFilter->sharedMesh() != m_Mesh)
        m_MeshFilter->SetSharedMesh(m_Mesh);
}

bool Shockwaves2::ComputeVertexHeight(int _WaveCount, Vector3 _Vertex, float& _Height) const
{
    // The earliest wave in the list that reaches the point decides, whatever the later ones would give.
    for (int k = 0; k < _WaveCount; ++k)
        if (m_Shapes[k].Lift(_Vertex, _Height))
            return true;
    // RefreshMesh adds the height even when the answer is false, so it has to be 0 here.
    _Height = 0.0f;
    return false;
}

bool Shockwaves2::IsPositionInside(Vector3 _Position) const
{
    // Measured along the world axes from the object's position, edges excluded: with m_Size.x = 10
    // at x = 20, 15.1 is inside and 15 is not.
    const Vector3 position = transform().position();
    return Mathf::Abs(_Position.x - position.x) < m_Size.x * 0.5f &&
           Mathf::Abs(_Position.z - position.z) < m_Size.y * 0.5f;
}

bool Shockwaves2::IsPositionInWaves(Vector3 _Position, Vector3& _WavePos) const
{
    const Vector3 local = transform().InverseTransformPoint(_Position);
    for (const Wave& wave : m_Waves)
        if (IsPositionInWave(local, wave))
        {
            _WavePos = transform().TransformPoint(wave.m_Position);
            return true;
        }
    return false;
}

bool Shockwaves2::IsPositionInWave(Vector3 _Local, const Wave& _Wave) const
{
    const ShockwaveData& data = *_Wave.m_Data;
    const float d = HorizontalDistance(_Local, _Wave.m_Position);
    const float r = _Wave.m_Radius;
    // While the crest is within the impact zone, the whole zone catches. With m_AOERadius = 3 and
    // m_Radius = 2, a wave at r = 1 catches d = 2.5 although its ring ends at 2; at r = 3 only the
    // ring from 2 to 4 counts and the centre is free again.
    if (r < data.m_AOERadius && d < data.m_AOERadius)
        return true;
    const float halfWidth = data.m_Radius / 2.0f;
    return r - halfWidth <= d && d <= r + halfWidth;
}

bool Shockwaves2::GetNearestWavePosition(Vector3 _From, Vector3& _Position, float& _Distance) const
{
    return NearestCrest(m_Waves, [](const Wave& _Wave) { return _Wave.m_Position; },
                        transform().InverseTransformPoint(_From), _Position, _Distance);
}

bool Shockwaves2::GetNearestWavePosition(Vector3 _From, Vector3& _Position, float& _Distance,
                                         bool& _InnerOrOutter) const
{
    if (m_Waves.empty())
        return false;
    const Vector3 from = transform().InverseTransformPoint(_From);
    _Distance = FLT_MAX;
    for (const Wave& wave : m_Waves)
    {
        const RingEdges edges = RingEdgesToward(wave.m_Position, wave.m_Radius, wave.m_Data->m_Radius, from);
        const float dIn = (edges.inner - from).magnitude();
        const float dOut = (edges.outer - from).magnitude();
        // The inner edge is tried first and both tests are strict, so a point equally far from
        // both edges is reported as inner, and on a tie between waves the earlier one in the list
        // stays.
        if (dIn < _Distance)
        {
            _InnerOrOutter = true;
            _Distance = dIn;
            _Position = edges.inner;
        }
        if (dOut < _Distance)
        {
            _InnerOrOutter = false;
            _Distance = dOut;
            _Position = edges.outer;
        }
    }
    return true;
}

void Shockwaves2::OnDrawGizmos()
{
    if (!DebugSwitches::waveRings)
        return;
    // Drawn in the mesh's own coordinates, so the rectangle and rings turn and scale with it.
    const Matrix4x4 previous = Gizmos::matrix;
    Gizmos::matrix = transform().localToWorldMatrix();
    Gizmos::color = Color::white();
    Gizmos::DrawWireCube(Vector3::zero(), {m_Size.x, 0.0f, m_Size.y});
    Gizmos::color = Color::red();
    for (const Wave& wave : m_Waves)
    {
        const float halfWidth = wave.m_Data->m_Radius / 2.0f;
        // A young ring has no hole yet: r = 0.5 with a width of 2 puts the inner edge at -0.5,
        // drawn as 0.
        Gizmos::DrawWireDisc(wave.m_Position, Vector3::up(), std::max(0.0f, wave.m_Radius - halfWidth));
        Gizmos::DrawWireDisc(wave.m_Position, Vector3::up(), wave.m_Radius + halfWidth);
    }
    // The matrix is shared by later gizmo drawing, which would land in this object's coordinates
    // if it were not put back.
    Gizmos::matrix = previous;
}
