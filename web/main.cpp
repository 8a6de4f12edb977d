#include "web/WebHost.h"

// Returns at once: the page keeps the program alive, and the game starts when its saved files are
// loaded.
int main() {
    web::WebHost::getInstance()->start();
    return 0;
}
