#include "engine/actions/CallFunc.h"

namespace engine {

RefPtr<CallFunc> CallFunc::create(std::function<void()> fn) {
    RefPtr<CallFunc> a(new CallFunc);
    a->fn_ = std::move(fn);
    return a;
}
void CallFunc::update(float) {
    if (fn_) {
        auto fn = fn_;  // the call may drop the last reference to this action
        fn();
    }
}

}  // namespace engine
