#pragma once

#include <filesystem>
#include <string>

namespace pimora::platform {

/// The mixer underneath AudioPlayer: effects played on numbered channels and one music
/// stream. SdlMixerBackend is the real one; tests put a recording fake in its place.
/// Ids and channels are non-negative; -1 means none.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  /// Opens the output device; false with `error` set when there is none.
  virtual bool open(std::string& error) = 0;
  /// Stops everything, frees every loaded sound and closes the device.
  virtual void close() = 0;

  /// Loads an effect from `file`; its id, or -1 with `error` set.
  virtual int loadEffect(const std::filesystem::path& file, std::string& error) = 0;
  /// Loads a music stream from `file`; its id, or -1 with `error` set.
  virtual int loadMusic(const std::filesystem::path& file, std::string& error) = 0;

  /// Starts effect `id` from its beginning on a free channel, once or looped without end,
  /// at `volume` (0 to 1); the channel, or -1 when none is free.
  virtual int playEffect(int id, bool loop, double volume) = 0;
  /// Stops whatever plays on `channel`.
  virtual void stopChannel(int channel) = 0;
  /// Pauses `channel` where it is.
  virtual void pauseChannel(int channel) = 0;
  /// Continues a paused `channel` from where it was paused.
  virtual void resumeChannel(int channel) = 0;
  /// Whether `channel` holds a play that has not finished (sounding or paused).
  virtual bool channelBusy(int channel) = 0;
  /// Whether `channel` is paused.
  virtual bool channelPaused(int channel) = 0;

  /// Starts music `id` from its beginning, once or looped without end, at `volume`,
  /// replacing any music that was playing or paused; false when it could not start.
  virtual bool playMusic(int id, bool loop, double volume) = 0;
  /// Pauses the music, keeping its position.
  virtual void pauseMusic() = 0;
  /// Continues paused music from its position.
  virtual void resumeMusic() = 0;
  /// Stops the music.
  virtual void stopMusic() = 0;
  /// Whether music is started and not finished (sounding or paused).
  virtual bool musicBusy() = 0;
  /// Whether the music is paused.
  virtual bool musicPaused() = 0;
  /// The music's position in seconds from its beginning; -1 when unknown.
  virtual double musicPosition() = 0;
};

}  // namespace pimora::platform
