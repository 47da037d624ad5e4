#pragma once
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

// An ordered multicast list. Handlers are added and removed by (object, member function), so the same
// handler of the same object can be removed again. A raise walks a snapshot: handlers added or removed
// during it take effect from the next raise. Add and remove publish a new list by compare-and-swap.
template <class... Args>
class Event
{
public:
    template <class T>
    void Add(T* _Object, void (T::*_Method)(Args...))
    {
        Publish([&](List& _List) { _List.push_back(MakeHandler(_Object, _Method)); });
    }
    void Add(void (*_Function)(Args...))
    {
        Publish([&](List& _List) { _List.push_back(MakeHandler(_Function)); });
    }
    // Removes the last matching handler, as a multicast delegate does.
    template <class T>
    void Remove(T* _Object, void (T::*_Method)(Args...))
    {
        const Handler key = MakeHandler(_Object, _Method);
        Publish([&](List& _List) { RemoveLast(_List, key); });
    }
    void Remove(void (*_Function)(Args...))
    {
        const Handler key = MakeHandler(_Function);
        Publish([&](List& _List) { RemoveLast(_List, key); });
    }

    void Raise(Args... _Args) const
    {
        const std::shared_ptr<const List> snapshot = m_List.load();
        if (!snapshot)
            return;
        for (const Handler& h : *snapshot)
            h.call(_Args...);
    }
    int Count() const
    {
        const auto snapshot = m_List.load();
        return snapshot ? static_cast<int>(snapshot->size()) : 0;
    }
    bool Empty() const { return Count() == 0; }
    void Clear() { m_List.store(nullptr); }

private:
    struct Handler
    {
        const void* object = nullptr;
        std::array<unsigned char, 16> method{};
        std::function<void(Args...)> call;
        bool SameAs(const Handler& _O) const { return object == _O.object && method == _O.method; }
    };
    using List = std::vector<Handler>;

    template <class T>
    static Handler MakeHandler(T* _Object, void (T::*_Method)(Args...))
    {
        static_assert(sizeof(_Method) <= 16, "member function pointer too large for the handler key");
        Handler h;
        h.object = _Object;
        std::memcpy(h.method.data(), &_Method, sizeof(_Method));
        h.call = [_Object, _Method](Args... _A) { (_Object->*_Method)(_A...); };
        return h;
    }
    static Handler MakeHandler(void (*_Function)(Args...))
    {
        Handler h;
        std::memcpy(h.method.data(), &_Function, sizeof(_Function));
        h.call = _Function;
        return h;
    }
    static void RemoveLast(List& _List, const Handler& _Key)
    {
        for (auto it = _List.rbegin(); it != _List.rend(); ++it)
            if (it->SameAs(_Key))
            {
                _List.erase(std::next(it).base());
                return;
            }
    }
    template <class Edit>
    void Publish(Edit&& _Edit)
    {
        std::shared_ptr<const List> current = m_List.load();
        for (;;)
        {
            auto next = std::make_shared<List>(current ? *current : List{});
            _Edit(*next);
            std::shared_ptr<const List> published = next->empty() ? nullptr : std::shared_ptr<const List>(next);
            if (m_List.compare_exchange_weak(current, published))
                return;
        }
    }

    std::atomic<std::shared_ptr<const List>> m_List;
};
