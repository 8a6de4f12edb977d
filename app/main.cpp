#include <cstdio>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/CommandLine.h"
#include "app/DesktopHost.h"

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Decoded pictures are megabytes each and short-lived (uploaded, then freed). glibc raises its
    // mmap threshold after the first such free, and from then on they come from the heaps of the
    // decoding threads, which keep the freed pages (about 80 MB at start-up). A fixed threshold
    // keeps every large buffer mapped on its own and given back to the system when freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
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
