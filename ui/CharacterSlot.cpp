#include "ui/CharacterSlot.h"

#include "core/Readability.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void CharacterSlot::Refresh(const std::string& _Name, const Color& _Color, bool _IsPlayer, bool _IsDead)
{
    // The user's line stands out in its own colour; a bot's line carries the colour in its text instead.
    if (Image* background = m_Background.get())
        background->SetColor(_IsPlayer ? _Color : m_BackgroundColor);
    if (Text* text = m_Text.get())
    {
        const Color textColor = _IsPlayer ? Color::white() : _Color;
        text->SetColor(textColor);
        // Dark palette colours would sink into the dark pill: each line takes the ink that contrasts.
        text->SetOutline(true, Readability::InkFor(textColor), text->outlineWidth());
        text->SetText(_Name);
    }
    if (Image* alive = m_Alive.get())
    {
        alive->SetColor(_IsPlayer ? Color::white() : _Color);
        alive->SetEnabled(!_IsDead);
    }
    if (Image* dead = m_Dead.get())
    {
        dead->SetColor(_IsPlayer ? Color::white() : Color::red());
        dead->SetEnabled(_IsDead);
    }
}
