#pragma once

#include <string>

namespace assetgen {

// Proof sheets for a look at the pictures: all twenty tiles (in colour, in grey and as seen with
// red-green colour blindness) and one sheet per profile of its screen pictures.
class ContactSheet {
public:
    static bool write(const std::string& outDir);
};

}  // namespace assetgen
