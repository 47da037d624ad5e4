#pragma once
#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/render/Material.h"
#include "engine/render/PoseHistory.h"
#include "engine/render/gl/GLProgram.h"
#include "engine/render/gl/GLResources.h"
#include "engine/render/gl/ShaderSources.h"

#include <set>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

class BlobShadow;
class Camera;
class Component;
class Light;
class ParticleSystem;
class Renderer;
class World;
struct RenderStats;

// The built-in shaders that materials name.
enum class ShaderKind
{
    Toon,
    Unlit,
    Transparent,
    Particle,
    Sky,
    Shadow,
    Normals,
    Ring,
    Count,
};

// Draws the world's renderers, blob shadows and particles for one camera at a time: sky, opaque
// geometry into colour + normals + depth, ground shadows and outlines read back from those, then
// transparent geometry and particles back to front. Renderers sharing a mesh and a look (materials
// that differ in colour at most) draw as one instanced call, each instance in its own colour.
class GLScene
{
public:
    explicit GLScene(GLResources& _Resources);
    ~GLScene();
    GLScene(const GLScene&) = delete;
    GLScene& operator=(const GLScene&) = delete;
    bool Init();

    // Gathers what the world has to draw this frame (once, for every camera).
    void Gather(World& _World, RenderStats& _Stats);
    // Draws _Camera into _Target (the screen's targets or its render texture's).
    void RenderCamera(Camera& _Camera, GLTargetSet& _Target, RenderStats& _Stats);

private:
    // What a material hands its shader besides its colour.
    struct Look
    {
        ShaderKind kind = ShaderKind::Toon;
        const void* texture = nullptr; // the main texture: an image or a render target, null for none
        Vector4 textureST;
        Vector4 emission;
        Vector4 ring; // rings: the angle, then the source's x, y, z
    };
    struct Item
    {
        const GLMeshGpu* mesh = nullptr;
        const Material* material = nullptr; // the first of its look this frame: it binds the batch
        const Material* own = nullptr;      // its own material: the instance's colour, the tags
        uint32_t look = 0;                  // into m_Looks
        ShaderKind kind = ShaderKind::Toon;
        int indexStart = 0;
        int indexCount = 0;
        int layer = 0;
        int queue = 0;
        int sortingOrder = 0;
        bool transparent = false;
        bool mirrored = false;
        uint8_t features = 0; // what its program is built with (MeshFeatures)
        Vector3 boundsMin;
        Vector3 boundsMax;
        uint32_t instance = 0; // into m_Instances
    };
    struct ParticleDraw
    {
        ParticleSystem* system = nullptr;
        const Material* material = nullptr;
        ShaderKind kind = ShaderKind::Particle;
        uint32_t look = 0; // into m_Looks
        const GLMeshGpu* mesh = nullptr; // null: camera-facing quads
        int indexCount = 0;
        int layer = 0;
        int queue = 0;
        int sortingOrder = 0;
        Vector3 center;
    };
    struct ShadowDraw
    {
        Vector3 center;
        float radius = 0.0f;
        float opacity = 0.0f;
        Color color;
        int layer = 0;
    };
    // One entry of the transparent list: an item, or a particle system (index with the top bit).
    struct SortEntry
    {
        uint32_t index = 0;
        float distance = 0.0f;
    };
    struct FrameCamera
    {
        Matrix4x4 view;
        Matrix4x4 projection;
        Matrix4x4 viewProj;
        Matrix4x4 invViewProj;
        Vector3 position;
        Vector3 right;
        Vector3 up;
        Vector3 forward;
        float nearPlane = 0.3f;
        float farPlane = 1000.0f;
        bool orthographic = false;
        int viewport[4] = {};
        Vector4 planes[6];
    };

    ShaderKind KindOf(const Material& _Material);
    uint32_t LookOf(const Material& _Material, ShaderKind _Kind);
    bool Visible(const FrameCamera& _Camera, Vector3 _Min, Vector3 _Max) const;
    void AddRenderer(Renderer& _Renderer, RenderStats& _Stats);
    void AddParticles(ParticleSystem& _System, RenderStats& _Stats);

    void DrawSky(const FrameCamera& _Camera, RenderStats& _Stats);
    void DrawOpaque(const FrameCamera& _Camera, const Camera& _Source, RenderStats& _Stats);
    void DrawReplacement(const FrameCamera& _Camera, const Camera& _Source, RenderStats& _Stats);
    void DrawItems(const FrameCamera& _Camera, const std::vector<uint32_t>& _Order, const GLProgram* _Override,
                   RenderStats& _Stats);
    // Ground shadows and outlines, read back from the finished depth and normals.
    void DrawScreenSpacePasses(const FrameCamera& _Camera, const Camera& _Source, const GLTargetSet& _Target,
                               RenderStats& _Stats);
    void DrawShadows(const FrameCamera& _Camera, const Camera& _Source, const GLTargetSet& _Target,
                     RenderStats& _Stats);
    void DrawOutline(const FrameCamera& _Camera, RenderStats& _Stats);
    void DrawTransparent(const FrameCamera& _Camera, const Camera& _Source, RenderStats& _Stats);
    void DrawParticleMeshes(const FrameCamera& _Camera, const ParticleDraw& _Draw, RenderStats& _Stats);
    // The camera-facing quads of the particle systems m_Transparent[_First, _End) names, in one call.
    void DrawParticleQuads(const FrameCamera& _Camera, size_t _First, size_t _End, RenderStats& _Stats);
    void CopyDepthTextures(Camera& _Camera, const FrameCamera& _Frame, const GLTargetSet& _Target);

    static void SetTextureUnits(const GLProgram& _Program);
    bool BuildMeshProgram(ShaderKind _Kind, unsigned _Features);
    // The kind's program built with _Features (see MeshFeatures), made on first use.
    const GLProgram& MeshProgram(ShaderKind _Kind, unsigned _Features);
    unsigned FeaturesOf(const Look& _Look, const GLMeshGpu& _Mesh, const Matrix4x4& _Model) const;
    void SetCameraUniforms(const GLProgram& _Program, const FrameCamera& _Camera) const;
    void BindMaterial(const GLProgram& _Program, const Material& _Material, ShaderKind _Kind);
    GLuint ResolveTexture(const TextureSlot& _Slot);
    void BindInstances(size_t _FirstInstance) const;
    void UploadInstances();

    GLResources& m_Resources;
    GLProgram m_Programs[static_cast<int>(ShaderKind::Count)][ShaderSources::MeshFeatures::Variants];
    // Per kind, a bit for each variant that failed to build (drawn with the whole shader instead).
    uint32_t m_MissingVariants[static_cast<int>(ShaderKind::Count)] = {};
    GLProgram m_Particle;
    GLProgram m_Sky;
    GLProgram m_Outline;
    GLProgram m_NormalsCopy;
    GLProgram m_BlobShadow;
    GLuint m_EmptyVao = 0;
    GLuint m_InstanceBuffer = 0;
    size_t m_InstanceCapacity = 0;
    GLuint m_ParticleVao = 0;
    GLuint m_ParticleCorners = 0;
    GLuint m_ParticleBuffer = 0;
    size_t m_ParticleCapacity = 0;
    GLuint m_ShadowVao = 0;
    GLuint m_ShadowCube = 0;
    GLuint m_ShadowCubeIndices = 0;
    GLuint m_ShadowBuffer = 0;
    size_t m_ShadowCapacity = 0;

    // What a component is to the renderer, worked out once for each of its types.
    enum class DrawnKind : uint8_t
    {
        None,
        Light,
        Renderer,
        Particles,
        Shadow,
    };
    DrawnKind KindOfComponent(Component& _Component);

    std::unordered_map<const std::type_info*, DrawnKind> m_DrawnKinds;
    // This frame's world: reused storage, so that steady frames allocate nothing.
    std::vector<Component*> m_ComponentScratch;
    std::vector<Light*> m_LightScratch;
    std::vector<Renderer*> m_RendererScratch;
    PoseHistory m_Poses; // drawn poses between simulated frames
    std::vector<ParticleSystem*> m_ParticleScratch;
    std::vector<BlobShadow*> m_ShadowScratch;
    std::vector<Item> m_Items;
    std::vector<Look> m_Looks;
    std::vector<const Material*> m_LookMaterials; // the first material of each look
    std::vector<GLInstance> m_Instances;
    std::vector<ParticleDraw> m_ParticleDraws;
    std::vector<ShadowDraw> m_Shadows;
    // This camera's lists.
    std::vector<uint32_t> m_Opaque;
    std::vector<SortEntry> m_Transparent;
    std::vector<uint32_t> m_TransparentRun;
    std::vector<GLInstance> m_Upload;
    std::vector<float> m_ParticleData;
    std::vector<float> m_ShadowData;

    Vector3 m_LightDir{0.5f, -0.7f, 0.5f};
    Color m_LightColor;
    bool m_HasLight = false;
    // What renderers without a material, and particles without one, draw with.
    Material m_DefaultMaterial;
    Material m_DefaultParticleMaterial;
    std::set<std::string> m_ReportedShaders;
};
