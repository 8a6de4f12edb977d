#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "FrameDifference.h"
#include "TestImages.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/Renderer.h"
#include "engine/render/SparseCells.h"
#include "engine/render/TextureCache.h"
#include "engine/render/View.h"
#include "engine/scene/Director.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/system/FileUtils.h"
#include "engine/system/LogCapture.h"

using namespace engine;

namespace {

// Frames of the phone profile drawn offscreen; pixels read back and checked at known points.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        enginetest::usePhoneFrame();
        Director* d = Director::getInstance();
        d->setView(View::createOffscreen(Size(750, 1334)));
        scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255)), -10);
        d->runWithScene(scene);
        auto* cache = TextureCache::getInstance();
        cache->addImageFromMemory("split.png", enginetest::makeSplitPng(100, 50, 0xff0000ff, 0x00ff00ff));
        cache->addImageFromMemory("white.png", enginetest::makePng(200, 40, 0xffffffff));
    }
    void TearDown() override { Director::getInstance()->shutdown(); }

    // Pixel (x, y) of the frame, top-left origin, as 0xRRGGBBAA.
    std::uint32_t pixel(int x, int y) {
        if (pixels.empty()) {
            View* v = Director::getInstance()->getView();
            EXPECT_TRUE(v->readPixels(pixels, width, height));
        }
        const std::uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
    }
    void frame() {
        pixels.clear();
        Director::getInstance()->mainLoop(0);
    }
    static int channel(std::uint32_t px, int i) { return int((px >> (24 - 8 * i)) & 0xff); }

    RefPtr<Scene> scene;
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
};

constexpr std::uint32_t kRed = 0xff0000ff, kGreen = 0x00ff00ff, kBlue = 0x0000ffff;

// The text as SDL_ttf renders it whole (white, wrapped at line breaks only, lines aligned by
// TTF_WRAPPED_ALIGN_*): what labels looked like when each was one texture.
RefPtr<Texture2D> wholeText(const std::string& font, int pixels, const std::string& text, int align) {
    if (!TTF_WasInit())
        TTF_Init();
    TTF_Font* f = TTF_OpenFont(font.c_str(), pixels);
    if (!f)
        return nullptr;
    TTF_SetFontWrappedAlign(f, align);
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    TTF_CloseFont(f);
    return s ? Texture2D::createWithSurface(s) : nullptr;
}

TEST_F(RenderTest, SpritesLandWhereDesignUnitsSayWithTheirTransform) {
    // 100 × 50 pixels = 50 × 25 design units, centred at design (100, 600) = frame pixel (200, 134).
    auto s = Sprite::create("split.png");
    s->setPosition(100, 600);
    scene->addChild(s);
    frame();
    EXPECT_EQ(pixel(200 - 30, 134), kRed);  // left half of the picture on the left
    EXPECT_EQ(width, 750);
    EXPECT_EQ(height, 1334);
    EXPECT_EQ(pixel(200 + 30, 134), kGreen);
    EXPECT_EQ(pixel(200 + 60, 134), kBlue);  // past its right edge
    EXPECT_EQ(pixel(200, 134 + 30), kBlue);  // below its bottom edge
    EXPECT_EQ(pixel(10, 10), kBlue);

    s->setFlippedX(true);  // mirrored in place
    frame();
    EXPECT_EQ(pixel(200 - 30, 134), kGreen);
    EXPECT_EQ(pixel(200 + 30, 134), kRed);
    EXPECT_EQ(pixel(200 + 60, 134), kBlue);
    s->setFlippedX(false);

    s->setRotation(90);  // clockwise: the left half now points up
    s->setScale(2);
    frame();
    EXPECT_EQ(pixel(200, 134 - 60), kRed);
    EXPECT_EQ(pixel(200, 134 + 60), kGreen);
    // 2 × 25 units wide now: 100 pixels across, x 150..250 (the row y = 134 is the colour seam).
    EXPECT_EQ(pixel(200 + 40, 134 - 30), kRed);
    EXPECT_EQ(pixel(200 - 40, 134 + 30), kGreen);
    EXPECT_EQ(pixel(200 + 60, 134 - 30), kBlue);
    EXPECT_EQ(pixel(200, 134 - 110), kBlue);  // 200 pixels tall: y 34..234
}

TEST_F(RenderTest, TintOpacityAndCascadeToChildren) {
    auto s = Sprite::create("white.png");
    s->setPosition(100, 300);
    s->setColor(Color3B(255, 255, 0));
    scene->addChild(s);
    auto half = Sprite::create("white.png");
    half->setPosition(300, 300);
    half->setColor(Color3B(255, 0, 0));
    half->setOpacity(128);
    scene->addChild(half);
    auto parent = Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(0);
    auto hiddenByParent = Sprite::create("white.png");
    hiddenByParent->setPosition(100, 100);
    parent->addChild(hiddenByParent);
    scene->addChild(parent);
    frame();
    int y = 1334 - 600;
    EXPECT_EQ(pixel(200, y), 0xffff00ffu);
    std::uint32_t blend = pixel(600, y);
    EXPECT_NEAR(channel(blend, 0), 128, 3);
    EXPECT_NEAR(channel(blend, 2), 127, 3);
    EXPECT_EQ(pixel(200, 1334 - 200), kBlue);
}

TEST_F(RenderTest, OpaquePicturesAtFullOpacityAreCopiedAndTheRestStillBlends) {
    Renderer& r = Director::getInstance()->getView()->getRenderer();
    auto opaque = Sprite::create("white.png");
    opaque->setPosition(100, 300);
    scene->addChild(opaque);
    // Half transparent on its right: the blue under it must show through there.
    std::vector<std::uint8_t> px(size_t(20) * 20 * 4, 255);
    for (int y = 0; y < 20; ++y)
        for (int x = 10; x < 20; ++x)
            px[(size_t(y) * 20 + size_t(x)) * 4 + 3] = 0;
    auto holed = Sprite::createWithTexture(Texture2D::createWithPixels(20, 20, std::move(px)));
    holed->setScale(10);
    holed->setPosition(250, 500);
    scene->addChild(holed);
    auto veil = LayerColor::create(Color4B(255, 0, 0, 128), 50, 50);
    veil->setPosition(300, 50);
    scene->addChild(veil);
    frame();
    EXPECT_TRUE(opaque->getTexture()->isOpaque());
    EXPECT_FALSE(holed->getTexture()->isOpaque());
    SDL_BlendMode mode = SDL_BLENDMODE_INVALID;
    auto* device = static_cast<SDL_Texture*>(opaque->getTexture()->deviceTexture(&r));
    ASSERT_NE(device, nullptr);
    SDL_GetTextureBlendMode(device, &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_NONE);
    EXPECT_EQ(pixel(200, 1334 - 600), 0xffffffffu);
    EXPECT_EQ(pixel(400, 1334 - 1000), 0xffffffffu);  // the holed picture's opaque half
    EXPECT_EQ(pixel(560, 1334 - 1000), kBlue);        // and its transparent half
    std::uint32_t veiled = pixel(650, 1334 - 150);
    EXPECT_NEAR(channel(veiled, 0), 128, 3);
    EXPECT_NEAR(channel(veiled, 2), 127, 3);
    // The same opaque picture fading is blended again.
    opaque->setOpacity(128);
    frame();
    std::uint32_t faded = pixel(200, 1334 - 600);
    EXPECT_NEAR(channel(faded, 0), 128, 3);
    EXPECT_NEAR(channel(faded, 2), 255, 3);
}

// A picture drawn a texel on each pixel (mirrored too) shows every texel as it is and is read
// without filtering; drawn larger it is still filtered. A picture that hides most of the frame
// leaves the clear colour only beside it, and what lies wholly under it unseen.
TEST_F(RenderTest, PicturesShownTexelForPixelKeepTheirTexelsAndTheClearGoesBesideWhatHidesIt) {
    scene->removeAllChildren();
    constexpr int kW = 40, kH = 30;
    std::vector<std::uint8_t> px(size_t(kW) * kH * 4, 255);
    for (size_t i = 0; i < px.size(); ++i)
        if (i % 4 != 3)
            px[i] = std::uint8_t((i * 2654435761u) >> 13);
    const std::vector<std::uint8_t> texels = px;
    RefPtr<Texture2D> noise = Texture2D::createWithPixels(kW, kH, std::move(px));
    auto place = [&](float x, float y, float scale, bool mirrored) {
        auto s = Sprite::createWithTexture(noise);
        s->setAnchorPoint(Vec2::ZERO);
        s->setPosition(x, y);
        s->setScale(scale);
        s->setFlippedX(mirrored);
        scene->addChild(s, 2);
        return s;
    };
    place(10, 600, 1, false);
    place(60, 600, 1, true);
    // A hundredth larger: 40.4 x 30.3 pixels, on 40 x 30 whole pixels, every centre in a texel of
    // its own (a linear filter would blur it by up to 0.4 texel).
    place(10, 400, 1.01f, false);
    auto larger = place(10, 500, 1.5f, false);
    // Under the lower half of the frame, which hides the red picture wholly.
    auto under = Sprite::create("split.png");
    under->setPosition(100, 100);
    scene->addChild(under, 0);
    auto ground = Sprite::create("white.png");
    ground->setAnchorPoint(Vec2::ZERO);
    ground->setScale(375.f / 100, 400.f / 20);
    scene->addChild(ground, 1);
    frame();

    Renderer& r = Director::getInstance()->getView()->getRenderer();
    SDL_ScaleMode mode = SDL_ScaleModeLinear;
    SDL_GetTextureScaleMode(static_cast<SDL_Texture*>(noise->deviceTexture(&r)), &mode);
    EXPECT_EQ(mode, SDL_ScaleModeLinear);  // the larger one was drawn last
    int differ = 0, mirroredDiffer = 0, nearlyDiffer = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const std::uint8_t* t = &texels[(size_t(y) * kW + size_t(x)) * 4];
            const std::uint32_t want =
                std::uint32_t(t[0]) << 24 | std::uint32_t(t[1]) << 16 | std::uint32_t(t[2]) << 8 | 0xff;
            const int top = 1334 - 1200 - kH;  // design y 600 and up, 2 pixels a unit
            differ += pixel(20 + x, top + y) != want;
            mirroredDiffer += pixel(120 + kW - 1 - x, top + y) != want;
            nearlyDiffer += pixel(20 + x, 1334 - 800 - kH + y) != want;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(mirroredDiffer, 0);
    EXPECT_EQ(nearlyDiffer, 0);
    EXPECT_EQ(pixel(375, 1334 - 801), 0x000000ffu);  // beside the ground: the clear colour
    EXPECT_EQ(pixel(375, 1334 - 799), 0xffffffffu);  // the ground, over the red picture
    EXPECT_EQ(pixel(200, 1334 - 200), 0xffffffffu);
    larger->removeFromParent();
    r.invalidate();
    frame();
    SDL_GetTextureScaleMode(static_cast<SDL_Texture*>(noise->deviceTexture(&r)), &mode);
    EXPECT_EQ(mode, SDL_ScaleModeNearest);
}

// A large picture with see-through edges, shown a little larger: once its opaque middle is known
// (from its upload on), the middle is copied and only the edges blended, to the same pixels as
// the whole picture blended.
TEST_F(RenderTest, ALargePictureCopiedInItsOpaqueMiddleLooksAsIfBlendedWhole) {
    constexpr int kW = 240, kH = 180, kEdge = 12;
    std::vector<std::uint8_t> px(size_t(kW) * kH * 4);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            std::uint8_t* p = &px[(size_t(y) * kW + size_t(x)) * 4];
            for (int c = 0; c < 3; ++c)
                p[c] = std::uint8_t(((y * kW + x) * (c + 3) * 2654435761u) >> 24);
            const bool edge = x < kEdge || y < kEdge || x >= kW - kEdge || y >= kH - kEdge;
            p[3] = edge ? std::uint8_t(40 + (x * 7 + y * 3) % 200) : 0xff;
        }
    auto picture = Sprite::createWithTexture(Texture2D::createWithPixels(kW, kH, std::move(px)));
    picture->setPosition(180.3f, 330.6f);
    picture->setScale(1.13f);
    scene->addChild(picture);
    Renderer& r = Director::getInstance()->getView()->getRenderer();
    frame();
    const size_t wholeDraws = r.getDrawCount();
    std::vector<std::uint8_t> whole;
    ASSERT_TRUE(Director::getInstance()->getView()->readPixels(whole, width, height));
    const Texture2D::Area middle = picture->getTexture()->getOpaqueArea();
    EXPECT_EQ(middle.x0, kEdge);
    EXPECT_EQ(middle.y1, kH - kEdge);
    r.invalidate();
    frame();
    EXPECT_GT(r.getDrawCount(), wholeDraws);
    std::vector<std::uint8_t> inParts;
    ASSERT_TRUE(Director::getInstance()->getView()->readPixels(inParts, width, height));
    size_t differ = 0;
    for (size_t i = 0; i < whole.size(); ++i)
        differ += whole[i] != inParts[i];
    EXPECT_EQ(differ, 0u);
}

// A picture of a few dots over nothing, kept as its visible cells, draws over a busy ground what
// the whole picture draws: shown texel for pixel (the nearest texel), stretched to a frame's width
// as the won popup's sparkles are (a hair off texel for pixel down), magnified, shrunk, mirrored
// and turned, at positions off the pixel grid. The cells' texture coordinates come from another
// texture's size, so a filtered sample may round a step differently now and then.
TEST_F(RenderTest, ASparsePictureDrawsWhatTheWholePictureDraws) {
    constexpr int kW = 300, kH = 200;
    std::vector<std::uint8_t> dots = enginetest::makeDots(kW, kH);
    RefPtr<Texture2D> whole = Texture2D::createWithPixels(kW, kH, dots);
    std::shared_ptr<const SparseCells> cells = SparseCells::split(kW, kH, dots);
    ASSERT_TRUE(cells);
    RefPtr<Texture2D> sparse = Texture2D::createSparse(cells, std::move(dots), kW, kH);
    ASSERT_TRUE(sparse);
    std::vector<std::uint8_t> noise(size_t(kW) * kH * 4, 255);
    for (size_t i = 0; i < noise.size(); ++i)
        if (i % 4 != 3)
            noise[i] = std::uint8_t((i * 2654435761u) >> 13);
    auto ground = Sprite::createWithTexture(Texture2D::createWithPixels(kW, kH, std::move(noise)));
    ground->setPosition(187.5f, 333.5f);
    ground->setScale(2.5f);
    scene->addChild(ground);
    auto sprite = Sprite::createWithTexture(whole);
    scene->addChild(sprite);
    struct Case {
        Vec2 at;
        float scaleX, scaleY, rotation;
        bool mirrored;
        bool exact;  // texel for pixel: the nearest texel, with no rounding to differ
    };
    const Case cases[] = {
        {{150, 300}, 1, 1, 0, false, true},
        {{150.3f, 300.2f}, 1, 1, 0, true, true},
        {{150.3f, 300.2f}, 1, 0.9991f, 0, false, false},
        {{170.7f, 340.4f}, 1.37f, 1.37f, 0, false, false},
        {{120.1f, 250.6f}, 0.61f, 0.73f, 0, false, false},
        {{180.2f, 320.9f}, 1.2f, 1.2f, 30, false, false},
    };
    Renderer& r = Director::getInstance()->getView()->getRenderer();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scaleX << " " << c.scaleY << " " << c.rotation);
        sprite->setPosition(c.at);
        sprite->setScale(c.scaleX, c.scaleY);
        sprite->setRotation(c.rotation);
        sprite->setFlippedX(c.mirrored);
        std::vector<std::uint8_t> drawn[2];
        for (int i = 0; i < 2; ++i) {
            sprite->setTexture(i == 0 ? whole : sparse);
            r.invalidate();
            frame();
            ASSERT_TRUE(Director::getInstance()->getView()->readPixels(drawn[i], width, height));
        }
        EXPECT_EQ(r.getQuadCount(), 2 + cells->runs().size());  // the blue clear layer, the ground
        const enginetest::FrameDifference d = enginetest::FrameDifference::of(drawn[0], drawn[1]);
        EXPECT_LE(d.most, 2);
        EXPECT_LT(d.differ, c.exact ? 1 : drawn[0].size() / 20000);
    }
}

// A colour hiding the whole frame becomes the frame's clear: no quad is drawn for it, and the
// frame shows the same pixels (a colour seen through is still blended over the clear colour).
TEST_F(RenderTest, AColourCoveringTheFrameIsItsClear) {
    Renderer& r = Director::getInstance()->getView()->getRenderer();
    struct Case {
        std::uint8_t opacity;
        size_t draws;
        std::uint32_t shown;
    };
    for (const Case& c : {Case{255, 0, kBlue}, Case{128, 1, 0x000080ffu}}) {
        scene->removeAllChildren();
        scene->addChild(LayerColor::create(Color4B(0, 0, 255, c.opacity)));
        frame();
        EXPECT_EQ(r.getDrawCount(), c.draws) << int(c.opacity);
        EXPECT_EQ(pixel(0, 0), c.shown) << int(c.opacity);
        EXPECT_EQ(pixel(749, 1333), c.shown) << int(c.opacity);
    }
    // What lies over it is drawn on that clear.
    scene->removeAllChildren();
    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    auto sprite = Sprite::create("split.png");
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    frame();
    EXPECT_EQ(r.getDrawCount(), 1u);
    EXPECT_EQ(pixel(200 - 15, 1334 - 200), kRed);
    EXPECT_EQ(pixel(200 + 15, 1334 - 200), kGreen);
    EXPECT_EQ(pixel(10, 10), kBlue);
}

TEST_F(RenderTest, BarProgressDrawsItsShareFromTheMidpoint) {
    auto bar = ProgressTimer::create(Sprite::create("white.png"));  // 100 × 20 units
    bar->setMidpoint(Vec2(0, 0));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(25);
    bar->setPosition(187.5f, 333.5f);  // frame centre (375, 667)
    scene->addChild(bar);
    frame();
    // Bar spans frame x 275..475; 25 % fills 275..325.
    EXPECT_EQ(pixel(290, 667), 0xffffffffu);
    EXPECT_EQ(pixel(340, 667), kBlue);
    EXPECT_EQ(pixel(460, 667), kBlue);
    Rect f = bar->visibleFraction();
    EXPECT_FLOAT_EQ(f.size.width, 0.25f);
    EXPECT_FLOAT_EQ(f.size.height, 1.0f);
    bar->setMidpoint(Vec2(1, 0));  // fills from the right
    frame();
    EXPECT_EQ(pixel(460, 667), 0xffffffffu);
    EXPECT_EQ(pixel(290, 667), kBlue);
}

TEST_F(RenderTest, DrawNodeRectanglesAndClear) {
    auto d = DrawNode::create();
    d->drawSolidRect(Vec2(20, 20), Vec2(10, 10), Color4F(0, 1, 0, 1));  // corners in any order
    scene->addChild(d, 1000);
    frame();
    EXPECT_EQ(pixel(30, 1334 - 30), kGreen);
    EXPECT_EQ(pixel(50, 1334 - 30), kBlue);
    d->clear();
    frame();
    EXPECT_EQ(pixel(30, 1334 - 30), kBlue);
}

TEST_F(RenderTest, AMissingPictureDrawsAVisibleCheckerAtTheRequestedSize) {
    auto s = Sprite::create("no/such/picture.png");  // 32 × 32 units: 64 × 64 pixels
    s->setPosition(100, 600);                        // frame pixels 168..232, 102..166
    scene->addChild(s);
    auto wide = Sprite::create();
    wide->setTextureRect(Rect(0, 0, 100, 40));
    wide->setTexture("no/such/picture.png");  // stretched over 200 × 80 pixels
    wide->setPosition(187.5f, 300);           // frame pixels 275..475, 694..774
    scene->addChild(wide);
    frame();
    constexpr std::uint32_t kMagenta = 0xff00ffff, kBlack = 0x000000ff;
    EXPECT_EQ(pixel(168 + 4, 102 + 4), kMagenta);  // top-left square
    EXPECT_EQ(pixel(168 + 12, 102 + 4), kBlack);
    EXPECT_EQ(pixel(232 - 4, 166 - 4), kMagenta);
    EXPECT_EQ(pixel(240, 134), kBlue);  // past its right edge
    // Squares of 25 × 10 pixels now.
    EXPECT_EQ(pixel(280, 699), kMagenta);
    EXPECT_EQ(pixel(312, 699), kBlack);
    EXPECT_EQ(pixel(280, 709), kBlack);
    EXPECT_EQ(pixel(470, 769), kMagenta);
    EXPECT_EQ(pixel(480, 720), kBlue);
}

TEST_F(RenderTest, LabelRendersTextInItsColour) {
    std::string font = enginetest::systemFont();
    if (font.empty())
        GTEST_SKIP() << "no TrueType font on this machine";
    auto l = Label::createWithTTF("HH", font, 40);
    ASSERT_GT(l->getContentSize().width, 20);
    EXPECT_NEAR(l->getContentSize().height, wholeText(font, 80, "HH", 1)->getPixelsHigh() / 2.0f, 0.01);
    l->setColor(Color3B(255, 0, 0));
    l->setPosition(187.5f, 333.5f);
    scene->addChild(l);
    frame();
    // Somewhere in the text's box there are red pixels (the strokes) and blue (the gaps).
    Rect box = l->getBoundingBox();
    int reds = 0, blues = 0;
    for (int x = int(box.getMinX() * 2); x < int(box.getMaxX() * 2); x += 2)
        for (int y = int(1334 - box.getMaxY() * 2); y < int(1334 - box.getMinY() * 2); y += 2) {
            std::uint32_t p = pixel(x, y);
            reds += p == kRed;
            blues += p == kBlue;
        }
    EXPECT_GT(reds, 50);
    EXPECT_GT(blues, 50);
    std::string before = l->getString();
    l->setString("");
    EXPECT_EQ(l->getContentSize(), Size::ZERO);
}

TEST_F(RenderTest, LabelsDrawnFromTheGlyphAtlasLookLikeTheWholeTextRendering) {
    // Each text is drawn once as a label and once as SDL_ttf's whole rendering of it, at the same
    // pixel-aligned place; the two frames must agree (edges where glyphs overlap may differ a
    // little, as SDL_ttf mixes overlapping glyphs in its own way).
    std::vector<std::string> fonts = {enginetest::systemFont(),
                                      "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf"};
    struct Case {
        const char* text;
        Label::Alignment alignment;
        int ttfAlign;
        float size;
    };
    const std::vector<Case> cases = {
        {"HH", Label::Alignment::CENTER, 1, 40},
        {"Level 12 - 1,234,567", Label::Alignment::CENTER, 1, 18},
        {"AVAWA Ty. fjord, jiffy!", Label::Alignment::CENTER, 1, 24},
        {"Score\n12,340\nstars: 3", Label::Alignment::CENTER, 1, 20},
        {"a\nlonger line\nb", Label::Alignment::LEFT, 0, 20},
        {"a\nlonger line\nb", Label::Alignment::RIGHT, 2, 20},
        {"caf\xc3\xa9 \xe2\x82\xac 9", Label::Alignment::CENTER, 1, 30},
    };
    int checked = 0;
    for (const std::string& font : fonts) {
        if (font.empty() || !FileUtils::getInstance()->isFileExist(font))
            continue;
        for (const Case& c : cases) {
            SCOPED_TRACE(font + ": " + c.text);
            auto reference = wholeText(font, int(c.size * 2), c.text, c.ttfAlign);
            ASSERT_TRUE(reference);
            auto label = Label::createWithTTF(c.text, font, c.size);
            label->setAlignment(c.alignment);
            EXPECT_EQ(label->getContentSize(), reference->getContentSize());
            auto shown = Sprite::createWithTexture(reference);
            std::vector<std::uint32_t> frames[2];
            Node* nodes[2] = {label.get(), shown.get()};
            for (int i = 0; i < 2; ++i) {
                nodes[i]->setAnchorPoint(Vec2::ZERO);
                nodes[i]->setPosition(20, 300);  // frame pixel (40, 734) is the bottom left
                nodes[i]->setColor(Color3B(255, 255, 0));
                scene->addChild(nodes[i]);
                frame();
                for (int y = 0; y < reference->getPixelsHigh(); ++y)
                    for (int x = 0; x < reference->getPixelsWide(); ++x)
                        frames[i].push_back(pixel(40 + x, 734 - reference->getPixelsHigh() + y));
                nodes[i]->removeFromParent();
            }
            int differing = 0, ink = 0;
            for (size_t p = 0; p < frames[0].size(); ++p) {
                ink += frames[1][p] != kBlue;
                for (int ch = 0; ch < 3; ++ch)
                    if (std::abs(channel(frames[0][p], ch) - channel(frames[1][p], ch)) > 8) {
                        ++differing;
                        break;
                    }
            }
            EXPECT_GT(ink, 20);
            EXPECT_LE(differing, 6) << "of " << frames[0].size() << " pixels";
            ++checked;
        }
    }
    if (!checked)
        GTEST_SKIP() << "no TrueType font on this machine";
}

TEST_F(RenderTest, ALabelWhoseTextChangesDrawsFromOneAtlasAndRendersOnlyNewGlyphs) {
    std::string font = enginetest::systemFont();
    if (font.empty())
        GTEST_SKIP() << "no TrueType font on this machine";
    auto l = Label::createWithTTF("0", font, 24);
    scene->addChild(l);
    GlyphAtlas* atlas = GlyphAtlas::forFont(FileUtils::getInstance()->fullPathForFilename(font), 48);
    ASSERT_TRUE(atlas);
    Texture2D* texture = atlas->getTexture();
    l->setString("0123456789,");
    frame();
    size_t glyphs = atlas->getGlyphCount();
    unsigned revision = texture->getRevision();
    for (int score = 0; score < 5000; score += 37) {
        l->setString(std::to_string(score));
        frame();
    }
    EXPECT_EQ(atlas->getGlyphCount(), glyphs);  // every digit was there already
    EXPECT_EQ(texture->getRevision(), revision);
    EXPECT_EQ(atlas->getTexture(), texture);
    EXPECT_EQ(l->getTexture(), nullptr);  // no texture of its own
    Renderer& r = Director::getInstance()->getView()->getRenderer();
    EXPECT_EQ(r.getQuadCount(), 5u);  // the background and the four digits of "4995"
    EXPECT_EQ(r.getBatchCount(), 2u);
}

TEST_F(RenderTest, ATextureGivenNewPixelsIsUploadedAgain) {
    auto t = Texture2D::createWithPixels(2, 2, std::vector<std::uint8_t>(16, 255));
    auto s = Sprite::createWithTexture(t);
    s->setScale(20);
    s->setPosition(100, 600);
    scene->addChild(s);
    frame();
    EXPECT_EQ(pixel(200, 134), 0xffffffffu);
    std::vector<std::uint8_t> red(16, 0);
    for (size_t i = 0; i < red.size(); i += 4)
        red[i] = red[i + 3] = 255;
    ASSERT_TRUE(t->updatePixels(2, 2, red));
    frame();
    EXPECT_EQ(pixel(200, 134), kRed);
    ASSERT_TRUE(t->updatePixels(1, 1, {0, 255, 0, 255}));  // a new size as well
    frame();
    EXPECT_EQ(pixel(200, 134), kGreen);
    EXPECT_FALSE(t->updatePixels(2, 2, {1, 2, 3}));
    const std::uint8_t yellow[4] = {255, 255, 0, 255};
    ASSERT_TRUE(t->updateRegion(0, 0, 1, 1, yellow));
    frame();
    EXPECT_EQ(pixel(200, 134), 0xffff00ffu);
    EXPECT_FALSE(t->updateRegion(1, 0, 1, 1, yellow));  // outside the picture
}

TEST_F(RenderTest, ALabelStillDrawsRightAfterItsAtlasGrew) {
    std::string font = enginetest::systemFont();
    if (font.empty())
        GTEST_SKIP() << "no TrueType font on this machine";
    auto small = Label::createWithTTF("Mimbo", font, 60);
    small->setAnchorPoint(Vec2::ZERO);
    small->setPosition(20, 300);
    scene->addChild(small);
    GlyphAtlas* atlas = GlyphAtlas::forFont(FileUtils::getInstance()->fullPathForFilename(font), 120);
    ASSERT_TRUE(atlas);
    // Drawn once: the GPU has the atlas, which keeps only its one-byte copy from then on.
    frame();
    EXPECT_FALSE(atlas->getTexture()->hasPixels());
    int before = atlas->getTexture()->getPixelsWide() * atlas->getTexture()->getPixelsHigh();
    // Enough large glyphs to outgrow the atlas several times.
    auto many = Label::createWithTTF("ABCDEFGHIJKLNOPQRSTUVWXYZabcdefghjklnpqrstuvwxyz0123456789", font, 60);
    EXPECT_GT(atlas->getTexture()->getPixelsWide() * atlas->getTexture()->getPixelsHigh(), 4 * before);
    frame();
    auto reference = Sprite::createWithTexture(wholeText(font, 120, "Mimbo", 1));
    reference->setAnchorPoint(Vec2::ZERO);
    reference->setPosition(20, 300);
    std::vector<std::uint32_t> drawn;
    int w = int(small->getContentSize().width * 2), h = int(small->getContentSize().height * 2);
    for (int y = 734 - h; y < 734; ++y)
        for (int x = 40; x < 40 + w; ++x)
            drawn.push_back(pixel(x, y));
    small->removeFromParent();
    scene->addChild(reference);
    frame();
    int differing = 0;
    size_t i = 0;
    for (int y = 734 - h; y < 734; ++y)
        for (int x = 40; x < 40 + w; ++x)
            differing += drawn[i++] != pixel(x, y);
    EXPECT_LE(differing, 6);
}

TEST_F(RenderTest, ScreenshotWritesAPngOfTheFrame) {
    auto s = Sprite::create("split.png");
    s->setPosition(100, 600);
    scene->addChild(s);
    frame();
    std::string dir = enginetest::makeTempDir();
    ASSERT_TRUE(Director::getInstance()->getView()->saveScreenshot(dir + "shot.png"));
    auto bytes = FileUtils::getInstance()->getDataFromFile(dir + "shot.png");
    auto shot = Texture2D::createWithImageData(bytes.data(), bytes.size());
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->getPixelsWide(), 750);
    EXPECT_EQ(shot->pixelAt(170, 134), kRed);
    EXPECT_EQ(shot->pixelAt(10, 10), kBlue);
    enginetest::removeTree(dir);
}

// Every write failing (a full disk) is a failed screenshot, as a missing folder is.
TEST_F(RenderTest, ScreenshotOnAFullDiskFails) {
    frame();
    LogCapture log;
    EXPECT_FALSE(Director::getInstance()->getView()->saveScreenshot("/dev/full"));
    EXPECT_EQ(log.levelOf("engine: cannot write /dev/full"), Log::Level::Warning);
    EXPECT_FALSE(Director::getInstance()->getView()->saveScreenshot("/no/such/folder/shot.png"));
}

TEST_F(RenderTest, QuadsOfOneTextureShareABatch) {
    for (int i = 0; i < 10; ++i) {
        auto s = Sprite::create("split.png");
        s->setPosition(float(20 + i * 30), 500);
        scene->addChild(s);
    }
    scene->addChild(Sprite::create("white.png"));
    frame();
    Renderer& r = Director::getInstance()->getView()->getRenderer();
    EXPECT_EQ(r.getQuadCount(), 12u);  // background + 11 sprites
    EXPECT_EQ(r.getBatchCount(), 3u);  // background, the ten, the white one
}

TEST_F(RenderTest, ANewViewAfterTheLastOneClosedStillDrawsAndWaits) {
    Director* d = Director::getInstance();
    d->getView()->finish();
    d->setView(nullptr);  // the GL library goes with the last GL window
    d->setView(View::createOffscreen(Size(750, 1334)));
    auto s = Sprite::create("split.png");
    s->setPosition(100, 600);
    scene->addChild(s);
    frame();
    d->getView()->finish();
    EXPECT_EQ(pixel(170, 134), kRed);
}

// Resident memory of this process in kB.
long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

TEST_F(RenderTest, OffscreenFramesDoNotPileUpInTheDriver) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer keeps freed memory resident";
#endif
    for (int i = 0; i < 40; ++i) {
        auto s = Sprite::create("white.png");
        s->setPosition(float(20 + i * 8), float(30 + i * 15));
        s->setRotation(float(i * 9));
        scene->addChild(s);
    }
    for (int i = 0; i < 20; ++i)
        frame();  // drivers and caches warmed up
    long before = residentKb();
    for (int i = 0; i < 600; ++i)
        frame();
    long grown = residentKb() - before;
    EXPECT_LT(grown, 30 * 1024) << "kB after 150 frames";
}

// Without any video driver the offscreen view draws with SDL's software renderer on a surface,
// and the frame reads back the same.
TEST(RenderFallbackTest, NoVideoDriverFallsBackToSoftwareOnASurface) {
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    enginetest::usePhoneFrame();
    Director* d = Director::getInstance();
    d->setView(View::createOffscreen(Size(750, 1334)));
    EXPECT_EQ(d->getView()->getRendererName(), "software");
    TextureCache::getInstance()->addImageFromMemory("split.png",
                                                    enginetest::makeSplitPng(100, 50, kRed, kGreen));
    auto scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255)), -10);
    auto s = Sprite::create("split.png");
    s->setPosition(100, 600);
    scene->addChild(s);
    d->runWithScene(scene);
    d->mainLoop(0);
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(d->getView()->readPixels(px, w, h));
    ASSERT_EQ(w, 750);
    ASSERT_EQ(h, 1334);
    auto at = [&](int x, int y) {
        const std::uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
        return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
    };
    EXPECT_EQ(at(170, 134), kRed);
    EXPECT_EQ(at(230, 134), kGreen);
    EXPECT_EQ(at(10, 10), kBlue);
    d->shutdown();
}

}  // namespace
