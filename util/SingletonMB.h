#pragma once
#include "util/SingletonLookup.h"

// What both singleton bases share: the cached lookup of the scene's one instance and the destruction hook.
template <class T>
class SingletonBase : public Behaviour
{
public:
    static T* Instance() { return SingletonLookup<T>::Instance(); }
    static void SetActive(bool _Active)
    {
        if (T* instance = Instance())
            instance->gameObject().SetActive(_Active);
    }
    static bool IsQuitting() { return SingletonLookup<T>::IsQuitting(); }

protected:
    virtual void OnDestroySpecific() {}
    // A singleton that declares its own OnDestroy replaces this one, and the hook then does not run.
    void OnDestroy() override { OnDestroySpecific(); }
    static void MarkQuitting() { SingletonLookup<T>::IsQuitting() = true; }
};

// Base of the game's scene singletons: SingletonMB<GameManager>::Instance() finds the scene's one
// GameManager, caches it, and finds the new one after a scene reload. Derived singletons may extend
// the quit handler.
template <class T>
class SingletonMB : public SingletonBase<T>
{
public:
    void OnApplicationQuit() override { SingletonBase<T>::MarkQuitting(); }
};

namespace CustomPackages
{
// The utility packages' base: the same lookup, with a quit handler of its own that derived types cannot
// reach.
template <class T>
class SingletonMB : public SingletonBase<T>
{
private:
    void OnApplicationQuit() override { SingletonBase<T>::MarkQuitting(); }
};
} // namespace CustomPackages
