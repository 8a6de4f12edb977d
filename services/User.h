#pragma once

#include "services/UserAction.h"

// What the player owns across games: the automatic hints left (three for the life of the
// installation) and whether the first game is still to be started from the lobby.
class User {
public:
    static User* getInstance();
    virtual ~User() = default;

    virtual UserAction getAction() const { return action_; }
    virtual void setAction(UserAction action) { action_ = action; }
    virtual int getNumberOfHints() const { return numberOfHints_; }

    bool isHasHint() const { return numberOfHints_ > 0; }
    void saveHints(int n);
    void decreaseHints();
    bool isFirstLogin() const { return firstLogin_; }
    void setFirstLogin(bool on);

    static constexpr int kDefaultHints = 3;

private:
    User();

    UserAction action_ = UserAction::PLAY;
    int numberOfHints_ = kDefaultHints;
    bool firstLogin_ = true;
};
