#pragma once
#include <functional>
#include <memory>
#include <string>

class GameObject;
class World;

// A template builds an object hierarchy in code (content/ defines them). Copies are named after it.
class Template
{
public:
    using Builder = std::function<GameObject&(World&)>;

    Template() = default;
    Template(std::string _Name, Builder _Build)
        : m_Impl(std::make_shared<Impl>(Impl{std::move(_Name), std::move(_Build)}))
    {
    }

    explicit operator bool() const { return m_Impl != nullptr; }
    const std::string& name() const;
    GameObject& Build(World& _World) const { return m_Impl->build(_World); }
    bool operator==(const Template& _O) const { return m_Impl == _O.m_Impl; }

private:
    struct Impl
    {
        std::string name;
        Builder build;
    };
    std::shared_ptr<const Impl> m_Impl;
};

// Templates by name, so that tools and scenes can ask for one and get a clear error when it is missing.
class TemplateLibrary
{
public:
    static void Register(const Template& _Template);
    // Logs an error naming the template and answers an empty template when there is none.
    static Template Get(const std::string& _Name);
    static bool Has(const std::string& _Name);
};
