#pragma once
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "map/Service.h"

#include <string>

class Camera;
class IGameManager;
class Text;

// A character's name and the label that shows it over the character, facing the camera. The user's
// character takes the saved name when the match starts; a bot draws a name no other character bears.
class CharacterInfo : public Service
{
public:
    // Set by the template.
    bool m_IsPlayer = false;
    Ref<Text> m_NameText;

    // Draws from the name pool before a taken name gets a number instead.
    static constexpr int c_MaxNameDraws = 64;

    void Play() override;
    void Stop() override;
    void SetColor(Color _Color);
    const std::string& GetCharacterName() const { return m_CharacterName; }

protected:
    void Awake() override;
    void LatePlayLoop() override;

private:
    void ChooseBotName();
    bool IsNameTaken(const IGameManager* _Match) const;
    void ShowLabel(bool _Visible);

    Ref<Camera> m_MainCamera;
    std::string m_CharacterName;
};
