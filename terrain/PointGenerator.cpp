/*
 * Places and removes the objects of a layout, leaving the choice of positions to the derived
 * kinds. A kind's Generate passes its own fault and an estimated count to CanGenerate, then calls
 * GeneratePoint for each position. The template index carries over from one call to the next, and
 * Clear does not reset it.
 */
#include "terrain/PointGenerator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"

#include <cmath>
#include <sstream>

std::string PointGenerator::Number(float _V)
{
    std::ostringstream text;
    text << _V;
    return text.str();
}

bool PointGenerator::IsPositive(float _V) { return std::isfinite(_V) && _V > 0.0f; }

std::string PointGenerator::Who() const { return std::string(KindName()) + " '" + gameObject().name() + "': "; }

std::string PointGenerator::SharedFault() const
{
    // The noise is checked only while it is in use, so a bad value does no harm when m_HasNoise is
    // off.
    if (m_HasNoise && !(std::isfinite(m_Noise) && m_Noise >= 0.0f))
        return "m_Noise must be 0 or more, got " + Number(m_Noise);
    for (size_t i = 0; i < m_Prefabs.size(); ++i)
        if (!m_Prefabs[i])
            return "m_Prefabs[" + std::to_string(i) + "] is an empty template";
    return {};
}

// Shared faults come before the kind's own, and the count is looked at only when neither exists,
// since an estimate from bad values means nothing.
bool PointGenerator::CanGenerate(const std::string& _Fault, double _PointCount) const
{
    std::string fault = SharedFault();
    if (fault.empty())
        fault = _Fault;
    if (fault.empty() && _PointCount > c_MaxPoints)
    {
        std::ostringstream text;
        text << "the layout would place about " << _PointCount << " objects, more than " << c_MaxPoints;
        fault = text.str();
    }
    if (fault.empty())
        return true;
    Log::Error(Who() + fault + "; nothing is generated");
    return false;
}

GameObject* PointGenerator::GeneratePoint(Vector3 _Position)
{
    // Checked again for each point because this can be called directly, without CanGenerate.
    if (const std::string fault = SharedFault(); !fault.empty())
    {
        Log::Error(Who() + fault + "; no point is generated");
        return nullptr;
    }
    if (m_HasNoise)
    {
        _Position.x += Random::Range(-m_Noise, m_Noise);
        _Position.z += Random::Range(-m_Noise, m_Noise);
    }
    GameObject* object = nullptr;
    if (!m_Prefabs.empty())
    {
        // The list may have shrunk since the last point.
        const int count = static_cast<int>(m_Prefabs.size());
        // An index of 4 left from five templates becomes 1 when only three remain.
        const int index = m_Index % count;
        object = world().Instantiate(m_Prefabs[static_cast<size_t>(index)], _Position, Quaternion::identity());
        if (!object)
            return nullptr;
        object->transform().Rotate(Vector3::up(), Random::Range(0.0f, 360.0f));
        // Advanced only after a copy was made, so a failed one does not use up its template's
        // turn.
        m_Index = (index + 1) % count;
    }
    else
        object = &world().CreateGameObject("Object");
    object->transform().SetParent(&transform(), true);
    // _Position is local, but the object was created with it as a world position; setting it again
    // after parenting puts it in the generator's space.
    object->transform().SetLocalPosition(_Position);
    return object;
}

void PointGenerator::Clear()
{
    // A copy: destroying a child takes it off the list.
    const std::vector<Transform*> children = transform().children();
    for (Transform* child : children)
        world().DestroyImmediate(&child->gameObject());
}
