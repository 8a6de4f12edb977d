/*
 * Turns image bytes, SDL surfaces or raw RGBA buffers into textures, and keeps each one's pixels,
 * device texture and opaque area in step. Encoded bytes pass through decode and copySurface, and
 * the factories end in createWithRows, which checks the sizes and registers the texture in the
 * live set. Updates raise revision_, and a device texture or opaque area recorded under another
 * revision counts as missing. Pixels let go by releasePixels come back through getPixels, which
 * repeats the shrinking and cutting that made them. The live set has no lock, so textures must be
 * made and destroyed on one thread; the static pixel helpers touch only their arguments.
 */
#include "engine/render/Texture2D.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <unordered_set>

#include "engine/render/ImageCodec.h"
#include "engine/scene/Director.h"
#include "engine/system/FileUtils.h"
#include "engine/system/Log.h"

namespace engine {

namespace {
// Live textures, so a renderer that goes away can drop its device textures first.
std::unordered_set<Texture2D*>& liveTextures() {
    // Never deleted, so a texture destroyed while the process exits can still take itself out of
    // the set.
    static auto* set = new std::unordered_set<Texture2D*>;
    return *set;
}
}  // namespace

// The bytes are read in place, not copied first, so they must stay alive until this returns.
bool Texture2D::decode(const std::uint8_t* bytes, size_t size, int& width, int& height,
                       std::vector<std::uint8_t>& rgba) {
    if (!bytes || size == 0)
        return false;
    SDL_Surface* decoded = ImageCodec::load(SDL_RWFromConstMem(bytes, int(size)));
    return decoded && copySurface(decoded, width, height, rgba);
}

// Takes ownership of surface: it is freed on success and on failure alike, so the caller must not
// touch it afterwards. width and height are written only on success.
bool Texture2D::copySurface(SDL_Surface* surface, int& width, int& height,
                            std::vector<std::uint8_t>& pixels) {
    if (!surface)
        return false;
    if (surface->format->palette || SDL_HasColorKey(surface)) {
        // A palette or a colour key needs the blitter's conversion.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        // Freed before the test for null, so a failed conversion does not leave the old surface
        // behind.
        SDL_FreeSurface(surface);
        surface = rgba;
        if (!surface)
            return false;
    }
    const int w = surface->w, h = surface->h;
    const size_t row = size_t(w) * 4;
    // SDL may keep a surface run-length encoded, and then its pixels can be read only between lock
    // and unlock.
    SDL_LockSurface(surface);
    const auto* src = static_cast<const std::uint8_t*>(surface->pixels);
    bool ok = w > 0 && h > 0;
    // The pitch must match too: a surface 3 pixels wide with a pitch of 16 has 4 spare bytes after
    // each 12, and one straight copy would shift every later row. Such a surface takes the
    // converting branch, which packs the rows.
    if (ok && surface->format->format == SDL_PIXELFORMAT_RGBA32 && size_t(surface->pitch) == row) {
        // Already the layout kept (a PNG with alpha): one copy, no zero-filled buffer first.
        pixels.assign(src, src + row * size_t(h));
    } else if (ok) {
        // Converted straight into the pixels kept, without an intermediate surface.
        pixels.resize(row * size_t(h));
        ok = SDL_ConvertPixels(w, h, surface->format->format, src, surface->pitch, SDL_PIXELFORMAT_RGBA32,
                               pixels.data(), int(row)) == 0;
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    if (!ok) {
        // Emptied, so a half-converted buffer is not taken for a picture.
        pixels.clear();
        return false;
    }
    width = w;
    height = h;
    return true;
}

RefPtr<Texture2D> Texture2D::createWithImageData(const std::uint8_t* bytes, size_t size) {
    // Caught before decode, which answers false for empty input without setting an SDL error; the
    // warning below would then print an unrelated message.
    if (!bytes || size == 0) {
        MLOG("engine: no image data");
        return nullptr;
    }
    int w = 0, h = 0;
    std::vector<std::uint8_t> pixels;
    if (!decode(bytes, size, w, h, pixels)) {
        MLOG_WARN("engine: cannot decode image (%s)", SDL_GetError());
        return nullptr;
    }
    return createWithPixels(w, h, std::move(pixels));
}

RefPtr<Texture2D> Texture2D::createWithSurface(SDL_Surface* surface) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> pixels;
    if (!copySurface(surface, w, h, pixels)) {
        MLOG_WARN("engine: cannot convert image (%s)", SDL_GetError());
        return nullptr;
    }
    return createWithPixels(w, h, std::move(pixels));
}

// The picture is its own source, so isShrunk() answers false.
RefPtr<Texture2D> Texture2D::createWithPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    return createWithPixels(width, height, std::move(rgba), width, height);
}

RefPtr<Texture2D> Texture2D::createWithPixels(int width, int height, std::vector<std::uint8_t> rgba,
                                              int sourceWidth, int sourceHeight, std::optional<bool> opaque) {
    // Kept from row 0 over its full height, so hasRowsOnly() answers false.
    return createWithRows(width, height, std::move(rgba), sourceWidth, sourceHeight, 0, height, opaque);
}

RefPtr<Texture2D> Texture2D::createWithRows(int width, int height, std::vector<std::uint8_t> rgba,
                                            int sourceWidth, int sourceHeight, int keptTop, int fullHeight,
                                            std::optional<bool> opaque, std::optional<Area> opaqueArea) {
    // The source is compared with fullHeight, not height, because the whole source was shrunk to
    // fullHeight before rows were cut away. With height 60 and fullHeight 80, a keptTop of 20 fits
    // exactly and 21 is refused. rgba is taken by value, so a buffer moved in is gone even when
    // null is answered.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4 ||
        sourceWidth < width || sourceHeight < fullHeight || keptTop < 0 || keptTop + height > fullHeight)
        return nullptr;
    RefPtr<Texture2D> t(new Texture2D);
    t->width_ = width;
    t->height_ = height;
    t->sourceWidth_ = sourceWidth;
    t->sourceHeight_ = sourceHeight;
    t->keptTop_ = keptTop;
    t->fullHeight_ = fullHeight;
    t->pixels_ = std::move(rgba);
    // A value given by the caller is taken as it is; only an unknown one costs a pass over the
    // pixels.
    t->opaque_ = opaque ? *opaque : allOpaque(t->pixels_);
    if (opaqueArea) {
        t->opaqueArea_ = *opaqueArea;
        // Marks the area as measured for the current pixels. Without it opaqueRevision_ stays at
        // its starting value, and getOpaqueArea() answers an empty area until measureOpaqueArea
        // runs.
        t->opaqueRevision_ = t->revision_;
    }
    liveTextures().insert(t.get());
    return t;
}

RefPtr<Texture2D> Texture2D::createSparse(std::shared_ptr<const SparseCells> cells,
                                          std::vector<std::uint8_t> atlas, int sourceWidth,
                                          int sourceHeight) {
    if (!cells || atlas.size() != size_t(cells->atlasWidth()) * size_t(cells->atlasHeight()) * 4 ||
        sourceWidth < cells->width() || sourceHeight < cells->height())
        return nullptr;
    // Made with the atlas as its own source first, because createWithRows refuses a source smaller
    // than the pixels held, and the atlas's sides need not fit within the picture's. The real
    // source size follows below. Opacity is given as false, which saves the scan.
    RefPtr<Texture2D> t = createWithPixels(cells->atlasWidth(), cells->atlasHeight(), std::move(atlas),
                                           cells->atlasWidth(), cells->atlasHeight(), false);
    t->sourceWidth_ = sourceWidth;
    t->sourceHeight_ = sourceHeight;
    t->cells_ = std::move(cells);
    return t;
}

Texture2D::~Texture2D() {
    // The set holds plain pointers and no references, so a texture must leave it here or
    // releaseDeviceTextures would visit a dead object.
    liveTextures().erase(this);
    if (deviceTexture_)
        SDL_DestroyTexture(static_cast<SDL_Texture*>(deviceTexture_));
}

// Counts the file's pixels, not those held: a file 400 wide, shrunk to 100 and shown at a scale
// factor of 2, is still 200 units wide.
Size Texture2D::getContentSize() const {
    float f = Director::getInstance()->getContentScaleFactor();
    return Size(float(sourceWidth_) / f, float(sourceHeight_) / f);
}

// Fills pixels_ again when it is empty; a pixel source goes before a source file. Failure leaves
// pixels_ empty, so callers must check, and the next call tries again. revision_ stays as it is,
// so a device texture already uploaded remains current. The reference answered is to the member
// itself, which releasePixels empties.
const std::vector<std::uint8_t>& Texture2D::getPixels() const {
    if (pixels_.empty() && pixelSource_) {
        std::vector<std::uint8_t> again = pixelSource_();
        if (again.size() == size_t(width_) * size_t(height_) * 4)
            pixels_ = std::move(again);
        else
            MLOG_WARN("engine: a picture made in memory could not be made again");
    } else if (pixels_.empty() && !sourceFile_.empty()) {
        std::vector<std::uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(sourceFile_);
        int w = 0, h = 0;
        std::vector<std::uint8_t> again;
        bool read = decode(bytes.data(), bytes.size(), w, h, again);
        if (read && cells_) {
            // The same cells again, from the picture at the size they were cut from.
            if (w == sourceWidth_ && h == sourceHeight_ && isShrunk())
                shrink(w, h, again, cells_->width(), cells_->height());
            std::vector<std::uint8_t> atlas;
            // gather refuses a picture whose size is not the layout's. After it, again holds the
            // atlas, so w and h are set to the size held instead of the picture's.
            read = cells_->gather(w, h, again, atlas);
            again.swap(atlas);
            w = width_;
            h = height_;
        } else if (read && w == sourceWidth_ && h == sourceHeight_ && isShrunk())
            shrink(w, h, again, width_, fullHeight_);
        // Rows are cut after shrinking, because keptTop_ and height_ count rows of the shrunk
        // picture. A 200 x 400 file held as 100 x 150 from row 50 of 200 is decoded, shrunk to 100
        // x 200, then cut to 100 x 150.
        if (read && w == width_ && h == fullHeight_ && hasRowsOnly())
            keepRows(w, h, again, keptTop_, height_);
        // A file whose size has changed since does not end at the size held and is refused, so
        // pixels_ always matches width_ and height_ for those who index it.
        if (read && w == width_ && h == height_)
            pixels_ = std::move(again);
        else
            MLOG_WARN("engine: cannot read %s again", sourceFile_.c_str());
    }
    return pixels_;
}

bool Texture2D::releasePixels() {
    // Refused when neither a file nor a source could bring the pixels back.
    if ((sourceFile_.empty() && !pixelSource_) || pixels_.empty())
        return false;
    // Swapping with an empty vector frees the memory; clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(pixels_);
    return true;
}

std::uint32_t Texture2D::pixelAt(int x, int y) const {
    // The bounds are tested first, so a point outside never causes a file to be read again.
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || getPixels().empty())
        return 0;
    const std::uint8_t* p = pixels_.data() + (size_t(y) * size_t(width_) + size_t(x)) * 4;
    // Red lies in the highest byte and alpha in the lowest: 255, 128, 0, 255 gives 0xFF8000FF.
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// Works in two passes per new row: each old row it overlaps is shrunk across into line, then added
// to sum by its vertical share. Colours stay multiplied by alpha until the new pixel is written.
void Texture2D::shrink(int& width, int& height, std::vector<std::uint8_t>& rgba, int toWidth, int toHeight) {
    if (toWidth <= 0 || toHeight <= 0 || toWidth >= width || toHeight >= height ||
        rgba.size() != size_t(width) * size_t(height) * 4)
        return;
    // Each new pixel's share of every old column (and row) it overlaps.
    struct Span {
        int first = 0;
        std::vector<float> weights;
    };
    // From 5 to 2 the step is 2.5: new pixel 0 covers 0 to 2.5 and takes old pixels 0, 1, 2 with
    // weights 0.4, 0.4, 0.2; pixel 1 starts at old pixel 2 with 0.2, 0.4, 0.4. The weights of a
    // span add up to 1, so brightness is kept.
    auto spans = [](int from, int to) {
        std::vector<Span> out(static_cast<size_t>(to));
        const double step = double(from) / double(to);
        for (int i = 0; i < to; ++i) {
            const double a = i * step, b = (i + 1) * step;
            Span& s = out[size_t(i)];
            s.first = int(a);
            // k < from guards the last span, whose end may come out slightly past the old size
            // through rounding.
            for (int k = s.first; k < from && k < b; ++k)
                s.weights.push_back(float((std::min(b, double(k + 1)) - std::max(a, double(k))) / step));
        }
        return out;
    };
    const std::vector<Span> columns = spans(width, toWidth), rows = spans(height, toHeight);
    std::vector<std::uint8_t> out(size_t(toWidth) * size_t(toHeight) * 4);
    std::vector<float> line(size_t(toWidth) * 4), sum(size_t(toWidth) * 4);
    for (int y = 0; y < toHeight; ++y) {
        std::fill(sum.begin(), sum.end(), 0.f);
        const Span& rs = rows[size_t(y)];
        for (size_t j = 0; j < rs.weights.size(); ++j) {
            const std::uint8_t* src = rgba.data() + size_t(rs.first + int(j)) * size_t(width) * 4;
            // One old row across: colours premultiplied by alpha.
            for (int x = 0; x < toWidth; ++x) {
                const Span& cs = columns[size_t(x)];
                float r = 0, g = 0, b = 0, a = 0;
                const std::uint8_t* p = src + size_t(cs.first) * 4;
                for (size_t k = 0; k < cs.weights.size(); ++k, p += 4) {
                    // An opaque red pixel and a transparent one at half weight each give an alpha
                    // of 127.5 and a red of 127.5 x 255. Dividing by alpha later brings red back
                    // to 255, where a plain average would darken it.
                    const float wa = cs.weights[k] * float(p[3]);
                    r += wa * float(p[0]);
                    g += wa * float(p[1]);
                    b += wa * float(p[2]);
                    a += wa;
                }
                float* l = &line[size_t(x) * 4];
                l[0] = r, l[1] = g, l[2] = b, l[3] = a;
            }
            const float wr = rs.weights[j];
            for (size_t i = 0; i < sum.size(); ++i)
                sum[i] += wr * line[i];
        }
        std::uint8_t* dst = out.data() + size_t(y) * size_t(toWidth) * 4;
        for (int x = 0; x < toWidth; ++x) {
            const float* s = &sum[size_t(x) * 4];
            const float a = s[3];
            auto byte = [](float v) { return std::uint8_t(std::clamp(v + 0.5f, 0.f, 255.f)); };
            // Where nothing visible was covered the alpha is zero; black is written instead of
            // dividing by it.
            dst[x * 4 + 0] = a > 0 ? byte(s[0] / a) : 0;
            dst[x * 4 + 1] = a > 0 ? byte(s[1] / a) : 0;
            dst[x * 4 + 2] = a > 0 ? byte(s[2] / a) : 0;
            dst[x * 4 + 3] = byte(a);
        }
    }
    // The caller's values change only here, since the loops above still need the old width and
    // pixels.
    rgba = std::move(out);
    width = toWidth;
    height = toHeight;
}

void Texture2D::keepRows(int width, int& height, std::vector<std::uint8_t>& rgba, int top, int rows) {
    const size_t row = size_t(width) * 4;
    // Asking for all the rows also returns here, as the copy would change nothing.
    if (width <= 0 || top < 0 || rows <= 0 || top + rows > height || rows == height ||
        rgba.size() != row * size_t(height))
        return;
    // A buffer of its own size, so the rows let go are given back.
    std::vector<std::uint8_t>(rgba.begin() + std::ptrdiff_t(row * size_t(top)),
                              rgba.begin() + std::ptrdiff_t(row * size_t(top + rows)))
        .swap(rgba);
    height = rows;
}

bool Texture2D::allOpaque(const std::vector<std::uint8_t>& rgba) {
    // Rows at a time, so a picture with transparent corners is known at once and an opaque one
    // costs one pass the compiler can vectorise.
    std::uint8_t all = 0xff;
    const size_t n = rgba.size();
    // 4096 bytes are 1024 whole pixels, so start + 3 lands on an alpha byte in each block. The AND
    // stays 0xff only while every alpha is 0xff, and is tested once per block. An empty buffer
    // counts as not opaque.
    for (size_t start = 0; start < n && all == 0xff; start += 4096) {
        const size_t end = std::min(n, start + 4096);
        for (size_t i = start + 3; i < end; i += 4)
            all &= rgba[i];
    }
    return n > 0 && all == 0xff;
}

void Texture2D::measureOpaqueArea() {
    // Without pixels nothing is marked as measured, so a later call that has them can still do the
    // work.
    if (opaqueRevision_ == revision_ || pixels_.empty())
        return;
    opaqueRevision_ = revision_;
    opaqueArea_ = opaqueAreaOf(width_, height_, pixels_, opaque_);
}

Texture2D::Area Texture2D::opaqueAreaOf(int width, int height, const std::vector<std::uint8_t>& rgba,
                                        bool opaque) {
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4)
        return {};
    if (opaque)
        return {0, 0, width, height};
    // The largest rectangle under the histogram of opaque runs down to each row, row by row.
    Area area;
    // stack holds columns whose runs grow from bottom to top. A column is popped when a run no
    // taller arrives, which fixes the right edge of its rectangle; the column left below it fixes
    // the left edge. For runs 2, 3, 1, reaching the 1 pops the 3 (area 3 x 1) and then the 2 (area
    // 2 x 2 = 4, columns 0 and 1), which is the best.
    std::vector<int> run(size_t(width), 0), stack;
    long best = 0;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = &rgba[size_t(y) * size_t(width) * 4];
        // run carries over from row to row: the count of opaque texels in this column that end at
        // this row, back to 0 at the first that is not.
        for (int x = 0; x < width; ++x)
            run[size_t(x)] = row[size_t(x) * 4 + 3] == 0xff ? run[size_t(x)] + 1 : 0;
        stack.clear();
        // Goes one step past the last column with a height of 0, which pops all the columns still
        // waiting.
        for (int x = 0; x <= width; ++x) {
            const int h = x < width ? run[size_t(x)] : 0;
            while (!stack.empty() && run[size_t(stack.back())] >= h) {
                const int top = run[size_t(stack.back())];
                stack.pop_back();
                const int left = stack.empty() ? 0 : stack.back() + 1;
                // Only a larger area replaces the best, so the first found wins a tie.
                if (long(top) * (x - left) > best) {
                    best = long(top) * (x - left);
                    area = {left, y + 1 - top, x, y + 1};
                }
            }
            stack.push_back(x);
        }
    }
    return area;
}

// Atomic, so two threads cannot draw the same number. The first serial is 1.
std::uint64_t Texture2D::nextSerial() {
    static std::atomic<std::uint64_t> serial{0};
    return ++serial;
}

bool Texture2D::dropTopRows(int rows) {
    // Tests pixels_ itself, not getPixels(): pixels already let go are not read again just to be
    // cut.
    if (rows <= 0 || rows >= height_ || pixels_.size() != size_t(width_) * size_t(height_) * 4)
        return false;
    // Moved up in place, on the thread that draws: no second buffer of fresh pages (a level's
    // background is 3.5 MB, about 3 ms to copy into one). The spare room goes with the pixels
    // once the GPU has them; a picture that cannot let go of them gives it back now.
    const size_t row = size_t(width_) * 4, kept = row * size_t(height_ - rows);
    std::memmove(pixels_.data(), pixels_.data() + row * size_t(rows), kept);
    pixels_.resize(kept);
    if (sourceFile_.empty() && !pixelSource_)
        pixels_.shrink_to_fit();
    // The two change together so that the bottom edge stays: 150 rows from row 50, less 10, are
    // 140 rows from row 60, and both end at 200. fullHeight_ and the source size stay, so layout
    // does not move.
    height_ -= rows;
    keptTop_ += rows;
    // Dropping rows can remove the last transparent pixels but cannot add any, so only a picture
    // not yet opaque is scanned again.
    if (!opaque_)
        opaque_ = allOpaque(pixels_);
    // The uploaded texture still has the old height, so it must count as out of date.
    ++revision_;
    return true;
}

bool Texture2D::updatePixels(int width, int height, std::vector<std::uint8_t> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4)
        return false;
    // The new pixels become a whole, unshrunk picture: rows kept and sparse cells of the old one
    // no longer apply.
    width_ = sourceWidth_ = width;
    height_ = sourceHeight_ = fullHeight_ = height;
    keptTop_ = 0;
    cells_.reset();
    pixels_ = std::move(rgba);
    opaque_ = allOpaque(pixels_);
    ++revision_;
    return true;
}

bool Texture2D::updateRegion(int x, int y, int w, int h, const std::uint8_t* rgba) {
    // getPixels() comes last, so a bad rectangle is refused before a file is read. It brings back
    // released pixels, because the rest of the picture must be there around the patch.
    if (!rgba || x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width_ || y + h > height_ ||
        getPixels().empty())
        return false;
    // Copied row by row: rows lie width_ texels apart in the picture but w apart in the patch.
    for (int row = 0; row < h; ++row)
        std::memcpy(&pixels_[(size_t(y + row) * size_t(width_) + size_t(x)) * 4],
                    rgba + size_t(row) * size_t(w) * 4, size_t(w) * 4);
    // A patch can only take opacity away here. An opaque patch over the last transparent pixels
    // leaves opaque_ false, which costs blending but draws the same.
    if (opaque_)
        for (size_t i = 3; i < size_t(w) * size_t(h) * 4 && opaque_; i += 4)
            opaque_ = rgba[i] == 0xff;
    ++revision_;
    return true;
}

void Texture2D::setDeviceTexture(const void* owner, void* texture) {
    // The texture owns what it is given, so the earlier one is destroyed unless the same is set
    // again.
    if (deviceTexture_ && deviceTexture_ != texture)
        SDL_DestroyTexture(static_cast<SDL_Texture*>(deviceTexture_));
    deviceTexture_ = texture;
    deviceOwner_ = owner;
    // Ties the upload to the present pixels; at the next change deviceTexture() answers null until
    // this is called again.
    deviceRevision_ = revision_;
}

// Must run before the renderer is destroyed: SDL destroys a renderer's textures with it, and the
// pointers kept here would be destroyed a second time. Pixels are left alone, so another renderer
// can upload them.
void Texture2D::releaseDeviceTextures(const void* owner) {
    for (Texture2D* t : liveTextures()) {
        if (t->deviceOwner_ == owner && t->deviceTexture_) {
            SDL_DestroyTexture(static_cast<SDL_Texture*>(t->deviceTexture_));
            t->deviceTexture_ = nullptr;
            t->deviceOwner_ = nullptr;
        }
    }
}

}  // namespace engine
