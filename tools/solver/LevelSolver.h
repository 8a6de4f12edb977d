#pragma once

#include <random>
#include <vector>

#include "storage/LevelFile.h"

// Plays a level by the game's rules at a steady human pace to measure how long it takes, so the
// level set can be ordered by how long its levels take to play.
//
// Pace model: each pair costs the two taps plus the time to spot a pair, which grows with the tiles
// left and shrinks with the number of pairs that can be matched at that moment; a stuck board
// costs a reshuffle pause. The player takes any matchable pair, chosen at random.
class LevelSolver {
public:
    struct Pace {
        double taps = 1.1;          // seconds for the two taps of a pair
        double scanPerTile = 0.06;  // seconds per remaining tile to spot a pair, divided by sqrt(pairs)
        double reshuffle = 2.0;     // seconds lost when the board reshuffles itself
    };
    struct Result {
        double seconds = 0;
        int moves = 0;
        int reshuffles = 0;
        bool cleared = false;
    };

    // The cells with every random cell filled as the level reader fills them, drawing from rng
    // instead of the C library.
    static std::vector<int> fillRandomCells(const std::vector<int>& cells, std::mt19937& rng);
    static Result play(const LevelFile& level, std::mt19937& rng, const Pace& pace);
    static Result play(const LevelFile& level, std::mt19937& rng);
};
