#pragma once

#include <filesystem>
#include <string>

// A fresh temporary directory for one test, used as the writable directory (and asset root);
// removed when the test ends.
class TestDir {
public:
    TestDir();
    ~TestDir();
    TestDir(const TestDir&) = delete;
    TestDir& operator=(const TestDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

    static void writeText(const std::filesystem::path& file, const std::string& text);
    static std::string readText(const std::filesystem::path& file);

private:
    std::filesystem::path path_;
};
