#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "TestImages.h"
#include "engine/render/ImagePrefetcher.h"
#include "engine/render/PictureDiskCache.h"
#include "engine/system/FileUtils.h"

using namespace engine;

namespace {

// Pictures shown at half their size, as most are: the entry holds the shrunk pixels.
Size half(const Size& px) {
    return Size(px.width / 2, px.height / 2);
}

struct Loaded {
    ImagePrefetcher::Decoded picture;
    std::string entry;  // the disk-cache entry it reads or writes
};

// One start: a prefetcher with a worker, which writes what it decodes.
Loaded load(const std::string& file, const std::string& cacheDir) {
    auto disk = std::make_shared<const PictureDiskCache>(cacheDir);
    ImagePrefetcher p({{"k", file, half}}, true, disk);
    std::optional<ImagePrefetcher::Decoded> d = p.take("k");
    Loaded out;
    if (d)
        out.picture = std::move(*d);
    PictureDiskCache::Key key;
    key.source = file;
    key.sourceWidth = out.picture.sourceWidth;
    key.sourceHeight = out.picture.sourceHeight;
    key.width = out.picture.width;
    key.height = out.picture.height;
    out.entry = disk->entryPath(key);
    return out;
}

// A fresh decode of the file, shrunk as the prefetcher does, with no cache at all.
ImagePrefetcher::Decoded fresh(const std::string& file) {
    ImagePrefetcher p({{"k", file, half}}, false);
    return *p.take("k");
}

void write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    ASSERT_TRUE(FileUtils::writeFileAtomically(path, bytes.data(), bytes.size()));
}

std::vector<std::uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class PictureDiskCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = enginetest::makeTempDir();
        cache_ = dir_ + "cache/";
        picture_ = dir_ + "split.png";
        write(picture_, enginetest::makeSplitPng(40, 20, 0xff000080, 0x00ff00ff));
    }
    void TearDown() override { enginetest::removeTree(dir_); }
    std::string dir_, cache_, picture_;
};

// The first start decodes and writes the entry; the next reads it instead, and the pixels are the
// same as a fresh decode's, at the size shown and with the file's own size kept.
TEST_F(PictureDiskCacheTest, ALaterStartReadsThePixelsADecodeWouldMake) {
    const Loaded first = load(picture_, cache_);
    ASSERT_TRUE(first.picture.ok);
    EXPECT_FALSE(first.picture.fromDiskCache);
    struct stat st {};
    ASSERT_EQ(::stat(first.entry.c_str(), &st), 0);

    const Loaded second = load(picture_, cache_);
    const ImagePrefetcher::Decoded decoded = fresh(picture_);
    ASSERT_TRUE(second.picture.ok);
    EXPECT_TRUE(second.picture.fromDiskCache);
    EXPECT_EQ(second.picture.width, 20);
    EXPECT_EQ(second.picture.height, 10);
    EXPECT_EQ(second.picture.sourceWidth, 40);
    EXPECT_EQ(second.picture.sourceHeight, 20);
    EXPECT_EQ(second.picture.rgba, decoded.rgba);
    EXPECT_EQ(second.picture.rgba, first.picture.rgba);
}

// An entry that cannot be trusted is never used: the picture is decoded again (the same pixels
// as a fresh decode) and its entry written anew, which the next start reads.
TEST_F(PictureDiskCacheTest, MissingStaleAndDamagedEntriesAreRebuilt) {
    struct Case {
        const char* what;
        std::function<void(const std::string& entry, const std::string& picture)> spoil;
    };
    const std::vector<Case> cases = {
        {"missing", [](const std::string& entry, const std::string&) { std::remove(entry.c_str()); }},
        {"stale: the file changed, same size",
         [](const std::string&, const std::string& picture) {
             write(picture, enginetest::makeSplitPng(40, 20, 0x0000ffff, 0xffff00ff));
         }},
        {"truncated",
         [](const std::string& entry, const std::string&) {
             std::vector<std::uint8_t> b = readAll(entry);
             b.resize(b.size() - 7);
             write(entry, b);
         }},
        {"only half a header", [](const std::string& entry,
                                  const std::string&) { write(entry, std::vector<std::uint8_t>(30, 0)); }},
        {"foreign header",
         [](const std::string& entry, const std::string&) {
             std::vector<std::uint8_t> b = readAll(entry);
             b[0] ^= 0xff;
             write(entry, b);
         }},
        {"header of another size",
         [](const std::string& entry, const std::string&) {
             std::vector<std::uint8_t> b = readAll(entry);
             b[12] += 1;  // the width
             write(entry, b);
         }},
        {"a pixel flipped (checksum)",
         [](const std::string& entry, const std::string&) {
             std::vector<std::uint8_t> b = readAll(entry);
             b[b.size() / 2] ^= 0x10;
             write(entry, b);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Loaded good = load(picture_, cache_);
        ASSERT_TRUE(good.picture.ok);
        c.spoil(good.entry, picture_);
        const Loaded again = load(picture_, cache_);
        ASSERT_TRUE(again.picture.ok);
        EXPECT_FALSE(again.picture.fromDiskCache);
        EXPECT_EQ(again.picture.rgba, fresh(picture_).rgba);
        const Loaded next = load(picture_, cache_);
        EXPECT_TRUE(next.picture.fromDiskCache);
        EXPECT_EQ(next.picture.rgba, again.picture.rgba);
        // Back to the first file for the next case.
        write(picture_, enginetest::makeSplitPng(40, 20, 0xff000080, 0x00ff00ff));
    }
}

// A sparse picture's entry is the whole picture's at the size shown, and every start splits what
// it reads: cold, warm, read back after waiting on disk, and after its entry was damaged, the
// same cells of the same pixels.
TEST_F(PictureDiskCacheTest, ASparsePictureIsSplitFromTheEntryOfItsWholePicture) {
    const std::string dots = dir_ + "dots.png";
    write(dots, enginetest::encodePng(800, 600, enginetest::makeDots(800, 600)));
    auto disk = std::make_shared<const PictureDiskCache>(cache_);
    auto take = [&](bool waitOnDisk) {
        ImagePrefetcher p(
            {{.key = "k", .path = dots, .shown = half, .waitOnDisk = waitOnDisk, .sparse = true}}, true,
            disk);
        return *p.take("k");
    };
    const ImagePrefetcher::Decoded cold = take(false);
    ASSERT_TRUE(cold.ok && cold.cells);
    EXPECT_FALSE(cold.fromDiskCache);
    EXPECT_EQ(cold.cells->width(), 400);
    EXPECT_EQ(cold.width, cold.cells->atlasWidth());
    const Loaded whole = load(dots, cache_);
    EXPECT_TRUE(whole.picture.fromDiskCache);
    EXPECT_EQ(whole.picture.width, 400);
    struct Case {
        const char* what;
        bool waitOnDisk, damaged;
    };
    for (const Case& c :
         {Case{"warm", false, false}, Case{"waiting on disk", true, false}, Case{"damaged", false, true}}) {
        SCOPED_TRACE(c.what);
        if (c.damaged) {
            std::vector<std::uint8_t> b = readAll(whole.entry);
            b[b.size() / 2] ^= 0x10;
            write(whole.entry, b);
        }
        const ImagePrefetcher::Decoded d = take(c.waitOnDisk);
        ASSERT_TRUE(d.ok && d.cells);
        EXPECT_EQ(d.fromDiskCache, !c.damaged);
        EXPECT_EQ(d.width, cold.width);
        EXPECT_EQ(d.height, cold.height);
        EXPECT_EQ(d.cells->cells().size(), cold.cells->cells().size());
        EXPECT_EQ(d.rgba, cold.rgba);
    }
    EXPECT_TRUE(load(dots, cache_).picture.fromDiskCache);  // rebuilt
}

// The game works the same where the folder cannot be made or written (a file in its way, a
// read-only folder): nothing is written and every start decodes.
TEST_F(PictureDiskCacheTest, AFolderThatCannotBeWrittenOnlyMeansDecoding) {
    write(dir_ + "file", {1, 2, 3});
    const std::string readOnly = dir_ + "readonly/";
    ASSERT_TRUE(FileUtils::createDirectories(readOnly));
    ASSERT_EQ(::chmod(readOnly.c_str(), 0555), 0);
    const bool rootIgnoresModes = ::access(readOnly.c_str(), W_OK) == 0;
    for (const std::string& cache : {dir_ + "file/cache/", readOnly}) {
        SCOPED_TRACE(cache);
        for (int start = 0; start < 2; ++start) {
            const Loaded l = load(picture_, cache);
            ASSERT_TRUE(l.picture.ok);
            EXPECT_EQ(l.picture.rgba, fresh(picture_).rgba);
            if (cache != readOnly || !rootIgnoresModes) {
                EXPECT_FALSE(l.picture.fromDiskCache);
            }
        }
    }
    ::chmod(readOnly.c_str(), 0755);
}

void waitUntilReady(const ImagePrefetcher& p, const std::string& key) {
    while (!p.isReady(key))
        std::this_thread::yield();
}

// A picture not wanted soon waits on disk, its pixels let go (whether its entry was read, written
// on a first start, or the picture was waiting in memory when told to move): taken, it shows the
// pixels a decode would. An entry spoiled meanwhile is not trusted: the file is decoded then, which
// a changed file shows (a picture kept in memory would still show the old pixels).
TEST_F(PictureDiskCacheTest, APictureWaitingOnDiskIsTakenWithThePixelsOfItsFile) {
    auto disk = std::make_shared<const PictureDiskCache>(cache_);
    const std::vector<std::uint8_t> other = enginetest::makeSplitPng(40, 20, 0x0000ffff, 0xffff00ff);
    struct Case {
        const char* what;
        bool warm;       // the entry is there before
        bool moveLater;  // asked for as usual, then moved while waiting
        std::function<void(const std::string& entry)> spoil;
        bool changed;            // what is taken is the changed file's
        bool readAhead = false;  // a worker reads it back before it is taken
    };
    const std::vector<Case> cases = {
        {"first start", false, false, nullptr, false},
        {"later start", true, false, nullptr, false},
        {"moved while waiting", true, true, nullptr, false},
        {"moved on a first start", false, true, nullptr, false},
        {"entry removed, file changed", true, false,
         [&](const std::string& entry) {
             std::remove(entry.c_str());
             write(picture_, other);
         },
         true},
        {"moved, then entry removed, file changed", true, true,
         [&](const std::string& entry) {
             std::remove(entry.c_str());
             write(picture_, other);
         },
         true},
        {"a pixel of the entry flipped", true, false,
         [](const std::string& entry) {
             std::vector<std::uint8_t> b = readAll(entry);
             b[b.size() / 2] ^= 0x10;
             write(entry, b);
         },
         false},
        {"read back ahead", true, false, nullptr, false, true},
        {"read back ahead, entry removed, file changed", true, false,
         [&](const std::string& entry) {
             std::remove(entry.c_str());
             write(picture_, other);
         },
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enginetest::removeTree(cache_);
        write(picture_, enginetest::makeSplitPng(40, 20, 0xff000080, 0x00ff00ff));
        const ImagePrefetcher::Decoded want = fresh(picture_);
        std::string entry;
        if (c.warm)
            entry = load(picture_, cache_).entry;
        ImagePrefetcher::Request request{"k", picture_, half};
        request.waitOnDisk = !c.moveLater;
        ImagePrefetcher p({request}, true, disk);
        waitUntilReady(p, "k");
        if (c.moveLater) {
            EXPECT_EQ(p.moveWaitingToDisk(), 1u);
        }
        EXPECT_EQ(p.moveWaitingToDisk(), 0u);  // nothing left in memory
        if (c.spoil)
            c.spoil(entry);
        if (c.readAhead) {
            EXPECT_TRUE(p.isOnDisk("k"));
            EXPECT_TRUE(p.readAhead("k"));
            waitUntilReady(p, "k");
            EXPECT_FALSE(p.isOnDisk("k"));
            EXPECT_FALSE(p.readAhead("k"));  // in memory now
        }
        std::optional<ImagePrefetcher::Decoded> d = p.take("k");
        ASSERT_TRUE(d && d->ok);
        EXPECT_FALSE(d->onDisk);
        EXPECT_EQ(d->width, 20);
        EXPECT_EQ(d->sourceWidth, 40);
        EXPECT_EQ(d->rgba, c.changed ? fresh(picture_).rgba : want.rgba);
        EXPECT_FALSE(p.take("k"));
    }
}

// A picture keeping only the rows seen has an entry of its own: read back with the same rows and
// where they lie, never taken for (or replaced by) the entry of every row.
TEST_F(PictureDiskCacheTest, AnEntryOfTheRowsSeenIsKeptApartFromOneOfEveryRow) {
    auto disk = std::make_shared<const PictureDiskCache>(cache_);
    auto take = [&](bool rowsOnly) {
        ImagePrefetcher::Request request{"k", picture_, half};
        if (rowsOnly)
            request.seen = [](const Size&) { return std::make_pair(0.4f, 0.6f); };
        ImagePrefetcher p({request}, true, disk);
        return *p.take("k");
    };
    const ImagePrefetcher::Decoded all = take(false);
    const ImagePrefetcher::Decoded first = take(true), again = take(true);
    EXPECT_FALSE(first.fromDiskCache);
    EXPECT_TRUE(again.fromDiskCache);
    EXPECT_EQ(first.height, 4);  // rows 3 .. 6 of the 10 kept: the two seen and one to spare each side
    EXPECT_EQ(first.keptTop, 3);
    EXPECT_EQ(first.fullHeight, 10);
    EXPECT_EQ(again.height, first.height);
    EXPECT_EQ(again.keptTop, first.keptTop);
    EXPECT_EQ(again.fullHeight, first.fullHeight);
    EXPECT_EQ(again.rgba, first.rgba);
    const std::vector<std::uint8_t> middle(all.rgba.begin() + 3 * 20 * 4, all.rgba.begin() + 7 * 20 * 4);
    EXPECT_EQ(first.rgba, middle);
    const ImagePrefetcher::Decoded allAgain = take(false);
    EXPECT_TRUE(allAgain.fromDiskCache);
    EXPECT_EQ(allAgain.height, 10);
    EXPECT_EQ(allAgain.rgba, all.rgba);
}

// Only a picture the disk cache holds soundly leaves memory: one with no cache, or wrapped in a
// file of the game's own (never written out unwrapped), stays where it is.
TEST_F(PictureDiskCacheTest, PicturesWithoutASoundEntryStayInMemory) {
    const auto asIs = [](const std::vector<std::uint8_t>& file) { return file; };
    ImagePrefetcher::Request wrapped{"w", picture_, half, asIs};
    wrapped.waitOnDisk = true;
    ImagePrefetcher withCache({wrapped}, true, std::make_shared<const PictureDiskCache>(cache_));
    ImagePrefetcher::Request plain{"k", picture_, half};
    plain.waitOnDisk = true;
    ImagePrefetcher without({plain}, true);
    waitUntilReady(withCache, "w");
    waitUntilReady(without, "k");
    EXPECT_EQ(withCache.moveWaitingToDisk(), 0u);
    EXPECT_EQ(without.moveWaitingToDisk(), 0u);
    const ImagePrefetcher::Decoded want = fresh(picture_);
    EXPECT_EQ(withCache.take("w")->rgba, want.rgba);
    EXPECT_EQ(without.take("k")->rgba, want.rgba);
    struct stat st {};
    EXPECT_NE(::stat(cache_.c_str(), &st), 0);  // nothing written
}

// The sizes a cache key needs come from the file's header, for both kinds of file; anything else
// has none.
TEST(PictureDiskCacheProbe, ReadsTheSizeOfPngAndJpegWithoutDecoding) {
    int w = 0, h = 0;
    const std::vector<std::uint8_t> png = enginetest::makePng(13, 7, 0x112233ff);
    ASSERT_TRUE(PictureDiskCache::probeSize(png.data(), png.size(), w, h));
    EXPECT_EQ(w, 13);
    EXPECT_EQ(h, 7);
    const std::vector<std::uint8_t> jpg = enginetest::makeJpeg(24, 9, 0x20c040ff);
    ASSERT_TRUE(PictureDiskCache::probeSize(jpg.data(), jpg.size(), w, h));
    EXPECT_EQ(w, 24);
    EXPECT_EQ(h, 9);
    const std::uint8_t junk[] = {0xff, 0xd8, 0xff, 0x01, 0, 0};
    EXPECT_FALSE(PictureDiskCache::probeSize(junk, sizeof junk, w, h));
    EXPECT_FALSE(PictureDiskCache::probeSize(png.data(), 20, w, h));
    const std::string dir = enginetest::makeTempDir();
    write(dir + "p.png", png);
    w = h = 0;
    ASSERT_TRUE(PictureDiskCache::probeFileSize(dir + "p.png", w, h));
    EXPECT_EQ(w, 13);
    EXPECT_EQ(h, 7);
    EXPECT_FALSE(PictureDiskCache::probeFileSize(dir + "missing.png", w, h));
    enginetest::removeTree(dir);
}

}  // namespace
