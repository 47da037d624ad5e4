/*
 * Blends, writes and copies bone poses in place, so that repeated posing can reuse the same
 * storage. The setters share Find, whose null answer turns an index outside the pose into no
 * write.
 */
#include "engine/anim/AnimationPose.h"

#include <algorithm>

BonePose BonePose::Blend(const BonePose& _A, const BonePose& _B, float _T)
{
    return {Vector3::Lerp(_A.position, _B.position, _T), Quaternion::Slerp(_A.rotation, _B.rotation, _T),
            Vector3::Lerp(_A.scale, _B.scale, _T)};
}

void AnimationPose::Reset() { std::fill(m_Bones.begin(), m_Bones.end(), BonePose{}); }

BonePose* AnimationPose::Find(int _Bone)
{
    return _Bone >= 0 && _Bone < boneCount() ? &m_Bones[static_cast<size_t>(_Bone)] : nullptr;
}

void AnimationPose::SetPosition(int _Bone, Vector3 _Offset)
{
    if (BonePose* b = Find(_Bone))
        b->position = _Offset;
}

void AnimationPose::SetRotation(int _Bone, const Quaternion& _Rotation)
{
    if (BonePose* b = Find(_Bone))
        b->rotation = _Rotation;
}

void AnimationPose::SetScale(int _Bone, Vector3 _Scale)
{
    if (BonePose* b = Find(_Bone))
        b->scale = _Scale;
}

void AnimationPose::Blend(const AnimationPose& _A, const AnimationPose& _B, float _T)
{
    // The shortest pose bounds the loop: with 5, 4 and 5 bones, the fifth bone keeps its old
    // value.
    const size_t n = std::min({m_Bones.size(), _A.m_Bones.size(), _B.m_Bones.size()});
    for (size_t i = 0; i < n; ++i)
        m_Bones[i] = BonePose::Blend(_A.m_Bones[i], _B.m_Bones[i], _T);
}

void AnimationPose::CopyFrom(const AnimationPose& _Other)
{
    // Equal sizes overwrite the existing elements; otherwise this pose takes the other's size.
    if (m_Bones.size() == _Other.m_Bones.size())
        std::copy(_Other.m_Bones.begin(), _Other.m_Bones.end(), m_Bones.begin());
    else
        m_Bones = _Other.m_Bones;
}
