/*
 * Keeps two bodies dressed alike, the animated one and the ragdoll: each cosmetic setter writes to
 * both, so the ragdoll already looks right when it appears at death. Awake gives the skin pieces
 * of each body one material, which Init then colours through the main renderer. Animation calls
 * end as triggers on the animator. Die swaps the bodies and leaves the throw, the wait and the
 * shrinking to a sequence. A part the template leaves unset is skipped.
 */
#include "characters/CharacterModel.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"

#include <string>

namespace
{
void Show(const Ref<GameObject>& _Object, bool _Visible)
{
    if (_Object)
        _Object->SetActive(_Visible);
}

// The main renderer's own copy of its material, worn by the other pieces of the same skin too.
void ShareSkin(const Ref<Renderer>& _Main, const std::vector<Ref<Renderer>>& _Others)
{
    if (!_Main)
        return;
    const MaterialPtr& own = _Main->material();
    for (const Ref<Renderer>& other : _Others)
        if (other)
            other->SetMaterial(own);
}

void SetHairMesh(const Ref<GameObject>& _Hair, const MeshPtr& _Mesh)
{
    if (!_Hair)
        return;
    if (MeshFilter* filter = _Hair->GetComponent<MeshFilter>())
        filter->SetSharedMesh(_Mesh);
}

void SetHairMaterial(const Ref<GameObject>& _Hair, const MaterialPtr& _Material)
{
    if (!_Hair)
        return;
    if (Renderer* renderer = _Hair->GetComponent<Renderer>())
        renderer->SetSharedMaterial(_Material);
}

void SetVestMaterialColor(const Ref<GameObject>& _Vest, Color _Color)
{
    if (!_Vest)
        return;
    // material() is this renderer's own copy, so the dye stays on this vest and off others made
    // from the same template.
    if (Renderer* renderer = _Vest->GetComponent<Renderer>())
        renderer->material()->SetColor(_Color);
}

// Material 0 is the vest and holds the emblem; a second one is the chest patch that shows it, and it
// reads the picture as its main texture, the one every backend shader samples.
void SetVestEmblem(const Ref<GameObject>& _Vest, const TexturePtr& _Texture)
{
    if (!_Vest)
        return;
    Renderer* renderer = _Vest->GetComponent<Renderer>();
    if (!renderer)
        return;
    const std::vector<MaterialPtr>& materials = renderer->materials();
    if (!materials.empty() && materials[0])
        materials[0]->SetTexture("_Emblem", _Texture);
    // Starts at 1 because slot 0 takes the picture as "_Emblem" and keeps its main texture; a vest
    // with one material skips this loop.
    for (size_t i = 1; i < materials.size(); ++i)
        if (materials[i])
            materials[i]->SetMainTexture(_Texture);
}
} // namespace

void CharacterModel::Awake()
{
    ShareSkin(m_ModelRenderer, m_ModelSkinRenderers);
    ShareSkin(m_RagdollRenderer, m_RagdollSkinRenderers);
}

void CharacterModel::Init(Color _Color)
{
    Show(m_Target, false);
    Show(m_Ragdoll, false);
    // The ragdoll joins the simulation at death; its bookkeeping is made now, at spawn.
    if (m_Ragdoll)
        Physics::Prepare(*m_Ragdoll);
    if (m_ModelRenderer)
        m_ModelRenderer->material()->SetColor(_Color);
    // The factor scales the channels, so 0.5 on the body becomes 0.2 here.
    if (m_RagdollRenderer)
        m_RagdollRenderer->material()->SetColor(_Color * c_RagdollShade);
}

void CharacterModel::SetArrowEnable(bool _Enable) { Show(m_ArrowGo, _Enable); }

void CharacterModel::FireTrigger(const char* _Name)
{
    if (m_Animator)
        m_Animator->SetTrigger(_Name);
}

void CharacterModel::StartMove() { FireTrigger("Run"); }

void CharacterModel::StopMove() { FireTrigger("Idle"); }

void CharacterModel::Jump() { FireTrigger("Jump"); }

void CharacterModel::SetHaircut(const MeshPtr& _HaircutMesh)
{
    SetHairMesh(m_HairInstance, _HaircutMesh);
    SetHairMesh(m_RagdollHairInstance, _HaircutMesh);
}

void CharacterModel::SetHairColor(const MaterialPtr& _HairColorMat)
{
    if (!_HairColorMat)
        return;
    SetHairMaterial(m_HairInstance, _HairColorMat);
    SetHairMaterial(m_RagdollHairInstance, _HairColorMat);
}

void CharacterModel::SetVestColor(Color _VestColor)
{
    SetVestMaterialColor(m_VestInstance, _VestColor);
    SetVestMaterialColor(m_RagdollVestInstance, _VestColor);
}

void CharacterModel::SetEmblem(const TexturePtr& _EmblemTexture)
{
    if (!_EmblemTexture)
        return;
    SetVestEmblem(m_VestInstance, _EmblemTexture);
    SetVestEmblem(m_RagdollVestInstance, _EmblemTexture);
}

void CharacterModel::PlayCelebration()
{
    Show(m_Target, false);
    // A draw of 2 fires "Celebration_2", so the animator's trigger names must follow this pattern.
    if (m_Animator)
        m_Animator->SetTrigger("Celebration_" + std::to_string(Random::Range(0, m_CelebrationCount)));
}

void CharacterModel::Die(Vector3 _Direction)
{
    Show(m_Model, false);
    Show(m_Ragdoll, true);
    // A repeated call drops the earlier sequence, so two never push and shrink the same ragdoll at
    // once.
    StopSequence(m_DeathHandle);
    m_DeathHandle = StartSequence(DeathSequence(_Direction));
}

Sequence CharacterModel::DeathSequence(Vector3 _Direction)
{
    // The ragdoll's bodies join the simulation when it shows; push them once they are in.
    co_await NextFrame();
    if (m_RagdollRigidbody)
    {
        m_RagdollRigidbody->AddForce(_Direction * c_DeathForce);
        // A random rotation applied to a unit vector gives a random axis of length 1: the spin
        // differs between deaths while the torque's size stays c_DeathForce.
        m_RagdollRigidbody->AddTorque((Random::rotationUniform() * Vector3::forward()) * c_DeathForce);
    }
    co_await Wait(c_RemainsFlightTime);
    // The ragdoll may have gone during the wait, so it is tested before its transform is taken by
    // reference.
    if (!m_Ragdoll)
        co_return;
    Transform& remains = m_Ragdoll->transform();
    const Vector3 from = remains.localScale();
    const Vector3 to{0.01f, 0.01f, 0.01f};
    float t = 0.0f;
    while (t < 1.0f)
    {
        // Adds the frame's share of the shrink: at 0.02 s a frame t grows by 0.05, so the 0.4 s
        // take about 20 frames.
        t += Time::deltaTime() / c_ShrinkDuration;
        remains.SetLocalScale(Vector3::Lerp(from, to, t));
        co_await NextFrame();
    }
    m_Ragdoll->SetActive(false);
}
