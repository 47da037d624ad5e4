#pragma once
#include "engine/anim/AnimationPose.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A clip made in code: a length, whether it loops, and a function that poses bones at a normalised
// time in [0, 1] (a looping clip wraps round, a one-shot clip stops at 1).
struct AnimationClip
{
    float duration = 1.0f; // seconds at speed 1
    bool loop = true;
    std::function<void(float _NormalizedTime, AnimationPose& _Pose)> sample;
};

struct AnimatorState
{
    std::string name;
    AnimationClip clip;
    int exitState = -1; // where a one-shot clip goes when it ends; -1: it holds its last pose
};

struct AnimatorTrigger
{
    std::string name;
    int state = -1; // firing it from any state goes there
};

// The state machine every copy of a model shares: the bones its clips pose, the states by name, which
// trigger leads to which state and which one-shot states return to another when they end. Built once in
// code, then only read.
class AnimatorController
{
public:
    explicit AnimatorController(std::string _Name = "Controller") : m_Name(std::move(_Name)) {}

    const std::string& name() const { return m_Name; }

    // The index clips use for the bone of that name (the same index when it is already known).
    int AddBone(const std::string& _Name);
    int boneCount() const { return static_cast<int>(m_Bones.size()); }
    const std::string& boneName(int _Bone) const { return m_Bones.at(static_cast<size_t>(_Bone)); }

    // The first state added is the default one, where every animator starts. A name in use is
    // logged and refused (-1).
    int AddState(const std::string& _Name, AnimationClip _Clip);
    // Unknown state names are logged and refused.
    bool AddTrigger(const std::string& _Trigger, const std::string& _State);
    bool SetExit(const std::string& _State, const std::string& _Next);
    bool SetDefaultState(const std::string& _State);

    // Seconds over which a change of state blends from the old pose into the new one.
    float crossFade() const { return m_CrossFade; }
    void SetCrossFade(float _Seconds) { m_CrossFade = _Seconds > 0.0f ? _Seconds : 0.0f; }

    int FindState(std::string_view _Name) const;
    int FindTrigger(std::string_view _Name) const;
    int stateCount() const { return static_cast<int>(m_States.size()); }
    const AnimatorState& state(int _Index) const { return m_States.at(static_cast<size_t>(_Index)); }
    const AnimatorTrigger& trigger(int _Index) const { return m_Triggers.at(static_cast<size_t>(_Index)); }
    int defaultState() const { return m_DefaultState; }

private:
    int FindStateLogged(const std::string& _Name, const char* _Operation) const;

    std::string m_Name;
    std::vector<std::string> m_Bones;
    std::vector<AnimatorState> m_States;
    std::vector<AnimatorTrigger> m_Triggers;
    int m_DefaultState = -1;
    float m_CrossFade = 0.15f;
};

using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;
