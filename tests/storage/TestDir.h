#pragma once

#include <filesystem>
#include <string>

#include "tests/http/TestHttpServer.h"

// A fresh temporary directory for one test, with "writable" as the writable directory and "assets"
// as the asset root; removed when the test ends.
class TestDir {
public:
    TestDir();
    ~TestDir();
    TestDir(const TestDir&) = delete;
    TestDir& operator=(const TestDir&) = delete;

    const std::filesystem::path& path() const { return dir_.path(); }
    std::string file(const std::string& name) const { return (path() / name).string(); }

    static void writeText(const std::filesystem::path& file, const std::string& text);
    static std::string readText(const std::filesystem::path& file);

private:
    mimbo_test::TempDir dir_;
};
