/*
 * Keeps templates in one process-wide table by name, where registering a name again replaces its
 * template and Get answers a copy sharing the same builder.
 */
#include "engine/core/Template.h"

#include "engine/core/Log.h"

#include <map>

namespace
{
std::map<std::string, Template>& Registry()
{
    static std::map<std::string, Template> registry;
    return registry;
}
} // namespace

const std::string& Template::name() const
{
    // Static because the name is returned by reference and must outlive the call.
    static const std::string empty;
    return m_Impl ? m_Impl->name : empty;
}

void TemplateLibrary::Register(const Template& _Template) { Registry()[_Template.name()] = _Template; }

bool TemplateLibrary::Has(const std::string& _Name) { return Registry().count(_Name) > 0; }

Template TemplateLibrary::Get(const std::string& _Name)
{
    const auto it = Registry().find(_Name);
    if (it == Registry().end())
    {
        Log::Error("Unknown template: \"" + _Name + "\"");
        return {};
    }
    return it->second;
}
