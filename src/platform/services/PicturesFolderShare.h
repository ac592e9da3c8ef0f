#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "platform/services/MessageBox.h"
#include "platform/services/ShareService.h"

namespace pimora::platform {

/// Sharing on a desktop: the image is written as a PNG into the user's pictures folder
/// (created when missing), named "Pimora-YYYYMMDD-HHMMSS.png" after the clock (UTC), with
/// "-2", "-3", ... when the name is taken; then the user is told where, in a message box
/// when one can be shown, and always in the log.
class PicturesFolderShare : public ShareService {
 public:
  /// `folder` empty means sharing is unavailable; the user is told through `boxes`.
  PicturesFolderShare(std::filesystem::path folder, std::shared_ptr<MessageBox> boxes,
                      std::function<std::int64_t()> clock);

  bool available() const override { return !folder_.empty(); }
  void shareImage(const Surface& image, const std::string& text, const std::string& title) override;

  /// The latest share's file; empty when it failed or none ran.
  std::optional<std::string> savedTo() const override {
    return lastFile_ ? lastFile_->string() : std::string();
  }
  /// The file written by the latest share; nullopt when it failed or none ran.
  const std::optional<std::filesystem::path>& lastFile() const { return lastFile_; }
  const std::filesystem::path& folder() const { return folder_; }

  /// The file name for a share at `unixMs`, before any "-N" is added.
  static std::string fileStem(std::int64_t unixMs);

 private:
  std::filesystem::path folder_;
  std::shared_ptr<MessageBox> boxes_;
  std::function<std::int64_t()> clock_;
  std::optional<std::filesystem::path> lastFile_;
};

}  // namespace pimora::platform
