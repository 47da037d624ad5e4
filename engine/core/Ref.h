#pragma once
#include "engine/core/Object.h"

#include <cstddef>
#include <type_traits>

// The life of the engine object behind _Ptr. T may be an interface that a component implements: the
// object is then found by a cross-cast, and a pointer to something that is no engine object has none.
template <class T>
std::shared_ptr<LifeToken> LifeOf(const T* _Ptr)
{
    if (!_Ptr)
        return nullptr;
    if constexpr (std::is_base_of_v<Object, T>)
        return _Ptr->Life();
    else
    {
        static_assert(std::is_polymorphic_v<T>, "a handle to an interface needs a polymorphic interface");
        const Object* object = dynamic_cast<const Object*>(_Ptr);
        return object ? object->Life() : nullptr;
    }
}

// A handle to an engine object, or to an interface one implements. Once the object is destroyed the
// handle tests false and yields null.
template <class T>
class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* _Ptr) : m_Ptr(_Ptr), m_Life(LifeOf(_Ptr)) {}
    Ref(T& _Obj) : m_Ptr(&_Obj), m_Life(LifeOf(&_Obj)) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& _Other) : m_Ptr(_Other.get()), m_Life(LifeOf(m_Ptr))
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
