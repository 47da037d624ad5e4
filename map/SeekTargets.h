#pragma once

// What the seekers report and what a listener may ask of it. The pick-up (Collectible) and the fighter
// (Character) live in layers above the map, so the seekers know them only through these interfaces,
// which both implement beside MappedObject; a listener that needs the full type casts to it.
class ICollectibleTarget
{
public:
    virtual ~ICollectibleTarget() = default;
    // False once a collector has picked it: it is flying away and no longer worth going for.
    virtual bool IsPickable() const = 0;
};

class ICharacterTarget
{
public:
    virtual ~ICharacterTarget() = default;
    // A dead fighter stays filed until it leaves the map; a listener may pass it over.
    virtual bool IsDead() const = 0;
};
