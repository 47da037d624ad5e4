#include "terrain/Tile.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/overlay/Gizmos.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "core/Constants.h"

namespace
{
// The piece's own box in its local space: that of its mesh, else of a box collider, else a unit cube.
void LocalBox(const GameObject& _Object, Vector3& _Center, Vector3& _Size)
{
    _Center = Vector3::zero();
    _Size = Vector3::one();
    if (const MeshFilter* filter = _Object.GetComponent<MeshFilter>(); filter && filter->sharedMesh() &&
                                                                       filter->sharedMesh()->vertexCount() > 0)
    {
        _Center = filter->sharedMesh()->bounds().center;
        _Size = filter->sharedMesh()->bounds().size();
    }
    else if (const BoxCollider* box = _Object.GetComponent<BoxCollider>())
    {
        _Center = box->center();
        _Size = box->size();
    }
}
} // namespace

Tile::~Tile() { ++s_AvailabilityChanges; }

// A tile that goes no longer counts as available; the destructor covers one destroyed before it woke.
void Tile::OnDestroy() { ++s_AvailabilityChanges; }

void Tile::SetAvailable(bool _Available)
{
    m_IsAvailable = _Available;
    ++s_AvailabilityChanges;
}

void Tile::Awake()
{
    m_Collider = GetComponent<Collider>();
    m_Renderer = GetComponent<MeshRenderer>();
    if (!m_Collider)
        Log::Error("Tile '" + gameObject().name() + "': no Collider on the object; breaking it cannot drop anything");
    if (!m_Renderer)
        Log::Error("Tile '" + gameObject().name() + "': no MeshRenderer on the object; breaking it cannot hide it");
    m_BaseScale = transform().localScale();
    SetAvailable(true);
    if (m_Collider)
    {
        const Bounds bounds = m_Collider->bounds();
        m_TopPosition = bounds.center + Vector3::up() * bounds.extents.y;
    }
    else
        m_TopPosition = transform().position();

    // The obstacle's default box is the piece's own; one unit taller so that it cuts the floor surely.
    Vector3 center, size;
    LocalBox(gameObject(), center, size);
    m_Obstacle = &gameObject().AddComponent<NavMeshObstacle>();
    m_Obstacle->SetCenter(center);
    m_Obstacle->SetSize(size + Vector3{0.0f, 1.0f, 0.0f});
    m_Obstacle->SetCarving(true);
    m_Obstacle->SetEnabled(false);
}

void Tile::Destruct()
{
    if (m_IsAvailable)
        onBroken.Raise(m_TopPosition);
    m_Time = Time::time();
    m_RepopDuration = Constants::c_TileRepopDuration + Random::Range(-0.15f, 0.15f);
    SetAvailable(false);
    if (m_Renderer)
        m_Renderer->SetEnabled(false);
    // Without its collider the tile no longer carries anyone: they fall through.
    if (m_Collider)
        m_Collider->SetEnabled(false);
    if (m_Obstacle)
        m_Obstacle->SetEnabled(true);
}

void Tile::StartRepop()
{
    StopSequence(m_RepopCoroutine);
    m_RepopCoroutine = StartSequence(Repop());
}

Sequence Tile::Repop()
{
    const Vector3 sliver{0.01f, 1.0f, 0.01f};
    transform().SetLocalScale(sliver);
    if (m_Renderer)
        m_Renderer->SetEnabled(true);
    float t = 0.0f;
    for (;;)
    {
        t += Time::deltaTime() * 4.0f;
        if (t >= 1.0f)
            break;
        transform().SetLocalScale(Vector3::Lerp(sliver, m_BaseScale, t));
        co_await NextFrame();
    }
    SetAvailable(true);
    transform().SetLocalScale(m_BaseScale);
    if (m_Collider)
        m_Collider->SetEnabled(true);
    if (m_Obstacle)
        m_Obstacle->SetEnabled(false);
}

void Tile::OnDrawGizmos()
{
    if (!DebugSwitches::colliders)
        return;
    Gizmos::color = Color::white();
    Gizmos::DrawWireSphere(m_TopPosition, 0.25f);
}
