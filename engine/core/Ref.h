#pragma once
#include "engine/core/Object.h"

#include <cstddef>
#include <type_traits>

// A handle to an engine object. Once the object is destroyed the handle tests false and yields null.
template <class T>
class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* _Ptr) : m_Ptr(_Ptr), m_Life(_Ptr ? _Ptr->Life() : nullptr) {}
    Ref(T& _Obj) : m_Ptr(&_Obj), m_Life(_Obj.Life()) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& _Other) : m_Ptr(_Other.get()), m_Life(m_Ptr ? m_Ptr->Life() : nullptr)
    {
    }

    T* get() const { return (m_Life && m_Life->alive) ? m_Ptr : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    void Reset()
    {
        m_Ptr = nullptr;
        m_Life.reset();
    }

    // Same live object (two empty handles are equal).
    template <class U>
    bool operator==(const Ref<U>& _Other) const
    {
        return static_cast<const void*>(get()) == static_cast<const void*>(_Other.get());
    }
    bool operator==(const T* _Other) const { return get() == _Other; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    template <class U>
    Ref<U> As() const
    {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

private:
    T* m_Ptr = nullptr;
    std::shared_ptr<LifeToken> m_Life;
};
