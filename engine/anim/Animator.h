#pragma once
#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"

#include <string>
#include <string_view>
#include <vector>

class Transform;

// Plays a controller's clips on the bones below its object (found by name at wake-up) and moves
// between states on named triggers. A trigger takes effect at the animator's next evaluation, after
// every Update of the frame; when several are fired before that, the last one wins. Firing the trigger
// of the looping state already playing changes nothing; firing that of a one-shot state restarts it.
// A change of state blends from the pose on screen into the new clip over the controller's cross-fade.
// Evaluating allocates nothing.
//
// A body whose bones carry nothing but the picture (no collider, nothing that reads a bone's place) can
// have its pose worked out only when one of the meshes below it is drawn: the states and their times
// still advance every frame, and a drawn frame shows the pose the frame would have set, but a frame that
// is not drawn (headless) poses nothing.
class Animator : public Behaviour, public MeshRefresher
{
public:
    // The animator becomes the refresher of each mesh filter below it that has none (those there when it
    // wakes or when this is set). Switched off, the bones take the pose at once.
    void SetPosedOnlyWhenDrawn(bool _OnlyWhenDrawn);
    bool posedOnlyWhenDrawn() const { return m_OnlyWhenDrawn; }
    // Poses the bones now if the last evaluation left them unposed.
    bool RefreshForDrawing() override;

    // Binds the bones at once when the animator is already awake.
    void SetController(AnimatorControllerPtr _Controller);
    const AnimatorControllerPtr& controller() const { return m_Controller; }

    // An unknown name is logged once per animator and name, naming the trigger and the object.
    void SetTrigger(std::string_view _Name);
    // Withdraws the trigger if it has not taken effect yet.
    void ResetTrigger(std::string_view _Name);
    bool IsTriggerPending(std::string_view _Name) const;

    // Empty before a controller is set.
    const std::string& currentStateName() const;
    bool IsInState(std::string_view _Name) const { return currentStateName() == _Name; }
    // Seconds played in the current state, and that as a fraction of its clip (wrapped when looping).
    float stateTime() const { return m_Time; }
    float normalizedTime() const;
    bool isInTransition() const { return m_Fading; }

    // Multiplies the pace of every clip (0 freezes, negatives are taken as 0).
    float speed() const { return m_Speed; }
    void SetSpeed(float _Speed) { m_Speed = _Speed > 0.0f ? _Speed : 0.0f; }

    // Advances _DeltaTime seconds and poses the bones (or leaves them for the drawing, see above);
    // LateUpdate calls it with the frame's duration.
    void Evaluate(float _DeltaTime);
    // The transform bound to a bone of the controller (null when the hierarchy has none of that name).
    Transform* bone(int _Bone) const;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void Bind();
    void WatchDrawnMeshes();
    void Enter(int _State);
    // m_Pose from the state and times as they stand.
    void SamplePose();
    void Apply();
    void WarnOnce(std::string_view _Trigger);

    AnimatorControllerPtr m_Controller;
    bool m_Awake = false;
    std::vector<Ref<Transform>> m_Bones;
    std::vector<BonePose> m_Rest;
    AnimationPose m_Pose;   // what the bones show
    AnimationPose m_From;   // the pose on screen when the state last changed
    AnimationPose m_Sample; // the current clip alone
    int m_State = -1;
    int m_PendingTrigger = -1;
    float m_Time = 0.0f;
    float m_FadeTime = 0.0f;
    bool m_Fading = false;
    bool m_Posed = false; // m_Pose holds a real pose to fade from
    float m_Speed = 1.0f;
    bool m_OnlyWhenDrawn = false;
    bool m_Unposed = false; // evaluated since m_Pose was last worked out (only when posed for drawing)
    std::vector<std::string> m_Warned;
};
