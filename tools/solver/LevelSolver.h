#pragma once

#include <random>
#include <string>
#include <vector>

#include "storage/LevelFile.h"

// Plays a level by the game's rules at a steady human pace to measure how long it takes, so the
// level set's star times come from play rather than guesses.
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
    struct StarTimes {
        int time = 0;
        int time2Star = 0;
        int time3Star = 0;
    };

    // The cells with every random cell filled as the level reader fills them, drawing from rng
    // instead of the C library.
    static std::vector<int> fillRandomCells(const std::vector<int>& cells, std::mt19937& rng);
    static Result play(const LevelFile& level, std::mt19937& rng, const Pace& pace);
    static Result play(const LevelFile& level, std::mt19937& rng);
    // From the median seconds of many plays: 3 stars at about the measured pace, 2 stars with room
    // to spare, 1 star easy.
    static StarTimes starTimes(double medianSeconds);

    // The level as a readable JSON document, one board row per line.
    static std::string toReadableJson(const LevelFile& level);
};
