#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/SparseCells.h"
#include "engine/system/Ref.h"
#include "engine/system/RefPtr.h"
#include "engine/system/Size.h"

struct SDL_Surface;

namespace engine {

// A decoded picture: RGBA pixels (8 bits per channel, straight alpha, top row first). Decoding
// needs no window or renderer; the renderer uploads the pixels to the GPU at the first draw.
class Texture2D : public Ref {
public:
    // Texels x0 <= x < x1, y0 <= y < y1 (top row first).
    struct Area {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    // Pictures of fewer texels are drawn whole: their opaque area is never looked for.
    static constexpr long kOpaqueAreaFrom = 128 * 128;

    // Decodes PNG or JPEG bytes with SDL_image; null (and one log line) when they are not an image.
    static RefPtr<Texture2D> createWithImageData(const std::uint8_t* bytes, size_t size);
    // Takes width × height RGBA pixels; null when the sizes do not match.
    static RefPtr<Texture2D> createWithPixels(int width, int height, std::vector<std::uint8_t> rgba);
    // The same for a picture shrunk from a file of sourceWidth × sourceHeight pixels: it keeps the
    // file's content size, and the renderer stretches the fewer pixels over it.
    // opaque, when known, says whether every pixel's alpha is 255 (worked out here otherwise).
    static RefPtr<Texture2D> createWithPixels(int width, int height, std::vector<std::uint8_t> rgba,
                                              int sourceWidth, int sourceHeight,
                                              std::optional<bool> opaque = std::nullopt);
    // Whether every pixel of the RGBA pixels has alpha 255 (none are transparent); any thread.
    static bool allOpaque(const std::vector<std::uint8_t>& rgba);
    // The same for a picture of which only the rows that can be seen are kept: rgba holds rows
    // keptTop .. keptTop + height of the picture shrunk to width × fullHeight; the rest is never
    // drawn (a sprite draws the part it has pixels for). opaqueArea, when known, is what
    // opaqueAreaOf says of the pixels.
    static RefPtr<Texture2D> createWithRows(int width, int height, std::vector<std::uint8_t> rgba,
                                            int sourceWidth, int sourceHeight, int keptTop, int fullHeight,
                                            std::optional<bool> opaque = std::nullopt,
                                            std::optional<Area> opaqueArea = std::nullopt);
    // The largest rectangle of texels with full alpha in width × height RGBA pixels (all of them
    // when opaque); any thread.
    static Area opaqueAreaOf(int width, int height, const std::vector<std::uint8_t>& rgba, bool opaque);
    // A picture of which only the cells that hold a visible pixel are kept: atlas holds them as
    // cells lays them out, for the picture (shrunk from a file of sourceWidth × sourceHeight) at
    // cells' width × height. The renderer draws a quad of it as a quad per run of kept cells.
    static RefPtr<Texture2D> createSparse(std::shared_ptr<const SparseCells> cells,
                                          std::vector<std::uint8_t> atlas, int sourceWidth, int sourceHeight);
    // Keeps rows top .. top + rows of width × height RGBA pixels (nothing changes unless that is
    // a part of them); safe on any thread.
    static void keepRows(int width, int& height, std::vector<std::uint8_t>& rgba, int top, int rows);
    // Shrinks width × height RGBA pixels to toWidth × toHeight by averaging the area each new
    // pixel covers (weighted by alpha, so transparent pixels lend no colour); safe on any thread.
    // Nothing changes unless both new sides are smaller.
    static void shrink(int& width, int& height, std::vector<std::uint8_t>& rgba, int toWidth, int toHeight);
    // Decodes PNG or JPEG bytes into RGBA pixels; safe on any thread (it makes no texture).
    static bool decode(const std::uint8_t* bytes, size_t size, int& width, int& height,
                       std::vector<std::uint8_t>& rgba);
    // Copies a decoded or rendered surface as RGBA pixels and frees it; null when it cannot be converted.
    static RefPtr<Texture2D> createWithSurface(SDL_Surface* surface);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // Size in design units: the file's pixels / the director's content scale factor.
    Size getContentSize() const;
    // The file's pixels, which layout and texture rectangles count in; more than the pixels held
    // when the picture was shrunk to the size it is shown at.
    Size getContentSizeInPixels() const { return Size(float(sourceWidth_), float(sourceHeight_)); }
    bool isShrunk() const {
        return cells_ ? sourceWidth_ != cells_->width() || sourceHeight_ != cells_->height()
                      : sourceWidth_ != width_ || sourceHeight_ != fullHeight_;
    }
    // The layout of a picture kept as its visible cells (the pixels held are their atlas); null
    // for a whole picture.
    const SparseCells* getCells() const { return cells_.get(); }
    // The texels that texture coordinates 0 to 1 span: the pixels held, or for a sparse picture
    // the whole picture's its cells come from.
    int getPictureWide() const { return cells_ ? cells_->width() : width_; }
    int getPictureHigh() const { return cells_ ? cells_->height() : height_; }
    // Only some rows are kept: the file's rows covered, from the top, in its pixels.
    bool hasRowsOnly() const { return fullHeight_ != height_; }
    float getCoveredTop() const { return float(keptTop_) * float(sourceHeight_) / float(fullHeight_); }
    float getCoveredHeight() const { return float(height_) * float(sourceHeight_) / float(fullHeight_); }
    // The pixels; a picture read from a file that has let go of them reads the file again.
    const std::vector<std::uint8_t>& getPixels() const;
    // RGBA of one pixel, (0, 0) at the top left; 0 outside.
    std::uint32_t pixelAt(int x, int y) const;

    // Lets go of the first rows it holds (rows no screen can show), while it still holds its
    // pixels: it then covers fewer of its file's rows, as a picture keeping only some rows does.
    // False (nothing changes) when it has no pixels or would keep none.
    bool dropTopRows(int rows);
    // Replaces the picture (the size may change); the renderer uploads it again before it next
    // draws it. False when the sizes do not match.
    bool updatePixels(int width, int height, std::vector<std::uint8_t> rgba);
    // Copies w × h RGBA pixels (rows of w) into the picture at (x, y), top row first; false when
    // the rectangle does not lie inside it.
    bool updateRegion(int x, int y, int w, int h, const std::uint8_t* rgba);
    // A picture decoded from this file (an absolute path) may let go of its pixels once the GPU
    // has them, and read them again when they are needed (a new view, a read-back).
    void setSourceFile(const std::string& path) { sourceFile_ = path; }
    const std::string& getSourceFile() const { return sourceFile_; }
    // A picture made in memory whose maker can give its pixels again (from a smaller copy of its
    // own) may let go of them too; source returns width × height RGBA pixels.
    void setPixelSource(std::function<std::vector<std::uint8_t>()> source) {
        pixelSource_ = std::move(source);
    }
    // Lets go of the pixels when the picture has a source file or a pixel source; false otherwise.
    bool releasePixels();
    bool hasPixels() const { return !pixels_.empty(); }
    // Every pixel has full alpha: drawn at full opacity it needs no blending (the rasteriser's
    // blend path costs far more than a plain copy). Measured when the pixels are set.
    bool isOpaque() const { return opaque_; }
    // The largest rectangle of texels with full alpha, as measured by measureOpaqueArea since the
    // pixels last changed; empty before.
    Area getOpaqueArea() const { return opaqueRevision_ == revision_ ? opaqueArea_ : Area{}; }
    // Measures it while the pixels are held (the renderer does before it lets them go).
    void measureOpaqueArea();

    // Changed with every update.
    unsigned getRevision() const { return revision_; }
    // Unique among all textures of the run (an address may be reused by a later texture).
    std::uint64_t getSerial() const { return serial_; }

    // Renderer side (opaque to callers): the uploaded device texture and the renderer it belongs
    // to; null when it is missing or older than the pixels.
    void* deviceTexture(const void* owner) const {
        return owner == deviceOwner_ && deviceRevision_ == revision_ ? deviceTexture_ : nullptr;
    }
    void setDeviceTexture(const void* owner, void* texture);
    // Drops the device texture of owner (the renderer is going away).
    static void releaseDeviceTextures(const void* owner);

private:
    Texture2D() = default;
    static bool copySurface(SDL_Surface* surface, int& width, int& height, std::vector<std::uint8_t>& rgba);
    ~Texture2D() override;

    int width_ = 0;
    int height_ = 0;
    int sourceWidth_ = 0;
    int sourceHeight_ = 0;
    int keptTop_ = 0;     // the first row held, of the picture shrunk to width_ × fullHeight_
    int fullHeight_ = 0;  // height_ unless only some rows are kept
    mutable std::vector<std::uint8_t> pixels_;  // reloaded on demand from sourceFile_
    std::shared_ptr<const SparseCells> cells_;  // null: the pixels are the whole picture
    std::string sourceFile_;
    std::function<std::vector<std::uint8_t>()> pixelSource_;
    void* deviceTexture_ = nullptr;
    const void* deviceOwner_ = nullptr;
    bool opaque_ = false;
    Area opaqueArea_;
    unsigned opaqueRevision_ = ~0u;
    unsigned revision_ = 0;
    unsigned deviceRevision_ = 0;
    std::uint64_t serial_ = nextSerial();
    static std::uint64_t nextSerial();
};

}  // namespace engine
