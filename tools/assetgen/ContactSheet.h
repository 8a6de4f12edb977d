#pragma once

#include <string>

namespace assetgen {

// Proof sheets for a look at the pictures: all twenty tiles (in colour, in grey and as seen with
// red-green colour blindness), the backgrounds, mock-ups of the game screen and the won popup, and
// one sheet per profile of its screen pictures.
class ContactSheet {
public:
    static bool write(const std::string& outDir);
};

}  // namespace assetgen
