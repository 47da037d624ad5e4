/*
 * Carries wave rings across one tile, lifts the tile's vertices where they pass and answers
 * position queries about them. CreateWave fills a slot, Step widens the rings and drops those past
 * their range, and RefreshMesh only records the shapes; ApplyRefresh does the vertex work later,
 * so several refreshes before it cost one pass. The mesh uses each ring's centre in tile space,
 * while the queries use the centre in world space. The methods that read a ring use its data
 * unchecked, which is why CreateWave adds no ring without data.
 */
#include "titan/Shockwave.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/overlay/Gizmos.h"
#include "engine/render/Renderer.h"
#include "titan/ShockwaveManager.h"

#include <algorithm>
#include <cfloat>
#include <utility>

namespace
{
// Seconds the debug drawing stays after the last mesh refresh.
constexpr float c_RefreshGizmoDuration = 1.0f;

// Height is left out because the rings spread in the xz plane.
float HorizontalDistance(Vector3 _A, Vector3 _B)
{
    const float dx = _A.x - _B.x;
    const float dz = _A.z - _B.z;
    return Mathf::Sqrt(dx * dx + dz * dz);
}
} // namespace

void Shockwave::Awake()
{
    m_Waves.reserve(c_MaxWaveCount);
    m_MeshFilter = GetComponent<MeshFilter>();
    if (m_MeshFilter && m_MeshFilter->sharedMesh())
    {
        // Our own copy: the waves must not lift every other tile that shares the mesh.
        m_Mesh = m_MeshFilter->mesh();
        m_Mesh->MarkDynamic();
        // These unlifted vertices stay as they are: each refresh adds its heights to them afresh,
        // so lifts never pile up from one refresh to the next.
        m_BaseVertices = m_Mesh->vertices();
        m_Vertices = m_Mesh->vertices();
        m_Normals = m_Mesh->normals();
        m_MeshFilter->SetRefresher(this);
    }
    else
        Log::Error("Shockwave '" + gameObject().name() + "': no MeshFilter with a mesh on the object; the waves will not show");
    const Vector3 position = transform().position();
    // The second component holds world z, here and in m_Size; Intersect pairs them that way.
    m_Pos = {position.x, position.z};
    m_Manager = ShockwaveManager::Instance();
    if (m_Manager)
        m_Manager->Register(this);
    else
        Log::Error("Shockwave '" + gameObject().name() + "': no ShockwaveManager in the scene; the tile gets no waves");
}

void Shockwave::OnDestroy()
{
    // A tile that goes before its scene must not stay behind in the manager's list.
    if (m_Manager)
        m_Manager->Remove(this);
}

void Shockwave::CreateWave(Vector3 _Position, bool _IsCharged)
{
    const ShockwaveDataPtr& data = _IsCharged ? m_ChargedData : m_NormalData;
    if (!data)
    {
        // Usually a wave file that was refused (and named) at load: every tile of every level would say
        // the same at every blow, so it is said once a run for each kind.
        static bool s_Said[2] = {false, false};
        if (!std::exchange(s_Said[_IsCharged ? 1 : 0], true))
            Log::Error("Shockwave '" + gameObject().name() + "': no " + (_IsCharged ? "m_ChargedData" : "m_NormalData") +
                       "; the wave is not created (said once; no wave of this kind plays)");
        return;
    }
    // The fields that the rest of this code reads are all set below, so nothing the slot held
    // before can show through.
    Wave& wave = TakeWaveSlot(m_Waves, m_WaveIndex, c_MaxWaveCount);
    wave.m_Position = transform().InverseTransformPoint(_Position);
    wave.m_GlobalPosition = _Position;
    wave.m_Radius = 0.0f;
    wave.m_Time = Time::time();
    wave.m_Data = data;
}

// Strict on both axes, so a point exactly on the tile's edge is outside.
bool Shockwave::IsPositionInside(Vector3 _Position) const
{
    const Vector3 position = transform().position();
    return Mathf::Abs(_Position.x - position.x) < m_Size.x * 0.5f &&
           Mathf::Abs(_Position.z - position.z) < m_Size.y * 0.5f;
}

bool Shockwave::WaveIntersect(const Shockwave& _Shock) const
{
    for (const Wave& wave : m_Waves)
        if (Intersect(_Shock, wave))
            return true;
    return false;
}

// Circle against rectangle, with absolute distances folding the four corners into one. Take a 10
// by 10 tile, a ring of radius 4 and width 2, and a centre 8 and 9 away: e is 5, neither early
// test decides, and the corner gaps 3 and 4 give 9 + 16 = 25, which equals e squared and counts as
// a touch. Only the outer edge matters, so a tile wholly inside the ring counts too.
bool Shockwave::Intersect(const Shockwave& _Shock, const Wave& _Wave) const
{
    const float dx = Mathf::Abs(_Wave.m_GlobalPosition.x - _Shock.m_Pos.x);
    const float dz = Mathf::Abs(_Wave.m_GlobalPosition.z - _Shock.m_Pos.y);
    const float hx = _Shock.m_Size.x / 2.0f;
    const float hz = _Shock.m_Size.y / 2.0f;
    const float e = _Wave.m_Radius + _Wave.m_Data->m_Radius / 2.0f;
    if (dx > hx + e || dz > hz + e)
        return false;
    if (dx <= hx || dz <= hz)
        return true;
    const float cx = dx - hx;
    const float cz = dz - hz;
    return cx * cx + cz * cz <= e * e;
}

void Shockwave::Update() { Step(Time::deltaTime()); }

void Shockwave::Step(float _DeltaTime)
{
    if (m_OnRefreshGizmo && Time::time() - m_RefreshGizmoTime >= c_RefreshGizmoDuration)
        m_OnRefreshGizmo = false;

    if (!m_IsPlaying)
        while (!m_Waves.empty())
        {
            m_Waves.erase(m_Waves.begin());
            // The last pass refreshes with no rings left, which is what returns the mesh to its
            // base heights.
            RefreshMesh();
        }

    // The index moves on only when nothing is erased, because erase shifts the next ring into the
    // same place.
    for (size_t i = 0; i < m_Waves.size();)
    {
        Wave& wave = m_Waves[i];
        wave.m_Radius += wave.m_Data->m_Speed * _DeltaTime;
        if (wave.m_Radius > wave.m_Data->m_EndRange.y)
        {
            m_Waves.erase(m_Waves.begin() + static_cast<std::ptrdiff_t>(i));
            // Needed here because the check after the loop skips an empty list: without it, the
            // last ring would leave its vertices lifted.
            RefreshMesh();
        }
        else
            ++i;
    }

    // Only frames in which a ring reaches this tile pay for the vertices.
    if (!m_Waves.empty() && WaveIntersect(*this))
    {
        m_OnRefreshGizmo = true;
        RefreshMesh();
    }
}

void Shockwave::RefreshMesh()
{
    ++m_RefreshCount;
    m_RefreshGizmoTime = Time::time();
    if (!m_Mesh)
        return;
    const int n = static_cast<int>(m_Waves.size());
    const float now = Time::time();
    for (int k = 0; k < n; ++k)
    {
        const Wave& wave = m_Waves[static_cast<size_t>(k)];
        m_Shapes[k] = WaveProfile::Make(wave.m_Position, wave.m_Radius, wave.m_Time, *wave.m_Data, now);
        // Kept beside the shape, so the data is still held if the ring is erased before
        // ApplyRefresh runs.
        m_ShapeData[k] = wave.m_Data;
    }
    // Slots no longer used let go of their data: going from three rings to one resets slots 1 and
    // 2.
    for (int k = n; k < m_ShapeCount; ++k)
        m_ShapeData[k].reset();
    m_ShapeCount = n;
    m_RefreshPending = true;
    if (m_MeshFilter && m_MeshFilter->sharedMesh() != m_Mesh)
        m_MeshFilter->SetSharedMesh(m_Mesh);
}

void Shockwave::ApplyRefresh() const
{
    if (!m_RefreshPending)
        return;
    // RefreshMesh raises this flag only when there is a mesh, so m_Mesh needs no check below.
    m_RefreshPending = false;
    const int n = m_ShapeCount;
    m_Lifted = false;
    for (size_t i = 0; i < m_BaseVertices.size(); ++i)
    {
        float h = 0.0f;
        ComputeVertexHeight(n, m_BaseVertices[i], h);
        m_Vertices[i].y = m_BaseVertices[i].y + h;
        m_Lifted = m_Lifted || h > 0.0f;
    }
    m_Mesh->SetVertices(m_Vertices);
    // Normals are derived from the vertices, so this has to follow SetVertices.
    m_Mesh->RecalculateNormals();
    // The renderer culls by the bounds, and a raised ring may reach above them.
    m_Mesh->RecalculateBounds();
}

// Keeps the running maximum in a member that must be 0 on entry, hence the reset before returning.
// Lifts of 0.4 and 0.7 give 0.7.
bool Shockwave::ComputeVertexHeight(int _WaveCount, Vector3 _Vertex, float& _Height) const
{
    bool touched = false;
    for (int k = 0; k < _WaveCount; ++k)
    {
        float candidate = 0.0f;
        if (!m_Shapes[k].Lift(_Vertex, candidate))
            continue;
        // Crossing rings show the higher one; they do not add up.
        m_HigherHeightOffset = std::max(m_HigherHeightOffset, candidate);
        touched = true;
    }
    _Height = touched ? m_HigherHeightOffset : 0.0f;
    m_HigherHeightOffset = 0.0f;
    return touched;
}

// Answers with the first ring in list order that holds the position, not the nearest; _WavePos is
// left untouched when none does.
bool Shockwave::IsPositionInWaves(Vector3 _Position, Vector3& _WavePos) const
{
    for (const Wave& wave : m_Waves)
        if (IsPositionInWave(_Position, wave))
        {
            _WavePos = wave.m_GlobalPosition;
            return true;
        }
    return false;
}

bool Shockwave::IsPositionInWave(Vector3 _Position, const Wave& _Wave) const
{
    const ShockwaveData& data = *_Wave.m_Data;
    const float d = HorizontalDistance(_Position, _Wave.m_GlobalPosition);
    const float r = _Wave.m_Radius;
    // The young impact zone catches whatever the height.
    if (r < data.m_AOERadius && d < data.m_AOERadius)
        return true;
    // The width of the ring, half on each side of the crest. With r 10, w 2, a height of 2 and the
    // tile at 0, the band runs from 9 to 11; at d 11 the factor is 1 - 0.5 * 1 / 2 = 0.75 and the
    // crest 1.5. A position at 1.6 clears it, one at exactly 1.5 is caught.
    const float w = data.m_Radius;
    if (d < r - w / 2.0f || d > r + w / 2.0f)
        return false;
    // The full-grown crest height, 1 on the crest down to 0.75 on the edges: a jump clears it.
    const float crestY = transform().position().y + (1.0f - 0.5f * Mathf::Abs(d - r) / w) * data.m_HeightRange.y;
    return !(crestY < _Position.y);
}

bool Shockwave::GetNearestWavePosition(Vector3 _From, Vector3& _Position, float& _Distance) const
{
    return NearestCrest(m_Waves, [](const Wave& _Wave) { return _Wave.m_GlobalPosition; }, _From, _Position, _Distance);
}

// Measures to the nearer edge of each ring but returns that ring's centre in _Position; the flag
// is true for an inner edge. The inner edge is tried first and the comparisons are strict, so it
// wins a tie. With no rings the outputs stay unchanged.
bool Shockwave::GetNearestWavePosition(Vector3 _From, Vector3& _Position, float& _Distance,
                                       bool& _InnerOrOutter) const
{
    if (m_Waves.empty())
        return false;
    _Distance = FLT_MAX;
    for (const Wave& wave : m_Waves)
    {
        const Vector3 c = wave.m_GlobalPosition;
        const RingEdges edges = RingEdgesToward(c, wave.m_Radius, wave.m_Data->m_Radius, _From);
        const float dIn = (edges.inner - _From).magnitude();
        const float dOut = (edges.outer - _From).magnitude();
        if (dIn < _Distance)
        {
            _InnerOrOutter = true;
            _Distance = dIn;
            _Position = c;
        }
        if (dOut < _Distance)
        {
            _InnerOrOutter = false;
            _Distance = dOut;
            _Position = c;
        }
    }
    return true;
}

void Shockwave::OnDrawGizmos()
{
    if (!m_OnRefreshGizmo || !DebugSwitches::waveRings)
        return;
    Gizmos::color = Color::white();
    const Vector3 position = transform().position();
    Gizmos::DrawWireCube(position, {m_Size.x, 0.0f, m_Size.y});
    for (const Wave& wave : m_Waves)
    {
        const float halfWidth = wave.m_Data->m_Radius / 2.0f;
        Gizmos::color = Color::red();
        // A young ring has no inner edge yet: radius 0.5 and width 2 would give -0.5, so the
        // circle is held at 0.
        Gizmos::DrawWireDisc(wave.m_GlobalPosition, Vector3::up(), std::max(0.0f, wave.m_Radius - halfWidth));
        Gizmos::DrawWireDisc(wave.m_GlobalPosition, Vector3::up(), wave.m_Radius + halfWidth);
    }
}
