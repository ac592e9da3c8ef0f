#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/audio/AudioBackend.h"

namespace pimora {

/// The app's only way to make sound: the background music while the "music" setting is
/// on, and the click, glitter and firework sounds while the "sounds" setting is on. The
/// settings are read from the local store at each call. Static: one set of sounds per
/// process. Without an audio device, or with a sound file missing, it stays silent.
class SoundsManager {
 public:
  /// The named sounds.
  static constexpr const char* MUSIC = "music";
  static constexpr const char* CLICK = "click";
  static constexpr const char* SAND = "sand";
  static constexpr const char* EXPLOSION1 = "explosion1";
  /// Their files in the sounds folder of the app package.
  static constexpr const char* MusicSnd = "MusicSnd.ogg";
  static constexpr const char* ClickSnd = "ClickSnd.ogg";
  static constexpr const char* SandSnd = "SandSnd.ogg";
  static constexpr const char* Explosion1 = "Explosion1.ogg";
  /// Playback volumes, 0 to 1.
  static constexpr double MUSIC_VOLUME = 0.025;
  static constexpr double SOUND_VOLUME = 0.15;
  /// The store's setting keys.
  static constexpr const char* MUSIC_SETTING = "music";
  static constexpr const char* SOUNDS_SETTING = "sounds";

  /// Opens the audio device through SDL2_mixer, registers the four sounds from
  /// `soundsDir`, then calls playMusic. Called once at start-up.
  static void init(const std::filesystem::path& soundsDir);
  /// The same over the given mixer (tests pass a fake). A second init starts afresh.
  static void init(const std::filesystem::path& soundsDir,
                   std::unique_ptr<platform::AudioBackend> backend);

  /// With the "music" setting on, plays "music" looped from its beginning, restarting
  /// it when it was already playing or paused; otherwise nothing.
  static void playMusic();
  /// Pauses "music" at its position, whatever the setting.
  static void pauseMusic();
  /// With the "music" setting on and "music" paused, continues it from its position.
  static void resumeMusic();
  /// With the "sounds" setting on, plays `name` once from its beginning; plays overlap.
  static void playSound(std::string_view name);
  /// With the "sounds" setting on, plays `name` looped without end, restarting it from its
  /// beginning when it was already playing or paused.
  static void playSpreadingBrocadeLoop(std::string_view name);
  /// Pauses the latest play of `name` at its position; nothing when it is not playing.
  static void pause(std::string_view name);

  /// Whether the latest play of `name` (or the music, for MUSIC) is sounding.
  static bool isPlaying(std::string_view name);
  /// Whether the latest play of `name` (or the music, for MUSIC) is paused.
  static bool isPaused(std::string_view name);

  /// Stops every sound and closes the device (for test fixtures).
  static void resetForTests();

  SoundsManager() = delete;

 private:
  struct State;
  static State& state();
  /// Whether the store's flag `key` is on; absent reads as off.
  static bool settingOn(const char* key);
};

}  // namespace pimora
