/*
 * Keeps the hint count and first-login flag in memory, read from the settings store once at
 * construction. Reads then come from the members, while each save updates the member and the store
 * together, so both agree.
 */
#include "services/User.h"

#include "storage/DBHelper.h"

namespace {
constexpr const char* kHintsKey = "hints";
constexpr const char* kFirstLoginKey = "first-login";
}  // namespace

User* User::getInstance() {
    // Never destroyed: the board view may still ask during teardown.
    static User* instance = new User();
    return instance;
}

User::User()
    : numberOfHints_(DBHelper::getInt(kHintsKey, kDefaultHints)),
      firstLogin_(DBHelper::getBool(kFirstLoginKey, true)) {}

void User::saveHints(int n) {
    numberOfHints_ = n;
    DBHelper::saveInt(kHintsKey, n);
}

void User::decreaseHints() {
    saveHints(getNumberOfHints() - 1);
}

void User::setFirstLogin(bool on) {
    firstLogin_ = on;
    DBHelper::saveBool(kFirstLoginKey, on);
}
