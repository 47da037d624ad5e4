#pragma once
#include "core/SingletonLookup.h"

// Base of the game's scene singletons: SingletonMB<GameManager>::Instance() finds the scene's one
// GameManager, caches it, and finds the new one after a scene reload.
template <class T>
class SingletonMB : public MonoBehaviour
{
public:
    static T* Instance() { return SingletonLookup<T>::Instance(); }
    static void SetActive(bool _Active)
    {
        if (T* instance = Instance())
            instance->gameObject().SetActive(_Active);
    }
    static bool IsQuitting() { return SingletonLookup<T>::IsQuitting(); }

    // Derived singletons may extend the quit handler.
    void OnApplicationQuit() override { SingletonLookup<T>::IsQuitting() = true; }

protected:
    virtual void OnDestroySpecific() {}
    // A singleton that declares its own OnDestroy replaces this one, and the hook then does not run.
    void OnDestroy() override { OnDestroySpecific(); }
};
