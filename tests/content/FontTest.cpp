#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <string>

#include "ContentAssets.h"

using namespace contenttest;

// Every label of the game is drawn in this font: numbers with thousands separators, level numbers
// and the words of the popups must all have glyphs, or a child sees boxes.
TEST(GameFont, OpensAndHasEveryCharacterTheLabelsUse) {
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    TTF_Font* font = TTF_OpenFont((assetDir() + "/common/fonts/Bubblegum.ttf").c_str(), 32);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    const std::string needed = "0123456789,.:!?'- ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    for (char c : needed)
        EXPECT_TRUE(TTF_GlyphIsProvided(font, static_cast<Uint16>(c))) << "'" << c << "'";
    int w = 0, h = 0;
    ASSERT_EQ(TTF_SizeUTF8(font, "1,240", &w, &h), 0);
    EXPECT_GT(w, 32);
    EXPECT_GE(h, 32);
    TTF_CloseFont(font);
    TTF_Quit();
}
