#pragma once
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"
#include "map/Service.h"

// A progress ring around its owner, shown while a match plays: the ring eases towards the fraction
// it is given. Its materials read "_Angle" (the arc shown, radians) and "_Source" (the ring's centre).
class XPCircle : public Service
{
public:
    // Editor values: the ring's two renderers.
    Ref<Renderer> m_Background;
    Ref<Renderer> m_Circle;

    void ResetProgression();
    // _Percent is a fraction of a full turn, within [0, 1].
    void SetProgression(float _Percent);

    float angle() const { return m_Angle; }
    float targetAngle() const { return m_TargetAngle; }

    void Play() override;
    void Stop() override;

protected:
    void Awake() override;
    void Init() override;
    void PlayLoop() override;

private:
    void Show(bool _Visible);

    float m_Angle = 0.0f;
    float m_TargetAngle = 0.0f;
};
