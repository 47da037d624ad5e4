#pragma once
#include "engine/core/BlockHeap.h"

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

// A timed sequence: a coroutine owned by a Behaviour and resumed by the world's frame loop.
//   Sequence Blink() { co_await Wait(0.5f); ...; co_await NextFrame(); }
// A sequence may co_await another Sequence, which then runs as part of it.
class Sequence
{
public:
    struct promise_type
    {
        std::coroutine_handle<> continuation;

        // Frames come from the block heap: sequences start and end all through a match.
        static void* operator new(std::size_t _Size) { return BlockHeap::Allocate(_Size); }
        static void operator delete(void* _Frame) noexcept { BlockHeap::Free(_Frame); }

        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept
        {
            struct Final
            {
                bool await_ready() noexcept { return false; }
                std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> _H) noexcept
                {
                    const std::coroutine_handle<> next = _H.promise().continuation;
                    return next ? next : std::noop_coroutine();
                }
                void await_resume() noexcept {}
            };
            return Final{};
        }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle _H) : m_Handle(_H) {}
    Sequence(Sequence&& _O) noexcept : m_Handle(std::exchange(_O.m_Handle, nullptr)) {}
    Sequence& operator=(Sequence&& _O) noexcept
    {
        if (this != &_O)
        {
            Reset();
            m_Handle = std::exchange(_O.m_Handle, nullptr);
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    // Awaiting a sequence runs it inside the awaiting one.
    bool await_ready() const noexcept { return !m_Handle || m_Handle.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> _Parent) noexcept
    {
        m_Handle.promise().continuation = _Parent;
        return m_Handle;
    }
    void await_resume() const noexcept {}

    Handle Release() { return std::exchange(m_Handle, nullptr); }

private:
    void Reset()
    {
        if (m_Handle)
            m_Handle.destroy();
        m_Handle = nullptr;
    }
    Handle m_Handle;
};

// Refers to a started sequence; stays safe to use after it ended.
struct SequenceHandle
{
    uint64_t id = 0;
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
};

// Waits: game seconds, the next frame, or the end of this frame (after rendering).
struct Wait
{
    explicit Wait(float _Seconds) : seconds(_Seconds) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> _H) const;
    void await_resume() const noexcept {}
};

struct NextFrame
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> _H) const;
    void await_resume() const noexcept {}
};

struct EndOfFrame
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> _H) const;
    void await_resume() const noexcept {}
};
