// mimbo-level: level files and protected pictures from the command line.
//
//   mimbo-level encode IN.json OUT.data
//   mimbo-level decode IN.data [OUT.json]      (standard output without OUT)
//   mimbo-level validate FILE...               (.json sources or level files; stricter than the
//                                               game's reader: see LevelCheck)
//   mimbo-level shift-image IN OUT             (picture -> protected picture)
//   mimbo-level unshift-image IN OUT           (protected picture -> picture)
//
// Exit status: 0 done / all files good, 1 a problem (one line per problem on standard error),
// 2 usage error.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/system/FileUtils.h"
#include "engine/system/Log.h"
#include "storage/LevelFile.h"
#include "storage/ProtectedPicture.h"
#include "tools/level/LevelCheck.h"

namespace {
constexpr int kOk = 0;
constexpr int kProblem = 1;
constexpr int kUsage = 2;

int usage() {
    std::cerr << "usage: mimbo-level encode IN.json OUT.data\n"
                 "       mimbo-level decode IN.data [OUT.json]\n"
                 "       mimbo-level validate FILE...\n"
                 "       mimbo-level shift-image IN OUT\n"
                 "       mimbo-level unshift-image IN OUT\n";
    return kUsage;
}

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool writeFile(const std::string& path, const std::string& data) {
    if (engine::FileUtils::writeFileAtomically(path, data))
        return true;
    std::cerr << path << ": cannot write\n";
    return false;
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

int encode(const std::string& in, const std::string& out) {
    std::string text;
    if (!readFile(in, text)) {
        std::cerr << in << ": cannot read\n";
        return kProblem;
    }
    std::string problem;
    auto level = LevelFile::fromJson(text, &problem);
    if (!level) {
        std::cerr << in << ": " << problem << "\n";
        return kProblem;
    }
    // The file is written as the game reads the document; what it reads otherwise than written,
    // or cannot clear, is worth a warning.
    for (const auto& p : LevelCheck::documentProblems(text))
        std::cerr << in << ": warning: " << p << "\n";
    for (const auto& p : level->contentProblems())
        std::cerr << in << ": warning: " << p << "\n";
    return writeFile(out, level->toProtectedText()) ? kOk : kProblem;
}

int decode(const std::string& in, const std::string* out) {
    std::string text;
    if (!readFile(in, text)) {
        std::cerr << in << ": cannot read\n";
        return kProblem;
    }
    std::string problem;
    auto json = LevelFile::decodeText(text, &problem);
    if (!json) {
        std::cerr << in << ": " << problem << "\n";
        return kProblem;
    }
    if (!out) {
        std::cout << *json << "\n";
        return std::cout ? kOk : kProblem;
    }
    return writeFile(*out, *json + "\n") ? kOk : kProblem;
}

// The author's checks of one file: the strict ones first (what the reader takes in but reads
// otherwise), then what the reader refuses, then what it reads but cannot be cleared.
std::vector<std::string> problemsOf(const std::string& file, const std::string& text) {
    std::vector<std::string> problems;
    std::string json = text;
    if (!endsWith(file, ".json")) {
        problems = LevelCheck::textProblems(text);
        std::string problem;
        auto decoded = LevelFile::decodeText(text, &problem);
        if (!decoded) {
            problems.push_back(problem);
            return problems;
        }
        json = *decoded;
    }
    for (auto& p : LevelCheck::documentProblems(json))
        problems.push_back(std::move(p));
    std::string problem;
    auto level = LevelFile::fromJson(json, &problem);
    if (!level) {
        problems.push_back(problem);
        return problems;
    }
    for (auto& p : level->contentProblems())
        problems.push_back(std::move(p));
    return problems;
}

int validate(const std::vector<std::string>& files) {
    int status = kOk;
    for (const auto& file : files) {
        std::string text;
        if (!readFile(file, text)) {
            std::cerr << file << ": cannot read\n";
            status = kProblem;
            continue;
        }
        for (const auto& p : problemsOf(file, text)) {
            std::cerr << file << ": " << p << "\n";
            status = kProblem;
        }
    }
    return status;
}

int transformImage(const std::string& in, const std::string& out, bool shift) {
    std::string text;
    if (!readFile(in, text)) {
        std::cerr << in << ": cannot read\n";
        return kProblem;
    }
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    auto result = shift ? pelm::idea::ProtectedPicture::encodeBytes(bytes)
                        : pelm::idea::ProtectedPicture::decodeBytes(bytes);
    return writeFile(out, std::string(result.begin(), result.end())) ? kOk : kProblem;
}
}  // namespace

int main(int argc, char** argv) {
    // Problems are reported on standard error by this tool; the readers' own log lines would repeat them.
    engine::Log::setSink([](engine::Log::Level, const std::string&) {});
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return usage();
    const std::string command = args[0];
    if (command == "encode" && args.size() == 3)
        return encode(args[1], args[2]);
    if (command == "decode" && (args.size() == 2 || args.size() == 3))
        return decode(args[1], args.size() == 3 ? &args[2] : nullptr);
    if (command == "validate" && args.size() >= 2)
        return validate({args.begin() + 1, args.end()});
    if (command == "shift-image" && args.size() == 3)
        return transformImage(args[1], args[2], true);
    if (command == "unshift-image" && args.size() == 3)
        return transformImage(args[1], args[2], false);
    return usage();
}
