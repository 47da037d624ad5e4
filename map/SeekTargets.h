#pragma once

// What the seekers report. The pick-up component (Collectible) and the fighter (Character) implement
// these beside MappedObject, so that a seeker tells them from anything else filed on its layer.
class ICollectibleTarget
{
public:
    virtual ~ICollectibleTarget() = default;
};

class ICharacterTarget
{
public:
    virtual ~ICharacterTarget() = default;
};
