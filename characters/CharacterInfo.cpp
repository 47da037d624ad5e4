#include "characters/CharacterInfo.h"

#include "core/Constants.h"
#include "core/IGameManager.h"
#include "core/Readability.h"
#include "core/SaveManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"
#include "util/RandomizePseudo.h"

#include <memory>

using CustomPackages::RandomizePseudo;

void CharacterInfo::Awake()
{
    // The label hides before the service's creation step, which plays at once when made mid-match.
    m_MainCamera = Camera::main();
    ShowLabel(false);
    Service::Awake();
}

void CharacterInfo::Play()
{
    Service::Play();
    if (m_IsPlayer)
    {
        SaveManager* save = SaveManager::Instance();
        m_CharacterName = save ? Utf8::Truncate(save->GetPlayerName(), Constants::c_MaxPlayerNameLength)
                               : std::string("Player");
    }
    else
        ChooseBotName();
    if (m_NameText)
        m_NameText->SetText(m_CharacterName);
    ShowLabel(true);
}

void CharacterInfo::ChooseBotName()
{
    const RandomizePseudo* names = RandomizePseudo::Instance();
    const CustomPackages::PseudoPool* pool = names ? names->m_DefaultPool.get() : nullptr;
    if (!pool)
        Log::Error("CharacterInfo on \"" + gameObject().name() +
                   "\": no RandomizePseudo with a default name pool in the scene; the bot is named \"Bot\"");
    const IGameManager* match = IGameManager::Instance();
    m_CharacterName = pool ? pool->GetRandomString(1, -1) : "Bot";
    for (int draw = 1; pool && draw < c_MaxNameDraws && IsNameTaken(match); ++draw)
        m_CharacterName = pool->GetRandomString(1, -1);
    if (!IsNameTaken(match))
        return;

    // The pool has no free name left for this many bots: number the last draw instead of drawing forever.
    const std::string base = m_CharacterName.empty() ? std::string("Bot") : m_CharacterName;
    int number = 1;
    do
        m_CharacterName = base + " " + std::to_string(++number);
    while (IsNameTaken(match));
    // Said once for a pool: every bot of every match after it would say the same.
    static std::weak_ptr<const CustomPackages::PseudoPool> warned;
    const std::shared_ptr<const CustomPackages::PseudoPool> current = names ? names->m_DefaultPool : nullptr;
    if (!warned.expired() && !warned.owner_before(current) && !current.owner_before(warned))
        return;
    warned = current;
    Log::Warning("CharacterInfo on \"" + gameObject().name() + "\": the name pool has no free name left after " +
                 std::to_string(c_MaxNameDraws) + " draws; naming the bot \"" + m_CharacterName + "\" (said once)");
}

bool CharacterInfo::IsNameTaken(const IGameManager* _Match) const
{
    // This character is in the match's list already, so a name is taken only when another one bears it.
    return _Match && _Match->IsNameTaken(m_CharacterName);
}

void CharacterInfo::Stop()
{
    Service::Stop();
    ShowLabel(false);
}

void CharacterInfo::SetColor(Color _Color)
{
    if (m_NameText)
    {
        m_NameText->SetColor(_Color);
        // Round a dark colour a light outline, round a light one a dark outline: every name reads.
        m_NameText->SetOutline(true, Readability::InkFor(_Color), m_NameText->outlineWidth());
    }
}

void CharacterInfo::LatePlayLoop()
{
    // The camera may be built after the characters.
    if (!m_MainCamera)
        m_MainCamera = Camera::main();
    if (!m_MainCamera || !m_NameText)
        return;
    const Vector3 away = transform().position() - m_MainCamera->transform().position();
    if (away.sqrMagnitude() > 1e-8f)
        m_NameText->transform().SetRotation(Quaternion::LookRotation(away));
}

void CharacterInfo::ShowLabel(bool _Visible)
{
    if (!m_NameText)
        return;
    // A label on the character's own object is switched alone, never the whole character.
    if (&m_NameText->gameObject() == &gameObject())
        m_NameText->SetEnabled(_Visible);
    else
        m_NameText->gameObject().SetActive(_Visible);
}
