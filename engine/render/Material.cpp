/*
 * Keeps a material's shader name, tags and named properties, and the global properties shared by
 * all shaders. Both kinds of property live in a PropertyBlock, a list searched by name, where
 * setting a known name overwrites its entry and a new name is appended. A material's property
 * setters finish with Changed. Its typed getters log a missing or mistyped property and return a
 * default, while the global getters return their default silently.
 */
#include "engine/render/Material.h"

#include "engine/core/Log.h"

namespace
{
// The match is exact and case-sensitive; a material with any other shader starts out opaque.
bool IsTransparentShader(const std::string& _Shader) { return _Shader == "Transparent" || _Shader == "Particle"; }

const char* TypeName(MaterialPropertyType _Type)
{
    switch (_Type)
    {
    case MaterialPropertyType::Float: return "float";
    case MaterialPropertyType::Vector: return "vector";
    case MaterialPropertyType::Color: return "colour";
    case MaterialPropertyType::Texture: return "texture";
    }
    return "?";
}

PropertyBlock& Globals()
{
    static PropertyBlock s_Globals;
    return s_Globals;
}
} // namespace

// Entries are matched by name alone, so setting a name under another type converts its entry
// instead of adding a second one. The reference holds only until the next append, which may move
// the list. Setters write both value and texture, so nothing of the former type stays behind.
MaterialProperty& PropertyBlock::Slot(const std::string& _Name, MaterialPropertyType _Type)
{
    for (MaterialProperty& p : m_Properties)
        if (p.name == _Name)
        {
            p.type = _Type;
            return p;
        }
    m_Properties.push_back({_Name, _Type, {}, {}});
    return m_Properties.back();
}

void PropertyBlock::SetFloat(const std::string& _Name, float _Value)
{
    MaterialProperty& p = Slot(_Name, MaterialPropertyType::Float);
    p.value = {_Value, 0.0f, 0.0f, 0.0f};
    p.texture = {};
}

void PropertyBlock::SetVector(const std::string& _Name, Vector4 _Value)
{
    MaterialProperty& p = Slot(_Name, MaterialPropertyType::Vector);
    p.value = _Value;
    p.texture = {};
}

void PropertyBlock::SetColor(const std::string& _Name, Color _Color)
{
    MaterialProperty& p = Slot(_Name, MaterialPropertyType::Color);
    p.value = {_Color.r, _Color.g, _Color.b, _Color.a};
    p.texture = {};
}

void PropertyBlock::SetTexture(const std::string& _Name, TextureSlot _Texture)
{
    MaterialProperty& p = Slot(_Name, MaterialPropertyType::Texture);
    p.value = {};
    p.texture = std::move(_Texture);
}

// The pointer goes stale once a later set appends a property, so use it at once.
const MaterialProperty* PropertyBlock::Find(const std::string& _Name) const
{
    for (const MaterialProperty& p : m_Properties)
        if (p.name == _Name)
            return &p;
    return nullptr;
}

// The name starts as a copy of the shader name. Members are initialised in declaration order, so
// m_Name has to be declared before m_Shader; otherwise it would copy a string already moved from.
Material::Material(std::string _Shader, Color _Color) : m_Name(_Shader), m_Shader(std::move(_Shader))
{
    m_Transparent = IsTransparentShader(m_Shader);
    m_RenderQueue = m_Transparent ? TransparentQueue : OpaqueQueue;
    m_Properties.SetColor("_Color", _Color);
}

MaterialPtr Material::Clone() const
{
    auto copy = std::make_shared<Material>(*this);
    copy->Changed();
    return copy;
}

void Material::SetShader(std::string _Shader)
{
    m_Shader = std::move(_Shader);
    // This only ever turns transparency on. Changing to another shader name leaves the flag and
    // queue alone, so a material made transparent by hand stays so.
    if (IsTransparentShader(m_Shader))
        SetTransparent(true);
    Changed();
}

void Material::SetColor(const std::string& _Name, Color _Color)
{
    m_Properties.SetColor(_Name, _Color);
    Changed();
}

void Material::SetFloat(const std::string& _Name, float _Value)
{
    m_Properties.SetFloat(_Name, _Value);
    Changed();
}

void Material::SetVector(const std::string& _Name, Vector4 _Value)
{
    m_Properties.SetVector(_Name, _Value);
    Changed();
}

void Material::SetTexture(const std::string& _Name, TextureSlot _Texture)
{
    m_Properties.SetTexture(_Name, std::move(_Texture));
    Changed();
}

// Null covers both a missing name and a wrong type, and each getter then supplies its own default:
// white, 0, a default vector or an empty slot. A float read as a vector is refused here, unlike in
// Shader::GetGlobalVector.
const MaterialProperty* Material::FindLogged(const std::string& _Name, MaterialPropertyType _Type) const
{
    const MaterialProperty* p = m_Properties.Find(_Name);
    if (!p)
    {
        Log::Error("Material '" + m_Name + "' has no property '" + _Name + "'");
        return nullptr;
    }
    // Colours and vectors are both four floats; reading one as the other is fine.
    const bool fourFloats = (_Type == MaterialPropertyType::Color || _Type == MaterialPropertyType::Vector) &&
                            (p->type == MaterialPropertyType::Color || p->type == MaterialPropertyType::Vector);
    if (p->type != _Type && !fourFloats)
    {
        Log::Error("Material '" + m_Name + "': property '" + _Name + "' is a " + TypeName(p->type) + ", not a " +
                   TypeName(_Type));
        return nullptr;
    }
    return p;
}

Color Material::GetColor(const std::string& _Name) const
{
    const MaterialProperty* p = FindLogged(_Name, MaterialPropertyType::Color);
    return p ? Color{p->value.x, p->value.y, p->value.z, p->value.w} : Color::white();
}

float Material::GetFloat(const std::string& _Name) const
{
    const MaterialProperty* p = FindLogged(_Name, MaterialPropertyType::Float);
    return p ? p->value.x : 0.0f;
}

Vector4 Material::GetVector(const std::string& _Name) const
{
    const MaterialProperty* p = FindLogged(_Name, MaterialPropertyType::Vector);
    return p ? p->value : Vector4{};
}

TextureSlot Material::GetTexture(const std::string& _Name) const
{
    const MaterialProperty* p = FindLogged(_Name, MaterialPropertyType::Texture);
    return p ? p->texture : TextureSlot{};
}

TextureSlot Material::mainTexture() const
{
    // A material without a main texture is common (flat colours): no error for it.
    const MaterialProperty* p = m_Properties.Find("_MainTex");
    // A "_MainTex" set as another type counts as no texture, also without an error.
    return p && p->type == MaterialPropertyType::Texture ? p->texture : TextureSlot{};
}

void Material::SetTransparent(bool _Transparent)
{
    // The queue follows the flag only while it still holds the default for the old state; a queue
    // with any other value is kept. An opaque material at OpaqueQueue moves to TransparentQueue,
    // for instance. The test reads the old m_Transparent, so it must come before the assignment
    // below.
    if (m_RenderQueue == (m_Transparent ? TransparentQueue : OpaqueQueue))
        m_RenderQueue = _Transparent ? TransparentQueue : OpaqueQueue;
    m_Transparent = _Transparent;
    Changed();
}

void Material::SetOverrideTag(const std::string& _Tag, const std::string& _Value)
{
    for (auto& tag : m_Tags)
        if (tag.first == _Tag)
        {
            tag.second = _Value;
            return;
        }
    m_Tags.emplace_back(_Tag, _Value);
}

std::string Material::GetTag(const std::string& _Tag, const std::string& _Default) const
{
    // An override wins even if its value is empty. Without one, "RenderType" is derived from the
    // transparency flag, so _Default is never returned for that tag.
    for (const auto& tag : m_Tags)
        if (tag.first == _Tag)
            return tag.second;
    if (_Tag == "RenderType")
        return m_Transparent ? "Transparent" : "Opaque";
    return _Default;
}

// Camera::UpdateDepthTextures publishes its textures through here, each one replacing the texture
// last set under the same name.
void Shader::SetGlobalTexture(const std::string& _Name, TextureSlot _Texture)
{
    Globals().SetTexture(_Name, std::move(_Texture));
}

TextureSlot Shader::GetGlobalTexture(const std::string& _Name)
{
    const MaterialProperty* p = Globals().Find(_Name);
    return p && p->type == MaterialPropertyType::Texture ? p->texture : TextureSlot{};
}

void Shader::SetGlobalFloat(const std::string& _Name, float _Value) { Globals().SetFloat(_Name, _Value); }

float Shader::GetGlobalFloat(const std::string& _Name)
{
    const MaterialProperty* p = Globals().Find(_Name);
    // Only an entry set as a float is read; a vector or colour of that name gives 0, not its first
    // component.
    return p && p->type == MaterialPropertyType::Float ? p->value.x : 0.0f;
}

void Shader::SetGlobalVector(const std::string& _Name, Vector4 _Value) { Globals().SetVector(_Name, _Value); }

Vector4 Shader::GetGlobalVector(const std::string& _Name)
{
    const MaterialProperty* p = Globals().Find(_Name);
    // Any type but a texture is accepted, as all share the same four floats: a global float of 2
    // reads as (2, 0, 0, 0), and a colour as its r, g, b, a.
    return p && p->type != MaterialPropertyType::Texture ? p->value : Vector4{};
}

void Shader::SetGlobalColor(const std::string& _Name, Color _Color) { Globals().SetColor(_Name, _Color); }

// This is the live list, not a copy, so do not set globals while iterating over it: an append may
// reallocate it.
const std::vector<MaterialProperty>& Shader::globals() { return Globals().properties(); }

void Shader::ClearGlobals() { Globals().Clear(); }
