#pragma once
// A callable kept inside the object itself, never on the heap: for callbacks handed over again and again
// in play (a blow telling its titan it is done), where std::function allocates for any capture larger
// than two pointers. A callable that does not fit fails to compile. It has one owner: it moves, it does
// not copy.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

template <class Signature, size_t Capacity = 32>
class InplaceFunction;

template <class R, class... Args, size_t Capacity>
class InplaceFunction<R(Args...), Capacity>
{
public:
    InplaceFunction() = default;
    InplaceFunction(std::nullptr_t) {}
    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, InplaceFunction> && std::is_invocable_r_v<R, std::decay_t<F>&, Args...>)
    InplaceFunction(F&& _Callable)
    {
        using Stored = std::decay_t<F>;
        static_assert(sizeof(Stored) <= Capacity, "the callable does not fit: capture less, or give it more room");
        static_assert(alignof(Stored) <= alignof(std::max_align_t), "the callable needs a stricter alignment");
        static_assert(std::is_nothrow_move_constructible_v<Stored>, "the callable must move without throwing");
        ::new (static_cast<void*>(m_Storage)) Stored(std::forward<F>(_Callable));
        m_Call = [](void* _Storage, Args... _Args) -> R {
            return (*static_cast<Stored*>(_Storage))(std::forward<Args>(_Args)...);
        };
        m_MoveOrDestroy = [](void* _From, void* _To) noexcept {
            Stored& from = *static_cast<Stored*>(_From);
            if (_To)
                ::new (_To) Stored(std::move(from));
            from.~Stored();
        };
    }
    InplaceFunction(InplaceFunction&& _Other) noexcept { TakeFrom(_Other); }
    InplaceFunction& operator=(InplaceFunction&& _Other) noexcept
    {
        if (this != &_Other)
        {
            Reset();
            TakeFrom(_Other);
        }
        return *this;
    }
    InplaceFunction& operator=(std::nullptr_t) noexcept
    {
        Reset();
        return *this;
    }
    InplaceFunction(const InplaceFunction&) = delete;
    InplaceFunction& operator=(const InplaceFunction&) = delete;
    ~InplaceFunction() { Reset(); }

    explicit operator bool() const { return m_Call != nullptr; }
    // Calling an empty one is a programming error, as with std::function.
    R operator()(Args... _Args) { return m_Call(m_Storage, std::forward<Args>(_Args)...); }

private:
    void Reset() noexcept
    {
        if (m_MoveOrDestroy)
            m_MoveOrDestroy(m_Storage, nullptr);
        m_Call = nullptr;
        m_MoveOrDestroy = nullptr;
    }
    void TakeFrom(InplaceFunction& _Other) noexcept
    {
        if (!_Other.m_Call)
            return;
        _Other.m_MoveOrDestroy(_Other.m_Storage, m_Storage);
        m_Call = _Other.m_Call;
        m_MoveOrDestroy = _Other.m_MoveOrDestroy;
        _Other.m_Call = nullptr;
        _Other.m_MoveOrDestroy = nullptr;
    }

    alignas(std::max_align_t) unsigned char m_Storage[Capacity];
    R (*m_Call)(void*, Args...) = nullptr;
    void (*m_MoveOrDestroy)(void*, void*) noexcept = nullptr;
};
