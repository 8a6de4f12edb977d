#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/scene/Label.h"
#include "engine/scene/MenuItemImage.h"
#include "screens/PopupLayer.h"

// Stands before every button that leads out of the game (the store's rating page): "Ask a
// grown-up" and a sum written in words, which a young child cannot read, with three answers to
// choose from. The right answer runs the way out and closes the gate; a wrong one, or a tap
// outside the picture, only closes it.
class ParentalGatePopup : public PopupLayer {
public:
    static constexpr int kAnswerCount = 3;

    // passed runs once, when the right answer is chosen.
    [[nodiscard]] static engine::RefPtr<ParentalGatePopup> create(std::function<void()> passed);
    using PopupLayer::init;
    bool init(std::function<void()> passed);

    void addMenuItems() override;
    void addLabels() override;

    // "two" … "nine"; numbers outside give their digits.
    static std::string numberInWords(int n);

    engine::Label* getQuestionLabel() const { return question_; }
    engine::MenuItemImage* getAnswerButton(int i) const { return answers_[size_t(i)]; }
    // The number an answer button shows.
    int answerOf(int i) const { return shown_[size_t(i)]; }
    int getRightAnswer() const { return left_ + right_; }

protected:
    ParentalGatePopup() = default;
    void answered(int i);

    std::function<void()> passed_;
    int left_ = 0, right_ = 0;
    std::array<int, kAnswerCount> shown_{};
    std::array<engine::MenuItemImage*, kAnswerCount> answers_{};  // non-owning: in the popup menu
    engine::Label* title_ = nullptr;                              // non-owning: on the picture
    engine::Label* question_ = nullptr;                           // non-owning: on the picture
};
