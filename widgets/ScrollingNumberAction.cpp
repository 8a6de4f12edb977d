/*
 * Turns the progress passed to each step into a whole number between two stored ends and rewrites
 * the target label's text from it, keeping no running count between steps.
 */
#include "widgets/ScrollingNumberAction.h"

#include "engine/scene/Label.h"
#include "widgets/TextUtil.h"

engine::RefPtr<ScrollingNumberAction> ScrollingNumberAction::create(std::int32_t from, std::int32_t to,
                                                                    float duration,
                                                                    const std::string& suffix) {
    engine::RefPtr<ScrollingNumberAction> action(new ScrollingNumberAction);
    action->initWithDuration(duration);
    action->from_ = from;
    action->to_ = to;
    action->suffix_ = suffix;
    return action;
}

void ScrollingNumberAction::update(float t) {
    auto* label = dynamic_cast<engine::Label*>(target_);
    if (label == nullptr)
        return;
    // Single precision, truncated toward zero; the last step shows the end value exactly.
    const float span = float(to_) - float(from_);
    // A float holds every integer only up to 16777216, so counting from 0 to 16777217 would end
    // one short without the t >= 1 case.
    const std::int32_t shown = t >= 1 ? to_ : std::int32_t(float(from_) + span * t);
    label->setString(TextUtil::formatWithCommas<int>(shown) + suffix_);
}
