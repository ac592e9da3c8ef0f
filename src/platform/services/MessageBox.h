#pragma once

#include <string>
#include <vector>

namespace pimora::platform {

/// Modal messages to the user.
class MessageBox {
 public:
  virtual ~MessageBox() = default;
  /// Shows `message` under `title` with one button per label, in order, and waits for a
  /// choice. The index of the chosen button; -1 when nothing could be shown or the box was
  /// closed without a choice.
  virtual int ask(const std::string& title, const std::string& message,
                  const std::vector<std::string>& buttons) = 0;
  /// Shows an information with a single OK; false when nothing could be shown.
  virtual bool tell(const std::string& title, const std::string& message) = 0;
};

}  // namespace pimora::platform
