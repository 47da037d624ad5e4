#include "engine/anim/FabrikSolver.h"

#include "engine/anim/IKSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace
{
// Direction from _From to _To, or _Fallback when the two points meet.
Vector3 DirectionOr(Vector3 _From, Vector3 _To, Vector3 _Fallback)
{
    const Vector3 d = (_To - _From).normalized();
    return d.sqrMagnitude() > 0.5f ? d : _Fallback;
}

// Any unit vector at right angles to _Axis.
Vector3 Perpendicular(Vector3 _Axis)
{
    Vector3 p = Vector3::Cross(_Axis, Vector3::up());
    if (p.sqrMagnitude() < 1e-6f)
        p = Vector3::Cross(_Axis, Vector3::right());
    return p.normalized();
}
} // namespace

void FabrikSolver::SetChain(std::vector<Transform*> _Bones)
{
    m_Bones.clear();
    m_Lengths.clear();
    m_TotalLength = 0.0f;
    if (_Bones.size() < 2)
    {
        Log::Error("FabrikSolver on \"" + gameObject().name() + "\": a chain needs at least two bones, got " +
                   std::to_string(_Bones.size()));
        return;
    }
    for (Transform* bone : _Bones)
        if (!bone)
        {
            Log::Error("FabrikSolver on \"" + gameObject().name() + "\": the chain has a missing bone");
            return;
        }
    for (Transform* bone : _Bones)
        m_Bones.emplace_back(bone);
    for (size_t i = 0; i + 1 < _Bones.size(); ++i)
    {
        const float length = Vector3::Distance(_Bones[i]->position(), _Bones[i + 1]->position());
        m_Lengths.push_back(length);
        m_TotalLength += length;
    }
    // Sized once here so that solving allocates nothing.
    m_Positions.resize(_Bones.size());
    m_Start.resize(_Bones.size());
    m_Rotations.resize(_Bones.size());
}

void FabrikSolver::Awake() { IKSystem::Of(world()).Register(*this); }

void FabrikSolver::OnDestroy()
{
    if (IKSystem* system = world().GetSystem<IKSystem>())
        system->Unregister(*this);
}

Vector3 FabrikSolver::GetDirection() const
{
    const size_t n = m_Bones.size();
    if (n < 2 || !m_Bones[n - 1] || !m_Bones[n - 2])
        return Vector3::zero();
    return (m_Bones[n - 1]->position() - m_Bones[n - 2]->position()).normalized();
}

void FabrikSolver::Solve()
{
    if (!m_Target || m_Weight <= 0.0f || !ReadChain())
        return;
    Reach(m_Target->position());
    if (m_Pole)
        BendTowardsPole(m_Pole->position());
    WriteRotations();
}

bool FabrikSolver::ReadChain()
{
    if (m_Bones.size() < 2)
        return false;
    for (size_t i = 0; i < m_Bones.size(); ++i)
    {
        const Transform* bone = m_Bones[i].get();
        if (!bone)
            return false; // a bone was destroyed: nothing sound to solve
        m_Start[i] = bone->position();
        m_Rotations[i] = bone->rotation();
        m_Positions[i] = m_Start[i];
    }
    // Lengths as they are now: a rig scaled (or a bone moved by a clip) since SetChain still reaches.
    m_TotalLength = 0.0f;
    for (size_t i = 0; i + 1 < m_Bones.size(); ++i)
    {
        m_Lengths[i] = Vector3::Distance(m_Start[i], m_Start[i + 1]);
        m_TotalLength += m_Lengths[i];
    }
    return true;
}

void FabrikSolver::Reach(Vector3 _Target)
{
    const size_t n = m_Positions.size();
    const Vector3 root = m_Positions[0];
    const Vector3 toTarget = DirectionOr(root, _Target, DirectionOr(root, m_Positions[n - 1], Vector3::forward()));

    // Out of reach: the best the chain can do is point straight at the target.
    if (Vector3::Distance(root, _Target) >= m_TotalLength)
    {
        for (size_t i = 0; i + 1 < n; ++i)
            m_Positions[i + 1] = m_Positions[i] + toTarget * m_Lengths[i];
        return;
    }

    // A chain lying along the root-target line would only slide along it, never bend: nudge the
    // middle joints off the line first, towards the pole when there is one.
    bool straight = true;
    for (size_t i = 1; i + 1 < n && straight; ++i)
    {
        const Vector3 off = Vector3::ProjectOnPlane(m_Positions[i] - root, toTarget);
        straight = off.sqrMagnitude() < 1e-8f * m_TotalLength * m_TotalLength;
    }
    if (straight && n > 2)
    {
        Vector3 side = m_Pole ? Vector3::ProjectOnPlane(m_Pole->position() - root, toTarget).normalized()
                              : Vector3::zero();
        if (side.sqrMagnitude() < 0.5f)
            side = Perpendicular(toTarget);
        for (size_t i = 1; i + 1 < n; ++i)
            m_Positions[i] += side * (0.05f * m_Lengths[i - 1]);
    }

    const float tolerance = m_Tolerance > 0.0f ? m_Tolerance : 0.0f;
    for (int iteration = 0; iteration < m_Iterations; ++iteration)
    {
        if (Vector3::Distance(m_Positions[n - 1], _Target) <= tolerance)
            break;
        // Backward: from the tip pinned on the target down to the root.
        m_Positions[n - 1] = _Target;
        for (size_t i = n - 1; i-- > 0;)
            m_Positions[i] = m_Positions[i + 1] +
                             DirectionOr(m_Positions[i + 1], m_Positions[i], -toTarget) * m_Lengths[i];
        // Forward: from the root pinned back in place up to the tip.
        m_Positions[0] = root;
        for (size_t i = 0; i + 1 < n; ++i)
            m_Positions[i + 1] =
                m_Positions[i] + DirectionOr(m_Positions[i], m_Positions[i + 1], toTarget) * m_Lengths[i];
    }
}

void FabrikSolver::BendTowardsPole(Vector3 _Pole)
{
    // Each middle joint turns about the line through its neighbours, which keeps both of its segments
    // (and so the reach) unchanged; on a two-segment arm that line is the root-tip line.
    const size_t n = m_Positions.size();
    for (size_t i = 1; i + 1 < n; ++i)
    {
        const Vector3 origin = m_Positions[i - 1];
        const Vector3 axis = (m_Positions[i + 1] - origin).normalized();
        if (axis.sqrMagnitude() < 0.5f)
            continue;
        const Vector3 joint = Vector3::ProjectOnPlane(m_Positions[i] - origin, axis);
        const Vector3 pole = Vector3::ProjectOnPlane(_Pole - origin, axis);
        if (joint.sqrMagnitude() < 1e-10f || pole.sqrMagnitude() < 1e-10f)
            continue; // straight joint or pole on the line: no side to choose
        const float angle = Vector3::SignedAngle(joint, pole, axis);
        m_Positions[i] = origin + Quaternion::AngleAxis(angle, axis) * (m_Positions[i] - origin);
    }
}

void FabrikSolver::WriteRotations()
{
    // Root to tip, in world space: each bone turns its animated direction onto the solved segment, blended
    // by the weight. Setting world rotations in order keeps the children's turns independent of their
    // parents', and positions follow from the unchanged local offsets, so bone lengths are kept.
    const float weight = m_Weight < 1.0f ? m_Weight : 1.0f;
    const size_t n = m_Positions.size();
    for (size_t i = 0; i + 1 < n; ++i)
    {
        const Vector3 from = m_Start[i + 1] - m_Start[i];
        const Vector3 to = m_Positions[i + 1] - m_Positions[i];
        if (from.sqrMagnitude() < 1e-12f || to.sqrMagnitude() < 1e-12f)
            continue;
        const Quaternion solved = Quaternion::FromToRotation(from, to) * m_Rotations[i];
        m_Bones[i]->SetRotation(Quaternion::Slerp(m_Rotations[i], solved, weight));
    }
}
