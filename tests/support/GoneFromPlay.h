#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

// Gone from play: destroyed, or switched off and waiting in its pool for the next copy taken.
inline bool GoneFromPlay(const Ref<GameObject>& _Object) { return !_Object || !_Object->activeSelf(); }
template <class T>
bool GoneFromPlay(const Ref<T>& _Component)
{
    return !_Component || !_Component->gameObject().activeSelf();
}
