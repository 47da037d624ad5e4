#pragma once
#include <memory>

// Shared by an object and every handle to it: handles read empty once it is cleared.
struct LifeToken
{
    bool alive = true;
};

// Base of everything the engine owns and game code refers to through Ref<T>.
class Object
{
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    int GetInstanceID() const { return m_InstanceId; }
    // Objects (game objects and components) made so far in this process.
    static int CreatedSoFar();
    bool IsAlive() const { return m_Life->alive; }
    const std::shared_ptr<LifeToken>& Life() const { return m_Life; }

protected:
    Object();
    void MarkDead() { m_Life->alive = false; }

private:
    friend class World;
    std::shared_ptr<LifeToken> m_Life = std::make_shared<LifeToken>();
    int m_InstanceId;
};
