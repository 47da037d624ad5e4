#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>

class Image;
class Text;

// One line of the ranking: the name, an alive or a dead icon, and a background. The user's line is
// filled with its own colour and drawn in white; a bot's line keeps the slot's background and is
// drawn in the bot's colour, with a red icon once dead.
class CharacterSlot : public Behaviour
{
public:
    // Set by the builder.
    Color m_BackgroundColor = Color(0.0f, 0.0f, 0.0f, 0.35f); // any character but the user's
    Ref<Text> m_Text;
    Ref<Image> m_Alive;
    Ref<Image> m_Dead;
    Ref<Image> m_Background;

    void Refresh(const std::string& _Name, const Color& _Color, bool _IsPlayer, bool _IsDead);
};
