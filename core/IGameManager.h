#pragma once
#include "util/SingletonLookup.h"

#include <string>

class Character;
class CrashObject;
class Player;
struct ShopItemData;
class Smash;
class Swipe;
class Transform;

// The match manager as the pieces below it see it: the characters report deaths to it, the titan's attacks
// register with it and ask it for rocks, the camera and the markers ask it who plays, the shop dresses the
// user's character through it. The match manager
// (match/GameManager) implements it; the scene's one is found through the singleton lookup, so nothing
// below the match needs to include it.
class IGameManager
{
public:
    static IGameManager* Instance() { return SingletonLookup<IGameManager>::Instance(); }

    // A character has died (it marked itself dead first); _Killer is the other side of a recent bump,
    // or null. Returns how many characters are still alive.
    virtual int OnCharacterKilled(Character* _Killer) = 0;
    // True when at least two characters of the match bear the name.
    virtual bool IsNameTaken(const std::string& _Name) const = 0;

    virtual Player* GetPlayer() const = 0;
    virtual Transform* GetPlayerTransform() const = 0;
    virtual Character* GetWinner() const = 0;

    virtual void RegisterSwipe(Swipe* _Swipe) = 0;
    virtual void RemoveSwipe(Swipe* _Swipe) = 0;
    // True when no swipe is live.
    virtual bool OnlySwipe() const = 0;
    // The first live swipe, or null.
    virtual Swipe* GetOnlySwipe() const = 0;
    virtual void RegisterSmash(Smash* _Smash) = 0;
    virtual void RemoveSmash(Smash* _Smash) = 0;
    // True when no smash is live.
    virtual bool OnlySmash() const = 0;
    virtual void RegisterCrashObject(CrashObject* _CrashObject) = 0;
    virtual void RemoveCrashObject(CrashObject* _CrashObject) = 0;
    // A random rock at a random place of the level.
    virtual void CreateRock() = 0;
    // The shop tries the item on the user's character; an owned item also becomes its category's selection.
    virtual void SelectShopItem(const ShopItemData& _ItemData) = 0;

protected:
    ~IGameManager() = default;
};
