/*
 * Makes an instant action fire update(1) once per start, however often it is stepped.
 */
#include "engine/actions/ActionInstant.h"

namespace engine {

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    if (done_)
        return;
    done_ = true;
    update(1);
}

}  // namespace engine
