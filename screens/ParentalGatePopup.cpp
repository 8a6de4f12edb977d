/*
 * Asks a random addition in words and offers three numbered buttons, one of them right. init draws
 * the sum and the shuffled answers before it calls the base class's init, because that call runs
 * addMenuItems and addLabels, which read them. A press reaches answered with the button's index;
 * either outcome closes the popup, and the stored callback runs only after the right one.
 */
#include "screens/ParentalGatePopup.h"

#include <algorithm>

#include "engine/scene/VisibleRect.h"
#include "engine/system/Random.h"
#include "screens/Defines.h"
#include "screens/GameParams.h"
#include "services/SoundManager.h"

using engine::RefPtr;
using engine::Vec2;

namespace {
// The title colour and the question colour of the other popups.
const engine::Color3B kTitleColour(96, 122, 63);
const engine::Color3B kQuestionColour(207, 71, 41);
// The map's level buttons' pressed tint.
const engine::Color3B kPressedTint(166, 166, 166);
}  // namespace

RefPtr<ParentalGatePopup> ParentalGatePopup::create(std::function<void()> passed) {
    RefPtr<ParentalGatePopup> popup(new ParentalGatePopup);
    if (!popup->init(std::move(passed)))
        return nullptr;
    return popup;
}

bool ParentalGatePopup::init(std::function<void()> passed) {
    passed_ = std::move(passed);
    // Both terms from 2 to 9, so the sum is never a single tap on a small number.
    left_ = 2 + int(engine::Random::below(8));
    right_ = 2 + int(engine::Random::below(8));
    const int sum = left_ + right_;
    // The right answer and its two neighbours a few apart, in a random order.
    const int step = 1 + int(engine::Random::below(3));
    // A step of 1 to 3 keeps the three numbers distinct and above zero: the smallest sum is 4, so
    // the lowest wrong answer is 1. With 7 plus 5 and a step of 2 the choices are 12, 14 and 10.
    shown_ = {sum, sum + step, sum - step};
    for (int i = kAnswerCount - 1; i > 0; --i)
        std::swap(shown_[size_t(i)], shown_[engine::Random::below(std::uint32_t(i + 1))]);
    if (!PopupLayer::init(Defines::id.commonPopup, "", "", Vec2::ZERO))
        return false;
    setBackgroundPosition(Vec2(getContentSize().width / 2, engine::VisibleRect::size().height / 2));
    return true;
}

std::string ParentalGatePopup::numberInWords(int n) {
    static const char* const kWords[] = {"zero", "one", "two",   "three", "four",
                                         "five", "six", "seven", "eight", "nine"};
    return n >= 0 && n <= 9 ? kWords[n] : std::to_string(n);
}

void ParentalGatePopup::addMenuItems() {
    PopupLayer::addMenuItems();
    const engine::Size panel = backgroundSprite_->getContentSize();
    const float fontSize = GameParams::getInstance()->getFontSizes()[7];
    for (int i = 0; i < kAnswerCount; ++i) {
        // The centres divide the panel's width into quarters: on a panel 400 wide they lie at 100,
        // 200 and 300, and the scale below limits a button to 80 of the 100 between them.
        engine::MenuItemImage* button =
            addButton(Defines::id.mapSquare, Defines::id.mapSquare, "",
                      Vec2(panel.width * float(i + 1) / (kAnswerCount + 1), panel.height * 0.3f), 1, i,
                      [this, i](engine::Ref*) { answered(i); });
        button->getSelectedImage()->setColor(kPressedTint);
        // Three buttons side by side on the panel, with room between them.
        button->setScale(
            std::min(1.f, 0.8f * panel.width / (kAnswerCount + 1) / button->getContentSize().width));
        RefPtr<engine::Label> number =
            engine::Label::createWithTTF(std::to_string(shown_[size_t(i)]), Defines::id.font, fontSize);
        number->setColor(kQuestionColour);
        // The number is a child of the button, so it is placed in the button's own unscaled size
        // and shrinks together with it.
        number->setPosition(Vec2(button->getContentSize().width / 2, button->getContentSize().height / 2));
        button->addChild(number, 1);
        answers_[size_t(i)] = button;
    }
}

void ParentalGatePopup::addLabels() {
    const engine::Size panel = backgroundSprite_->getContentSize();
    const auto& sizes = GameParams::getInstance()->getFontSizes();
    title_ =
        addLabel("Ask a grown-up", sizes[8], kTitleColour, Vec2(panel.width / 2, panel.height * 0.78f), 3);
    question_ = addLabel("What is " + numberInWords(left_) + " plus " + numberInWords(right_) + "?", sizes[5],
                         kQuestionColour, Vec2(panel.width / 2, panel.height * 0.58f), 3);
    // The longest question still fits inside the frame.
    const float room = panel.width * 0.84f;
    // Only ever shrinks: on a panel 400 wide the room is 336, so a question 420 wide is scaled to
    // 0.8.
    if (question_->getContentSize().width > room)
        question_->setScale(room / question_->getContentSize().width);
}

void ParentalGatePopup::answered(int i) {
    SoundManager::getInstance()->playSound(SoundManager::kSoundClick);
    if (isHiding())
        return;
    const bool right = shown_[size_t(i)] == left_ + right_;
    // hide marks the popup as hiding before passed_ runs, so another press during the closing
    // animation stops at the check above and cannot run the callback twice.
    hide();
    if (right && passed_)
        passed_();
}
