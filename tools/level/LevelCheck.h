#pragma once

#include <string>
#include <vector>

// The level author's checks beyond what the game's reader refuses: things the reader takes in
// silently but reads other than the author wrote. One text per problem; empty when there is none.
class LevelCheck {
public:
    // The protected text: only uppercase hex digits (trailing blanks and line ends aside), and an
    // even number of them. The reader stops a byte at the first other character, so a blank or a
    // lowercase digit changes the byte, and it ignores an odd last digit.
    static std::vector<std::string> textProblems(const std::string& text);

    // The JSON document: no root member named twice (the reader takes the first) and every
    // "matrix" cell a whole number in decimal (the reader reads "x" as 0 and "7abc" as 7). A text
    // that does not parse gives nothing here: the reader reports it.
    static std::vector<std::string> documentProblems(const std::string& json);
};
