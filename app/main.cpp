#include <cstdio>

#include "BuildSettings.h"

int main() {
    std::printf("Mimbo Kid %s: the screens are not built yet; run the tests with scripts/test.sh.\n",
                build::kVersion);
    return 0;
}
