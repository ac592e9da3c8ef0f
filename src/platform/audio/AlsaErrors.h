#pragma once

namespace pimora::platform {

/// Stops libasound from printing its "ALSA lib ..." lines on standard error (it does so for
/// every configuration it fails to open, which on a machine without a sound card is every
/// one SDL tries). Failures still reach the app through SDL's error. Process-wide; safe to
/// call more than once.
void silenceAlsaErrors();

}  // namespace pimora::platform
