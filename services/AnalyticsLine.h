#pragma once

#include <cstdint>
#include <string>

// One analytics record as one line of JSON, the form every host that keeps them locally writes (the
// desktop to a file, the browser to its console), so tests and tools read both alike. The time is
// the wall clock in milliseconds since the epoch.
class AnalyticsLine {
public:
    static std::string screenView(const std::string& name);
    static std::string event(const std::string& category, const std::string& action, const std::string& label,
                             std::int64_t value);
};
