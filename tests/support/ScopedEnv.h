#pragma once
#include <cstdlib>
#include <optional>
#include <string>

// Sets (or, with null, clears) an environment variable for one test and puts the old value back.
class ScopedEnv
{
public:
    ScopedEnv(const char* _Name, const char* _Value) : m_Name(_Name)
    {
        if (const char* old = std::getenv(_Name))
            m_Old = old;
        if (_Value != nullptr)
            setenv(_Name, _Value, 1);
        else
            unsetenv(_Name);
    }
    ~ScopedEnv()
    {
        if (m_Old)
            setenv(m_Name.c_str(), m_Old->c_str(), 1);
        else
            unsetenv(m_Name.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_Name;
    std::optional<std::string> m_Old;
};
