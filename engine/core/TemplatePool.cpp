#include "engine/core/TemplatePool.h"

#include "engine/core/World.h"

#include <algorithm>

namespace
{
void RecordParts(const Transform& _Node, std::vector<TemplatePool::LocalPose>& _Out);
} // namespace

GameObject* TemplatePool::Take(World& _World, const Template& _Template, Vector3 _Position,
                               const Quaternion& _Rotation, Transform* _Parent)
{
    return TakeCopy(_World, _Template, _Parent, &_Position, &_Rotation);
}

GameObject* TemplatePool::Take(World& _World, const Template& _Template, Transform* _Parent)
{
    return TakeCopy(_World, _Template, _Parent, nullptr, nullptr);
}

GameObject* TemplatePool::TakeCopy(World& _World, const Template& _Template, Transform* _Parent,
                                   const Vector3* _Position, const Quaternion* _Rotation)
{
    if (!_Template) // the world logs the empty template
        return _Position ? _World.Instantiate(_Template, *_Position, *_Rotation, _Parent)
                         : _World.Instantiate(_Template, _Parent);
    const size_t shelfIndex = static_cast<size_t>(&ShelfOf(_Template) - m_Shelves.data());
    GameObject* copy = TakeWaiting(m_Shelves[shelfIndex], _Parent);
    if (!copy)
    {
        copy = Build(_World, _Template, _Parent, static_cast<int>(shelfIndex), _Position, _Rotation);
        // A dormant copy is built switched off, and then woken where it is taken, like a waiting one.
        if (!copy || !m_Shelves[shelfIndex].dormant)
            return copy;
    }
    // By index: a build may have added shelves (a copy that prepares copies of its own).
    const Shelf& shelf = m_Shelves[shelfIndex];
    Reuse(_World, shelf, *copy, _Parent);
    Transform& root = copy->transform();
    if (_Position)
    {
        root.SetPosition(*_Position);
        root.SetRotation(*_Rotation);
    }
    else if (shelf.hasRootPose)
    {
        root.SetLocalPosition(shelf.root.position);
        root.SetLocalRotation(shelf.root.rotation);
        root.SetLocalScale(shelf.root.scale);
    }
    copy->SetActive(true);
    return copy;
}

void TemplatePool::Prepare(World& _World, const Template& _Template, int _Count, Transform* _Parent,
                           bool _Dormant)
{
    if (!_Template)
        return;
    Shelf& prepared = ShelfOf(_Template);
    prepared.dormant = prepared.dormant || _Dormant;
    const int shelf = static_cast<int>(&prepared - m_Shelves.data());
    while (CountUnder(_Template, _Parent) < _Count)
        if (GameObject* copy = Build(_World, _Template, _Parent, shelf, nullptr, nullptr))
            Give(*copy);
        else
            return;
}

bool TemplatePool::Holds(const GameObject& _Object) const
{
    return _Object.m_PoolShelf >= 0 && static_cast<size_t>(_Object.m_PoolShelf) < m_Shelves.size();
}

bool TemplatePool::Give(GameObject& _Copy)
{
    if (!Holds(_Copy))
        return false;
    if (_Copy.m_PoolWaiting)
        return true;
    _Copy.m_PoolWaiting = true;
    _Copy.SetActive(false);
    m_Shelves[static_cast<size_t>(_Copy.m_PoolShelf)].waiting.push_back(&_Copy);
    return true;
}

int TemplatePool::Count(const Template& _Template, Copies _Which) const
{
    const Shelf* shelf = Find(_Template);
    if (!shelf)
        return 0;
    int count = 0;
    for (const Ref<GameObject>& copy : shelf->made)
        if (copy)
            count += (_Which == Copies::Waiting) == copy->m_PoolWaiting ? 1 : 0;
    return count;
}

int TemplatePool::CountUnder(const Template& _Template, const Transform* _Parent) const
{
    const Shelf* shelf = Find(_Template);
    if (!shelf)
        return 0;
    int count = 0;
    for (const Ref<GameObject>& copy : shelf->made)
        count += copy && copy->transform().parent() == _Parent ? 1 : 0;
    return count;
}

const TemplatePool::Shelf* TemplatePool::Find(const Template& _Template) const
{
    for (const Shelf& shelf : m_Shelves)
        if (shelf.kind == _Template)
            return &shelf;
    return nullptr;
}

TemplatePool::Shelf& TemplatePool::ShelfOf(const Template& _Template)
{
    for (Shelf& shelf : m_Shelves)
        if (shelf.kind == _Template)
            return shelf;
    m_Shelves.push_back({_Template, {}, {}, {Vector3::zero(), Quaternion::identity(), Vector3::one()}, false, {}});
    return m_Shelves.back();
}

GameObject* TemplatePool::TakeWaiting(Shelf& _Shelf, const Transform* _Parent)
{
    // Copies destroyed while they waited (with a parent, say) are dropped on the way.
    std::erase_if(_Shelf.waiting, [](const Ref<GameObject>& _Copy) { return !_Copy; });
    if (_Shelf.waiting.empty())
        return nullptr;
    // The last given back that already waits under _Parent, so that taking it moves nothing between
    // parents (a move can grow the new parent's list of children); the last given back otherwise.
    auto chosen = std::prev(_Shelf.waiting.end());
    for (auto it = _Shelf.waiting.rbegin(); it != _Shelf.waiting.rend(); ++it)
        if ((*it)->transform().parent() == _Parent)
        {
            chosen = std::prev(it.base());
            break;
        }
    GameObject* copy = chosen->get();
    _Shelf.waiting.erase(chosen);
    copy->m_PoolWaiting = false;
    return copy;
}

GameObject* TemplatePool::Build(World& _World, const Template& _Template, Transform* _Parent, int _Shelf,
                                const Vector3* _Position, const Quaternion* _Rotation)
{
    const bool dormant = m_Shelves[static_cast<size_t>(_Shelf)].dormant;
    // Switched off inside the build, before the build's end wakes what it made.
    _World.BeginBuild();
    GameObject* copy = _Position ? _World.Instantiate(_Template, *_Position, *_Rotation, _Parent)
                                 : _World.Instantiate(_Template, _Parent);
    if (copy && dormant)
        copy->SetActive(false);
    _World.EndBuild();
    if (!copy)
        return nullptr;
    if (dormant)
        _World.OnDormantCopyBuilt(*copy);
    copy->m_PoolShelf = _Shelf;
    // Looked up after the build, which may have added shelves.
    Shelf& shelf = m_Shelves[static_cast<size_t>(_Shelf)];
    std::erase_if(shelf.made, [](const Ref<GameObject>& _Copy) { return !_Copy; });
    shelf.made.push_back(copy);
    shelf.waiting.reserve(shelf.made.size()); // room for every copy to wait: giving back never grows it
    if (shelf.made.size() == 1)
        RecordParts(copy->transform(), shelf.parts);
    if (!_Position && !shelf.hasRootPose)
    {
        shelf.hasRootPose = true;
        shelf.root = {copy->transform().localPosition(), copy->transform().localRotation(),
                      copy->transform().localScale()};
    }
    return copy;
}

namespace
{
void RecordParts(const Transform& _Node, std::vector<TemplatePool::LocalPose>& _Out)
{
    for (const Transform* child : _Node.children())
    {
        _Out.push_back({child->localPosition(), child->localRotation(), child->localScale()});
        RecordParts(*child, _Out);
    }
}

// Answers false once the hierarchy no longer matches the record (a part added or removed in play).
bool RestoreParts(Transform& _Node, const std::vector<TemplatePool::LocalPose>& _Parts, size_t& _Next)
{
    for (Transform* child : _Node.children())
    {
        if (_Next >= _Parts.size())
            return false;
        const TemplatePool::LocalPose& pose = _Parts[_Next++];
        child->SetLocalPosition(pose.position);
        child->SetLocalRotation(pose.rotation);
        child->SetLocalScale(pose.scale);
        if (!RestoreParts(*child, _Parts, _Next))
            return false;
    }
    return true;
}
} // namespace

void TemplatePool::Reuse(World& _World, const Shelf& _Shelf, GameObject& _Copy, Transform* _Parent)
{
    if (_Copy.transform().parent() != _Parent)
        _Copy.transform().SetParent(_Parent, false);
    size_t next = 0;
    RestoreParts(_Copy.transform(), _Shelf.parts, next);
    _World.ForgetStarts(_Copy);
}
