#pragma once
#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/core/Vector.h"

#include <string>
#include <vector>

class GameObject;

// Fills a region with copies of templates laid out on a grid, as children of the generator; each kind
// lays out its own region. Positions are in the generator's local space. Values that cannot lay out a
// region (sizes and spacings of 0 or below, a layout of more than c_MaxPoints objects, an empty
// template) are logged and nothing is placed.
class PointGenerator : public Behaviour
{
public:
    // Editor values.
    std::vector<Template> m_Prefabs; // used in turn; none: empty objects named "Object"
    bool m_HasNoise = true;
    float m_Noise = 0.3f; // largest random offset along x and along z

    // Beyond this a layout is a typo in a size or a spacing.
    static constexpr double c_MaxPoints = 100000.0;

    virtual void Generate() = 0;
    // Places one object at _Position, moved by the noise along x and z (never y): a copy of the next
    // template, turned by a random angle about the up axis, or an empty "Object". Null (logged) when the
    // noise or the template cannot make one.
    GameObject* GeneratePoint(Vector3 _Position);
    // Destroys every child of the generator, at once.
    void Clear();

protected:
    // "PointGeneratorRectangle 'Name'", the head of every error.
    std::string Who() const;
    // The checks every kind shares, then _Fault (the kind's own, empty when none) and the size of the
    // layout; logs the first fault found.
    bool CanGenerate(const std::string& _Fault, double _PointCount) const;
    virtual const char* KindName() const = 0;

    static std::string Number(float _V);
    static bool IsPositive(float _V);

private:
    std::string SharedFault() const;

    int m_Index = 0;
};
