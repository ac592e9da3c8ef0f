/*
 * Saves a shared image as a PNG under a time-stamped name that is not yet taken, then reports the
 * path. The steps run in order: make the folder, find a free name, write, remember the file, log
 * and show the message. A failure before the file is remembered ends the share with no saved file
 * on record.
 */
#include "platform/services/PicturesFolderShare.h"

#include <cstdio>
#include <ctime>
#include <utility>

#include "platform/core/Log.h"
#include "platform/raster/Png.h"
#include "platform/storage/Files.h"

namespace pimora::platform {
namespace {

/// Attempts at a free name before giving up.
constexpr int kMaxNameTries = 1000;
/// zlib level of the shared PNG: small files matter more than speed here.
constexpr int kShareCompression = 6;

}  // namespace

PicturesFolderShare::PicturesFolderShare(std::filesystem::path folder,
                                         std::shared_ptr<MessageBox> boxes,
                                         std::function<std::int64_t()> clock)
    : folder_(std::move(folder)), boxes_(std::move(boxes)), clock_(std::move(clock)) {}

std::string PicturesFolderShare::fileStem(std::int64_t unixMs) {
  const std::time_t seconds = static_cast<std::time_t>(unixMs / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "Pimora-%04d%02d%02d-%02d%02d%02d", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return buffer;
}

void PicturesFolderShare::shareImage(const Surface& image, const std::string& text,
                                     const std::string& title) {
  // Cleared before the early returns, so a share that fails or is refused never leaves the
  // previous share's file as its result.
  lastFile_.reset();
  if (!available() || image.empty()) return;
  if (!files::ensureDirectory(folder_)) {
    log::warn("share: cannot create " + folder_.string());
    return;
  }
  const std::string stem = fileStem(clock_ ? clock_() : 0);
  std::filesystem::path target;
  for (int n = 1; n <= kMaxNameTries; ++n) {
    // The first try has no number: stem.png, then stem-2.png, stem-3.png and so on.
    const std::string name = n == 1 ? stem + ".png" : stem + "-" + std::to_string(n) + ".png";
    std::error_code ec;
    // A name counts as free only when the check itself succeeded; if no try succeeds, the target
    // stays empty and the warning below is logged.
    if (!std::filesystem::exists(folder_ / name, ec) && !ec) {
      target = folder_ / name;
      break;
    }
  }
  if (target.empty() || !writePng(image, target, kShareCompression)) {
    log::warn("share: cannot write the picture into " + folder_.string());
    return;
  }
  lastFile_ = target;
  log::info("share: " + text + ": the picture was saved as " + target.string());
  if (boxes_) boxes_->tell(title, text + "\n\nThe picture was saved as\n" + target.string());
}

}  // namespace pimora::platform
