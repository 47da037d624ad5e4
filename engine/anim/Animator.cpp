/*
 * Runs a controller's state machine and writes the resulting pose to the bound transforms. On each
 * LateUpdate, Evaluate advances the clip and fade times, then follows an ended clip's exit, then a
 * pending trigger. SamplePose turns the state and its time into m_Pose, and Apply lays that over
 * the rest pose. When posing waits for drawing, Evaluate sets m_Unposed instead, and
 * RefreshForDrawing does those last two steps on demand.
 */
#include "engine/anim/Animator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace
{
// Depth first, this transform included: the first one of that name.
Transform* FindInHierarchy(Transform& _Root, const std::string& _Name)
{
    if (_Root.gameObject().name() == _Name)
        return &_Root;
    for (Transform* child : _Root.children())
        if (Transform* found = FindInHierarchy(*child, _Name))
            return found;
    return nullptr;
}

// currentStateName returns a reference, so its empty answer needs storage that outlives the call.
const std::string c_NoState;
} // namespace

void Animator::Awake()
{
    m_Awake = true;
    Bind();
    if (m_OnlyWhenDrawn)
        WatchDrawnMeshes();
}

void Animator::SetPosedOnlyWhenDrawn(bool _OnlyWhenDrawn)
{
    m_OnlyWhenDrawn = _OnlyWhenDrawn;
    // Before Awake the flag is merely stored, and Awake then does the watching.
    if (m_Awake && _OnlyWhenDrawn)
        WatchDrawnMeshes();
    if (!_OnlyWhenDrawn)
        RefreshForDrawing();
}

void Animator::WatchDrawnMeshes()
{
    std::vector<MeshFilter*> filters;
    gameObject().GetComponentsInChildren(filters, true);
    for (MeshFilter* filter : filters)
        if (!filter->hasRefresher())
            filter->SetRefresher(this);
}

bool Animator::RefreshForDrawing()
{
    if (m_Unposed)
    {
        // Cleared so that several meshes drawn after one evaluation pose the bones only once.
        m_Unposed = false;
        SamplePose();
        Apply();
    }
    return true;
}

void Animator::SetController(AnimatorControllerPtr _Controller)
{
    m_Controller = std::move(_Controller);
    // Indices from the old controller mean nothing in the new one; -1 also makes Bind start in the
    // new default state.
    m_State = -1;
    m_PendingTrigger = -1;
    m_Posed = false;
    m_Fading = false;
    if (m_Awake)
        Bind();
}

void Animator::Bind()
{
    m_Bones.clear();
    m_Rest.clear();
    if (!m_Controller)
        return;
    const int count = m_Controller->boneCount();
    for (int i = 0; i < count; ++i)
    {
        const std::string& name = m_Controller->boneName(i);
        Transform* found = FindInHierarchy(transform(), name);
        if (!found)
            Log::Warning("Animator on '" + gameObject().name() + "': no bone named '" + name + "' below it (" +
                         m_Controller->name() + ")");
        // A missing bone still takes a slot, which keeps m_Bones and m_Rest aligned with the
        // controller's bone indices. The rest pose is the local pose the transform has at this
        // moment.
        m_Bones.emplace_back(found);
        m_Rest.push_back(found ? BonePose{found->localPosition(), found->localRotation(), found->localScale()}
                               : BonePose{});
    }
    m_Pose.Resize(count);
    m_From.Resize(count);
    m_Sample.Resize(count);
    if (m_State < 0)
    {
        m_State = m_Controller->defaultState();
        m_Time = 0.0f;
    }
}

Transform* Animator::bone(int _Bone) const
{
    return _Bone >= 0 && _Bone < static_cast<int>(m_Bones.size()) ? m_Bones[static_cast<size_t>(_Bone)].get()
                                                                   : nullptr;
}

void Animator::WarnOnce(std::string_view _Trigger)
{
    for (const std::string& warned : m_Warned)
        if (warned == _Trigger)
            return;
    m_Warned.emplace_back(_Trigger);
    const std::string what = m_Controller ? "unknown trigger" : "no controller for the trigger";
    Log::Warning("Animator on '" + gameObject().name() + "': " + what + " '" + std::string(_Trigger) + "' (ignored)");
}

void Animator::SetTrigger(std::string_view _Name)
{
    const int trigger = m_Controller ? m_Controller->FindTrigger(_Name) : -1;
    if (trigger < 0)
    {
        WarnOnce(_Name);
        return;
    }
    m_PendingTrigger = trigger;
}

void Animator::ResetTrigger(std::string_view _Name)
{
    if (IsTriggerPending(_Name))
        m_PendingTrigger = -1;
}

bool Animator::IsTriggerPending(std::string_view _Name) const
{
    return m_Controller && m_PendingTrigger >= 0 && m_Controller->trigger(m_PendingTrigger).name == _Name;
}

const std::string& Animator::currentStateName() const
{
    return m_Controller && m_State >= 0 ? m_Controller->state(m_State).name : c_NoState;
}

float Animator::normalizedTime() const
{
    if (!m_Controller || m_State < 0)
        return 0.0f;
    const AnimationClip& clip = m_Controller->state(m_State).clip;
    // AddState refuses durations of zero or less, so the division holds. At 2.5 s in a 2 s clip t
    // is 1.25: a looping clip answers 0.25, a one-shot clip 1.
    const float t = m_Time / clip.duration;
    return clip.loop ? Mathf::Repeat(t, 1.0f) : Mathf::Clamp01(t);
}

void Animator::Enter(int _State)
{
    // Fade from whatever is on screen, even half way through another fade.
    m_Fading = m_Posed && m_Controller->crossFade() > 0.0f;
    if (m_Fading)
        m_From.CopyFrom(m_Pose);
    m_FadeTime = 0.0f;
    m_State = _State;
    m_Time = 0.0f;
}

void Animator::LateUpdate() { Evaluate(Time::deltaTime()); }

void Animator::Evaluate(float _DeltaTime)
{
    if (!m_Controller || m_State < 0)
        return;
    // The speed scales the fade as well as the clip: at speed 2 a 0.15 s fade lasts 0.075 s.
    const float step = std::max(_DeltaTime, 0.0f) * m_Speed;
    if (m_Unposed)
    {
        // A change of state below fades from the pose the last evaluation would have shown.
        const AnimatorState& current = m_Controller->state(m_State);
        // Predicts the exit test made further down, with the step already added. The two must stay
        // alike, or Enter would copy a stale m_Pose as the start of the fade.
        const bool ends = !current.clip.loop && m_Time + step >= current.clip.duration && current.exitState >= 0;
        if (ends || m_PendingTrigger >= 0)
        {
            m_Unposed = false;
            SamplePose();
        }
    }
    m_Time += step;
    if (m_Fading)
    {
        m_FadeTime += step;
        m_Fading = m_FadeTime < m_Controller->crossFade();
    }

    const AnimatorState& playing = m_Controller->state(m_State);
    // The exit comes before the trigger, so a trigger waiting in the same frame is judged against
    // the state just entered. Time beyond the clip's end is dropped, as Enter restarts at 0.
    if (!playing.clip.loop && m_Time >= playing.clip.duration && playing.exitState >= 0)
        Enter(playing.exitState);

    if (m_PendingTrigger >= 0)
    {
        const int target = m_Controller->trigger(m_PendingTrigger).state;
        // Used up even when the looping target is already playing, so it cannot fire in a later
        // frame.
        m_PendingTrigger = -1;
        if (target != m_State || !m_Controller->state(target).clip.loop)
            Enter(target);
    }

    // Set after the state changes above, so a trigger taken in the very first evaluation starts
    // its clip without fading from a pose never shown.
    m_Posed = true;
    if (m_OnlyWhenDrawn)
    {
        m_Unposed = true;
        return;
    }
    SamplePose();
    Apply();
}

void Animator::SamplePose()
{
    const AnimationClip& clip = m_Controller->state(m_State).clip;
    // Bones the clip does not write return to rest instead of keeping the previous sample.
    m_Sample.Reset();
    if (clip.sample)
        clip.sample(normalizedTime(), m_Sample);
    // Enter starts a fade only when the cross-fade is above 0, so the ratio is defined. At
    // m_FadeTime 0 the result is still m_From.
    if (m_Fading)
        m_Pose.Blend(m_From, m_Sample, Mathf::SmoothStep(0.0f, 1.0f, m_FadeTime / m_Controller->crossFade()));
    else
        m_Pose.CopyFrom(m_Sample);
}

void Animator::Apply()
{
    for (size_t i = 0; i < m_Bones.size(); ++i)
    {
        // Null for a bone that Bind did not find.
        Transform* t = m_Bones[i].get();
        if (!t)
            continue;
        const BonePose& rest = m_Rest[i];
        const BonePose& pose = m_Pose.bone(static_cast<int>(i));
        t->SetLocalPosition(rest.position + pose.position);
        // The pose's turn is on the right, so it acts in the axes of the bone's rest rotation.
        t->SetLocalRotation(rest.rotation * pose.rotation);
        t->SetLocalScale(Vector3::Scale(rest.scale, pose.scale));
    }
}
