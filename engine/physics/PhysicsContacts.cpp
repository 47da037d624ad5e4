/*
 * Turns Bullet's contact manifolds into begin events for collider pairs and sends them to
 * components. FindContacts reduces the manifolds to a list sorted by pair key, compares it with
 * the pairs that touched before, and records an event for each pair that is new. DeliverContacts
 * then calls both sides of each event. It must run before the next FindContacts, which clears the
 * events and the contact points they refer to.
 */
#include "engine/physics/PhysicsScene.h"

#include "engine/core/GameObject.h"

#include <algorithm>
#include <limits>

// Contact tracking: which collider pairs touch after each step, and the begin callbacks.

namespace
{
// The lower id fills the upper 32 bits, so keys sort by low id and then by high id: ids 3 and 7
// give 0x0000000300000007. The cast through uint32_t keeps a negative id from spreading its sign
// bits over the other half.
uint64_t PairKey(int _LowId, int _HighId)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(_LowId)) << 32) | static_cast<uint32_t>(_HighId);
}

int LowId(uint64_t _Key) { return static_cast<int>(static_cast<uint32_t>(_Key >> 32)); }
int HighId(uint64_t _Key) { return static_cast<int>(static_cast<uint32_t>(_Key & 0xffffffffu)); }
} // namespace

ColliderState* PhysicsScene::ColliderOf(const btCollisionObject* _Object, int _ChildIndex)
{
    if (!_Object || !_Object->getUserPointer())
        return nullptr;
    // The user index says what the user pointer points to, so it has to be tested before the cast:
    // a single collider's state, or a body's.
    if (_Object->getUserIndex() == static_cast<int>(ObjectKind::Collider))
        return static_cast<ColliderState*>(_Object->getUserPointer());
    const auto* body = static_cast<const BodyState*>(_Object->getUserPointer());
    if (body->colliders.empty())
        return nullptr;
    // The child index of a compound is used directly as an index into the body's colliders, so
    // both must keep the same order. An index out of range, such as -1, falls through to the first
    // collider.
    if (_ChildIndex >= 0 && static_cast<size_t>(_ChildIndex) < body->colliders.size())
        return body->colliders[static_cast<size_t>(_ChildIndex)];
    return body->colliders.front();
}

void PhysicsScene::ForgetPairs(int _ColliderId)
{
    // The erase keeps the order of the remaining keys, which the walk in FindContacts relies on. A
    // forgotten pair that is found touching later counts as new and raises its event again.
    std::erase_if(m_Touching,
                  [_ColliderId](uint64_t _Key) { return LowId(_Key) == _ColliderId || HighId(_Key) == _ColliderId; });
}

void PhysicsScene::FindContacts()
{
    m_Found.clear();
    const int manifolds = m_Dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i)
    {
        const btPersistentManifold* manifold = m_Dispatcher->getManifoldByIndexInternal(i);
        const int points = manifold->getNumContacts();
        // Duplicates are searched only among this manifold's own entries. A pair spread over
        // several manifolds gets one entry for each, and these are joined after the sort.
        const size_t first = m_Found.size();
        for (int p = 0; p < points; ++p)
        {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            ColliderState* c0 = ColliderOf(manifold->getBody0(), point.m_index0);
            ColliderState* c1 = ColliderOf(manifold->getBody1(), point.m_index1);
            if (!c0 || !c1 || c0 == c1)
                continue;
            // The collider with the lower id is always a, whichever way round Bullet holds the
            // bodies. The flag remembers that order for reading the points and normals later.
            const bool aIsBody0 = c0->id < c1->id;
            ColliderState* a = aIsBody0 ? c0 : c1;
            ColliderState* b = aIsBody0 ? c1 : c0;
            const uint64_t key = PairKey(a->id, b->id);
            auto same = std::find_if(m_Found.begin() + static_cast<std::ptrdiff_t>(first), m_Found.end(),
                                     [key](const PairKeyed& _P) { return _P.key == key; });
            if (same != m_Found.end())
            {
                // Penetration is a negative distance, so the minimum is the deepest point.
                same->minDistance = std::min(same->minDistance, point.getDistance());
                continue;
            }
            m_Found.push_back({key, a, b, manifold, aIsBody0, point.getDistance(), i});
        }
    }
    // Sorting brings the entries of a pair together. The manifold index breaks ties, because
    // std::sort does not keep equal elements in their order.
    std::sort(m_Found.begin(), m_Found.end(),
              [](const PairKeyed& _A, const PairKeyed& _B)
              { return _A.key != _B.key ? _A.key < _B.key : _A.order < _B.order; });

    m_NextTouching.clear();
    m_Events.clear();
    m_EventContacts.clear();
    size_t t = 0;
    for (size_t i = 0; i < m_Found.size();)
    {
        const uint64_t key = m_Found[i].key;
        size_t end = i;
        float minDistance = std::numeric_limits<float>::max();
        while (end < m_Found.size() && m_Found[end].key == key)
            minDistance = std::min(minDistance, m_Found[end++].minDistance);
        // Both lists ascend, so t only moves forward. With keys 5 and 9 touching before and 7 and
        // 9 found now, 7 skips past 5 and is new, 9 matches, and 5 drops out.
        while (t < m_Touching.size() && m_Touching[t] < key)
            ++t;
        const bool wasTouching = t < m_Touching.size() && m_Touching[t] == key;
        const ColliderState& a = *m_Found[i].a;
        const ColliderState& b = *m_Found[i].b;
        const bool trigger = a.trigger || b.trigger;
        // Solid shapes touch from the first contact point, within Bullet's small contact gap, so the event
        // sees the speed of the impact; a trigger needs a real overlap.
        const bool touching = wasTouching || !trigger || minDistance < 0.0f;
        // A trigger pair with a gap of 0.01 does not begin, but one that has begun lasts as long
        // as it has contact points, so it does not flicker at the edge. Pushing in key order keeps
        // the new list sorted for the next call.
        if (touching)
            m_NextTouching.push_back(key);
        if (touching && !wasTouching)
        {
            ContactEvent event;
            event.a = Ref<Collider>(a.collider);
            event.b = Ref<Collider>(b.collider);
            event.bodyA = Ref<Rigidbody>(a.body ? a.body->rigidbody : nullptr);
            event.bodyB = Ref<Rigidbody>(b.body ? b.body->rigidbody : nullptr);
            event.trigger = trigger;
            event.velocityA = a.body ? a.body->preStepVelocity : Vector3::zero();
            event.velocityB = b.body ? b.body->preStepVelocity : Vector3::zero();
            // A start index stays valid when m_EventContacts grows and reallocates, which a
            // pointer or iterator would not.
            event.firstContact = m_EventContacts.size();
            if (!trigger)
                for (size_t r = i; r < end; ++r)
                {
                    const PairKeyed& found = m_Found[r];
                    const btPersistentManifold& manifold = *found.manifold;
                    for (int p = 0; p < manifold.getNumContacts(); ++p)
                    {
                        const btManifoldPoint& point = manifold.getContactPoint(p);
                        const ColliderState* c0 = ColliderOf(manifold.getBody0(), point.m_index0);
                        const ColliderState* c1 = ColliderOf(manifold.getBody1(), point.m_index1);
                        // A manifold between compound bodies can mix points of several collider
                        // pairs, so only those of this pair are taken, matched in the recorded
                        // body order.
                        if (found.aIsBody0 ? (c0 != &a || c1 != &b) : (c1 != &a || c0 != &b))
                            continue;
                        // Bullet's normal points from body 1 to body 0.
                        const Vector3 normal = ToVector3(point.m_normalWorldOnB) * (found.aIsBody0 ? 1.0f : -1.0f);
                        const Vector3 at = ToVector3(point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f;
                        m_EventContacts.push_back({at, normal, point.getDistance()});
                        // The normal has been turned to point from b to a, so the sum is the push
                        // that a received.
                        event.impulseOnA += normal * point.getAppliedImpulse();
                    }
                }
            event.contactCount = m_EventContacts.size() - event.firstContact;
            m_Events.push_back(std::move(event));
        }
        i = end;
    }
    // Swapping keeps the storage of both lists for reuse.
    m_Touching.swap(m_NextTouching);
}

namespace
{
// Calls _Send on every enabled component of an active object while the object and _Other stay alive.
template <class Send> void SendToObject(GameObject* _Object, const Ref<Collider>& _Other, Send _Send)
{
    if (!_Object || !_Object->IsAlive() || !_Object->activeInHierarchy())
        return;
    const Ref<GameObject> keep(_Object);
    // The size is read again on each turn and the loop goes by index, because a callback may add
    // or remove components.
    for (size_t i = 0; i < _Object->components().size(); ++i)
    {
        if (!keep || !_Other)
            return;
        Component* component = _Object->components()[i].get();
        if (component->IsAlive() && component->isActiveAndEnabled())
            _Send(*component);
    }
}
} // namespace

void PhysicsScene::DeliverContacts()
{
    m_Delivering = true;
    for (size_t i = 0; i < m_Events.size(); ++i)
    {
        for (int side = 0; side < 2; ++side)
        {
            const ContactEvent& event = m_Events[i];
            const bool isA = side == 0;
            const Ref<Collider>& self = isA ? event.a : event.b;
            const Ref<Collider>& other = isA ? event.b : event.a;
            // Tested for each side, since a callback on the first may have destroyed either
            // collider.
            if (!self || !other)
                break;
            Rigidbody* selfBody = (isA ? event.bodyA : event.bodyB).get();
            GameObject* first = &self->gameObject();
            // A collider on a child object also reports to its body's object. When the two are the
            // same object, second is null and nothing is sent twice.
            GameObject* second = selfBody && &selfBody->gameObject() != first ? &selfBody->gameObject() : nullptr;
            if (event.trigger)
            {
                auto send = [&other](Component& _C) { Collider::SendTriggerEnter(_C, *other.get()); };
                SendToObject(first, other, send);
                SendToObject(second, other, send);
                continue;
            }
            m_Collision.collider = other.get();
            m_Collision.rigidbody = (isA ? event.bodyB : event.bodyA).get();
            m_Collision.gameObject = &other->gameObject();
            const auto begin = m_EventContacts.begin() + static_cast<std::ptrdiff_t>(event.firstContact);
            m_Collision.contacts.assign(begin, begin + static_cast<std::ptrdiff_t>(event.contactCount));
            // Stored normals point towards a, so b gets them reversed.
            if (!isA)
                for (ContactPoint& contact : m_Collision.contacts)
                    contact.normal = -contact.normal;
            // This is the other side's velocity minus one's own. If a falls at (0, -5, 0) onto a
            // static b, a sees (0, 5, 0) and b sees (0, -5, 0).
            m_Collision.relativeVelocity = isA ? event.velocityB - event.velocityA : event.velocityA - event.velocityB;
            m_Collision.impulse = isA ? event.impulseOnA : -event.impulseOnA;
            auto send = [this](Component& _C) { Collider::SendCollisionEnter(_C, m_Collision); };
            SendToObject(first, other, send);
            SendToObject(second, other, send);
        }
    }
    m_Delivering = false;
    m_Events.clear();
}
