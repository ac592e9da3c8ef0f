#pragma once

#include <cstdint>

namespace pimora::platform {

/// One play of a sound, as AudioPlayer::play returned it. A handle whose play has ended
/// and whose channel was taken by a later play no longer reaches that channel.
struct PlayHandle {
  int channel = -1;
  std::uint64_t serial = 0;

  /// Whether the handle came from a play that started.
  bool valid() const { return channel >= 0 && serial != 0; }
};

}  // namespace pimora::platform
