#pragma once
#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/render/RenderTexture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

enum class MaterialPropertyType
{
    Float,
    Vector,
    Color,
    Texture,
};

struct MaterialProperty
{
    std::string name;
    MaterialPropertyType type = MaterialPropertyType::Float;
    Vector4 value; // Float: x; Color: r, g, b, a in x, y, z, w
    TextureSlot texture;
};

// Named values handed to shaders. Shared by several lists: a material's properties and the globals.
class PropertyBlock
{
public:
    void SetFloat(const std::string& _Name, float _Value);
    void SetVector(const std::string& _Name, Vector4 _Value);
    void SetColor(const std::string& _Name, Color _Color);
    void SetTexture(const std::string& _Name, TextureSlot _Texture);
    // Null when missing.
    const MaterialProperty* Find(const std::string& _Name) const;
    bool Has(const std::string& _Name) const { return Find(_Name) != nullptr; }
    const std::vector<MaterialProperty>& properties() const { return m_Properties; }
    void Clear() { m_Properties.clear(); }

private:
    MaterialProperty& Slot(const std::string& _Name, MaterialPropertyType _Type);
    std::vector<MaterialProperty> m_Properties;
};

class Material;
using MaterialPtr = std::shared_ptr<Material>;

// A shader name plus its property values. Shaders of the GL backend: "Toon" (lit, toon ramp, outlines),
// "Unlit", "Transparent", "Particle", "Sky", "Shadow" (blob shadows), "Normals" (view normals pass).
class Material
{
public:
    static constexpr int OpaqueQueue = 2000;
    static constexpr int TransparentQueue = 3000;

    explicit Material(std::string _Shader = "Toon", Color _Color = Color::white());
    static MaterialPtr Create(std::string _Shader = "Toon", Color _Color = Color::white())
    {
        return std::make_shared<Material>(std::move(_Shader), _Color);
    }
    // An independent copy (the same properties, textures shared).
    MaterialPtr Clone() const;

    const std::string& name() const { return m_Name; }
    void SetName(std::string _Name) { m_Name = std::move(_Name); }
    const std::string& shader() const { return m_Shader; }
    // "Transparent" and "Particle" also make the material transparent.
    void SetShader(std::string _Shader);

    void SetColor(const std::string& _Name, Color _Color);
    void SetFloat(const std::string& _Name, float _Value);
    void SetVector(const std::string& _Name, Vector4 _Value);
    void SetTexture(const std::string& _Name, TextureSlot _Texture);
    // Missing properties log an error naming the material and the property, and answer
    // white, 0, zero or nothing.
    Color GetColor(const std::string& _Name) const;
    float GetFloat(const std::string& _Name) const;
    Vector4 GetVector(const std::string& _Name) const;
    TextureSlot GetTexture(const std::string& _Name) const;
    bool HasProperty(const std::string& _Name) const { return m_Properties.Has(_Name); }
    const std::vector<MaterialProperty>& properties() const { return m_Properties.properties(); }

    // "_Color" and "_MainTex", the properties every shader reads.
    Color color() const { return GetColor("_Color"); }
    void SetColor(Color _Color) { SetColor("_Color", _Color); }
    TextureSlot mainTexture() const;
    void SetMainTexture(TextureSlot _Texture) { SetTexture("_MainTex", std::move(_Texture)); }

    // Draw order: opaque (2000) first, front to back; transparent (3000) after, back to front.
    int renderQueue() const { return m_RenderQueue; }
    void SetRenderQueue(int _Queue) { m_RenderQueue = _Queue; }
    bool transparent() const { return m_Transparent; }
    // Also moves the queue between the opaque and transparent defaults when it was on one.
    void SetTransparent(bool _Transparent);

    // Shader tags ("RenderType" and friends) that replacement passes select on.
    void SetOverrideTag(const std::string& _Tag, const std::string& _Value);
    // _Default when the tag is not set. "RenderType" defaults to "Opaque" or "Transparent".
    std::string GetTag(const std::string& _Tag, const std::string& _Default = {}) const;

    uint64_t version() const { return m_Version; }

private:
    const MaterialProperty* FindLogged(const std::string& _Name, MaterialPropertyType _Type) const;
    void Changed() { m_Version = NextResourceVersion(); }

    std::string m_Name;
    std::string m_Shader;
    PropertyBlock m_Properties;
    std::vector<std::pair<std::string, std::string>> m_Tags;
    int m_RenderQueue = OpaqueQueue;
    bool m_Transparent = false;
    uint64_t m_Version = NextResourceVersion();
};

// The global shader values every material can read, such as the camera's depth and normals textures.
class Shader
{
public:
    static void SetGlobalTexture(const std::string& _Name, TextureSlot _Texture);
    // Nothing when it was never set.
    static TextureSlot GetGlobalTexture(const std::string& _Name);
    static void SetGlobalFloat(const std::string& _Name, float _Value);
    static float GetGlobalFloat(const std::string& _Name);
    static void SetGlobalVector(const std::string& _Name, Vector4 _Value);
    static Vector4 GetGlobalVector(const std::string& _Name);
    static void SetGlobalColor(const std::string& _Name, Color _Color);
    static const std::vector<MaterialProperty>& globals();
    static void ClearGlobals();
};
