#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ContentAssets.h"
#include "engine/render/TextureCache.h"
#include "engine/system/FileUtils.h"
#include "engine/system/LogCapture.h"
#include "storage/ImageDecypt.h"
#include "storage/ProtectedPicture.h"

using namespace contenttest;
using pelm::idea::ImageDecypt;

namespace {

constexpr int kTiles = 20;

std::string tilePath(int i) {
    char path[64];
    std::snprintf(path, sizeof path, "characters/mimbo_%d.dat", i);
    return path;
}

std::vector<engine::RefPtr<engine::Texture2D>> loadAllTiles() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setAssetRoot(assetDir() + "/");
    files->setSearchPaths({"common"});
    std::vector<std::string> paths;
    for (int i = 0; i < kTiles; ++i)
        paths.push_back(tilePath(i));
    ImageDecypt::loadResources(paths);
    std::vector<engine::RefPtr<engine::Texture2D>> out;
    for (const std::string& p : paths)
        out.push_back(ImageDecypt::getTexture(p));
    return out;
}

// Largest side, in frame pixels, at which any frame shows a tile picture: the board view scales the
// picture to 0.9 of the tile background's height (at most the background's own size).
float largestShownSide() {
    float side = 0;
    for (const Frame& f : typicalFrames()) {
        const DeviceProfile* p = profileForFrame(f);
        if (p == nullptr)
            continue;
        const UnitSize tile = pictureSize(*p, "main_game_layer/resource/block_normal.png");
        side = std::max(side, 0.9f * tile.height * f.width / p->designWidth);
    }
    return side;
}

// A small grey-level thumbnail of a tile picture over the tile face's cream: what a child with no
// colour vision at all would tell apart (shape and lightness).
constexpr int kThumb = 16;
std::array<float, kThumb * kThumb> greyThumbnail(const engine::Texture2D& t) {
    std::array<float, kThumb * kThumb> out{};
    const int w = t.getPixelsWide(), h = t.getPixelsHigh();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = t.pixelAt(x, y);
            const float a = (p & 0xff) / 255.f;
            const float lum =
                (0.299f * (p >> 24) + 0.587f * ((p >> 16) & 0xff) + 0.114f * ((p >> 8) & 0xff)) / 255.f;
            const float over = lum * a + 0.96f * (1 - a);
            out[(y * kThumb / h) * kThumb + x * kThumb / w] += over;
        }
    const float cell = float(w) * h / (kThumb * kThumb);
    for (float& v : out)
        v /= cell;
    return out;
}

}  // namespace

// The game loads the twenty protected pictures through ImageDecypt into the texture cache; each must
// decode to a square picture at least as large as any device shows it, transparent around the figure.
TEST(TilePictures, AllTwentyDecodeFromTheProtectedFilesAtFullSize) {
    const auto tiles = loadAllTiles();
    const float needed = largestShownSide();
    ASSERT_GT(needed, 100.f);  // the tablets show tiles well over 100 pixels
    for (int i = 0; i < kTiles; ++i) {
        SCOPED_TRACE(tilePath(i));
        ASSERT_TRUE(tiles[i]);
        EXPECT_EQ(engine::TextureCache::getInstance()->getTextureForKey(tilePath(i)), tiles[i]);
        EXPECT_EQ(tiles[i]->getPixelsWide(), tiles[i]->getPixelsHigh());
        EXPECT_EQ(tiles[i]->getPixelsWide(), tiles[0]->getPixelsWide());
        EXPECT_GE(tiles[i]->getPixelsWide(), needed);
        EXPECT_EQ(tiles[i]->pixelAt(0, 0) & 0xff, 0u);
        EXPECT_EQ(tiles[i]->pixelAt(tiles[i]->getPixelsWide() - 1, tiles[i]->getPixelsHigh() - 1) & 0xff, 0u);
        EXPECT_TRUE(ImageDecypt::getSprite(tilePath(i)));
    }
}

// A tile whose picture did not load still shows something of a size, so a tap on it lands.
// Read ahead on the texture cache's workers, the pictures are the ones read on the spot, stay
// cached between screens, and never reach the picture disk cache unwrapped.
TEST(TilePictures, ReadAheadTheyAreTheSamePicturesAndStayOffTheDiskCache) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setAssetRoot(assetDir() + "/");
    files->setSearchPaths({"common"});
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("mimbo-tile-cache-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    cache->setPictureCacheDirectory(dir.string());
    ImageDecypt::prefetchResources({tilePath(0), tilePath(1)});
    ASSERT_TRUE(cache->isPrefetched(tilePath(1)));
    for (int i : {0, 1}) {
        SCOPED_TRACE(tilePath(i));
        engine::RefPtr<engine::Texture2D> ahead = ImageDecypt::getTexture(tilePath(i));
        ASSERT_TRUE(ahead);
        const std::vector<std::uint8_t> bytes =
            pelm::idea::ProtectedPicture::readFile(files->fullPathForFilename(tilePath(i)));
        engine::RefPtr<engine::Texture2D> now =
            engine::Texture2D::createWithImageData(bytes.data(), bytes.size());
        ASSERT_TRUE(now);
        EXPECT_EQ(ahead->getPixelsWide(), now->getPixelsWide());
        EXPECT_TRUE(ahead->getPixels() == now->getPixels());
    }
    cache->removeUnusedTextures();
    EXPECT_TRUE(cache->hasTexture(tilePath(0)));
    size_t entries = 0;
    if (std::filesystem::exists(dir))
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
            entries += e.is_regular_file();
    EXPECT_EQ(entries, 0u);
    cache->setPictureCacheDirectory("");
    std::filesystem::remove_all(dir);
}

TEST(TilePictures, APictureNotLoadedShowsThePlaceholder) {
    engine::LogCapture log;
    ImageDecypt::loadResource("characters/mimbo_99.dat");
    auto sprite = ImageDecypt::getSprite("characters/mimbo_99.dat");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getTexture(), engine::TextureCache::getInstance()->getPlaceholderTexture().get());
    EXPECT_GT(sprite->getContentSize().width, 0.f);
    EXPECT_EQ(log.levelOf("protected picture missing: characters/mimbo_99.dat"), engine::Log::Level::Warning);
    EXPECT_EQ(log.levelOf("protected picture not loaded: characters/mimbo_99.dat"),
              engine::Log::Level::Warning);
}

// The files are stored shifted, not as plain image files, and undoing the shift gives the PNG.
TEST(TilePictures, FilesAreStoredShifted) {
    std::ifstream in(assetDir() + "/common/" + tilePath(0), std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 64u);
    const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const auto decoded = pelm::idea::ProtectedPicture::decodeBytes(bytes);
    ASSERT_GE(decoded.size(), png.size());
    EXPECT_TRUE(std::equal(png.begin(), png.end(), decoded.begin()));
    if (ImageDecypt::sNumBit != 0) {
        EXPECT_FALSE(std::equal(png.begin(), png.end(), bytes.begin()));
    }
}

// Every pair of pictures differs clearly in grey (shape and lightness), so no two need colour to be
// told apart.
TEST(TilePictures, EveryPairDiffersWithoutColour) {
    const auto tiles = loadAllTiles();
    std::vector<std::array<float, kThumb * kThumb>> thumbs;
    for (const auto& t : tiles) {
        ASSERT_TRUE(t);
        thumbs.push_back(greyThumbnail(*t));
    }
    for (int a = 0; a < kTiles; ++a)
        for (int b = a + 1; b < kTiles; ++b) {
            float diff = 0;
            for (int i = 0; i < kThumb * kThumb; ++i)
                diff += std::abs(thumbs[a][i] - thumbs[b][i]);
            diff /= kThumb * kThumb;
            EXPECT_GT(diff, 0.08f) << "pictures " << a << " and " << b;
        }
}
