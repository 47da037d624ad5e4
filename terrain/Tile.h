#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Vector.h"

#include <cstdint>

class Collider;
class MeshRenderer;
class NavMeshObstacle;

// One breakable piece of the arena floor. Its collider (on the "Tile" layer) and its renderer sit on the
// same object. Breaking it hides it, lets whatever stood on it fall through, and carves a hole into the
// navigation mesh so that bots route around it. A broken tile stays broken: the repop exists for a
// future mode but the game never starts it.
class Tile : public Behaviour
{
public:
    // A tile breaks, at its top's middle (for the sound).
    static inline Event<Vector3> onBroken;

    // Moves on whenever a tile anywhere becomes available or not, or goes: a reader that finds the value it
    // saw last knows that no tile changed since, and need not look at each.
    static uint64_t availabilityChanges() { return s_AvailabilityChanges; }

    ~Tile() override;

    // Breaks the tile; breaking it again changes nothing more.
    void Destruct();
    bool IsAvailable() const { return m_IsAvailable; }
    // World position of the middle of the collider's top face, taken on creation.
    Vector3 GetPosition() const { return m_TopPosition; }

    // Grows the piece back from a sliver and makes it solid again (not called by the game).
    void StartRepop();
    bool repopping() const { return m_RepopCoroutine.IsRunning(); }

    MeshRenderer* renderer() const { return m_Renderer; }
    Collider* collider() const { return m_Collider; }
    NavMeshObstacle* obstacle() const { return m_Obstacle; }
    Vector3 baseScale() const { return m_BaseScale; }
    float repopDuration() const { return m_RepopDuration; }
    float breakTime() const { return m_Time; }

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnDrawGizmos() override;

    Collider* m_Collider = nullptr;
    Vector3 m_TopPosition;

private:
    Sequence Repop();
    void SetAvailable(bool _Available);

    static inline uint64_t s_AvailabilityChanges = 0;

    MeshRenderer* m_Renderer = nullptr;
    Vector3 m_BaseScale = Vector3::one();
    NavMeshObstacle* m_Obstacle = nullptr;
    bool m_IsAvailable = true;
    float m_RepopDuration = 0.0f;
    float m_Time = 0.0f;
    SequenceHandle m_RepopCoroutine;
};
