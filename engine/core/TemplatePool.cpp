#include "engine/core/TemplatePool.h"

#include "engine/core/World.h"

#include <algorithm>

GameObject* TemplatePool::Take(World& _World, const Template& _Template, Vector3 _Position,
                               const Quaternion& _Rotation, Transform* _Parent)
{
    if (!_Template)
        return _World.Instantiate(_Template, _Position, _Rotation, _Parent); // logs the empty template
    Shelf& shelf = ShelfOf(_Template);
    GameObject* copy = TakeWaiting(shelf);
    if (!copy)
        return Build(_World, _Template, _Parent, static_cast<int>(&shelf - m_Shelves.data()), &_Position, &_Rotation);
    if (copy->transform().parent() != _Parent)
        copy->transform().SetParent(_Parent, false);
    copy->transform().SetPosition(_Position);
    copy->transform().SetRotation(_Rotation);
    _World.ForgetStarts(*copy);
    copy->SetActive(true);
    return copy;
}

GameObject* TemplatePool::Take(World& _World, const Template& _Template, Transform* _Parent)
{
    if (!_Template)
        return _World.Instantiate(_Template, _Parent);
    Shelf& shelf = ShelfOf(_Template);
    GameObject* copy = TakeWaiting(shelf);
    if (!copy)
        return Build(_World, _Template, _Parent, static_cast<int>(&shelf - m_Shelves.data()), nullptr, nullptr);
    if (copy->transform().parent() != _Parent)
        copy->transform().SetParent(_Parent, false);
    // Back where the template puts a new copy.
    if (shelf.hasLocalPose)
    {
        copy->transform().SetLocalPosition(shelf.localPosition);
        copy->transform().SetLocalRotation(shelf.localRotation);
        copy->transform().SetLocalScale(shelf.localScale);
    }
    _World.ForgetStarts(*copy);
    copy->SetActive(true);
    return copy;
}

void TemplatePool::Prepare(World& _World, const Template& _Template, int _Count, Transform* _Parent)
{
    if (!_Template)
        return;
    const int shelf = static_cast<int>(&ShelfOf(_Template) - m_Shelves.data());
    while (waiting(_Template) + inPlay(_Template) < _Count)
        if (GameObject* copy = Build(_World, _Template, _Parent, shelf, nullptr, nullptr))
            Give(*copy);
        else
            return;
}

bool TemplatePool::Give(GameObject& _Copy)
{
    if (_Copy.m_PoolShelf < 0 || static_cast<size_t>(_Copy.m_PoolShelf) >= m_Shelves.size())
        return false;
    if (_Copy.m_PoolWaiting)
        return true;
    _Copy.m_PoolWaiting = true;
    _Copy.SetActive(false);
    m_Shelves[static_cast<size_t>(_Copy.m_PoolShelf)].waiting.push_back(&_Copy);
    return true;
}

int TemplatePool::waiting(const Template& _Template) const
{
    const Shelf* shelf = Find(_Template);
    if (!shelf)
        return 0;
    int live = 0;
    for (const Ref<GameObject>& copy : shelf->waiting)
        live += copy ? 1 : 0;
    return live;
}

int TemplatePool::inPlay(const Template& _Template) const
{
    const Shelf* shelf = Find(_Template);
    if (!shelf)
        return 0;
    int count = 0;
    for (const Ref<GameObject>& copy : shelf->made)
        count += copy && !copy->m_PoolWaiting ? 1 : 0;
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
    m_Shelves.push_back({_Template, {}, {}, Vector3::zero(), Quaternion::identity(), Vector3::one(), false});
    return m_Shelves.back();
}

GameObject* TemplatePool::TakeWaiting(Shelf& _Shelf)
{
    // Copies destroyed while they waited (with a parent, say) are dropped on the way.
    while (!_Shelf.waiting.empty())
    {
        GameObject* copy = _Shelf.waiting.back().get();
        _Shelf.waiting.pop_back();
        if (copy)
        {
            copy->m_PoolWaiting = false;
            return copy;
        }
    }
    return nullptr;
}

GameObject* TemplatePool::Build(World& _World, const Template& _Template, Transform* _Parent, int _Shelf,
                                const Vector3* _Position, const Quaternion* _Rotation)
{
    GameObject* copy = _Position ? _World.Instantiate(_Template, *_Position, *_Rotation, _Parent)
                                 : _World.Instantiate(_Template, _Parent);
    if (!copy)
        return nullptr;
    copy->m_PoolShelf = _Shelf;
    Shelf& shelf = m_Shelves[static_cast<size_t>(_Shelf)];
    std::erase_if(shelf.made, [](const Ref<GameObject>& _Copy) { return !_Copy; });
    shelf.made.push_back(copy);
    shelf.waiting.reserve(shelf.made.size()); // room for every copy to wait: giving back never grows it
    if (!_Position && !shelf.hasLocalPose)
    {
        shelf.hasLocalPose = true;
        shelf.localPosition = copy->transform().localPosition();
        shelf.localRotation = copy->transform().localRotation();
        shelf.localScale = copy->transform().localScale();
    }
    return copy;
}
