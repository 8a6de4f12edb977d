/*
 * Turns boards written as lines of text into a live Matrix for the rule tests, and reads a Matrix
 * back as a flat list. Text goes through parse into row-major values, which useBoard hands to the
 * shared MatrixManager, so a board set by one test stays current until another replaces it.
 */
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/BoardPoint.h"
#include "core/Matrix.h"
#include "core/MatrixManager.h"

// Boards drawn as text for the tests: '.' is an empty cell, 'A'..'T' are pictures 0..19.
struct BoardText {
    int rows = 0;
    int columns = 0;
    std::vector<int> values;

    // The width comes from the first line alone, so the lines must be equally long. {"AB", ".A"}
    // gives 2 x 2 and {0, 1, -1, 0}.
    static BoardText parse(const std::vector<std::string>& lines) {
        BoardText b;
        b.rows = static_cast<int>(lines.size());
        b.columns = lines.empty() ? 0 : static_cast<int>(lines[0].size());
        for (const std::string& line : lines) {
            for (char ch : line)
                b.values.push_back(ch == '.' ? -1 : ch - 'A');
        }
        return b;
    }
};

// Makes the board the connection finder's current board and returns it.
inline Matrix* useBoard(int rows, int columns, const std::vector<int>& values) {
    // The manager takes ownership, so callers must not delete the returned pointer.
    MatrixManager::getInstance()->setMatrix(std::make_unique<Matrix>(rows, columns, values));
    return MatrixManager::getInstance()->getMatrix();
}

inline Matrix* useBoard(const std::vector<std::string>& lines) {
    BoardText b = BoardText::parse(lines);
    return useBoard(b.rows, b.columns, b.values);
}

inline std::vector<int> boardValues(const Matrix& m) {
    std::vector<int> v;
    for (int i = 0; i < m.getRow(); ++i) {
        for (int j = 0; j < m.getColumn(); ++j)
            v.push_back(m.getValue(i, j));
    }
    return v;
}

inline std::ostream& operator<<(std::ostream& out, const BoardPoint& p) {
    return out << "(" << p.x << ", " << p.y << ")";
}
