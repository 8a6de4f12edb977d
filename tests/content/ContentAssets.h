#pragma once

#include <string>
#include <vector>

#include "engine/render/Texture2D.h"
#include "engine/system/RefPtr.h"

// What the content tests know about the devices the game runs on, independent of the tools that
// make the content: the profile table (directory, pixel bound, design size), the start-up rule that
// picks a profile for a frame, and typical portrait frames of phones and tablets.
namespace contenttest {

struct DeviceProfile {
    std::string dir;
    float boundWidth, boundHeight;    // largest frame in pixels
    float designWidth, designHeight;  // design units
    float screenMillimetres;          // physical width of a typical screen of this kind

    // Pixels per design unit of this profile's pictures.
    float contentScale() const;
};

struct Frame {
    float width, height;  // pixels, portrait
};

const std::vector<DeviceProfile>& deviceProfiles();
// The first profile whose bound holds the frame; null when none does.
const DeviceProfile* profileForFrame(const Frame& frame);
// Portrait frames of phones and tablets of every common aspect, 4:3 up to 20:9.
const std::vector<Frame>& typicalFrames();
// Visible design height of a frame on its profile (the fixed-width policy).
float visibleHeight(const DeviceProfile& profile, const Frame& frame);

std::string assetDir();
std::string contentServerDir();
std::string levelSourceDir();

// Decodes one picture as the game finds it: search paths "common", then the profile directory.
// Null when it is missing or cannot be decoded.
engine::RefPtr<engine::Texture2D> loadPicture(const DeviceProfile& profile, const std::string& path);
// Size of a picture in design units (pixels / content scale); (0, 0) when it cannot be loaded.
struct UnitSize {
    float width = 0, height = 0;
};
UnitSize pictureSize(const DeviceProfile& profile, const std::string& path);

}  // namespace contenttest
