/*
 * Checks the hint count and the first-login flag of User, both in memory and in the settings. User
 * is a singleton that reads its values on creation and is not reset here, so each test needs a
 * process in which it does not exist yet.
 */
#include <gtest/gtest.h>

#include "ServicesTestEnv.h"
#include "services/User.h"
#include "storage/DBHelper.h"

namespace {
using UserTest = ServicesTest;

bool stored(const char* key) {
    return engine::UserDefault::getInstance()->hasKey(key);
}
}  // namespace

TEST_F(UserTest, FreshInstallationHasThreeHintsAndAFirstLoginWithoutWritingEither) {
    User* user = User::getInstance();
    EXPECT_EQ(user->getNumberOfHints(), 3);
    EXPECT_TRUE(user->isHasHint());
    EXPECT_TRUE(user->isFirstLogin());
    EXPECT_EQ(user->getAction(), UserAction::PLAY);
    // Reading a default must not store it, so both keys are still absent.
    EXPECT_FALSE(stored("hints"));
    EXPECT_FALSE(stored("first-login"));
}

TEST_F(UserTest, HintsRunOutForGoodAndTheFirstLoginIsRemembered) {
    User* user = User::getInstance();
    for (int spent = 1; spent <= 3; ++spent) {
        EXPECT_TRUE(user->isHasHint()) << spent;
        user->decreaseHints();
        // The count goes 2, 1, 0.
        EXPECT_EQ(user->getNumberOfHints(), 3 - spent);
    }
    EXPECT_FALSE(user->isHasHint());
    user->setFirstLogin(false);
    EXPECT_FALSE(user->isFirstLogin());
    // The next start reads the file: a stored 0 is a plain integer, not the absent default.
    engine::UserDefault::resetForTests();
    EXPECT_EQ(DBHelper::getInt("hints", 3), 0);
    EXPECT_FALSE(DBHelper::getBool("first-login", true));
}

TEST_F(UserTest, StoredValuesAreReadAtCreation) {
    DBHelper::saveInt("hints", 0);
    DBHelper::saveBool("first-login", false);
    // Drops the settings held in memory, so that User, created next, gets the values from the
    // file.
    engine::UserDefault::resetForTests();
    User* user = User::getInstance();
    EXPECT_EQ(user->getNumberOfHints(), 0);
    EXPECT_FALSE(user->isHasHint());
    EXPECT_FALSE(user->isFirstLogin());
}
