#include "engine/ui/EventSystem.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

EventSystem* EventSystem::s_Current = nullptr;

namespace
{
template <class Handler>
bool HasHandler(const GameObject& _Object)
{
    for (const auto& c : _Object.components())
        if (c->IsAlive() && c->isActiveAndEnabled() && dynamic_cast<Handler*>(c.get()))
            return true;
    return false;
}

// The first object from _Start upwards with an enabled handler of this kind.
template <class Handler>
GameObject* FindHandler(GameObject* _Start)
{
    for (Transform* t = _Start ? &_Start->transform() : nullptr; t; t = t->parent())
        if (HasHandler<Handler>(t->gameObject()))
            return &t->gameObject();
    return nullptr;
}

// Calls every enabled handler of the object; a handler may add components or destroy the object.
template <class Handler, class Call>
void Execute(GameObject* _Object, Call&& _Call)
{
    const Ref<GameObject> keep(_Object);
    for (size_t i = 0; keep && i < _Object->components().size(); ++i)
    {
        Component* c = _Object->components()[i].get();
        if (c->IsAlive() && c->isActiveAndEnabled())
            if (Handler* h = dynamic_cast<Handler*>(c))
                _Call(*h);
    }
}

// Takes the pointer in any way: presses, clicks, drags or selection.
template <class... Handlers>
bool HasAnyHandler(const GameObject& _Object)
{
    for (const auto& c : _Object.components())
        if (c->IsAlive() && c->isActiveAndEnabled() && (... || (dynamic_cast<Handlers*>(c.get()) != nullptr)))
            return true;
    return false;
}

bool TakesPointer(const GameObject& _Object)
{
    return HasAnyHandler<IPointerDownHandler, IPointerUpHandler, IPointerClickHandler, IInitializePotentialDragHandler,
                         IBeginDragHandler, IDragHandler, IEndDragHandler, ISelectHandler>(_Object);
}

bool HoldsControl(const Transform& _Panel)
{
    for (const Transform* child : _Panel.children())
        if (TakesPointer(child->gameObject()) || HoldsControl(*child))
            return true;
    return false;
}

// The raycast target hit by a press (or null) is a control, lies inside one or holds one.
bool IsControl(const GameObject* _Hit)
{
    if (!_Hit)
        return false;
    for (const Transform* t = &_Hit->transform(); t; t = t->parent())
        if (TakesPointer(t->gameObject()))
            return true;
    return HoldsControl(_Hit->transform());
}

GameObject* OnlyIfInteractable(GameObject* _Object)
{
    return _Object && CanvasGroup::Evaluate(*_Object).interactable ? _Object : nullptr;
}
} // namespace

void EventSystem::Awake() { UISystem::Ensure(world()); }

void EventSystem::OnEnable()
{
    if (s_Current && s_Current != this && &s_Current->world() == &world())
        Log::Warning("There is more than one active EventSystem in the scene; \"" + gameObject().name() +
                     "\" takes over from \"" + s_Current->gameObject().name() + "\"");
    s_Current = this;
}

void EventSystem::OnDisable()
{
    if (s_Current == this)
        s_Current = nullptr;
    m_Pressing = false;
    m_Pointer = PointerEventData{};
    m_HoverKnown = false;
    m_Collected = false;
}

bool EventSystem::IsHovering(const GameObject& _Object) const
{
    const GameObject* hovered = m_Pointer.hovered.get();
    return hovered && hovered->transform().IsChildOf(_Object.transform());
}

void EventSystem::SetSelectedGameObject(GameObject* _Object)
{
    // A deselect handler that selects something else would recurse; the first change wins.
    if (m_Selecting || _Object == m_Selected.get())
        return;
    m_Selecting = true;
    GameObject* old = m_Selected.get();
    m_Selected = _Object;
    if (old)
        Execute<IDeselectHandler>(old, [](IDeselectHandler& _H) { _H.OnDeselect(); });
    if (GameObject* now = m_Selected.get(); now && now == _Object)
        Execute<ISelectHandler>(now, [](ISelectHandler& _H) { _H.OnSelect(); });
    m_Selecting = false;
}

void EventSystem::Collect()
{
    // The walk over the interface is the cost of a cast; what it finds changes only with the hit targets.
    // The masks' rectangles follow the layout, and are measured again after any change.
    if (m_Collected && m_CollectedHitCount == Canvas::hitTargetsCount())
    {
        if (m_ClipsChangeCount == Canvas::changeCount())
            return;
        m_ClipsChangeCount = Canvas::changeCount();
        if (RefreshUIClips(m_Clips))
            return;
    }
    CollectUIHitTargets(world(), m_Targets, m_Clips, m_Canvases);
    m_Collected = true;
    m_CollectedHitCount = Canvas::hitTargetsCount();
    m_ClipsChangeCount = Canvas::changeCount();
}

GameObject* EventSystem::CastFromTop(Vector2 _ScreenPoint, std::vector<GameObject*>* _All)
{
    Collect();
    for (auto it = m_Targets.rbegin(); it != m_Targets.rend(); ++it)
    {
        Graphic* graphic = it->graphic;
        // A target destroyed this frame is still in memory until the frame ends, and takes nothing.
        if (!graphic->IsAlive() || !graphic->raycastTarget())
            continue;
        if (it->clip >= 0 && !m_Clips[static_cast<size_t>(it->clip)].rect.Contains(_ScreenPoint))
            continue;
        if (!graphic->Raycast(_ScreenPoint))
            continue;
        if (!_All)
            return &graphic->gameObject();
        _All->push_back(&graphic->gameObject());
    }
    return nullptr;
}

void EventSystem::RaycastAll(Vector2 _ScreenPoint, std::vector<GameObject*>& _Out)
{
    _Out.clear();
    CastFromTop(_ScreenPoint, &_Out);
}

GameObject* EventSystem::Raycast(Vector2 _ScreenPoint) { return CastFromTop(_ScreenPoint, nullptr); }

void EventSystem::Process()
{
    const Vector2 position = Input::mousePosition().xy();
    m_Pointer.delta = position - m_Pointer.position;
    m_Pointer.position = position;
    // A resting pointer over an unchanged interface hovers what it hovered: the cast is made again
    // when the pointer moves, a press starts or goes on, or something it may hit has changed.
    const bool moved = m_Pointer.delta.x != 0.0f || m_Pointer.delta.y != 0.0f;
    if (!m_HoverKnown || moved || m_Pressing || Input::GetMouseButtonDown(0) ||
        m_HoverChangeCount != Canvas::changeCount())
    {
        m_Pointer.hovered = Raycast(position);
        m_HoverChangeCount = Canvas::changeCount();
        m_HoverKnown = true;
    }
    GameObject* over = m_Pointer.hovered.get();
    if (Input::GetMouseButtonDown(0))
        Press(over);
    if (m_Pressing)
        Drag();
    if (m_Pressing && !Input::GetMouseButton(0))
        Release(m_Pointer.hovered.get());
}

void EventSystem::Press(GameObject* _Over)
{
    // Decided before any handler runs: a handler may destroy what was hit.
    if (IsControl(_Over))
        Input::MarkPointerPressOnInterface();
    m_Pressing = true;
    PointerEventData& p = m_Pointer;
    p.pressPosition = p.position;
    p.delta = Vector2::zero();
    p.dragging = false;
    p.eligibleForClick = true;
    p.rawPointerPress = _Over;

    // The press moves the selection: to the selectable under it, or to nothing.
    SetSelectedGameObject(OnlyIfInteractable(FindHandler<ISelectHandler>(_Over)));

    GameObject* press = FindHandler<IPointerDownHandler>(_Over);
    if (!press)
        press = FindHandler<IPointerClickHandler>(_Over);
    press = OnlyIfInteractable(press);
    p.pointerPress = press;
    p.pointerDrag = OnlyIfInteractable(FindHandler<IDragHandler>(_Over));
    if (press)
        Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& _H) { _H.OnPointerDown(p); });
    if (GameObject* drag = p.pointerDrag.get())
        Execute<IInitializePotentialDragHandler>(drag, [&](IInitializePotentialDragHandler& _H) {
            _H.OnInitializePotentialDrag(p);
        });
}

void EventSystem::Drag()
{
    PointerEventData& p = m_Pointer;
    GameObject* drag = p.pointerDrag.get();
    if (!drag)
        return;
    if (!p.dragging && (p.position - p.pressPosition).sqrMagnitude() >= m_DragThreshold * m_DragThreshold)
    {
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& _H) { _H.OnBeginDrag(p); });
        p.dragging = true;
        // A drag taken by something else (a scroll area under a button) cancels the press.
        if (GameObject* press = p.pointerPress.get(); press != p.pointerDrag.get())
        {
            if (press)
                Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& _H) { _H.OnPointerUp(p); });
            p.eligibleForClick = false;
            p.pointerPress.Reset();
            p.rawPointerPress.Reset();
        }
    }
    if (p.dragging && p.delta.sqrMagnitude() > 0.0f)
        if (GameObject* target = p.pointerDrag.get())
            Execute<IDragHandler>(target, [&](IDragHandler& _H) { _H.OnDrag(p); });
}

void EventSystem::Release(GameObject* _Over)
{
    m_Pressing = false;
    PointerEventData& p = m_Pointer;
    if (GameObject* press = p.pointerPress.get())
    {
        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& _H) { _H.OnPointerUp(p); });
        // A click needs the release over the object that took the press.
        if (p.eligibleForClick && p.pointerPress.get() == press && FindHandler<IPointerClickHandler>(_Over) == press)
            Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& _H) { _H.OnPointerClick(p); });
    }
    if (p.dragging)
        if (GameObject* drag = p.pointerDrag.get())
            Execute<IEndDragHandler>(drag, [&](IEndDragHandler& _H) { _H.OnEndDrag(p); });
    p.dragging = false;
    p.eligibleForClick = false;
    p.pointerPress.Reset();
    p.rawPointerPress.Reset();
    p.pointerDrag.Reset();
}
