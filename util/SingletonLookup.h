#pragma once
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

// The scene-singleton lookup shared by both singleton bases: a per-type cache that forgets destroyed
// instances, renewed by a search of the loaded scene under a per-type lock.
template <class T>
class SingletonLookup
{
public:
    static T* Instance()
    {
        std::lock_guard<std::mutex> guard(s_Lock);
        if (!s_Instance)
        {
            // Looked up without a list: a blow's first lookup in a scene may come in the middle of play.
            World* world = World::Active();
            s_Instance = world ? world->FindObjectOfType<T>() : nullptr;
            if (s_Instance && world->CountObjectsOfType<T>() > 1)
                Log::Warning("There is more than one manager of this type in this scene : " + SimpleTypeName());
        }
        return s_Instance.get();
    }
    static bool& IsQuitting() { return s_IsQuitting; }

    // The type's name without its namespace ("GameManager").
    static std::string SimpleTypeName()
    {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> demangled(
            abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
        std::string name = status == 0 && demangled ? demangled.get() : typeid(T).name();
        const size_t colon = name.rfind("::");
        return colon == std::string::npos ? name : name.substr(colon + 2);
    }

private:
    static inline Ref<T> s_Instance;
    static inline std::mutex s_Lock;
    static inline bool s_IsQuitting = false;
};
