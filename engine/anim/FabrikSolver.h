#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"

#include <vector>

class Transform;

// Inverse kinematics over one bone chain (FABRIK): bends the chain so that its tip reaches the target,
// with the middle joints bent towards the pole. It solves after every animator of the frame has posed
// the bones, so a clip and a solver can share a chain: the clip gives the rest shape, the solver the
// reach. A disabled solver leaves the bones as the animation put them.
class FabrikSolver : public Behaviour
{
public:
    // Root first, tip last; at least two transforms. Bone lengths are read from the pose at each solve,
    // so a rig scaled after this call still reaches.
    void SetChain(std::vector<Transform*> _Bones);
    Transform* m_Target = nullptr;
    Transform* m_Pole = nullptr; // optional
    int m_Iterations = 10;
    float m_Tolerance = 0.01f;
    float m_Weight = 1.0f; // 0 keeps the animated pose, 1 reaches the target

    // World direction of the chain's last segment (from the joint before the tip to the tip), normalised.
    Vector3 GetDirection() const;
    const std::vector<Ref<Transform>>& chain() const { return m_Bones; }

    // Runs the solve now; the engine calls it once a frame after the animators.
    void Solve();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool ReadChain();
    void Reach(Vector3 _Target);
    void BendTowardsPole(Vector3 _Pole);
    void WriteRotations();

    std::vector<Ref<Transform>> m_Bones;
    std::vector<float> m_Lengths;
    std::vector<Vector3> m_Positions; // reused each solve
    std::vector<Vector3> m_Start;        // the animated joint positions, reused each solve
    std::vector<Quaternion> m_Rotations; // the animated bone rotations, reused each solve
    float m_TotalLength = 0.0f;
};
