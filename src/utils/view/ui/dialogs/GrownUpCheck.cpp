/*
 * Asks for the sum of two random numbers and closes with PASSED when the right button is pressed.
 * _buildContent stacks the title, hint, question, number buttons and cancel button, then
 * _newQuestion draws the numbers and _showQuestion writes them into those fields. A press goes to
 * choose, which closes the dialog or disables the numbers for a pause before the next question.
 * The buttons know only their index, so _choices must stay in the same order as _numberButtons.
 */
#include "utils/view/ui/dialogs/GrownUpCheck.h"

#include <algorithm>
#include <string>

#include "platform/app/Context.h"
#include "utils/managers/LanguageManager.h"

namespace pimora {
namespace {

// Text sizes and gaps are in design units, like the column they are laid out in.
constexpr double kTitleSize = 40;
constexpr double kHintSize = 26;
constexpr double kQuestionSize = 64;
constexpr double kGap = 24;
constexpr double kNumberGap = 20;
constexpr std::uint32_t kTitleColor = 0xFFFFFF;
constexpr std::uint32_t kHintColor = 0xBFF3F5;
constexpr std::uint32_t kQuestionColor = 0xFB72A9;
/// How far the wrong choices lie from the answer at most.
constexpr int kSpread = 5;

}  // namespace

GrownUpCheck::GrownUpCheck() { setName("grownUpCheck"); }

GrownUpCheck::~GrownUpCheck() = default;

double GrownUpCheck::_buildContent(platform::Container& column) {
  double y = 0;
  auto title = _makeText(LanguageManager::getCopy("grown_up_title"), kTitleSize, kTitleColor, true);
  title->setName("title");
  column.addChild(title);
  y += title->box().height + kGap;

  _hint = _makeText(LanguageManager::getCopy("grown_up_hint"), kHintSize, kHintColor, false);
  _hint->setName("hint");
  _hint->setY(y);
  column.addChild(_hint);
  y += _hint->box().height + kGap;

  // Placeholder text gives the field a height for the layout; _newQuestion replaces it below.
  _question = _makeText("0 + 0 = ?", kQuestionSize, kQuestionColor, true);
  _question->setName("question");
  _question->setY(y);
  column.addChild(_question);
  y += _question->box().height + kGap;

  _numberButtons.clear();
  double rowHeight = 0;
  double x = 0;
  std::vector<DialogButtonPtr> row;
  for (int i = 0; i < CHOICES; ++i) {
    auto button = std::make_shared<DialogButton>(_art("NumberBtn"), "0");
    button->setName("number" + std::to_string(i));
    // Captured by value, so that each button keeps its own place after the loop has moved on.
    const std::size_t index = static_cast<std::size_t>(i);
    _connections += button->onPressed().add([this, index] { choose(index); });
    _numberButtons.push_back(button);
    rowHeight = std::max(rowHeight, button->artHeight());
    // The gap is added before each button but the first. Three buttons 100 wide would give x =
    // 340, and the row would start at (540 - 340) / 2 = 100.
    x += button->artWidth() + (i > 0 ? kNumberGap : 0);
  }
  // The row is centred in the column.
  double left = (CONTENT_WIDTH - x) / 2;
  for (const DialogButtonPtr& button : _numberButtons) {
    button->setPosition(left, y);
    column.addChild(button);
    left += button->artWidth() + kNumberGap;
  }
  y += rowHeight + kGap;

  _cancelButton =
      std::make_shared<DialogButton>(_art("DialogBtn"), LanguageManager::getCopy("cancel"));
  _cancelButton->setName("cancelButton");
  _cancelButton->setPosition((CONTENT_WIDTH - _cancelButton->artWidth()) / 2, y);
  _connections += _cancelButton->onPressed().add([this] { cancel(); });
  column.addChild(_cancelButton);
  y += _cancelButton->artHeight();

  // Comes after the buttons exist, because the new choices are written onto them.
  _newQuestion();
  return y;
}

void GrownUpCheck::_newQuestion() {
  platform::Context* context = _context();
  // Without a context each draw is 0, so both terms are MIN_TERM and the question is the same each
  // time.
  auto draw = [context](int n) { return context ? context->random().nextInt(n) : 0; };
  // The + 1 makes MAX_TERM itself a possible term, as a draw of n gives 0 to n - 1.
  const int terms = MAX_TERM - MIN_TERM + 1;
  _a = MIN_TERM + draw(terms);
  _b = MIN_TERM + draw(terms);
  const int sum = _a + _b;
  // Wrong choices near the answer, so that none stands out; all different, none below 0.
  std::vector<int> wrong;
  // A sum of 12 offers 7 to 17 without 12, ten candidates; a sum of 3 offers 0 to 8 without 3,
  // eight of them.
  for (int d = -kSpread; d <= kSpread; ++d) {
    if (d != 0 && sum + d >= 0) wrong.push_back(sum + d);
  }
  _choices.assign(1, sum);
  while (static_cast<int>(_choices.size()) < CHOICES && !wrong.empty()) {
    const auto pick = static_cast<std::size_t>(draw(static_cast<int>(wrong.size())));
    _choices.push_back(wrong[pick]);
    // Taken out once used, so the same number cannot appear on two buttons.
    wrong.erase(wrong.begin() + static_cast<std::ptrdiff_t>(pick));
  }
  // The right answer goes to a random place.
  std::swap(_choices[0],
            _choices[static_cast<std::size_t>(draw(static_cast<int>(_choices.size())))]);
  _showQuestion();
}

void GrownUpCheck::_showQuestion() {
  if (_question) _question->setText(std::to_string(_a) + " + " + std::to_string(_b) + " = ?");
  for (std::size_t i = 0; i < _numberButtons.size() && i < _choices.size(); ++i) {
    _numberButtons[i]->setLabel(std::to_string(_choices[i]));
  }
  // Puts the normal hint back after the message for a wrong answer.
  if (_hint) _hint->setHtmlText(LanguageManager::getCopy("grown_up_hint"));
}

void GrownUpCheck::_setNumbersEnabled(bool on) {
  for (const DialogButtonPtr& button : _numberButtons) button->setEnabled(on);
}

void GrownUpCheck::choose(std::size_t index) {
  // Presses are ignored while the dialog closes and during the pause after a wrong answer.
  if (!isOpen() || _pausing || index >= _choices.size()) return;
  if (_choices[index] == answer()) {
    close(PASSED);
    return;
  }
  // Set before anything else, so a second press cannot start another pause.
  _pausing = true;
  _setNumbersEnabled(false);
  if (_hint) _hint->setHtmlText(LanguageManager::getCopy("grown_up_wrong"));
  platform::Context* context = _context();
  if (context == nullptr) return;
  _pause = context->scheduler().setTimeout(WRONG_PAUSE_MS, [this] {
    _pausing = false;
    _setNumbersEnabled(true);
    // A fresh sum follows each wrong answer, so ruling out one number does not help with the next
    // try.
    _newQuestion();
  });
}

void GrownUpCheck::dispose() {
  // The pending timeout holds a plain pointer to this dialog and must not fire after it has been
  // disposed.
  _pause.disconnect();
  Dialog::dispose();
}

}  // namespace pimora
