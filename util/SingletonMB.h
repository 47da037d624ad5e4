#pragma once
#include "core/SingletonLookup.h"

namespace CustomPackages
{
// The utility packages' twin of the game's singleton base; its quit handler is private.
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

protected:
    virtual void OnDestroySpecific() {}
    void OnDestroy() override { OnDestroySpecific(); }

private:
    void OnApplicationQuit() override { SingletonLookup<T>::IsQuitting() = true; }
};
} // namespace CustomPackages
