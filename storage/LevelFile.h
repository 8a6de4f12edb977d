#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// One level as its file describes it: background picture, time limit, star times, board size and
// the cell values in row-major order (0..19 a picture, -1 empty, -2 a random cell filled when the
// level is started). The file itself is the uppercase hex text of the AES-128-CBC ciphertext of
// the JSON document.
//
// The readers never throw and never trust their input: on any problem they answer nullopt and write
// exactly one log line ("cannot read level: <problem>"); `problem`, when given, receives the same text.
class LevelFile {
public:
    static constexpr int kPictureCount = 20;
    static constexpr int kEmptyCell = -1;
    static constexpr int kRandomCell = -2;
    static constexpr int kMaxSide = 24;              // rows and columns are 1..kMaxSide
    static constexpr int kMaxTime = 24 * 60 * 60;    // time and star times are 0..kMaxTime (time >= 1)
    static constexpr size_t kMaxTextSize = 1 << 20;  // longer protected texts are refused unread

    LevelFile() = default;
    LevelFile(std::string background, int time, int time3Star, int time2Star, int rows, int columns,
              std::vector<int> matrix);

    // hex -> AES -> JSON -> checked fields.
    static std::optional<LevelFile> fromProtectedText(const std::string& text,
                                                      std::string* problem = nullptr);
    // JSON -> checked fields.
    static std::optional<LevelFile> fromJson(const std::string& json, std::string* problem = nullptr);

    // The JSON text inside a protected level text (hex decoded, decrypted, filtered to tab, line feed
    // and 32..127); nullopt and one log line when the text has no whole number of 16-byte blocks.
    static std::optional<std::string> decodeText(const std::string& text, std::string* problem = nullptr);
    // The protected level text of a JSON text (zero bytes appended up to a multiple of 16).
    static std::string encodeText(const std::string& json);

    // The JSON document of this level (members in the order background, time, time3star,
    // time2star, row, column, matrix; cells as decimal strings).
    std::string toJson() const;
    std::string toProtectedText() const { return encodeText(toJson()); }

    // Content checks that the reader does not make but a playable level needs: every picture an
    // even number of times among the fixed cells and an even number of random cells. One text per
    // problem; empty when the board can be cleared.
    std::vector<std::string> contentProblems() const;

    // Draws a number in 0..n-1 (n > 0).
    using RandomBelow = std::function<std::uint32_t(std::uint32_t)>;
    // The cells with every random cell filled, a pair at a time: the pair's picture is the first,
    // from a random start downwards and then upwards, that occurs at most 3 times so far (-1, both
    // cells empty, when none does); its two cells are drawn from the random cells left. A lone last
    // random cell stays empty (one log line), so the board can still be cleared.
    static std::vector<int> fillRandomCells(std::vector<int> cells, const RandomBelow& below);

    const std::string& getBackground() const { return background_; }
    int getTime() const { return time_; }
    int getTime3Star() const { return time3Star_; }
    int getTime2Star() const { return time2Star_; }
    int getRows() const { return rows_; }
    int getColumns() const { return columns_; }
    const std::vector<int>& getMatrix() const { return matrix_; }

    bool operator==(const LevelFile&) const = default;

private:
    std::string background_;
    int time_ = 0;
    int time3Star_ = 0;
    int time2Star_ = 0;
    int rows_ = 0;
    int columns_ = 0;
    std::vector<int> matrix_;
};
