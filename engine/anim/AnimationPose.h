#pragma once
#include "engine/core/Quaternion.h"

#include <vector>

// One bone's pose relative to its rest pose: an offset in the parent's space, a turn after the rest
// rotation and a factor on the rest scale. The identity leaves the bone at rest.
struct BonePose
{
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::one();

    static BonePose Blend(const BonePose& _A, const BonePose& _B, float _T);
};

// The pose of every bone of a controller, by bone index. Sized once; posing and blending reuse it.
class AnimationPose
{
public:
    void Resize(int _BoneCount) { m_Bones.assign(static_cast<size_t>(_BoneCount), BonePose{}); }
    void Reset();
    int boneCount() const { return static_cast<int>(m_Bones.size()); }

    // Indices out of range are ignored, so that a clip never writes past the bones it was made for.
    void SetPosition(int _Bone, Vector3 _Offset);
    void SetRotation(int _Bone, const Quaternion& _Rotation);
    void SetEuler(int _Bone, Vector3 _Degrees) { SetRotation(_Bone, Quaternion::Euler(_Degrees)); }
    void SetScale(int _Bone, Vector3 _Scale);
    const BonePose& bone(int _Bone) const { return m_Bones.at(static_cast<size_t>(_Bone)); }

    // This pose becomes _A blended towards _B by _T (all three of the same size).
    void Blend(const AnimationPose& _A, const AnimationPose& _B, float _T);
    // Copies without reallocating when the sizes match.
    void CopyFrom(const AnimationPose& _Other);

private:
    BonePose* Find(int _Bone);
    std::vector<BonePose> m_Bones;
};
