#pragma once
// An environment variable set (or, with null, unset) for the span of a test, and back to what it
// was after: the test binary is one process, and the next test reads the same environment.

#include <cstdlib>
#include <optional>
#include <string>

namespace test {

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        if (const char* was = std::getenv(name))
            m_was = was;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_was)
            setenv(m_name.c_str(), m_was->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_was;
};

}  // namespace test
