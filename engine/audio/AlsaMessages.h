#pragma once

namespace engine {

// The ALSA library (loaded by SDL when sound starts) prints its own complaints to standard error,
// eight lines on a machine without a sound card. Once routed, they go to the engine's log as
// trace lines instead, in ALSA's own words. Found at run time, so nothing links ALSA.
class AlsaMessages {
public:
    // True when ALSA is present and its messages now go to the log (repeat calls are harmless).
    static bool routeToLog();
};

}  // namespace engine
