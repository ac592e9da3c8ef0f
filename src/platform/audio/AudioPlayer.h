#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/PlayHandle.h"

namespace pimora::platform {

/// Named sounds over an AudioBackend: effects that play once or looped, several at a time,
/// and one music stream that pauses and resumes at its position. Without a device (open
/// failed) every call is a silent no-op; a sound whose file is missing stays silent. Each
/// such failure is reported once through the log sink, never thrown.
class AudioPlayer {
 public:
  /// Receives one line per failure.
  using LogSink = std::function<void(std::string_view)>;

  /// Takes the backend; `log` defaults to the platform log's warnings.
  explicit AudioPlayer(std::unique_ptr<AudioBackend> backend, LogSink log = {});
  /// Closes the device.
  ~AudioPlayer();
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  /// Opens the device once; on failure logs one line and stays silent. True when open.
  bool open();
  /// Stops every sound, forgets them and closes the device.
  void close();
  /// Whether sound is off for want of a device (also before open).
  bool silent() const { return !open_; }

  /// Registers effect `name` from `file`; false (one log line, the name stays silent) when
  /// it cannot be loaded. Silent mode registers the name without reading the file.
  bool loadSound(std::string_view name, const std::filesystem::path& file);
  /// Registers music `name` from `file`, streamed when played; failures as loadSound.
  bool loadMusic(std::string_view name, const std::filesystem::path& file);

  /// Starts effect `name` from its beginning, once or looped, at `volume` (0 to 1); plays
  /// of one name may overlap. An invalid handle when silent, unknown or no channel is free.
  PlayHandle play(std::string_view name, bool loop, double volume);
  /// Stops the play; nothing for a handle whose play has ended.
  void stop(const PlayHandle& handle);
  /// Pauses the play where it is.
  void pause(const PlayHandle& handle);
  /// Continues a paused play from where it was.
  void resume(const PlayHandle& handle);
  /// Whether the play is sounding (started, not finished, not paused).
  bool isPlaying(const PlayHandle& handle);
  /// Whether the play is paused.
  bool isPaused(const PlayHandle& handle);

  /// Starts music `name` from its beginning, once or looped, at `volume`, replacing any
  /// music playing or paused; false when silent, unknown or it could not start.
  bool playMusic(std::string_view name, bool loop, double volume);
  /// Pauses the music, keeping its position.
  void pauseMusic();
  /// Continues paused music from its position.
  void resumeMusic();
  /// Stops the music.
  void stopMusic();
  /// Whether music is sounding (started, not finished, not paused).
  bool musicPlaying();
  /// Whether the music is paused.
  bool musicPaused();
  /// The music's position in seconds; -1 when none plays or it is unknown.
  double musicPosition();

 private:
  /// Whether `handle` still names the latest play on its channel.
  bool current(const PlayHandle& handle) const;
  /// Logs `message` once per `key`.
  void logOnce(const std::string& key, const std::string& message);

  std::unique_ptr<AudioBackend> backend_;
  LogSink log_;
  bool open_ = false;
  bool openTried_ = false;
  std::unordered_map<std::string, int> effects_;  // name -> backend id, -1 when silent
  std::unordered_map<std::string, int> musics_;
  std::vector<std::uint64_t> channelSerials_;  // serial of the latest play per channel
  std::uint64_t nextSerial_ = 1;
  std::unordered_set<std::string> logged_;
};

}  // namespace pimora::platform
