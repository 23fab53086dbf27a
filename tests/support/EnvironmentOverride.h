#pragma once

#include <cstdlib>
#include <string>
#include <vector>

namespace tvtest {

// Sets environment variables of this process (pointing audio libraries at a
// private test server) and puts back what was there before, on restore() or
// at the end. Owned by one thread (the test's).
class EnvironmentOverride {
public:
    EnvironmentOverride() = default;
    ~EnvironmentOverride() { restore(); }
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

    // The value the variable had before its first set() is the one restored.
    void set(const std::string& name, const std::string& value)
    {
        bool known = false;
        for (const Saved& s : saved_)
            known = known || s.name == name;
        if (!known) {
            const char* old = std::getenv(name.c_str());
            saved_.push_back({name, old != nullptr, old ? old : ""});
        }
        setenv(name.c_str(), value.c_str(), 1);
    }

    void restore()
    {
        for (const Saved& s : saved_) {
            if (s.had)
                setenv(s.name.c_str(), s.value.c_str(), 1);
            else
                unsetenv(s.name.c_str());
        }
        saved_.clear();
    }

private:
    struct Saved {
        std::string name;
        bool had;
        std::string value;
    };
    std::vector<Saved> saved_;
};

} // namespace tvtest
