#pragma once
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "titan/CrashObject.h"

class GameObject;

// What rocks and meteors share: they start 70 above their crash point, fall straight down at a constant
// speed spinning about a random axis, and grow a shadow; each lands at its own height.
class FallingObject : public CrashObject
{
public:
    // Editor values.
    float m_Speed = 20.0f;   // units per second
    float m_RotSpeed = 90.0f; // degrees per second
    Template m_HitEffect;
    Ref<GameObject> m_Shadow;
    // Uniform scale of the shadow; grows by c_ShadowGrowthStep a frame until it reaches 1.
    static constexpr float c_FirstShadowScale = 0.001f;
    float m_ShadowGrowthFactor = c_FirstShadowScale;

    // A rock or a meteor has come down at this point of the floor (for the sound).
    static inline Event<FallingObject&, Vector3> onLanded;

    static constexpr float c_StartHeight = 70.0f;
    // Counted in frames, not seconds: the shadow's growth does not follow the frame rate.
    static constexpr float c_ShadowGrowthStep = 0.008f;

    Vector3 rotAxis() const { return m_RotAxis; }
    bool landed() const { return m_Landed; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // Height below which the object lands (strictly).
    virtual float LandingHeight() const = 0;
    // The landing at (x, 0, z) under the object; the object goes right after (back to its pool, if any).
    virtual void OnLanded(Vector3 _Ground) = 0;

    void ApplyShadowScale();
    // Up at the start height over the crash point, spinning about a new axis, the shadow small again.
    void StartFall();
    void SpawnHitEffect(Vector3 _Ground);

    Vector3 m_RotAxis = Vector3::forward();

private:
    bool m_Landed = false;
};
