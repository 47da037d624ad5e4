#pragma once
#include "engine/core/Component.h"
#include "engine/core/Template.h"

#include <vector>

// Builds copies of templates when the scene starts, for play to take without building (World::Spawn):
// the effects and markers a match shows again and again.
class PreparedCopies : public Behaviour
{
public:
    struct Entry
    {
        Template kind;
        int count = 0;
        bool underThis = false; // built under this object, where they will be taken (interface pieces)
        bool dormant = false;   // woken when first taken (TemplatePool::Prepare)
    };
    std::vector<Entry> m_Copies;

protected:
    void Awake() override;
};
