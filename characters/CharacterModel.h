#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"

#include <vector>

class Animator;
class GameObject;
class Renderer;
class Rigidbody;
class Transform;

// The look of a character: the animated body with its hair and vest, the ragdoll twin that takes its
// place at death, the arrow over the user's character and a spare marker. Character spawns one under
// itself, colours it with Init, drives its animations and forwards the shop's cosmetics to it.
class CharacterModel : public Behaviour
{
public:
    // Set by the template.
    Ref<GameObject> m_Model;   // the animated body; hidden at death
    Ref<GameObject> m_Ragdoll; // the twin thrown at death; its object carries the root body
    Ref<GameObject> m_Target;  // spare marker; hidden at Init and at the celebration
    Ref<Transform> m_HatContainer; // kept for hats, which nothing wears yet
    float m_HatScale = 1.0f;
    Ref<GameObject> m_HatInstance;
    Ref<Renderer> m_ModelRenderer;
    Ref<Renderer> m_RagdollRenderer;
    Ref<Rigidbody> m_RagdollRigidbody;
    Ref<Animator> m_Animator;
    int m_CelebrationCount = 0;
    Ref<GameObject> m_ArrowGo;
    Ref<GameObject> m_HairInstance;
    Ref<GameObject> m_VestInstance;
    Ref<GameObject> m_RagdollHairInstance;
    Ref<GameObject> m_RagdollVestInstance;
    // The other pieces of skin (head, arms, legs) of each: they wear the same material copy as
    // m_ModelRenderer and m_RagdollRenderer, so one colour change dresses the whole body.
    std::vector<Ref<Renderer>> m_ModelSkinRenderers;
    std::vector<Ref<Renderer>> m_RagdollSkinRenderers;

    // Throw of the remains: force and torque on the root body, flight time, shrink time.
    static constexpr float c_DeathForce = 50000.0f;
    static constexpr float c_RemainsFlightTime = 3.0f;
    static constexpr float c_ShrinkDuration = 0.4f;
    // The ragdoll's colour as a fraction of the body's, alpha included.
    static constexpr float c_RagdollShade = 0.4f;

    void Init(Color _Color);
    void SetArrowEnable(bool _Enable);
    void StartMove();
    void StopMove();
    void Jump();
    // A null mesh leaves both heads bald.
    void SetHaircut(const MeshPtr& _HaircutMesh);
    // The material itself becomes both hairs' material; null changes nothing.
    void SetHairColor(const MaterialPtr& _HairColorMat);
    void SetVestColor(Color _VestColor);
    // Null changes nothing.
    void SetEmblem(const TexturePtr& _EmblemTexture);
    void PlayCelebration();
    // Hides the body and throws the ragdoll along _Direction; it shrinks away after a few seconds.
    void Die(Vector3 _Direction);

protected:
    void Awake() override;

private:
    Sequence DeathSequence(Vector3 _Direction);
    void FireTrigger(const char* _Name);

    Color m_Color;
    SequenceHandle m_DeathHandle;
};
