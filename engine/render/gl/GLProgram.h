#pragma once
#include <epoxy/gl.h>

#include <string>

enum class ShaderDialect;

// The GLSL the current context takes.
ShaderDialect CurrentShaderDialect();

// The uniforms the built-in shaders use, looked up once when a program links.
enum class Uniform
{
    ViewProj,
    View,
    InvViewProj,
    CameraPos,
    Color,
    Emission,
    MainTex,
    MainTexST,
    LightDir,
    LightColor,
    AmbientSky,
    AmbientGround,
    Ramp,
    SkyTop,
    SkyHorizon,
    SkyBottom,
    DepthTex,
    NormalsTex,
    TexelSize,
    NearFar,
    OutlineColor,
    OutlineWidth,
    Orthographic,
    ScreenSize,
    CameraRight,
    CameraUp,
    Fog,
    FogColor,
    LocalCenter,
    LocalExtent,
    Angle,
    Source,
    Count,
};

// One linked GLSL program, its sources behind the preamble of the current context's dialect (the scene's
// colour is the first output, view-space normals the second, by their layout locations). Build logs the
// compiler's message with the program's name on failure.
class GLProgram
{
public:
    GLProgram() = default;
    ~GLProgram();
    GLProgram(const GLProgram&) = delete;
    GLProgram& operator=(const GLProgram&) = delete;

    bool Build(const std::string& _Name, const char* _Vertex, const char* _Fragment);
    void Release();
    bool valid() const { return m_Program != 0; }
    GLuint id() const { return m_Program; }
    const std::string& name() const { return m_Name; }
    GLint Location(Uniform _U) const { return m_Locations[static_cast<int>(_U)]; }

    void Use() const { glUseProgram(m_Program); }
    void Set(Uniform _U, float _V) const;
    void Set(Uniform _U, int _V) const;
    void Set(Uniform _U, float _X, float _Y) const;
    void Set(Uniform _U, float _X, float _Y, float _Z) const;
    void Set(Uniform _U, float _X, float _Y, float _Z, float _W) const;
    void SetMatrix(Uniform _U, const float* _ColumnMajor) const;

private:
    GLuint m_Program = 0;
    std::string m_Name;
    GLint m_Locations[static_cast<int>(Uniform::Count)] = {};
};
