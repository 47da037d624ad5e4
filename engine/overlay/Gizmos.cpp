/*
 * Turns wire shapes into line segments. Each shape ends up in DrawLine, which applies the current
 * matrix and color as it records, so changing either later leaves recorded lines as they are.
 * BeginFrame empties the list and resets both.
 */
#include "engine/overlay/Gizmos.h"


namespace
{
std::vector<GizmoLine>& List()
{
    static std::vector<GizmoLine> s_Lines;
    return s_Lines;
}

constexpr int c_CircleSegments = 32;

// _U and _V must be perpendicular unit vectors for a true circle. The last segment ends at angle 2
// pi, back at the first point, which closes the loop.
void CircleLines(Vector3 _Center, Vector3 _U, Vector3 _V, float _Radius)
{
    Vector3 prev = _Center + _U * _Radius;
    for (int i = 1; i <= c_CircleSegments; ++i)
    {
        const float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(c_CircleSegments);
        const Vector3 p = _Center + (_U * std::cos(a) + _V * std::sin(a)) * _Radius;
        Gizmos::DrawLine(prev, p);
        prev = p;
    }
}
} // namespace

void Gizmos::DrawLine(Vector3 _From, Vector3 _To)
{
    std::vector<GizmoLine>& lines = List();
    if (lines.size() >= MaxLines)
        return; // nobody is drawing them (headless) or a runaway loop: drop, do not grow
    // Only the first line reserves; clear keeps the capacity, so later frames reuse the storage.
    if (lines.capacity() == 0)
        lines.reserve(4096);
    lines.push_back({matrix.MultiplyPoint3x4(_From), matrix.MultiplyPoint3x4(_To), color});
}

void Gizmos::DrawRay(Vector3 _From, Vector3 _Direction) { DrawLine(_From, _From + _Direction); }

void Gizmos::DrawWireSphere(Vector3 _Center, float _Radius)
{
    CircleLines(_Center, Vector3::right(), Vector3::forward(), _Radius);
    CircleLines(_Center, Vector3::right(), Vector3::up(), _Radius);
    CircleLines(_Center, Vector3::forward(), Vector3::up(), _Radius);
}

void Gizmos::DrawWireCube(Vector3 _Center, Vector3 _Size)
{
    const Vector3 h = _Size * 0.5f;
    // Bits 0, 1 and 2 of the index choose the signs of x, y and z: corner 5 (binary 101) is (+h.x,
    // -h.y, +h.z).
    const auto corner = [&](int _I) {
        return _Center + Vector3{_I & 1 ? h.x : -h.x, _I & 2 ? h.y : -h.y, _I & 4 ? h.z : -h.z};
    };
    // The twelve edges join corners that differ in one bit.
    for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(i & bit))
                DrawLine(corner(i), corner(i | bit));
}

void Gizmos::DrawWireDisc(Vector3 _Center, Vector3 _Normal, float _Radius)
{
    const Vector3 n = _Normal.normalized();
    if (n == Vector3::zero())
        return;
    // The helper must not be nearly parallel to n, or the cross product shrinks towards zero.
    const Vector3 helper = std::fabs(n.y) < 0.99f ? Vector3::up() : Vector3::right();
    const Vector3 u = Vector3::Cross(helper, n).normalized();
    const Vector3 v = Vector3::Cross(n, u);
    CircleLines(_Center, u, v, _Radius);
}

const std::vector<GizmoLine>& Gizmos::Lines() { return List(); }

void Gizmos::BeginFrame()
{
    List().clear();
    color = Color::white();
    matrix = Matrix4x4::identity();
}
