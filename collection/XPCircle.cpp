/*
 * Drives a progress ring through its materials. SetProgression stores only a target angle in
 * radians; PlayLoop then moves the shown angle towards it and writes the result to the ring's
 * material. ResetProgression is the one path that moves both angles at once, without easing.
 * Either renderer may be unset: Awake logs it and the other methods skip it.
 */
#include "collection/XPCircle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"

#include <sstream>
#include <string>

namespace
{
constexpr float c_FullTurn = 2.0f * 3.1415927f;
constexpr float c_EaseRate = 10.0f; // share of the gap closed per second

std::string Format(float _Value)
{
    std::ostringstream out;
    out << _Value;
    return out.str();
}
} // namespace

void XPCircle::Awake()
{
    Service::Awake();
    if (!m_Background)
        Log::Error("XPCircle on \"" + gameObject().name() + "\": m_Background is not set");
    if (!m_Circle)
        Log::Error("XPCircle on \"" + gameObject().name() + "\": m_Circle is not set");
    // A ring created mid-match already plays and stays shown.
    Show(m_IsPlaying);
}

void XPCircle::Init()
{
    Service::Init();
    ResetProgression();
}

void XPCircle::ResetProgression()
{
    m_Angle = 0.0f;
    m_TargetAngle = 0.0f;
    if (Renderer* circle = m_Circle.get())
        circle->material()->SetFloat("_Angle", 0.0f);
}

void XPCircle::SetProgression(float _Percent)
{
    // The test is negated so that NaN, which fails both comparisons, is caught as well; it ends at
    // 0, since NaN > 1 is false.
    if (!(_Percent >= 0.0f && _Percent <= 1.0f))
    {
        Log::Error("XPCircle on \"" + gameObject().name() + "\": SetProgression of " + Format(_Percent) +
                   ", outside [0, 1]; the ring aims at the nearest end");
        _Percent = _Percent > 1.0f ? 1.0f : 0.0f;
    }
    m_TargetAngle = c_FullTurn * _Percent;
}

void XPCircle::Play()
{
    Service::Play();
    Show(true);
}

void XPCircle::Stop()
{
    Service::Stop();
    Show(false);
}

void XPCircle::PlayLoop()
{
    // Closes deltaTime * 10 of the remaining gap: a frame of 0.02 s covers a fifth, so the ring
    // slows down near its target.
    m_Angle = Mathf::Lerp(m_Angle, m_TargetAngle, Time::deltaTime() * c_EaseRate);
    const Vector3 p = transform().position();
    const Vector4 source{p.x, p.y, p.z, 0.0f};
    if (Renderer* circle = m_Circle.get())
    {
        circle->material()->SetFloat("_Angle", m_Angle);
        circle->material()->SetVector("_Source", source);
    }
    if (Renderer* background = m_Background.get())
        background->material()->SetVector("_Source", source);
}

void XPCircle::Show(bool _Visible)
{
    if (Renderer* background = m_Background.get())
        background->SetEnabled(_Visible);
    if (Renderer* circle = m_Circle.get())
        circle->SetEnabled(_Visible);
}
