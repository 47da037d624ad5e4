/*
 * Builds and searches the tables of a state machine. States and triggers refer to each other by
 * index, which stays valid because entries are appended and never removed or reordered. Triggers,
 * exits and the default state are resolved by name at the call, so the states they name must be
 * added first.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/core/Log.h"

int AnimatorController::AddBone(const std::string& _Name)
{
    for (size_t i = 0; i < m_Bones.size(); ++i)
        if (m_Bones[i] == _Name)
            return static_cast<int>(i);
    m_Bones.push_back(_Name);
    return static_cast<int>(m_Bones.size()) - 1;
}

int AnimatorController::AddState(const std::string& _Name, AnimationClip _Clip)
{
    if (FindState(_Name) >= 0)
    {
        Log::Error("Animator controller '" + m_Name + "': state '" + _Name + "' is already defined");
        return -1;
    }
    // Animator divides the time played by this duration.
    if (_Clip.duration <= 0.0f)
    {
        Log::Error("Animator controller '" + m_Name + "': state '" + _Name + "' has a clip of duration " +
                   std::to_string(_Clip.duration) + "; it needs a positive one");
        return -1;
    }
    // The -1 means no exit until SetExit gives one.
    m_States.push_back({_Name, std::move(_Clip), -1});
    const int index = static_cast<int>(m_States.size()) - 1;
    // True for the first accepted state only; a refused one returns earlier and does not become
    // the default.
    if (m_DefaultState < 0)
        m_DefaultState = index;
    return index;
}

int AnimatorController::FindState(std::string_view _Name) const
{
    for (size_t i = 0; i < m_States.size(); ++i)
        if (m_States[i].name == _Name)
            return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindTrigger(std::string_view _Name) const
{
    for (size_t i = 0; i < m_Triggers.size(); ++i)
        if (m_Triggers[i].name == _Name)
            return static_cast<int>(i);
    return -1;
}

// _Operation goes into the message, so the log tells which kind of call named the unknown state.
int AnimatorController::FindStateLogged(const std::string& _Name, const char* _Operation) const
{
    const int index = FindState(_Name);
    if (index < 0)
        Log::Error("Animator controller '" + m_Name + "': " + _Operation + " names the unknown state '" + _Name + "'");
    return index;
}

bool AnimatorController::AddTrigger(const std::string& _Trigger, const std::string& _State)
{
    const int state = FindStateLogged(_State, "trigger");
    if (state < 0)
        return false;
    // A repeated trigger is refused and keeps its first target.
    const int existing = FindTrigger(_Trigger);
    if (existing >= 0)
    {
        Log::Error("Animator controller '" + m_Name + "': trigger '" + _Trigger + "' is already defined");
        return false;
    }
    m_Triggers.push_back({_Trigger, state});
    return true;
}

bool AnimatorController::SetExit(const std::string& _State, const std::string& _Next)
{
    const int state = FindStateLogged(_State, "exit");
    // Looked up before either result is tested, so two unknown names are both logged in one call.
    const int next = FindStateLogged(_Next, "exit");
    if (state < 0 || next < 0)
        return false;
    // Animator follows an exit only from a clip that does not loop.
    m_States[static_cast<size_t>(state)].exitState = next;
    return true;
}

bool AnimatorController::SetDefaultState(const std::string& _State)
{
    const int state = FindStateLogged(_State, "default state");
    if (state < 0)
        return false;
    m_DefaultState = state;
    return true;
}
