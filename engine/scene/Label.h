#pragma once

#include <string>

#include "engine/render/GlyphAtlas.h"
#include "engine/scene/Sprite.h"

namespace engine {

// One or more lines of text in a TrueType (or OpenType) font, drawn like a sprite. The text is
// set at the size × the content scale factor in pixels, so it stays sharp; its content size is in
// design units. The text colour is the node's colour. Anchor (0.5, 0.5). The glyphs come from the
// font's glyph atlas and are drawn as one quad each, so changing the text renders nothing new
// (only glyphs never seen before); a font the atlas cannot take is rendered as one texture.
class Label : public Sprite {
public:
    enum class Alignment { LEFT, CENTER, RIGHT };

    // fontPath is looked up through FileUtils; a missing font gives an empty label and one log line.
    static RefPtr<Label> createWithTTF(const std::string& text, const std::string& fontPath, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setTextColor(const Color3B& color) { setColor(color); }
    float getFontSize() const { return fontSize_; }
    const std::string& getFontPath() const { return fontPath_; }
    void setAlignment(Alignment a);

    void draw(Renderer& renderer, const AffineTransform& transform, std::uint8_t opacity,
              const Color3B& color) override;

protected:
    Label() = default;
    void render();

    GlyphAtlas* atlas_ = nullptr;  // non-owning; atlases live for the run
    GlyphAtlas::Layout layout_;
    float layoutFactor_ = 1;  // the content scale factor the layout was made for

    std::string text_;
    std::string fontPath_;
    float fontSize_ = 12;
    Alignment alignment_ = Alignment::CENTER;
};

}  // namespace engine
