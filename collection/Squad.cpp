/*
 * Keeps a group of units standing in arcs around the squad's own transform. GetSquadPoints lays
 * out target transforms as children of the squad, CreateUnit spawns a unit on one of them, and
 * Play and Stop are passed on to the units in m_Units. Adding a unit leaves the others on the
 * targets they have, while removing one lays the formation out again and hands out the new targets
 * in list order.
 */
#include "collection/Squad.h"

#include "collection/SquadUnit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

namespace
{
constexpr float c_Pi = 3.1415927f;
constexpr float c_DegToRad = 0.017453292f;

std::string Format(float _Value)
{
    std::ostringstream out;
    out << _Value;
    return out.str();
}
} // namespace

void Squad::Awake()
{
    m_Units.clear();
    m_Targets.clear();
    Service::Awake();
}

void Squad::Init()
{
    Service::Init();
    if (m_StartUnitCount > 0)
        AddUnit(m_StartUnitCount);
    else if (m_StartUnitCount < 0)
        Log::Error("Squad on \"" + gameObject().name() + "\": m_StartUnitCount is " + std::to_string(m_StartUnitCount) +
                   ", no unit added");
}

void Squad::Play()
{
    Service::Play();
    for (const Ref<SquadUnit>& unit : m_Units)
        if (SquadUnit* u = unit.get())
            u->Play();
}

void Squad::Stop()
{
    Service::Stop();
    for (const Ref<SquadUnit>& unit : m_Units)
        if (SquadUnit* u = unit.get())
            u->Stop();
}

void Squad::AddUnit(int _Count)
{
    m_Targets = GetSquadPoints(_Count);
    for (const Ref<Transform>& target : m_Targets)
        if (SquadUnit* unit = CreateUnit(*target.get(), m_IsPlaying))
            m_Units.emplace_back(unit);
}

void Squad::AddUnit()
{
    // Lays out one point more than there are units and uses just the last, the next place in the
    // filling order; the units already standing keep their targets.
    m_Targets = GetSquadPoints(GetUnitCount() + 1);
    if (m_Targets.empty())
        return;
    if (SquadUnit* unit = CreateUnit(*m_Targets.back().get(), m_IsPlaying))
        m_Units.emplace_back(unit);
}

void Squad::RemoveUnit(SquadUnit& _Unit)
{
    const auto found = std::find_if(m_Units.begin(), m_Units.end(),
                                    [&_Unit](const Ref<SquadUnit>& _Ref) { return _Ref.get() == &_Unit; });
    if (found == m_Units.end())
    {
        Log::Error("Squad on \"" + gameObject().name() + "\": RemoveUnit of \"" + _Unit.gameObject().name() +
                   "\", which is not one of its " + std::to_string(GetUnitCount()) + " units");
        return;
    }
    m_Units.erase(found);
    m_Targets = GetSquadPoints(GetUnitCount());
    // Units behind the gap move up one place: of units 0 to 3, removing unit 1 puts units 0, 2 and
    // 3 on points 0, 1 and 2. A unit that no longer exists still uses up its point.
    for (size_t i = 0; i < m_Units.size() && i < m_Targets.size(); ++i)
        if (SquadUnit* unit = m_Units[i].get())
            unit->SetTarget(*m_Targets[i].get());
}

std::vector<Ref<Transform>> Squad::GetSquadPoints(int _UnitsCount)
{
    std::vector<Ref<Transform>> points;
    if (_UnitsCount < 0)
    {
        Log::Error("Squad on \"" + gameObject().name() + "\": GetSquadPoints of " + std::to_string(_UnitsCount) +
                   " units, no point laid out");
        return points;
    }
    if (_UnitsCount == 0)
        return points;
    // Degenerate spacings still lay out every point (on one spot or one line), so that no unit is lost;
    // the data is reported so the formation can be fixed.
    if (m_LineOffset <= 0.0f)
        Log::Error("Squad on \"" + gameObject().name() + "\": m_LineOffset is " + Format(m_LineOffset) +
                   ", the arcs do not spread out");
    if (m_PointOffset <= 0.0f)
        Log::Error("Squad on \"" + gameObject().name() + "\": m_PointOffset is " + Format(m_PointOffset) +
                   ", the points of an arc stack up");
    points.reserve(static_cast<size_t>(_UnitsCount));
    // Angles run from local +x towards local +z, so an m_AngleDirection of 90 centres the arcs on
    // +z.
    const float startAngle = (m_AngleDirection - m_HalfAngle) * c_DegToRad;
    const float endAngle = (m_AngleDirection + m_HalfAngle) * c_DegToRad;
    float radius = m_LineOffset;
    int count = 0;
    while (count < _UnitsCount)
    {
        // In radians. Dividing by the radius keeps the spacing along every arc the same,
        // m_PointOffset / pi. With both offsets 1 and m_HalfAngle 45, the first arc steps 0.318
        // across 1.571 and holds 5 points, the second steps 0.159 and holds 10, so 12 units stand
        // as 5 and 7.
        const float step = m_PointOffset / (radius * c_Pi);
        float angle = startAngle;
        // Every arc takes at least its first point; a non-finite or non-positive step ends the arc there.
        do
        {
            GameObject& point = world().CreateGameObject("Target", &transform());
            // The two axes are shifted independently, each by up to m_Noise, so laying out the
            // same count again gives slightly different spots.
            const float a = Random::Range(-m_Noise, m_Noise);
            const float b = Random::Range(-m_Noise, m_Noise);
            point.transform().SetLocalPosition({radius * std::cos(angle) + a, 0.0f, radius * std::sin(angle) + b});
            points.emplace_back(&point.transform());
            ++count;
            angle += step;
        } while (count < _UnitsCount && angle < endAngle && std::isfinite(step) && step > 0.0f);
        radius += m_LineOffset;
    }
    return points;
}

SquadUnit* Squad::CreateUnit(Transform& _Target, bool _Play)
{
    // Instantiate logs an empty template; there is then nothing to seat.
    GameObject* copy = Instantiate(m_SquadUnit, Vector3::zero(), Quaternion::identity());
    if (!copy)
        return nullptr;
    SquadUnit* unit = copy->GetComponent<SquadUnit>();
    if (!unit)
    {
        Log::Error("Squad on \"" + gameObject().name() + "\": m_SquadUnit \"" + m_SquadUnit.name() +
                   "\" builds no SquadUnit");
        return nullptr;
    }
    // Seated in world space before Init, so the unit begins on its target. Play comes last and
    // only for a squad already playing; otherwise Squad::Play starts the unit later.
    copy->transform().SetPosition(_Target.position());
    unit->Init(*this, _Target);
    if (_Play)
        unit->Play();
    return unit;
}
