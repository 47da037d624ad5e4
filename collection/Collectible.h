#pragma once
#include "engine/core/AnimationCurve.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/core/Vector.h"
#include "map/MappedObject.h"
#include "map/SeekTargets.h"

class Collector;

// A pick-up: rests on the ground, can be thrown from a point to a random spot nearby, and once picked
// flies to its collector and is destroyed. It stands in the entity map from its first active frame.
class Collectible : public BrindlePackages::Tech::MappedObject, public ICollectibleTarget
{
public:
    // Editor values.
    float m_ThrowDuration = 0.5f;
    float m_ThrowRadius = 2.0f; // largest throw distance (the least is 0.1)
    AnimationCurve m_ThrowCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);       // ground blend over the throw
    float m_ThrowHeight = 1.0f;                                                           // height at a curve value of 1
    AnimationCurve m_ThrowHeightCurve = AnimationCurve::Constant(0.0f, 1.0f, 0.0f);     // height over the throw
    float m_PickDuration = 0.3f;
    AnimationCurve m_PickCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);        // progress of the flight

    // Throws the pick-up from _From to a random point at most m_ThrowRadius away; the first step runs now.
    void Throw(Vector3 _From);
    bool IsPickable() const override { return !m_Picked; }
    // Cuts any throw short where it is and starts the flight to _Collector; the first step runs now.
    void Pick(Collector& _Collector);

    bool isThrowing() const { return m_IsThrowing; }

protected:
    void Start() override;

private:
    Sequence ThrowCoroutine(Vector3 _From, Vector3 _To);
    Sequence PickCoroutine(Ref<Collector> _Collector);
    // The time a sequence step adds to its progress; a duration that is not positive ends it at once.
    float ProgressStep(float _Duration, const char* _Field) const;

    bool m_IsThrowing = false;
    SequenceHandle m_ThrowSequence;
    bool m_Picked = false;
};
