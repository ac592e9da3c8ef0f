#pragma once

#include <memory>
#include <vector>

#include "platform/core/Connection.h"
#include "platform/text/TextField.h"
#include "utils/view/ui/dialogs/Dialog.h"
#include "utils/view/ui/dialogs/DialogButton.h"

namespace pimora {

/// "Ask a grown-up": a dialog that lets what follows happen only after a sum a reader of
/// about ten can do (two numbers from 2 to 9) is answered by tapping one of a few number
/// buttons. The sum and the choices come from the app's random source. A wrong answer
/// greys the numbers out for a short pause and then asks a new sum; tries are unlimited.
/// The right answer closes the dialog with PASSED; Cancel, Escape or a tap outside close it
/// with CANCELLED.
class GrownUpCheck : public Dialog {
 public:
  /// The result of a right answer.
  static constexpr int PASSED = 1;
  /// The smallest and largest number added.
  static constexpr int MIN_TERM = 2;
  static constexpr int MAX_TERM = 9;
  /// Number buttons offered, one of them right.
  static constexpr int CHOICES = 4;
  /// Milliseconds the numbers stay off after a wrong answer.
  static constexpr double WRONG_PAUSE_MS = 2000;

  GrownUpCheck();
  ~GrownUpCheck() override;

  /// The two numbers of the current sum and its answer (0 before the dialog is open).
  int firstTerm() const { return _a; }
  int secondTerm() const { return _b; }
  int answer() const { return _a + _b; }
  /// The offered numbers in button order; exactly one is the answer, all differ.
  const std::vector<int>& choices() const { return _choices; }
  const std::vector<DialogButtonPtr>& numberButtons() const { return _numberButtons; }
  const DialogButtonPtr& cancelButton() const { return _cancelButton; }
  /// Whether the pause after a wrong answer is running.
  bool pausing() const { return _pausing; }
  /// Taps the number button at `index` (what a tap on it does).
  void choose(std::size_t index);

  void dispose() override;

 protected:
  double _buildContent(platform::Container& column) override;

 private:
  /// Draws a new sum and new choices and shows them on the buttons.
  void _newQuestion();
  void _showQuestion();
  void _setNumbersEnabled(bool on);

  int _a = 0;
  int _b = 0;
  std::vector<int> _choices;
  bool _pausing = false;
  std::shared_ptr<platform::TextField> _question;
  std::shared_ptr<platform::TextField> _hint;
  std::vector<DialogButtonPtr> _numberButtons;
  DialogButtonPtr _cancelButton;
  platform::Connection _pause;
};

using GrownUpCheckPtr = std::shared_ptr<GrownUpCheck>;

}  // namespace pimora
