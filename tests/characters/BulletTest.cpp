/*
 * Checks what sets a bullet off and which of its two effects it leaves: a phase change, the time
 * after a throw, a character or a shield. The effects are templates that count how often they are
 * built, and a Ref to the bullet turns false once it is destroyed.
 */
#include "tests/characters/MatchFixture.h"

#include "characters/Bullet.h"

namespace
{
class BulletTest : public MatchFixture
{
protected:
    int hits = 0;
    int doubleHits = 0;

    Template Effect(const std::string& _Name, int& _Count)
    {
        // The counter is captured by reference, so it counts into the fixture's field; the name is
        // copied, as the builder runs after this call has returned.
        return Template(_Name, [&_Count, _Name](World& _World) -> GameObject& {
            ++_Count;
            return _World.CreateGameObject(_Name);
        });
    }

    Bullet& MakeBullet(Vector3 _Position, Vector3 _Velocity = Vector3::zero())
    {
        world().BeginBuild();
        GameObject& go = world().CreateGameObject("Bullet");
        go.SetLayer(LayerMask::NameToLayer("Bullet"));
        go.transform().SetPosition(_Position);
        Rigidbody& body = go.AddComponent<Rigidbody>();
        body.SetUseGravity(false);
        SphereCollider& collider = go.AddComponent<SphereCollider>();
        collider.SetRadius(0.2f);
        Bullet& bullet = go.AddComponent<Bullet>();
        bullet.m_Rigidbody = &body;
        bullet.m_Collider = &collider;
        bullet.m_HitEffect = Effect("Hit", hits);
        bullet.m_DoubleHitEffect = Effect("DoubleHit", doubleHits);
        world().EndBuild();
        body.SetVelocity(_Velocity);
        return bullet;
    }
};
} // namespace

TEST_F(BulletTest, GoesOffWhenTheMatchLeavesTheMenu)
{
    Ref<Bullet> bullet = MakeBullet({1.0f, 2.0f, 3.0f});
    Change(GamePhase::TRANSITION);
    EXPECT_EQ(doubleHits, 1);
    ASSERT_NE(world().Find("DoubleHit"), nullptr);
    ExpectNear(world().Find("DoubleHit")->transform().position(), {1.0f, 2.0f, 3.0f}, 1e-5f, "effect at the bullet");
    Step();
    EXPECT_FALSE(bullet) << "gone at the end of the frame";
}

TEST_F(BulletTest, ThrowGoesOffAfterOneSecond)
{
    Ref<Bullet> bullet = MakeBullet(Vector3::zero());
    bullet->Throw(Vector3::forward(), nullptr);
    // Brackets the moment from both sides: two steps short of a second the bullet is still there,
    // and three steps later, one step past the second, it is gone.
    driver.StepSeconds(1.0f - 2.0f * c_Step);
    EXPECT_TRUE(bullet);
    EXPECT_EQ(doubleHits, 0);
    driver.StepSeconds(3.0f * c_Step);
    EXPECT_FALSE(bullet);
    EXPECT_EQ(doubleHits, 1);
}

TEST_F(BulletTest, HittingACharacterLeavesAHitAndAShieldSetsItOff)
{
    SpawnBot({0.0f, 0.0f, 0.0f}, {.kinematic = true});
    Ref<Bullet> onCharacter = MakeBullet({-2.0f, 0.9f, 0.0f}, {10.0f, 0.0f, 0.0f});

    GameObject& shield = world().CreateGameObject("Shield");
    shield.SetLayer(LayerMask::NameToLayer("Shield"));
    shield.transform().SetPosition({0.0f, 0.9f, 20.0f});
    shield.AddComponent<BoxCollider>();
    // Flies 20 units away from the first bullet, so each meets only its own target. At speed 10
    // the 2 units take about 0.2 s, well inside the 0.9 s limit.
    Ref<Bullet> onShield = MakeBullet({-2.0f, 0.9f, 20.0f}, {10.0f, 0.0f, 0.0f});

    ASSERT_TRUE(driver.RunUntil([&] { return !onCharacter && !onShield; }, 0.9f));
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(doubleHits, 1);
}
