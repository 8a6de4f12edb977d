#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Director.h"

namespace enginetest {

// Encoded picture bytes of a w × h image whose pixel (x, y) (top left origin) is fill(x, y) as RGBA.
std::vector<std::uint8_t> makePng(int w, int h, std::uint32_t rgba);
std::vector<std::uint8_t> makeJpeg(int w, int h, std::uint32_t rgba);
// Left half one colour, right half another (to check orientation).
std::vector<std::uint8_t> makeSplitPng(int w, int h, std::uint32_t left, std::uint32_t right);
// Every row a colour of its own (a picture whose rows can be told apart).
std::vector<std::uint8_t> makeRowsPng(int w, int h);

// RGBA pixels of a few soft dots of changing colour on full transparency: one in the top left
// corner, one at the right edge, one over the borders of four sparse cells, one small in the
// middle of a cell (a picture whose visible cells are few, with dots where a cell's filter
// margin and the picture's clamped border matter).
std::vector<std::uint8_t> makeDots(int w, int h);
std::vector<std::uint8_t> encodePng(int w, int h, const std::vector<std::uint8_t>& rgba);

// A fresh temporary directory, removed by the caller's fixture.
std::string makeTempDir();
void removeTree(const std::string& dir);

// The phone frame used throughout the tests: 750 × 1334 pixels, design 375 × 667, factor 2.
void usePhoneFrame();

// A font that SDL_ttf can open, or "" when the machine has none.
std::string systemFont();

}  // namespace enginetest
