/*
 * Runs the life of a scene: it owns the objects, calls the components' hooks in order and frees
 * what was destroyed. A new component passes through Register, then Awake and OnEnable, and waits
 * in a queue for Start at the beginning of a later pass; the fixed, normal and late updates reach
 * it only after that. Destroying leaves null slots in the index lists and moves the memory to a
 * graveyard, so loops and hooks already running stay valid until StepFrame frees and compacts at
 * its end. Builds nest by a depth counter, and Awake waits for the outermost to end.
 */
#include "engine/core/World.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

#include <algorithm>

World* World::s_Active = nullptr;

namespace
{
int g_NextInstanceId = 0;
}

// The counter is raised before it is read, so the first object gets 1 and CreatedSoFar equals the
// last id given out.
Object::Object() : m_InstanceId(++g_NextInstanceId) {}
int Object::CreatedSoFar() { return g_NextInstanceId; }

// ---- Component / Behaviour / GameObject ----

Transform& Component::transform() const { return m_GameObject->transform(); }
World& Component::world() const { return m_GameObject->world(); }
bool Component::CompareTag(const std::string& _Tag) const { return m_GameObject->CompareTag(_Tag); }
bool Component::isActiveAndEnabled() const { return enabled() && m_GameObject->activeInHierarchy(); }

void Behaviour::SetEnabled(bool _Enabled)
{
    if (m_Enabled == _Enabled)
        return;
    m_Enabled = _Enabled;
    // The flag is stored even when no hook may run yet. AwakeAndEnable reads it later, so a
    // behaviour switched off before it wakes gets Awake but no OnEnable.
    if (!IsAlive() || !gameObject().activeInHierarchy() || !m_Awoken)
        return;
    if (_Enabled)
        world().EnableComponent(*this);
    else
        world().DisableComponent(*this);
}

SequenceHandle Behaviour::StartSequence(Sequence _Sequence)
{
    if (!IsAlive() || !gameObject().activeInHierarchy())
    {
        Log::Error("Can't start a sequence on \"" + gameObject().name() + "\": the object is inactive");
        return {};
    }
    return world().Sequences().Start(*this, std::move(_Sequence));
}

void Behaviour::StopSequence(SequenceHandle& _Handle)
{
    // Id 0 marks an empty handle. The caller's handle is reset below, so stopping it a second time
    // does nothing.
    if (_Handle.id != 0)
        world().Sequences().Stop(_Handle.id);
    _Handle = {};
}

void Behaviour::StopAllSequences() { world().Sequences().StopAll(*this); }

bool GameObject::activeInHierarchy() const
{
    if (!IsAlive())
        return false;
    // Worked out again only after a switch or a parent change somewhere in the world; the renderer and
    // the look-ups ask it of every object each frame.
    const uint64_t epoch = m_World->m_ActivityEpoch;
    // On a stale epoch the question climbs to the parent, which refreshes its own cache on the
    // way. Siblings asked afterwards in the same epoch find the parent's answer ready.
    if (m_ActivityEpoch != epoch)
    {
        const Transform* parent = m_Transform->parent();
        m_ActiveInHierarchy = m_ActiveSelf && (!parent || parent->gameObject().activeInHierarchy());
        m_ActivityEpoch = epoch;
    }
    return m_ActiveInHierarchy;
}

void GameObject::SetActive(bool _Active)
{
    if (m_ActiveSelf == _Active)
        return;
    // The state must be read before the switch and again after the epoch moves, or the second call
    // would return the cached old answer. Under an inactive parent, switching a child on gives
    // false both times, so no hooks run; they run when the parent is activated.
    const bool wasActive = activeInHierarchy();
    m_ActiveSelf = _Active;
    ++m_World->m_ActivityEpoch;
    const bool isActive = activeInHierarchy();
    if (wasActive == isActive)
        return;
    if (isActive)
        m_World->OnHierarchyActivated(*this);
    else
        m_World->OnHierarchyDeactivated(*this);
}

void GameObject::SetLayerRecursively(int _Layer)
{
    m_Layer = _Layer;
    for (Transform* child : m_Transform->children())
        child->gameObject().SetLayerRecursively(_Layer);
}

Component& GameObject::Attach(std::unique_ptr<Component> _Component)
{
    Component& c = *_Component;
    // The owner link, the list entry and the look-up reset must be in place before Register,
    // because outside a build Register can run Awake at once, and Awake may ask for the object or
    // its other components.
    c.m_GameObject = this;
    m_Components.push_back(std::move(_Component));
    ComponentsChanged();
    m_World->Register(c);
    return c;
}

void GameObject::Remember(const void* _Type, void* _Found) const
{
    // The cache is a ring: once it is full, the next result overwrites the oldest one.
    m_Lookups[m_NextLookup] = {_Type, _Found};
    m_NextLookup = static_cast<uint8_t>((m_NextLookup + 1) % std::size(m_Lookups));
}

// ---- World ----

World::World() { s_Active = this; }

World::~World()
{
    // Objects go first, while systems and sequences still exist, since OnDisable and OnDestroy may
    // use them.
    DestroyAll();
    m_Sequences.StopEverything();
    m_Systems.clear();
    if (s_Active == this)
        s_Active = nullptr;
}

GameObject& World::CreateGameObject(const std::string& _Name, Transform* _Parent)
{
    auto object = std::unique_ptr<GameObject>(new GameObject());
    GameObject& go = *object;
    go.m_Name = _Name;
    go.m_World = this;
    // The index is the slot the object is about to take in m_Objects. DestroyObjectNow empties
    // that slot through it, without a search.
    go.m_ObjectIndex = m_Objects.size();
    m_Objects.push_back(std::move(object));
    auto transform = std::make_unique<Transform>();
    transform->m_GameObject = &go;
    go.m_Transform = transform.get();
    // The transform goes straight into the object's list and not through Attach, so it never
    // enters m_Components or the hook lists, and it gets no Awake or Start from the world.
    go.m_Components.push_back(std::move(transform));
    if (_Parent)
    {
        go.m_Transform->m_Parent = _Parent;
        _Parent->m_Children.push_back(go.m_Transform);
    }
    else
    {
        m_Roots.push_back(&go);
    }
    return go;
}

void World::Reparent(Transform& _Child, Transform* _Parent)
{
    if (_Child.m_Parent)
    {
        // A transform is listed in exactly one place, its parent's children or m_Roots, and the
        // erase relies on finding it there. It is then added at the end of its new list, so moving
        // it back to the same parent makes it the last sibling.
        auto& siblings = _Child.m_Parent->m_Children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), &_Child));
    }
    else
    {
        m_Roots.erase(std::find(m_Roots.begin(), m_Roots.end(), &_Child.gameObject()));
    }
    _Child.m_Parent = _Parent;
    ++m_ActivityEpoch;
    if (_Parent)
        _Parent->m_Children.push_back(&_Child);
    else
        m_Roots.push_back(&_Child.gameObject());
    _Child.Changed();
}

void World::OnDormantCopyBuilt(GameObject& _Copy)
{
    ForEachComponentBelow(_Copy, [](Component& _Component) {
        if (_Component.IsAlive())
            _Component.PrepareDormant();
    });
    for (size_t i = 0; i < m_Systems.size(); ++i) // by index: a hook may add a system
        m_Systems[i].system->OnDormantCopyBuilt(_Copy);
}


void World::BeginBuild() { ++m_BuildDepth; }

void World::EndBuild()
{
    // An inner build only lowers the depth: with two builds open, the first EndBuild goes from 2
    // to 1 and returns, and the second wakes the components of both.
    if (--m_BuildDepth > 0)
        return;
    // The queue is taken out before any Awake runs. An Awake that instantiates something opens a
    // build of its own, which fills and empties m_AwakeQueue without disturbing this loop.
    std::vector<Component*> queue;
    queue.swap(m_AwakeQueue);
    for (Component* c : queue)
    {
        // Destroying a component erases it from m_AwakeQueue but not from this local list, so one
        // destroyed by an earlier Awake is met here dead and must be skipped.
        if (!c->IsAlive())
            continue;
        // Cleared for inactive objects too: OnHierarchyActivated passes over queued components, so
        // a flag left set would keep them from ever waking.
        c->m_AwakeQueued = false;
        if (c->gameObject().activeInHierarchy())
            AwakeAndEnable(*c);
    }
}

GameObject* World::Instantiate(const Template& _Template, Vector3 _Position, const Quaternion& _Rotation,
                               Transform* _Parent)
{
    if (!_Template)
    {
        Log::Error("Instantiate was given an empty template");
        return nullptr;
    }
    // The build stays open until name, parent, position and rotation are set, so Awake sees the
    // copy in its final place. Inside an outer build, Awake waits for that one as well.
    BeginBuild();
    GameObject& root = _Template.Build(*this);
    root.SetName(_Template.name());
    if (_Parent)
        root.transform().SetParent(_Parent, false);
    root.transform().SetPosition(_Position);
    root.transform().SetRotation(_Rotation);
    EndBuild();
    return &root;
}

GameObject* World::Instantiate(const Template& _Template, Transform* _Parent)
{
    if (!_Template)
    {
        Log::Error("Instantiate was given an empty template");
        return nullptr;
    }
    BeginBuild();
    GameObject& root = _Template.Build(*this);
    root.SetName(_Template.name());
    if (_Parent)
        root.transform().SetParent(_Parent, false);
    EndBuild();
    return &root;
}

void World::Register(Component& _Component)
{
    if (dynamic_cast<Transform*>(&_Component))
        return;
    _Component.m_WorldIndex = static_cast<int>(m_Components.size());
    m_Components.push_back(&_Component);
    // Bit n of m_Hooks selects list n, in the order RunHook uses: 0 FixedUpdate, 1 Update, 2
    // LateUpdate. A mask of 5 (binary 101) puts the component in the first and third lists, and
    // its index for the second stays as it was.
    for (int hook = 0; hook < 3; ++hook)
        if (_Component.m_Hooks & (1u << hook))
        {
            auto& list = m_Hooked[hook];
            _Component.m_HookIndex[hook] = static_cast<int>(list.size());
            list.push_back(&_Component);
        }
    // Within a build, waking is left to EndBuild. Outside one, a component on an active object
    // wakes before Register returns, and one on an inactive object waits for OnHierarchyActivated.
    if (m_BuildDepth > 0)
    {
        _Component.m_AwakeQueued = true;
        m_AwakeQueue.push_back(&_Component);
    }
    else if (_Component.gameObject().activeInHierarchy())
    {
        AwakeAndEnable(_Component);
    }
}

void World::AwakeAndEnable(Component& _Component)
{
    if (!_Component.m_Awoken)
    {
        // Set before the call, so that Awake runs once even if it leads back here. It also lets
        // SetEnabled called from within Awake take effect at once.
        _Component.m_Awoken = true;
        _Component.Awake();
    }
    // All of this is asked again because Awake may have destroyed the component, disabled it,
    // switched its object off or already brought about its OnEnable.
    if (_Component.IsAlive() && _Component.enabled() && _Component.gameObject().activeInHierarchy() &&
        !_Component.m_EnabledCalled)
        EnableComponent(_Component);
}

void World::EnableComponent(Component& _Component)
{
    if (_Component.m_EnabledCalled)
        return;
    // This flag keeps OnEnable and OnDisable strictly in turn, whether the cause is the
    // behaviour's own switch, its object's or destruction. It changes before the hook runs, so a
    // hook that toggles the component sees the new state.
    _Component.m_EnabledCalled = true;
    _Component.OnEnable();
    // OnEnable may have destroyed the component. The two flags keep it from being queued twice,
    // for example when it is disabled and enabled again before its Start.
    if (!_Component.m_Started && !_Component.m_StartQueued && _Component.IsAlive())
    {
        _Component.m_StartQueued = true;
        m_StartQueue.push_back(&_Component);
    }
}

void World::DisableComponent(Component& _Component)
{
    if (!_Component.m_EnabledCalled)
        return;
    _Component.m_EnabledCalled = false;
    _Component.OnDisable();
}

void World::VisitActiveChildren(GameObject& _Object, void (World::*_Visit)(GameObject&))
{
    // The children as they are now (hooks may change them), on a stack shared with the nested walks.
    const size_t first = m_HierarchyWalk.size();
    const std::vector<Transform*>& children = _Object.transform().children();
    m_HierarchyWalk.insert(m_HierarchyWalk.end(), children.begin(), children.end());
    const size_t end = m_HierarchyWalk.size();
    // Each walk owns the range from first to end. With three children at 0 to 2, a nested walk
    // over two grandchildren uses 3 and 4 and then shrinks the stack back to 3. Access is by index
    // because a nested insert may move the storage.
    for (size_t i = first; i < end; ++i)
    {
        Transform* child = m_HierarchyWalk[i];
        // A child whose own switch is off was inactive before and stays so, and with it everything
        // below, so the walk does not go down there.
        if (child->IsAlive() && child->gameObject().activeSelf())
            (this->*_Visit)(child->gameObject());
    }
    m_HierarchyWalk.resize(first);
}

void World::OnHierarchyActivated(GameObject& _Object)
{
    for (size_t i = 0; i < _Object.m_Components.size(); ++i)
    {
        Component& c = *_Object.m_Components[i];
        // Queued components are left to EndBuild, and the index test passes over transforms, which
        // are never registered. The object's state is asked for every component because an earlier
        // hook may have switched it off again.
        if (c.IsAlive() && !c.m_AwakeQueued && c.m_WorldIndex >= 0 && _Object.activeInHierarchy())
            AwakeAndEnable(c);
    }
    VisitActiveChildren(_Object, &World::OnHierarchyActivated);
}

void World::OnHierarchyDeactivated(GameObject& _Object)
{
    for (size_t i = 0; i < _Object.m_Components.size(); ++i)
    {
        Component& c = *_Object.m_Components[i];
        if (!c.IsAlive())
            continue;
        DisableComponent(c);
        // Sequences end when the object goes inactive. Disabling only the behaviour through
        // SetEnabled does not stop them here.
        if (auto* behaviour = dynamic_cast<Behaviour*>(&c))
            m_Sequences.StopAll(*behaviour);
    }
    VisitActiveChildren(_Object, &World::OnHierarchyDeactivated);
}

void World::Destroy(Object* _Object, float _Delay)
{
    if (!_Object || !_Object->IsAlive())
        return;
    // Nothing is destroyed yet: the request holds a Ref and a due time, and RunDeferredDestruction
    // drops it if the target has gone by then. With no delay it falls due at the end of the
    // current frame.
    m_PendingDestroy.push_back({Ref<Object>(_Object), Time::timeAsDouble() + _Delay});
}

void World::DestroyImmediate(Object* _Object)
{
    if (!_Object || !_Object->IsAlive())
        return;
    if (auto* go = dynamic_cast<GameObject*>(_Object))
    {
        DestroyObjectNow(*go);
        return;
    }
    // Destroying a transform destroys its whole object. This must be asked before the general
    // Component case, which a transform would match too.
    if (auto* transform = dynamic_cast<Transform*>(_Object))
    {
        DestroyObjectNow(transform->gameObject());
        return;
    }
    if (auto* component = dynamic_cast<Component*>(_Object))
        DestroyComponentNow(*component);
}

void World::DestroyComponentNow(Component& _Component)
{
    if (!_Component.IsAlive())
        return;
    DisableComponent(_Component);
    if (auto* behaviour = dynamic_cast<Behaviour*>(&_Component))
        m_Sequences.StopAll(*behaviour);
    if (_Component.m_Awoken)
        _Component.OnDestroy();
    // OnDestroy may have destroyed the owning object, which retires this component as well;
    // retiring it again would count it twice.
    if (!_Component.IsAlive())
        return;
    _Component.MarkDead();
    if (_Component.m_WorldIndex >= 0)
    {
        // The slot is emptied and not erased, so loops going over the list by index neither skip
        // nor repeat a neighbour. CompactComponents closes the gap later.
        m_Components[static_cast<size_t>(_Component.m_WorldIndex)] = nullptr;
        ForgetHooks(_Component);
        ++m_Dead;
    }
    std::erase(m_StartQueue, &_Component);
    std::erase(m_AwakeQueue, &_Component);
    auto& list = _Component.gameObject().m_Components;
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& _P) { return _P.get() == &_Component; });
    if (it != list.end())
    {
        // The memory is kept because one of this component's own methods may still be running
        // further up the call stack.
        m_Graveyard.push_back(std::move(*it));
        list.erase(it);
        _Component.gameObject().ComponentsChanged();
    }
}

void World::DestroyObjectNow(GameObject& _Object)
{
    if (!_Object.IsAlive())
        return;
    // Collect the whole hierarchy first: hooks below may change it.
    std::vector<Ref<GameObject>> nestedHierarchy;
    std::vector<GameObject*> nestedStack;
    const bool outermost = m_DestroyDepth == 0;
    std::vector<Ref<GameObject>>& hierarchy = outermost ? m_DestroyHierarchy : nestedHierarchy;
    std::vector<GameObject*>& stack = outermost ? m_DestroyStack : nestedStack;
    ++m_DestroyDepth;
    hierarchy.clear();
    stack.assign(1, &_Object);
    // Children are pushed in reverse so that they come off in order. For A with children B and C
    // the list becomes A, B, whatever is below B, then C: parents before children.
    while (!stack.empty())
    {
        GameObject* go = stack.back();
        stack.pop_back();
        hierarchy.emplace_back(go);
        const auto& children = go->transform().children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(&(*it)->gameObject());
    }
    // The hierarchy is disabled as a whole before the first OnDestroy, so OnDestroy runs when its
    // neighbours have already had their OnDisable.
    for (auto& ref : hierarchy)
        if (GameObject* go = ref.get())
            for (auto& c : go->m_Components)
                if (c->IsAlive())
                {
                    DisableComponent(*c);
                    if (auto* behaviour = dynamic_cast<Behaviour*>(c.get()))
                        m_Sequences.StopAll(*behaviour);
                }
    for (auto& ref : hierarchy)
        if (GameObject* go = ref.get())
            for (size_t i = 0; i < go->m_Components.size(); ++i)
            {
                Component& c = *go->m_Components[i];
                if (c.IsAlive() && c.m_Awoken)
                {
                    // Cleared before the call, so a destruction nested in this hook does not call
                    // OnDestroy on the same component again.
                    c.m_Awoken = false;
                    c.OnDestroy();
                }
            }
    // Detach the root from its parent or the root list, then retire everything.
    if (_Object.IsAlive())
    {
        // Only the top object is unlinked from what survives. The links below it stay, since both
        // ends of them are retired together.
        Transform& t = _Object.transform();
        if (t.m_Parent)
        {
            auto& siblings = t.m_Parent->m_Children;
            siblings.erase(std::find(siblings.begin(), siblings.end(), &t));
            t.m_Parent = nullptr;
            ++m_ActivityEpoch;
            t.Changed();
        }
        else
        {
            std::erase(m_Roots, &_Object);
        }
    }
    for (auto& ref : hierarchy)
    {
        GameObject* go = ref.get();
        if (!go)
            continue;
        for (auto& c : go->m_Components)
        {
            if (!c->IsAlive())
                continue;
            c->MarkDead();
            if (c->m_WorldIndex >= 0)
            {
                m_Components[static_cast<size_t>(c->m_WorldIndex)] = nullptr;
                ForgetHooks(*c);
                ++m_Dead;
            }
            std::erase(m_StartQueue, c.get());
            std::erase(m_AwakeQueue, c.get());
        }
        go->MarkDead();
        go->ComponentsChanged();
        // Moving the owner out leaves a null slot, which look-ups test for, and keeps the other
        // objects' indices valid until compaction. The object's components stay in its own list
        // and are freed with it.
        m_Graveyard.push_back(std::move(m_Objects[go->m_ObjectIndex]));
        ++m_DeadObjects;
    }
    hierarchy.clear();
    --m_DestroyDepth;
}

void World::ForgetStarts(GameObject& _Root)
{
    // With the flag down RunHook passes over the component, and the next EnableComponent queues it
    // for Start again, so this has to happen before the copy is enabled.
    ForEachComponentBelow(_Root, [](Component& _Component) { _Component.m_Started = false; });
}

void World::Recycle(GameObject& _Copy)
{
    if (!_Copy.IsAlive())
        return;
    // At the end of the frame, as a destroyed object goes: until then it plays on as it would have.
    if (m_Pool.Holds(_Copy))
        m_PendingRecycle.push_back(&_Copy);
    else
        Destroy(&_Copy);
}

void World::DestroyAll()
{
    m_Pool.Clear();
    m_PendingRecycle.clear();
    // A copy is needed because DestroyObjectNow erases from m_Roots. A root destroyed by another
    // root's hook is still readable here, as the graveyard is emptied only below.
    const std::vector<GameObject*> roots = m_Roots;
    for (GameObject* root : roots)
        if (root->IsAlive())
            DestroyObjectNow(*root);
    for (size_t i = 0; i < m_Systems.size(); ++i) // by index: a hook may add a system
        m_Systems[i].system->OnSceneUnloaded();
    m_PendingDestroy.clear();
    m_StartQueue.clear();
    m_Graveyard.clear();
    CompactComponents();
}

void World::CompactComponents()
{
    // Only frames that destroyed something pay for the compaction.
    if (m_DeadObjects > 0)
    {
        // Slots A, null, C become A, C, and C's index goes from 2 to 1. Positions shift, so this
        // must not run while a loop over these lists is under way.
        std::erase_if(m_Objects, [](const std::unique_ptr<GameObject>& _O) { return !_O; });
        for (size_t i = 0; i < m_Objects.size(); ++i)
            m_Objects[i]->m_ObjectIndex = i;
        m_DeadObjects = 0;
    }
    // Counted apart from the objects, because destroying a single component leaves a gap here and
    // none in m_Objects.
    if (m_Dead == 0)
        return;
    std::erase(m_Components, nullptr);
    for (size_t i = 0; i < m_Components.size(); ++i)
        m_Components[i]->m_WorldIndex = static_cast<int>(i);
    for (int hook = 0; hook < 3; ++hook)
    {
        auto& list = m_Hooked[hook];
        std::erase(list, nullptr);
        for (size_t i = 0; i < list.size(); ++i)
            list[i]->m_HookIndex[hook] = static_cast<int>(i);
    }
    m_Dead = 0;
}

void World::ForgetHooks(Component& _Component)
{
    for (int hook = 0; hook < 3; ++hook)
        if (_Component.m_HookIndex[hook] >= 0)
            m_Hooked[hook][static_cast<size_t>(_Component.m_HookIndex[hook])] = nullptr;
}

void World::RunHook(int _Hook)
{
    // By index, re-reading the size: a hook may add components (they start next frame) or destroy some.
    const std::vector<Component*>& list = m_Hooked[_Hook];
    for (size_t i = 0; i < list.size(); ++i)
    {
        Component* c = list[i];
        // The enabled flag also covers inactive objects, since deactivating a hierarchy clears it.
        // A component that has been added or taken from the pool waits here until RunStarts has
        // called its Start.
        if (!c || !c->m_Started || !c->m_EnabledCalled)
            continue;
        switch (_Hook)
        {
        case 0: c->FixedUpdate(); break;
        case 1: c->Update(); break;
        default: c->LateUpdate(); break;
        }
    }
}

void World::RunStarts()
{
    // Starts that queue more components leave them for the next frame.
    std::vector<Component*>& queue = m_Starting;
    // Swapping with a kept list hands its capacity back and forth, so neither has to grow again.
    queue.swap(m_StartQueue);
    for (Component* c : queue)
    {
        if (!c->IsAlive())
            continue;
        // A component disabled before its turn leaves the queue without Start. With this flag
        // down, enabling it later queues it again.
        c->m_StartQueued = false;
        if (c->m_Started)
            continue;
        if (c->m_EnabledCalled)
        {
            // Set first, so that a Start which disables and enables its own component does not
            // queue a second Start.
            c->m_Started = true;
            c->Start();
        }
    }
    queue.clear();
}

void World::RunDeferredDestruction()
{
    for (const Ref<GameObject>& copy : m_PendingRecycle)
        if (GameObject* object = copy.get())
            m_Pool.Give(*object);
    m_PendingRecycle.clear();
    if (m_PendingDestroy.empty())
        return;
    // The small margin lets a request fall due in the frame it was meant for when adding the delay
    // rounded its time slightly upwards.
    const double now = Time::timeAsDouble() + 1e-7;
    std::vector<PendingDestroy>& due = m_DueDestroy;
    // Due entries move to their own list before anything is destroyed, since OnDestroy may call
    // Destroy and add to m_PendingDestroy. Such additions wait for the next frame's pass, even
    // without a delay.
    std::erase_if(m_PendingDestroy, [&](PendingDestroy& _P) {
        if (!_P.target)
            return true;
        if (_P.at > now)
            return false;
        due.push_back(std::move(_P));
        return true;
    });
    for (auto& p : due)
        if (Object* target = p.target.get())
            DestroyImmediate(target);
    due.clear();
}

void World::Render()
{
    MakeActive();
    for (size_t i = 0; i < m_Systems.size(); ++i) // by index: a hook may add a system
        m_Systems[i].system->OnRender();
}

void World::StepFrame(float _DeltaTime, bool _Render)
{
    MakeActive();
    ++m_FramesStepped;
    // A long stall counts as a third of a second at most, which also limits the fixed steps that
    // follow. A frame of 2 s at time scale 0.5 advances game time by about 0.167 s.
    const float unscaled = std::min(_DeltaTime, 1.0f / 3.0f);
    const float scaled = unscaled * Time::s_TimeScale;
    ++Time::s_FrameCount;
    Time::s_UnscaledDeltaTime = unscaled;
    Time::s_FrameDeltaTime = scaled;
    Time::s_FrameTime += scaled;
    Time::s_Time = Time::s_FrameTime;
    Time::s_DeltaTime = scaled;

    for (size_t i = 0; i < m_Systems.size(); ++i) // by index: a hook may add a system
        m_Systems[i].system->OnFrameBegin();
    RunStarts();

    // Fixed steps: as many as the accumulated game time holds.
    m_FixedAccumulator += scaled;
    const double step = Time::s_FixedDeltaTime;
    // With 0.005 s left over, a frame of 0.05 s and a step of 0.02 s, the sum 0.055 holds two
    // steps and leaves 0.015 for the next frame. The tolerance keeps rounding from putting off a
    // step that is due.
    while (m_FixedAccumulator + 1e-9 >= step)
    {
        m_FixedAccumulator -= step;
        Time::s_InFixedStep = true;
        Time::s_DeltaTime = Time::s_FixedDeltaTime;
        // Each step sees its own moment within the frame: in that example 0.035 s and then 0.015 s
        // before the frame's time.
        Time::s_Time = Time::s_FrameTime - m_FixedAccumulator;
        RunHook(0);
        for (size_t i = 0; i < m_Systems.size(); ++i)
            m_Systems[i].system->OnFixedStep(Time::s_FixedDeltaTime);
        Time::s_InFixedStep = false;
    }
    // The steps replaced the time and delta that components read, so the frame's values go back
    // before Update.
    Time::s_Time = Time::s_FrameTime;
    Time::s_DeltaTime = scaled;

    RunHook(1);
    m_Sequences.RunDue();
    RunHook(2);
    for (size_t i = 0; i < m_Systems.size(); ++i) // by index: a hook may add a system
        m_Systems[i].system->OnAfterUpdate();
    if (_Render)
        Render();
    m_Sequences.RunEndOfFrame();
    RunDeferredDestruction();
    // The frame's hooks are over, so the memory can go. Null slots are closed next, before a scene
    // load fills the lists anew.
    m_Graveyard.clear();
    CompactComponents();

    if (!m_PendingScene.empty())
    {
        // Taken out and cleared before loading, so that a request made while the new scene builds
        // or wakes is kept for the end of the next frame.
        const std::string scene = std::move(m_PendingScene);
        m_PendingScene.clear();
        LoadSceneNow(scene);
    }
}

void World::Quit()
{
    // Disabled and inactive components are told as well, unlike in the GUI and gizmo calls below.
    for (size_t i = 0; i < m_Components.size(); ++i)
        if (Component* c = m_Components[i])
            c->OnApplicationQuit();
}

void World::CallOnGUI()
{
    for (size_t i = 0; i < m_Components.size(); ++i)
    {
        Component* c = m_Components[i];
        // Only being enabled counts here, not having started, so a component can get OnGUI before
        // its Start.
        if (c && c->m_EnabledCalled)
            c->OnGUI();
    }
}

void World::CallOnDrawGizmos()
{
    for (size_t i = 0; i < m_Systems.size(); ++i)
        m_Systems[i].system->OnDrawGizmos();
    for (size_t i = 0; i < m_Components.size(); ++i)
    {
        Component* c = m_Components[i];
        if (c && c->m_EnabledCalled)
            c->OnDrawGizmos();
    }
}

void World::RequestSceneLoad(const std::string& _Name)
{
    if (!SceneManager::Has(_Name))
    {
        Log::Error("Unknown scene: \"" + _Name + "\"");
        return;
    }
    // The last valid request in a frame wins, and an unknown name leaves an earlier request
    // standing.
    m_PendingScene = _Name;
}

void World::LoadSceneNow(const std::string& _Name)
{
    int buildIndex = -1;
    const SceneManager::Builder* build = SceneManager::Find(_Name, &buildIndex);
    // Checked before anything is torn down, so an unknown name leaves the current scene running.
    if (!build)
    {
        Log::Error("Unknown scene: \"" + _Name + "\"");
        return;
    }
    MakeActive();
    // The old scene's OnDisable, OnDestroy and OnSceneUnloaded still see the old scene name, which
    // changes only afterwards.
    DestroyAll();
    m_SceneName = _Name;
    m_SceneBuildIndex = buildIndex;
    const SceneManager::Builder builder = *build; // the registry may change while it builds
    // The whole scene is one build, so the first Awake can already find objects that the builder
    // made last.
    BeginBuild();
    builder(*this);
    EndBuild();
    ReserveFrameLists();
}

void World::ReserveFrameLists()
{
    // Room for frames that destroy, start or (de)activate the scene's objects by the hundred, so that
    // play does not grow these lists.
    const size_t objects = m_Objects.size(), components = m_Components.size();
    m_PendingDestroy.reserve(objects);
    m_PendingRecycle.reserve(objects);
    m_DueDestroy.reserve(objects);
    m_DestroyHierarchy.reserve(objects);
    m_DestroyStack.reserve(objects);
    m_HierarchyWalk.reserve(objects);
    m_Graveyard.reserve(objects + components);
    m_StartQueue.reserve(components);
    m_Starting.reserve(components);
    m_AwakeQueue.reserve(components);
    for (std::vector<Component*>& hooked : m_Hooked)
        hooked.reserve(components);
}

GameObject* World::FindWithTag(const std::string& _Tag) const
{
    // Goes in creation order, so the oldest match wins. Destroyed objects leave null slots until
    // the end of the frame, hence the test on the pointer.
    for (const auto& o : m_Objects)
        if (o && o->IsAlive() && o->CompareTag(_Tag) && o->activeInHierarchy())
            return o.get();
    return nullptr;
}

void World::FindGameObjectsWithTag(const std::string& _Tag, std::vector<GameObject*>& _Out) const
{
    // Matches are appended and what _Out already holds is kept, so a caller reusing a list must
    // clear it first.
    for (const auto& o : m_Objects)
        if (o && o->IsAlive() && o->CompareTag(_Tag) && o->activeInHierarchy())
            _Out.push_back(o.get());
}

GameObject* World::Find(const std::string& _Name) const
{
    for (const auto& o : m_Objects)
        if (o && o->IsAlive() && o->name() == _Name && o->activeInHierarchy())
            return o.get();
    return nullptr;
}

// ---- free functions ----

GameObject* Instantiate(const Template& _Template, Vector3 _Position, const Quaternion& _Rotation, Transform* _Parent)
{
    // Without an active world the result is null, as for an empty template, so callers have to
    // check it.
    World* w = World::Active();
    return w ? w->Instantiate(_Template, _Position, _Rotation, _Parent) : nullptr;
}

GameObject* Instantiate(const Template& _Template, Transform* _Parent)
{
    World* w = World::Active();
    return w ? w->Instantiate(_Template, _Parent) : nullptr;
}

GameObject* Spawn(const Template& _Template, Vector3 _Position, const Quaternion& _Rotation, Transform* _Parent)
{
    World* w = World::Active();
    return w ? w->Spawn(_Template, _Position, _Rotation, _Parent) : nullptr;
}

GameObject* Spawn(const Template& _Template, Transform* _Parent)
{
    World* w = World::Active();
    return w ? w->Spawn(_Template, _Parent) : nullptr;
}

void Recycle(GameObject& _Copy)
{
    if (World* w = World::Active())
        w->Recycle(_Copy);
}

void Destroy(Object* _Object, float _Delay)
{
    if (World* w = World::Active())
        w->Destroy(_Object, _Delay);
}

void DestroyImmediate(Object* _Object)
{
    if (World* w = World::Active())
        w->DestroyImmediate(_Object);
}
