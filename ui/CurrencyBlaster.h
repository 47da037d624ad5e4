#pragma once
#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/core/Vector.h"

#include <functional>

class Camera;
class GameObject;

// The reward effect: coins burst out of this object spinning, hang for a moment, then fly to the
// top-right corner of the screen and shrink away. The caller credits the reward in the callback, so
// the counter changes when the coins arrive.
class CurrencyBlaster : public Behaviour
{
public:
    using Callback = std::function<void()>;

    // One flying coin, owned by the burst that spawned it.
    struct RuntimeCurrency
    {
        Ref<GameObject> m_Instance; // a child of the blaster
        Vector3 m_LocalFromPos;
        Vector3 m_LocalToPos;
        Vector3 m_LocalFromScale;
        Vector3 m_LocalToScale;
        float m_FromAngle = 0.0f; // yaw, degrees
        float m_ToAngle = 0.0f;
    };

    // A burst's coins reach the counter: how many (for the sound).
    static inline Event<int> onCoinsLanded;

    // Tuning, set by the builder.
    Vector2 m_BlastRadiusRange{1.5f, 3.0f}; // each coin flies to a distance in [x, y]
    Template m_CurrencyPrefab;
    float m_MovementDuration = 0.5f;
    AnimationCurve m_MovementCurve = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    Vector2Int m_FlipCountRange{1, 3}; // whole turns, from x to y - 1
    float m_PauseDuration = 0.3f;
    float m_CornerMovementDuration = 0.6f;
    AnimationCurve m_CornerMovementCurve = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    // Taken on creation (the scene's main camera) unless the builder set one.
    Ref<Camera> m_MainCamera;

    // Starts one burst of _Amount coins; _OnEnd (may be empty) runs once they have all landed.
    // Bursts are independent: a second call while one runs flies its own coins.
    void Blast(int _Amount, Callback _OnEnd = {});

    // Bursts still flying.
    int activeBursts() const { return m_ActiveBursts; }

protected:
    void Awake() override;
    void OnDrawGizmos() override;

private:
    Sequence BlastSequence(int _Amount, Callback _OnEnd);

    static constexpr size_t c_BurstsAtOnce = 4;
    int m_ActiveBursts = 0;
    bool m_ReportedMissingPrefab = false;
    // The coin lists of bursts that have landed, kept with their room for the next bursts.
    std::vector<std::vector<RuntimeCurrency>> m_SpareBursts;
};
