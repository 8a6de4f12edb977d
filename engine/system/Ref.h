#pragma once

#include <cstdint>

namespace engine {

// Base of every reference-counted engine object. The count starts at 0; RefPtr takes and drops
// references, so game code never calls retain/release itself.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() const { ++refCount_; }
    void release() const {
        if (--refCount_ == 0)
            delete this;
    }
    std::uint32_t getReferenceCount() const { return refCount_; }

protected:
    Ref() = default;
    virtual ~Ref() = default;

private:
    mutable std::uint32_t refCount_ = 0;
};

}  // namespace engine
