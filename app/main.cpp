#include <cstdio>

#include "app/CommandLine.h"
#include "app/DesktopHost.h"

int main(int argc, char** argv) {
    app::AppOptions options;
    std::string error;
    if (!app::CommandLine::parse(argc, argv, options, error)) {
        std::fprintf(stderr, "mimbo: %s\n%s", error.c_str(), app::CommandLine::usage().c_str());
        return 64;
    }
    if (options.help) {
        std::printf("%s", app::CommandLine::usage().c_str());
        return 0;
    }
    return app::DesktopHost(options).run();
}
