#pragma once

#include <string>

#include "app/AppOptions.h"

namespace app {

// Parses the desktop app's options (see usage()).
class CommandLine {
public:
    // False with a message in error when an option is unknown or its value is bad.
    static bool parse(int argc, const char* const* argv, AppOptions& options, std::string& error);
    static std::string usage();
};

}  // namespace app
