/*
 * Checks how the size of a frame picks a device profile and what follows from that pick: the
 * resource directory, the search paths, the design resolution, the content scale factor and the
 * layout values. A test hands a size to useFrame and then reads the outcome through the
 * GameProfile, Director, FileUtils and GameParams singletons. The choice is shared state that
 * outlives the call, so a test that goes through several frames calls GameProfile::resetForTests
 * before it sets the next one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/VisibleRect.h"
#include "engine/system/FileUtils.h"
#include "screens/GameParams.h"
#include "screens/GameProfile.h"
#include "tests/game/GameTestEnv.h"

using engine::Size;
using engine::Vec2;
using gametest::FrameCase;

namespace {

class ProfileTest : public gametest::GameTest {};

TEST_F(ProfileTest, TheFirstRowThatHoldsTheFrameWins) {
    // Both sides must fit. 600 x 1024 is narrower than 640 x 960 but taller, so it moves on to
    // iphone5; 641 x 960 is one pixel too wide for iphone4 and iphone5 alike and lands on iphone6.
    const FrameCase cases[] = {
        {320, 480, "iphonesd"},      {480, 800, "iphone4"},       {540, 960, "iphone4"},
        {640, 960, "iphone4"},       {641, 960, "iphone6"},       {600, 1024, "iphone5"},
        {640, 1136, "iphone5"},      {720, 1280, "iphone6"},      {750, 1334, "iphone6"},
        {768, 1024, "ipadsd"},       {800, 1280, "iphone6plus"},  {1080, 1920, "iphone6plus"},
        {1200, 1920, "iphone6plus"}, {1242, 2208, "iphone6plus"}, {1300, 2000, "ipadhd"},
        {1536, 2048, "ipadhd"},      {1440, 2560, "tabpro84"},    {1600, 2560, "tabpro84"},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.width)) + " x " + std::to_string(int(c.height)));
        GameProfile::resetForTests();
        // Neighbouring cases can share a directory, as the three iphone4 frames do, so old entries
        // must go for the count of one below to speak of this frame alone.
        log.clear();
        useFrame(Size(c.width, c.height));
        // Stops the test on null, since the next check dereferences the pointer.
        ASSERT_NE(GameProfile::getChosen(), nullptr);
        EXPECT_STREQ(GameProfile::getChosen()->resource.directory, c.dir);
        // Comparing the whole list fixes the order, common before the profile, and shows up a
        // directory left over from the previous case.
        EXPECT_EQ(engine::FileUtils::getInstance()->getSearchPaths(),
                  (std::vector<std::string>{"common/", std::string(c.dir) + "/"}));
        EXPECT_EQ(log.count(std::string("device = ") + c.dir), 1u);
    }
}

TEST_F(ProfileTest, DesignResolutionAndContentScaleFactorFollowTheRow) {
    // Factor times design height is about 2272 in the phone rows (4.7333 x 480, 4.0 x 568) and
    // 2048 in the tablet ones (2.0 x 1024). The factors are rounded to four decimals, hence the
    // tolerance.
    const struct {
        Size frame;
        Size design;
        float factor;
    } cases[] = {
        {Size(640, 960), Size(320, 480), 4.7333f},  {Size(640, 1136), Size(320, 568), 4.0f},
        {Size(750, 1334), Size(375, 667), 3.4063f}, {Size(1242, 2208), Size(414, 736), 3.0870f},
        {Size(768, 1024), Size(768, 1024), 2.0f},   {Size(1536, 2048), Size(768, 1024), 2.0f},
    };
    for (const auto& c : cases) {
        GameProfile::resetForTests();
        useFrame(c.frame);
        engine::Director* d = engine::Director::getInstance();
        EXPECT_EQ(d->getDesignResolutionSize(), c.design);
        EXPECT_NEAR(d->getContentScaleFactor(), c.factor, 1e-3);
        EXPECT_EQ(GameParams::getInstance()->getDesignSize(), c.design);
        // Fixed width: the design width spans the frame, the visible height follows its aspect.
        EXPECT_FLOAT_EQ(d->getVisibleSize().width, c.design.width);
        // For 750 x 1334 this gives 375 * 1334 / 750 = 667.
        EXPECT_FLOAT_EQ(d->getVisibleSize().height, c.design.width * c.frame.height / c.frame.width);
    }
}

TEST_F(ProfileTest, BeforeAnyChoiceTheDesignSizeIsTheSmallest) {
    // No useFrame comes first: the design size must have an answer even while no row is chosen.
    EXPECT_EQ(GameProfile::getDesignSize(), Size(320, 480));
    EXPECT_EQ(GameProfile::getChosen(), nullptr);
}

// Larger than every row: the largest pictures, rather than no profile directory at all.
TEST_F(ProfileTest, AFrameLargerThanEveryRowTakesTheLastRow) {
    useFrame(Size(2160, 3840));
    ASSERT_NE(GameProfile::getChosen(), nullptr);
    EXPECT_STREQ(GameProfile::getChosen()->resource.directory, "tabpro84");
    EXPECT_EQ(engine::FileUtils::getInstance()->getSearchPaths(),
              (std::vector<std::string>{"common/", "tabpro84/"}));
    EXPECT_EQ(log.levelOf("no device profile holds a 2160 x 3840 frame"), engine::Log::Level::Warning);
    EXPECT_EQ(GameParams::getInstance()->getLineWidth(), 6);
    EXPECT_EQ(GameParams::getInstance()->getWonMenuPos(), Vec2(120.5f, 24));
}

TEST_F(ProfileTest, ValuesOfAPhoneFrame) {
    useFrame(Size(720, 1280));
    const GameParams* p = GameParams::getInstance();
    // The common size at this index is 18, so 20 shows that the profile's own sizes are in use.
    EXPECT_EQ(p->getFontSizes()[1], 20);
    EXPECT_EQ(p->getLineWidth(), 5);
    EXPECT_EQ(p->getPageMoveDuration(), 0.25f);
    EXPECT_EQ(p->getHintHandSpeed(), 60);
    EXPECT_EQ(p->getBoardAreaSize(), Size(434, 518));
    // Computed rather than written out, because the visible height depends on the frame: 375 *
    // 1280 / 720 is about 666.7, not the design's 667.
    EXPECT_FLOAT_EQ(p->getBoardCenterY(), engine::VisibleRect::center().y - 5);
    // Half of the 375 design width.
    EXPECT_EQ(p->getHubDotsX(), 187.5f);
    EXPECT_EQ(p->getWonStarPos()[1], Vec2(171, 202.5f));
    EXPECT_EQ(p->getMapPointPos()[8], Vec2(303.5f, 170.5f));
    EXPECT_EQ(p->getGamePausePos(), Vec2(416, 74.5f));
}

// The iphone5 profile sets no font sizes, so the common ones stay.
TEST_F(ProfileTest, AProfileOverwritesOnlyWhatItSets) {
    useFrame(Size(640, 1136));
    const GameParams* p = GameParams::getInstance();
    EXPECT_EQ(p->getFontSizes(), (GameParams::FontSizes{15, 18, 19, 20, 21, 22, 24, 28, 30}));
    EXPECT_EQ(p->getBoardAreaSize(), Size(368, 439));
    EXPECT_EQ(p->getLoseReplayPos(), Vec2(227.5f, 10.5f));
    EXPECT_EQ(p->getLevelStarPos()[2], Vec2(65.5f, 0));
}

TEST_F(ProfileTest, EveryTabletRowTakesTheTabletValues) {
    for (Size frame : {Size(768, 1024), Size(1536, 2048), Size(1600, 2560)}) {
        GameProfile::resetForTests();
        useFrame(frame);
        const GameParams* p = GameParams::getInstance();
        EXPECT_EQ(p->getLineWidth(), 6);
        EXPECT_EQ(p->getPageMoveDuration(), 0.5f);
        EXPECT_FLOAT_EQ(p->getBoardCenterY(), engine::VisibleRect::center().y - 30);
        EXPECT_EQ(p->getFontSizes()[8], 60);
        EXPECT_EQ(p->getBoardAreaSize(), Size(752, 774));
        EXPECT_EQ(p->getLoseHeaderPos(), Vec2(288, 472));
    }
}

// The smallest phones share the 320 x 480 design size and pictures with the iphone4 profile and take
// its values, so no screen stacks its items at the origin.
TEST_F(ProfileTest, TheSmallestPhoneTakesTheValuesOfItsDesignSize) {
    useFrame(Size(640, 960));
    const GameParams* iphone4 = GameParams::getInstance();
    // Copies, because the parameters are set again for the second frame; the iphone4 pointer is
    // not used after the reset.
    const Vec2 wonNext = iphone4->getWonNextPos();
    const GameParams::FontSizes fonts = iphone4->getFontSizes();
    const float centre = iphone4->getBoardCenterY();
    GameProfile::resetForTests();
    useFrame(Size(320, 480));
    const GameParams* p = GameParams::getInstance();
    EXPECT_EQ(p->getWonNextPos(), wonNext);
    // The comparison above would also hold if both positions were left at the origin; the literal
    // rules that out.
    EXPECT_EQ(p->getWonNextPos(), Vec2(189.5f, 9.5f));
    EXPECT_EQ(p->getFontSizes(), fonts);
    EXPECT_EQ(p->getBoardCenterY(), centre);
    EXPECT_EQ(p->getDesignSize(), Size(320, 480));
}

}  // namespace
