#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "TestImages.h"
#include "engine/render/ImagePrefetcher.h"
#include "engine/render/TextureCache.h"
#include "engine/render/View.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/system/FileUtils.h"
#include "engine/system/LogCapture.h"

using namespace engine;

namespace {

// Decoding needs no window: nothing here starts SDL's video.
TEST(TextureTest, DecodesPngAndJpegFromMemoryWithoutAWindow) {
    auto* cache = TextureCache::getInstance();
    auto png = cache->addImageFromMemory("pic/a.png", enginetest::makeSplitPng(8, 4, 0xff000080, 0x0000ffff));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->getPixelsWide(), 8);
    EXPECT_EQ(png->getPixelsHigh(), 4);
    EXPECT_EQ(png->pixelAt(0, 0), 0xff000080u);  // straight alpha kept
    EXPECT_EQ(png->pixelAt(7, 3), 0x0000ffffu);
    EXPECT_EQ(cache->getTextureForKey("pic/a.png"), png);

    auto jpg = cache->addImageFromMemory("pic/b.jpg", enginetest::makeJpeg(16, 16, 0x20c040ff));
    ASSERT_TRUE(jpg);
    std::uint32_t p = jpg->pixelAt(8, 8);
    EXPECT_NEAR(int(p >> 24), 0x20, 6);
    EXPECT_NEAR(int((p >> 16) & 0xff), 0xc0, 6);
    EXPECT_EQ(p & 0xff, 0xffu);
}

TEST(TextureTest, BadBytesAndMissingFilesAnswerNullWithALogLine) {
    LogCapture log;
    auto* cache = TextureCache::getInstance();
    const std::uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_FALSE(cache->addImageFromMemory("junk", junk, sizeof junk));
    EXPECT_FALSE(cache->addImageFromMemory("empty", nullptr, 0));
    EXPECT_FALSE(cache->hasTexture("junk"));
    EXPECT_TRUE(log.contains("junk"));
    EXPECT_FALSE(cache->addImage("nowhere/none.png"));
    EXPECT_TRUE(log.contains("image not found: nowhere/none.png"));
}

TEST(TextureTest, AddImageLooksUpSearchPathsAndCachesByName) {
    std::string dir = enginetest::makeTempDir();
    FileUtils* files = FileUtils::getInstance();
    FileUtils::createDirectories(dir + "iphone6");
    FileUtils::createDirectories(dir + "common");
    auto red = enginetest::makePng(2, 2, 0xff0000ff), blue = enginetest::makePng(2, 2, 0x0000ffff);
    FileUtils::writeFileAtomically(dir + "common/x.png", red.data(), red.size());
    FileUtils::writeFileAtomically(dir + "iphone6/x.png", blue.data(), blue.size());
    files->setAssetRoot(dir);
    files->setSearchPaths({"iphone6", "common"});
    auto* cache = TextureCache::getInstance();
    auto t = cache->addImage("x.png");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->pixelAt(0, 0), 0x0000ffffu);  // the first search path wins
    EXPECT_EQ(cache->addImage("x.png"), t);    // same object from the cache
    cache->removeTextureForKey("x.png");
    EXPECT_FALSE(cache->getTextureForKey("x.png"));
    enginetest::removeTree(dir);
}

// A picture whose pixel size does not divide by the content scale factor (57 px at the phone
// profile's 1536 / 375 ... 2272 / 667 = 3.406) still draws: its texture coordinates stay within
// 0..1, which SDL demands of every vertex of a batch.
TEST(TextureTest, PicturesOfEverySizeDrawAtAnOddScaleFactor) {
    Director* d = Director::getInstance();
    d->setView(View::createOffscreen(Size(750, 1334)));
    d->setDesignResolutionSize(375, 667);
    d->setContentScaleFactor(2272.f / 667);
    for (int side : {56, 57, 95}) {
        SCOPED_TRACE(side);
        auto sprite = Sprite::createWithTexture(Texture2D::createWithPixels(
            side, side, std::vector<std::uint8_t>(size_t(side) * size_t(side) * 4, 200)));
        auto [uv0, uv1] = sprite->texCoords(Rect(0, 0, 1, 1));
        EXPECT_LE(uv1.x, 1.f);
        EXPECT_GE(uv0.y, 0.f);
        auto scene = Scene::create();
        sprite->setPosition(100, 100);
        scene->addChild(sprite);
        d->getView()->draw(scene);
        std::vector<std::uint8_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(d->getView()->readPixels(px, w, h));
        Vec2 at = d->getView()->designToFrame(Vec2(100, 100));
        EXPECT_GT(px[(size_t(at.y) * size_t(w) + size_t(at.x)) * 4], 100);  // grey at alpha 200 over black
    }
    d->shutdown();
}

// A picture read from a file lets go of its pixels once the GPU has them and reads the file again
// when they are needed; the cache lets go of file pictures no screen uses when a scene is replaced,
// and keeps pictures given from memory.
TEST(TextureTest, FilePicturesLeaveMemoryOnceUploadedOrUnused) {
    std::string dir = enginetest::makeTempDir();
    auto png = enginetest::makePng(8, 8, 0x20c040ff);
    FileUtils::writeFileAtomically(dir + "x.png", png.data(), png.size());
    FileUtils::getInstance()->setAssetRoot(dir);
    FileUtils::getInstance()->setSearchPaths({});
    Director* d = Director::getInstance();
    d->setView(View::createOffscreen(Size(200, 200)));
    d->setDesignResolutionSize(100, 100);
    d->setContentScaleFactor(2);
    auto* cache = TextureCache::getInstance();
    cache->addImageFromMemory("given.png", enginetest::makePng(4, 4, 0xff0000ff));

    auto first = Scene::create();
    auto sprite = Sprite::create("x.png");
    sprite->setPosition(50, 50);
    first->addChild(sprite);
    d->runWithScene(first);
    Texture2D* picture = sprite->getTexture();
    ASSERT_TRUE(picture && picture->hasPixels());
    d->drawScene();
    EXPECT_FALSE(picture->hasPixels());              // uploaded: the CPU copy went
    EXPECT_EQ(picture->pixelAt(3, 3), 0x20c040ffu);  // and comes back from the file
    EXPECT_TRUE(cache->hasTexture("x.png"));

    FileUtils::writeFileAtomically(dir + "kept.png", png.data(), png.size());
    cache->keep({"kept.png"});
    ASSERT_TRUE(cache->addImage("kept.png"));
    sprite = nullptr;
    first = nullptr;
    d->replaceScene(Scene::create());
    d->tick(0);
    EXPECT_FALSE(cache->hasTexture("x.png"));
    EXPECT_TRUE(cache->hasTexture("given.png"));
    EXPECT_TRUE(cache->hasTexture("kept.png"));  // asked to stay
    d->shutdown();
    cache->removeAllTextures();
    enginetest::removeTree(dir);
}

// Two files of the very same picture are one texture under both names, and it goes when only the
// cache holds it (under either name) like any other; a picture of the same size but other pixels
// stays its own.
TEST(TextureTest, TwoFilesOfTheSamePictureShareOneTexture) {
    std::string dir = enginetest::makeTempDir();
    auto png = enginetest::makePng(8, 8, 0x20c040ff), other = enginetest::makePng(8, 8, 0x20c041ff);
    for (const char* name : {"a.png", "b.png", "kept.png"})
        FileUtils::writeFileAtomically(dir + name, png.data(), png.size());
    FileUtils::writeFileAtomically(dir + "c.png", other.data(), other.size());
    FileUtils::getInstance()->setAssetRoot(dir);
    FileUtils::getInstance()->setSearchPaths({});
    auto* cache = TextureCache::getInstance();
    cache->keep({"kept.png"});
    RefPtr<Texture2D> a = cache->addImage("a.png"), b = cache->addImage("b.png");
    RefPtr<Texture2D> c = cache->addImage("c.png"), kept = cache->addImage("kept.png");
    ASSERT_TRUE(a && c);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, kept);
    EXPECT_NE(a, c);
    cache->removeUnusedTextures();
    EXPECT_TRUE(cache->hasTexture("a.png"));  // still used
    a = b = c = kept = nullptr;
    cache->removeUnusedTextures();
    EXPECT_FALSE(cache->hasTexture("a.png"));
    EXPECT_FALSE(cache->hasTexture("b.png"));
    EXPECT_FALSE(cache->hasTexture("c.png"));
    EXPECT_TRUE(cache->hasTexture("kept.png"));  // asked to stay
    cache->removeAllTextures();
    enginetest::removeTree(dir);
}

// A kept picture parked on disk goes at the next scene change that leaves it unused (and its
// device texture with it) and comes back with the same pixels, read from the disk cache; it stays
// kept after that. Without a disk cache parking changes nothing.
TEST(TextureTest, AKeptPictureParkedOnDiskGoesWhenUnusedAndComesBackTheSame) {
    std::string dir = enginetest::makeTempDir();
    auto png = enginetest::makeSplitPng(40, 20, 0xff0000ff, 0x00ff00ff);
    FileUtils::writeFileAtomically(dir + "bg.png", png.data(), png.size());
    FileUtils::getInstance()->setAssetRoot(dir);
    FileUtils::getInstance()->setSearchPaths({});
    Director* d = Director::getInstance();
    d->setView(View::createOffscreen(Size(200, 200)));
    d->setDesignResolutionSize(100, 100);
    auto* cache = TextureCache::getInstance();
    const auto shown = [](const Size& px) { return Size(px.width / 2, px.height / 2); };
    auto sceneShowing = [&](RefPtr<Texture2D>& texture) {
        auto scene = Scene::create();
        auto sprite = Sprite::create("bg.png");
        texture = RefPtr<Texture2D>(sprite->getTexture());
        scene->addChild(sprite);
        return scene;
    };
    for (const bool withDisk : {true, false}) {
        SCOPED_TRACE(withDisk ? "with a disk cache" : "without");
        cache->removeAllTextures();
        cache->setPictureCacheDirectory(withDisk ? dir + "cache/" : "");
        cache->keep({"bg.png"});
        cache->prefetch({"bg.png"}, shown);
        RefPtr<Texture2D> before;
        d->runWithScene(sceneShowing(before));
        ASSERT_TRUE(before);
        const std::vector<std::uint8_t> pixels = before->getPixels();
        EXPECT_EQ(before->getPixelsWide(), 20);
        EXPECT_EQ(cache->parkOnDisk("bg.png", shown), withDisk);
        std::uint64_t seen = before->getSerial();  // an address may be taken again by a new texture
        before = nullptr;
        for (int level = 0; level < 2; ++level) {
            d->replaceScene(Scene::create());  // a level without it
            d->tick(0);
            EXPECT_EQ(cache->hasTexture("bg.png"), !withDisk);
            RefPtr<Texture2D> back;
            d->replaceScene(sceneShowing(back));  // the map again
            d->tick(0);
            ASSERT_TRUE(back);
            EXPECT_EQ(back->getSerial() == seen, !withDisk);
            EXPECT_EQ(back->getPixels(), pixels);
            EXPECT_EQ(back->getContentSizeInPixels().width, 40);
            seen = back->getSerial();
            back = nullptr;
            d->replaceScene(Scene::create());  // stays kept once back
            d->tick(0);
            EXPECT_TRUE(cache->hasTexture("bg.png"));
            d->replaceScene(sceneShowing(back));
            d->tick(0);
            back = nullptr;
            EXPECT_EQ(cache->parkOnDisk("bg.png", shown), withDisk);
        }
        d->shutdown();
    }
    cache->setPictureCacheDirectory("");
    cache->removeAllTextures();
    enginetest::removeTree(dir);
}

// A picture taller than the screen keeps only the rows that can be seen (a row to spare at each
// end) and draws the very pixels it drew with all of them (at its own size; shrunk or grown, a
// rasteriser may round the edge of what it draws a hair differently), whole or cut to a part of
// its rows; once let go, its pixels are read again from its file, the same rows.
TEST(TextureTest, APictureKeepingOnlyTheRowsSeenDrawsTheSamePixels) {
    std::string dir = enginetest::makeTempDir();
    auto png = enginetest::makeRowsPng(40, 80);
    FileUtils::writeFileAtomically(dir + "tall.png", png.data(), png.size());
    FileUtils::getInstance()->setAssetRoot(dir);
    FileUtils::getInstance()->setSearchPaths({});
    Director* d = Director::getInstance();
    auto* cache = TextureCache::getInstance();
    const auto middle = [](const Size&) { return std::make_pair(0.25f, 0.75f); };
    // The frame drawn with the picture centred, its texture rectangle cut by trim rows at the top.
    auto frame = [&](bool rowsOnly, float trim) {
        d->setView(View::createOffscreen(Size(40, 40)));
        d->setDesignResolutionSize(40, 40);
        d->setContentScaleFactor(1);  // the screen's 40 rows show half the file's 80
        cache->removeAllTextures();
        if (rowsOnly)
            cache->prefetchRows({"tall.png"}, nullptr, middle);
        auto scene = Scene::create();
        auto sprite = Sprite::create("tall.png");
        Rect rect = sprite->getTextureRect();
        rect.origin.y += trim;
        rect.size.height -= trim;
        sprite->setTextureRect(rect);
        sprite->setPosition(20, 20 - trim / 2);
        scene->addChild(sprite);
        d->runWithScene(scene);
        d->mainLoop(0);
        std::vector<std::uint8_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(d->getView()->readPixels(px, w, h));
        Texture2D* t = sprite->getTexture();
        EXPECT_EQ(t->hasRowsOnly(), rowsOnly);
        EXPECT_EQ(t->getPixelsHigh(), rowsOnly ? 42 : 80);
        EXPECT_EQ(t->getContentSizeInPixels().height, 80);
        if (rowsOnly) {
            EXPECT_EQ(t->pixelAt(0, 0), 0x40ff | std::uint32_t(19 * 37 % 256) << 24 | (19 * 11 % 256) << 16);
            EXPECT_TRUE(t->releasePixels());
            EXPECT_EQ(t->pixelAt(0, 41), 0x40ff | std::uint32_t(60 * 37 % 256) << 24 | (60 * 11 % 256) << 16);
        }
        d->shutdown();
        return px;
    };
    for (const float trim : {0.f, 25.f}) {
        SCOPED_TRACE(trim);
        const std::vector<std::uint8_t> whole = frame(false, trim);
        ASSERT_FALSE(whole.empty());
        EXPECT_EQ(frame(true, trim), whole);
    }
    cache->removeAllTextures();
    enginetest::removeTree(dir);
}

// Pictures decoded ahead on the worker thread are the same pictures addImage would read; names
// that are not found are left out, and a bad file still answers null with its log line.
TEST(TextureTest, PrefetchedPicturesAreThePicturesOfTheFiles) {
    std::string dir = enginetest::makeTempDir();
    auto a = enginetest::makePng(6, 3, 0x102030ff), b = enginetest::makeJpeg(16, 16, 0x20c040ff);
    auto c = enginetest::makePng(4, 4, 0x10203080);
    auto half = enginetest::makeSplitPng(200, 100, 0xff0000ff, 0x00ff0040);  // 128 x 128 texels or more
    FileUtils::writeFileAtomically(dir + "a.png", a.data(), a.size());
    FileUtils::writeFileAtomically(dir + "b.jpg", b.data(), b.size());
    FileUtils::writeFileAtomically(dir + "c.png", c.data(), c.size());
    FileUtils::writeFileAtomically(dir + "half.png", half.data(), half.size());
    FileUtils::writeFileAtomically(dir + "bad.png", "not a picture");
    FileUtils::getInstance()->setAssetRoot(dir);
    FileUtils::getInstance()->setSearchPaths({});
    auto* cache = TextureCache::getInstance();
    cache->removeAllTextures();
    cache->prefetch({"a.png", "b.jpg", "c.png", "half.png", "bad.png", "missing.png"});
    auto ta = cache->addImage("a.png");
    ASSERT_TRUE(ta);
    EXPECT_EQ(ta->getPixelsWide(), 6);
    EXPECT_EQ(ta->pixelAt(5, 2), 0x102030ffu);
    // Whether a picture hides what is under it is worked out by the worker that read it.
    EXPECT_TRUE(ta->isOpaque());
    auto tc = cache->addImage("c.png");
    ASSERT_TRUE(tc);
    EXPECT_FALSE(tc->isOpaque());
    // So is the opaque part of a picture large enough to be drawn in parts: known before the
    // picture is first drawn, so the thread that draws never scans it.
    auto th = cache->addImage("half.png");
    ASSERT_TRUE(th);
    const Texture2D::Area opaque = th->getOpaqueArea();
    EXPECT_EQ(opaque.x0, 0);
    EXPECT_EQ(opaque.y0, 0);
    EXPECT_EQ(opaque.x1, 100);
    EXPECT_EQ(opaque.y1, 100);
    EXPECT_EQ(ta->getSourceFile(), dir + "a.png");
    auto tb = cache->addImage("b.jpg");
    ASSERT_TRUE(tb);
    EXPECT_EQ(tb->getPixelsHigh(), 16);
    LogCapture log;
    EXPECT_FALSE(cache->addImage("bad.png"));
    EXPECT_TRUE(log.contains("image not readable: bad.png"));
    cache->removeAllTextures();
    enginetest::removeTree(dir);
}

// A second prefetch joins the first (it used to replace it, and the first one's pictures were
// decoded again on the main thread); a picture asked for with the size it is shown at comes
// shrunk to it, keeping its content size, and reads back at that size from its file.
TEST(TextureTest, PrefetchesAddUpAndShrinkPicturesToTheSizeShown) {
    std::string dir = enginetest::makeTempDir();
    auto a = enginetest::makePng(6, 3, 0x102030ff);
    auto big = enginetest::makeSplitPng(200, 100, 0xff0000ff, 0x00ff00ff);
    FileUtils::writeFileAtomically(dir + "a.png", a.data(), a.size());
    FileUtils::writeFileAtomically(dir + "big.png", big.data(), big.size());
    FileUtils::getInstance()->setAssetRoot(dir);
    FileUtils::getInstance()->setSearchPaths({});
    auto* cache = TextureCache::getInstance();
    cache->removeAllTextures();
    cache->prefetch({"a.png"});
    cache->prefetch({"big.png"}, [](const Size& px) { return Size(px.width / 4, px.height / 4); });
    EXPECT_TRUE(cache->isPrefetched("a.png"));
    EXPECT_TRUE(cache->isPrefetched("big.png"));
    ASSERT_TRUE(cache->addImage("a.png"));
    auto t = cache->addImage("big.png");
    ASSERT_TRUE(t);
    EXPECT_FALSE(cache->isPrefetched("big.png"));  // taken
    EXPECT_EQ(t->getPixelsWide(), 50);
    EXPECT_EQ(t->getPixelsHigh(), 25);
    EXPECT_TRUE(t->isShrunk());
    EXPECT_EQ(t->getContentSizeInPixels().width, 200);
    const Size units = t->getContentSize();
    EXPECT_FLOAT_EQ(units.width, 200 / Director::getInstance()->getContentScaleFactor());
    EXPECT_EQ(t->pixelAt(5, 12), 0xff0000ffu);
    EXPECT_EQ(t->pixelAt(45, 12), 0x00ff00ffu);
    EXPECT_TRUE(t->releasePixels());
    EXPECT_EQ(t->getPixels().size(), size_t(50 * 25 * 4));  // read again and shrunk again
    EXPECT_EQ(t->pixelAt(45, 12), 0x00ff00ffu);
    // A picture shown at nearly its own size is kept whole.
    cache->removeAllTextures();
    cache->prefetch({"big.png"}, [](const Size& px) { return Size(px.width * 0.95f, px.height * 0.95f); });
    EXPECT_EQ(cache->addImage("big.png")->getPixelsWide(), 200);
    cache->removeAllTextures();
    enginetest::removeTree(dir);
}

// A cell is kept when a visible texel lies in it or within one texel of it (a filtered sample on
// its border reads that far); the rest of a mostly transparent picture is left out.
TEST(TextureTest, ASparsePictureKeepsTheCellsWithinATexelOfAVisiblePixel) {
    struct Case {
        int x, y;
        std::vector<std::pair<int, int>> kept;  // columns and rows
        size_t runs;                            // of cells side by side, one quad each
    };
    const Case cases[] = {
        {8, 8, {{0, 0}}, 1},                            // inside a cell
        {15, 5, {{0, 0}, {1, 0}}, 1},                   // the last texel of a cell
        {16, 5, {{0, 0}, {1, 0}}, 1},                   // the first of the next
        {17, 8, {{1, 0}}, 1},                           // one texel further
        {16, 16, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 2},  // a corner of four cells
        {63, 63, {{3, 3}}, 1},                          // the picture's corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        std::vector<std::uint8_t> px(64 * 64 * 4, 0);
        px[(size_t(c.y) * 64 + size_t(c.x)) * 4 + 3] = 1;
        auto cells = SparseCells::split(64, 64, px);
        ASSERT_TRUE(cells);
        std::vector<std::pair<int, int>> kept;
        for (const SparseCells::Cell& cell : cells->cells()) {
            kept.emplace_back(cell.column, cell.row);
            EXPECT_EQ(cells->at(cell.column, cell.row), &cell);
        }
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(cells->runs().size(), c.runs);
        EXPECT_EQ(px.size(), size_t(cells->atlasWidth()) * size_t(cells->atlasHeight()) * 4);
    }
    // A picture mostly visible is left whole, untouched; so are pixels of the wrong size.
    std::vector<std::uint8_t> opaque(64 * 64 * 4, 0xff);
    EXPECT_FALSE(SparseCells::split(64, 64, opaque));
    EXPECT_EQ(opaque, std::vector<std::uint8_t>(64 * 64 * 4, 0xff));
    EXPECT_FALSE(SparseCells::split(64, 63, opaque));
}

// A few dots over nothing keep a small part of the pixels, and each kept cell's slot holds the
// picture's texels around it, the picture's edge repeated beyond its border (as a sampler clamps).
TEST(TextureTest, ASparsePictureOfAFewDotsKeepsFarFewerPixelsAndTheTexelsAroundEachCell) {
    constexpr int kW = 400, kH = 300;
    const std::vector<std::uint8_t> whole = enginetest::makeDots(kW, kH);
    std::vector<std::uint8_t> atlas = whole;
    auto cells = SparseCells::split(kW, kH, atlas);
    ASSERT_TRUE(cells);
    EXPECT_EQ(cells->width(), kW);
    EXPECT_LE(cells->cells().size(), 12u);
    EXPECT_LT(atlas.size() * 10, whole.size());
    EXPECT_TRUE(cells->at(0, 0));
    EXPECT_FALSE(cells->at(1, 0));
    EXPECT_FALSE(cells->at(5, 5));
    auto texel = [](const std::vector<std::uint8_t>& px, int w, int x, int y) {
        const std::uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
        return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
    };
    size_t visible = 0, differ = 0;
    constexpr int kCell = SparseCells::kCellSize, kPad = SparseCells::kPadding;
    for (const SparseCells::Cell& cell : cells->cells())
        for (int j = -kPad; j < kCell + kPad; ++j)
            for (int i = -kPad; i < kCell + kPad; ++i) {
                const int x = std::clamp(cell.column * kCell + i, 0, kW - 1);
                const int y = std::clamp(cell.row * kCell + j, 0, kH - 1);
                differ += texel(atlas, cells->atlasWidth(), cell.x + i, cell.y + j) != texel(whole, kW, x, y);
            }
    // Every visible pixel of the picture is in a kept cell.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if ((texel(whole, kW, x, y) & 0xff) != 0) {
                ++visible;
                differ += !cells->at(x / kCell, y / kCell);
            }
    EXPECT_GT(visible, 200u);
    EXPECT_EQ(differ, 0u);
    std::vector<std::uint8_t> again;
    EXPECT_TRUE(cells->gather(kW, kH, whole, again));
    EXPECT_EQ(again, atlas);
}

// A picture asked for sparse is split on the worker, after its shrink to the size shown; one read
// without a prefetch is split where it is read; either reads the same cells again from its file
// once it let go of its pixels.
TEST(TextureTest, SparsePicturesAreSplitWhereTheyAreDecodedAndReadAgainTheSame) {
    std::string dir = enginetest::makeTempDir();
    const auto png = enginetest::encodePng(800, 600, enginetest::makeDots(800, 600));
    FileUtils::writeFileAtomically(dir + "dots.png", png.data(), png.size());
    FileUtils::getInstance()->setAssetRoot(dir);
    FileUtils::getInstance()->setSearchPaths({});
    auto* cache = TextureCache::getInstance();
    for (const bool ahead : {true, false}) {
        SCOPED_TRACE(ahead);
        cache->removeAllTextures();
        if (ahead)
            cache->prefetchSparse({"dots.png"},
                                  [](const Size& px) { return Size(px.width / 2, px.height / 2); });
        RefPtr<Texture2D> t = cache->addSparseImage("dots.png");
        ASSERT_TRUE(t);
        ASSERT_TRUE(t->getCells());
        EXPECT_EQ(t->getPictureWide(), ahead ? 400 : 800);
        EXPECT_EQ(t->getContentSizeInPixels().width, 800);
        EXPECT_EQ(t->isShrunk(), ahead);
        EXPECT_FALSE(t->isOpaque());
        EXPECT_LT(t->getPixelsWide() * t->getPixelsHigh() * 8, t->getPictureWide() * t->getPictureHigh());
        const std::vector<std::uint8_t> pixels = t->getPixels();
        EXPECT_TRUE(t->releasePixels());
        EXPECT_EQ(t->getPixels(), pixels);
    }
    // Asked for whole, it stays whole.
    cache->removeAllTextures();
    EXPECT_FALSE(cache->addImage("dots.png")->getCells());
    cache->removeAllTextures();
    enginetest::removeTree(dir);
}

// Without workers (a page) nothing is decoded until asked: one picture per decodeNext, in order,
// skipping what was dropped or taken; take decodes a picture still waiting on the spot.
TEST(TextureTest, APrefetcherWithoutWorkersDecodesWhenAsked) {
    std::string dir = enginetest::makeTempDir();
    auto a = enginetest::makePng(6, 3, 0x102030ff), b = enginetest::makePng(4, 4, 0x20c040ff);
    FileUtils::writeFileAtomically(dir + "a.png", a.data(), a.size());
    FileUtils::writeFileAtomically(dir + "b.png", b.data(), b.size());
    ImagePrefetcher p({{"a", dir + "a.png", nullptr},
                       {"gone", dir + "a.png", nullptr},
                       {"b", dir + "b.png", nullptr},
                       {"c", dir + "a.png", nullptr}},
                      false);
    EXPECT_FALSE(p.isReady("a"));
    p.drop("gone");
    std::optional<ImagePrefetcher::Decoded> taken = p.take("b");  // before its turn
    ASSERT_TRUE(taken && taken->ok);
    EXPECT_EQ(taken->width, 4);
    EXPECT_TRUE(p.decodeNext());
    EXPECT_TRUE(p.isReady("a"));
    EXPECT_FALSE(p.isReady("c"));
    EXPECT_TRUE(p.decodeNext());  // c: the dropped and the taken ones are skipped
    EXPECT_TRUE(p.isReady("c"));
    EXPECT_FALSE(p.decodeNext());
    EXPECT_EQ(p.take("a")->height, 3);
    EXPECT_FALSE(p.take("b"));  // taken already
    enginetest::removeTree(dir);
}

// Each new pixel is the average of the area it covers; transparent pixels lend no colour, only
// their share of the alpha.
TEST(TextureTest, ShrinkingAveragesTheAreaCoveredWeightedByAlpha) {
    int w = 4, h = 2;
    // Left half: opaque white and transparent black in turn; right half: opaque red.
    std::vector<std::uint8_t> px = {
        255, 255, 255, 255, 0,   0,   0,   0,   255, 0, 0, 255, 255, 0, 0, 255,
        0,   0,   0,   0,   255, 255, 255, 255, 255, 0, 0, 255, 255, 0, 0, 255,
    };
    Texture2D::shrink(w, h, px, 2, 1);
    ASSERT_EQ(w, 2);
    ASSERT_EQ(h, 1);
    ASSERT_EQ(px.size(), 8u);
    EXPECT_EQ(px[0], 255);  // white, not grey
    EXPECT_EQ(px[1], 255);
    EXPECT_NEAR(px[3], 128, 1);
    EXPECT_EQ(px[4], 255);
    EXPECT_EQ(px[5], 0);
    EXPECT_EQ(px[7], 255);
    // Uneven ratios cover every old pixel exactly once: a flat colour stays flat.
    int fw = 7, fh = 5;
    std::vector<std::uint8_t> flat(size_t(fw) * fh * 4);
    for (size_t i = 0; i < flat.size(); i += 4)
        flat[i] = 40, flat[i + 1] = 80, flat[i + 2] = 120, flat[i + 3] = 255;
    Texture2D::shrink(fw, fh, flat, 3, 2);
    for (size_t i = 0; i < flat.size(); i += 4) {
        EXPECT_EQ(flat[i], 40);
        EXPECT_EQ(flat[i + 2], 120);
        EXPECT_EQ(flat[i + 3], 255);
    }
    // Not smaller on both sides: nothing changes.
    Texture2D::shrink(fw, fh, flat, 3, 3);
    EXPECT_EQ(fw, 3);
    EXPECT_EQ(fh, 2);
}

}  // namespace
