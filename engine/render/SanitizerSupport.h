#pragma once

namespace engine {

// Help for the leak checker of sanitizer builds (does nothing in other builds). The GL stack
// (libglvnd, Mesa's EGL/GLX and the llvmpipe driver) keeps a few allocations for the life of the
// process and is unloaded when the last GL window closes, so its leaks are reported without a
// module name and no suppression can match them. Keeping those libraries loaded lets the
// engine's built-in suppressions name them.
class SanitizerSupport {
public:
    // Called before the video subsystem starts.
    static void keepGraphicsLibrariesLoaded();
};

}  // namespace engine
