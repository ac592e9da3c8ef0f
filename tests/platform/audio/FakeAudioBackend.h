#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace pimora::platform::testing {

/// An AudioBackend that keeps a mixer's state in memory and records every call that
/// changes it, so tests can check what reached the device. Plays take the lowest free
/// channel; time passes only through finish() and advance().
class FakeAudioBackend : public AudioBackend {
 public:
  /// What one channel holds.
  struct Channel {
    int effect = -1;
    bool loop = false;
    double volume = 0;
    bool busy = false;
    bool paused = false;
  };

  explicit FakeAudioBackend(int channels = 8) : channels_(channels) {}

  /// Makes open fail, as with no audio device.
  bool failOpen = false;
  /// Files whose loading fails.
  std::set<std::filesystem::path> missing;
  /// Every state-changing call, in order ("playEffect 1 loop 0.15 -> 0", "pauseMusic", ...).
  std::vector<std::string> calls;

  /// Ends the one-shot play on `channel`, as when it reaches its end.
  void finish(int channel) { channels_.at(channel) = Channel{}; }
  /// Lets `seconds` pass for the music.
  void advance(double seconds) {
    if (musicBusy_ && !musicPaused_) musicPosition_ += seconds;
  }
  const Channel& channel(int index) const { return channels_.at(index); }
  /// The loaded effect files, by id.
  const std::vector<std::filesystem::path>& effects() const { return effects_; }
  const std::vector<std::filesystem::path>& musics() const { return musics_; }
  /// The music last started, its loop flag and volume.
  int musicId() const { return musicId_; }
  bool musicLoop() const { return musicLoop_; }
  double musicVolume() const { return musicVolume_; }
  /// Channels holding a play (sounding or paused).
  int busyChannels() const {
    int n = 0;
    for (const Channel& c : channels_) n += c.busy ? 1 : 0;
    return n;
  }
  /// How many recorded calls start with `prefix`.
  int count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }

  bool open(std::string& error) override {
    calls.push_back("open");
    if (failOpen) error = "no device";
    open_ = !failOpen;
    return open_;
  }
  void close() override {
    calls.push_back("close");
    open_ = false;
  }
  int loadEffect(const std::filesystem::path& file, std::string& error) override {
    calls.push_back("loadEffect " + file.filename().string());
    if (missing.count(file) != 0) {
      error = "file not found";
      return -1;
    }
    effects_.push_back(file);
    return static_cast<int>(effects_.size()) - 1;
  }
  int loadMusic(const std::filesystem::path& file, std::string& error) override {
    calls.push_back("loadMusic " + file.filename().string());
    if (missing.count(file) != 0) {
      error = "file not found";
      return -1;
    }
    musics_.push_back(file);
    return static_cast<int>(musics_.size()) - 1;
  }
  int playEffect(int id, bool loop, double volume) override {
    int channel = -1;
    for (int i = 0; i < static_cast<int>(channels_.size()) && channel < 0; ++i)
      if (!channels_[i].busy) channel = i;
    calls.push_back("playEffect " + std::to_string(id) + (loop ? " loop " : " once ") +
                    std::to_string(volume) + " -> " + std::to_string(channel));
    if (channel >= 0) channels_[channel] = Channel{id, loop, volume, true, false};
    return channel;
  }
  void stopChannel(int channel) override {
    calls.push_back("stopChannel " + std::to_string(channel));
    channels_.at(channel) = Channel{};
  }
  void pauseChannel(int channel) override {
    calls.push_back("pauseChannel " + std::to_string(channel));
    if (channels_.at(channel).busy) channels_[channel].paused = true;
  }
  void resumeChannel(int channel) override {
    calls.push_back("resumeChannel " + std::to_string(channel));
    channels_.at(channel).paused = false;
  }
  bool channelBusy(int channel) override { return channels_.at(channel).busy; }
  bool channelPaused(int channel) override {
    return channels_.at(channel).busy && channels_[channel].paused;
  }
  bool playMusic(int id, bool loop, double volume) override {
    calls.push_back("playMusic " + std::to_string(id) + (loop ? " loop " : " once ") +
                    std::to_string(volume));
    musicId_ = id, musicLoop_ = loop, musicVolume_ = volume;
    musicBusy_ = true, musicPaused_ = false, musicPosition_ = 0;
    return true;
  }
  void pauseMusic() override {
    calls.push_back("pauseMusic");
    if (musicBusy_) musicPaused_ = true;
  }
  void resumeMusic() override {
    calls.push_back("resumeMusic");
    musicPaused_ = false;
  }
  void stopMusic() override {
    calls.push_back("stopMusic");
    musicBusy_ = false, musicPaused_ = false, musicPosition_ = 0;
  }
  bool musicBusy() override { return musicBusy_; }
  bool musicPaused() override { return musicBusy_ && musicPaused_; }
  double musicPosition() override { return musicBusy_ ? musicPosition_ : -1; }

 private:
  bool open_ = false;
  std::vector<Channel> channels_;
  std::vector<std::filesystem::path> effects_;
  std::vector<std::filesystem::path> musics_;
  int musicId_ = -1;
  bool musicLoop_ = false;
  double musicVolume_ = 0;
  bool musicBusy_ = false;
  bool musicPaused_ = false;
  double musicPosition_ = 0;
};

}  // namespace pimora::platform::testing
