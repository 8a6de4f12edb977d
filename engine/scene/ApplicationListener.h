#pragma once

namespace engine {

// Told by the window backend when the application loses or regains the foreground (focus lost,
// minimised). Implemented by the host; non-owning registration with the Director.
class ApplicationListener {
public:
    virtual ~ApplicationListener() = default;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

}  // namespace engine
