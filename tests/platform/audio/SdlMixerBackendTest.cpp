/*
 * Runs AudioPlayer on the real SdlMixerBackend, by default with SDL's dummy driver, so actual
 * sound files are loaded and played without hardware. Playback follows real time, so the tests
 * poll with waitFor or sleep. The driver is chosen through environment variables, which have to be
 * set before open(); some tests lay a second ScopedEnv over the fixture's to make opening fail.
 * What the player reports ends up in logs_.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioPlayer.h"
#include "platform/audio/SdlMixerBackend.h"

namespace pimora::platform {
namespace {

const std::filesystem::path kSounds = std::filesystem::path(PIMORA_TEST_ASSETS) / "sounds";

/// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string because setenv may invalidate the pointer that getenv
    // returned.
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value, 1);
  }
  // An empty old_ means the variable didn't exist, so it is removed rather than set to an empty
  // text. Nested objects unwind in reverse order, so an inner one brings back the outer one's
  // value.
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name has to outlive this object, as a string literal does.
  const char* name_;
  std::optional<std::string> old_;
};

/// Polls `done` until it holds or `seconds` of real time pass (the dummy driver plays in
/// real time); whether it held.
bool waitFor(const std::function<bool()>& done, double seconds) {
  // The steady clock isn't moved by changes to the system time, which could otherwise cut the wait
  // short or stretch it.
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // One last look, for a condition that came true during the final sleep.
  return done();
}

class SdlMixerBackendTest : public ::testing::Test {
 protected:
  // The log callback writes to this fixture's logs_, so the player must not outlive the fixture.
  std::unique_ptr<AudioPlayer> makePlayer() {
    return std::make_unique<AudioPlayer>(
        std::make_unique<SdlMixerBackend>(),
        [this](std::string_view line) { logs_.emplace_back(line); });
  }
  /// Opens `player` and loads the app's four sounds.
  void loadAll(AudioPlayer& player) {
    // Results are ignored on purpose: the test without a device calls this too, and there every
    // load fails.
    player.open();
    player.loadMusic("music", kSounds / "MusicSnd.ogg");
    player.loadSound("click", kSounds / "ClickSnd.ogg");
    player.loadSound("sand", kSounds / "SandSnd.ogg");
    player.loadSound("explosion1", kSounds / "Explosion1.ogg");
  }

  // As a member it is set before each test body runs and put back when the fixture goes.
  ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
  std::vector<std::string> logs_;
};

TEST_F(SdlMixerBackendTest, TheAppsSoundsLoadAndPlay) {
  auto player = makePlayer();
  ASSERT_TRUE(player->open());
  EXPECT_TRUE(player->loadMusic("music", kSounds / "MusicSnd.ogg"));
  EXPECT_TRUE(player->loadSound("click", kSounds / "ClickSnd.ogg"));
  EXPECT_TRUE(player->loadSound("sand", kSounds / "SandSnd.ogg"));
  EXPECT_TRUE(player->loadSound("explosion1", kSounds / "Explosion1.ogg"));
  // The message is evaluated only when the check fails, so front() isn't called on an empty list.
  EXPECT_TRUE(logs_.empty()) << logs_.front();

  const PlayHandle click1 = player->play("click", false, 0.15);
  const PlayHandle click2 = player->play("click", false, 0.15);
  ASSERT_TRUE(click1.valid());
  ASSERT_TRUE(click2.valid());
  EXPECT_NE(click1.channel, click2.channel);
  // The click is 45 ms long: both plays end on their own.
  EXPECT_TRUE(waitFor([&] { return !player->isPlaying(click1) && !player->isPlaying(click2); }, 2));
}

TEST_F(SdlMixerBackendTest, ALoopOutlivesItsLengthAndPausesWhereItIs) {
  auto player = makePlayer();
  loadAll(*player);
  const PlayHandle sand = player->play("sand", true, 0.15);
  const PlayHandle pop = player->play("explosion1", false, 0.15);
  ASSERT_TRUE(sand.valid());
  ASSERT_TRUE(pop.valid());
  // The pop (1.3 s) ends; the 1.6 s sand loop keeps going past its own length.
  ASSERT_TRUE(waitFor([&] { return !player->isPlaying(pop); }, 4));
  // Both plays started together, so the pop's end marks about 1.3 s. Another 0.5 s makes 1.8 s,
  // past the 1.6 s at which a sand played once would have ended.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(player->isPlaying(sand));

  player->pause(sand);
  EXPECT_TRUE(player->isPaused(sand));
  player->resume(sand);
  EXPECT_TRUE(player->isPlaying(sand));
  player->stop(sand);
  EXPECT_FALSE(player->isPlaying(sand));
  EXPECT_FALSE(player->isPaused(sand));
}

TEST_F(SdlMixerBackendTest, MusicKeepsItsPositionWhilePausedAndRestartsFromTheBeginning) {
  auto player = makePlayer();
  loadAll(*player);
  ASSERT_TRUE(player->playMusic("music", true, 0.025));
  // Lets the music get clear of the start, so that the later restart shows as a plain drop in
  // position.
  ASSERT_TRUE(waitFor([&] { return player->musicPosition() > 0.3; }, 5));
  player->pauseMusic();
  ASSERT_TRUE(player->musicPaused());
  const double pausedAt = player->musicPosition();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // Music still running would have gained about 0.3 s during the sleep, well beyond this
  // tolerance.
  EXPECT_NEAR(player->musicPosition(), pausedAt, 0.05);

  player->resumeMusic();
  EXPECT_TRUE(player->musicPlaying());
  EXPECT_TRUE(waitFor([&] { return player->musicPosition() > pausedAt + 0.2; }, 5));

  // Restarting while paused plays again from the start, not paused.
  player->pauseMusic();
  const double before = player->musicPosition();
  ASSERT_TRUE(player->playMusic("music", true, 0.025));
  EXPECT_TRUE(player->musicPlaying());
  // The music has passed pausedAt + 0.2, so `before` is above 0.5 s; a resume instead of a restart
  // would stay near that value and fail here.
  EXPECT_LT(player->musicPosition(), before - 0.2);
  player->stopMusic();
  EXPECT_FALSE(player->musicPlaying());
  EXPECT_EQ(player->musicPosition(), -1);
}

TEST_F(SdlMixerBackendTest, AMissingFileLogsOnceAndStaysSilent) {
  auto player = makePlayer();
  ASSERT_TRUE(player->open());
  EXPECT_FALSE(player->loadSound("click", kSounds / "NoSuchClick.ogg"));
  EXPECT_FALSE(player->loadMusic("music", kSounds / "NoSuchMusic.ogg"));
  // One line for each missing file. The plays below must not add to them.
  ASSERT_EQ(logs_.size(), 2u);
  EXPECT_NE(logs_[0].find("NoSuchClick.ogg"), std::string::npos) << logs_[0];
  EXPECT_NE(logs_[1].find("NoSuchMusic.ogg"), std::string::npos) << logs_[1];
  EXPECT_FALSE(player->play("click", false, 0.15).valid());
  EXPECT_FALSE(player->playMusic("music", true, 0.025));
  EXPECT_FALSE(player->musicPlaying());
  EXPECT_EQ(logs_.size(), 2u);
}

TEST_F(SdlMixerBackendTest, WithNoDeviceOpenFailsCleanlyAndEveryCallIsANoOp) {
  ScopedEnv noDriver("SDL_AUDIODRIVER", "no-such-audio-driver");
  auto player = makePlayer();
  EXPECT_FALSE(player->open());
  EXPECT_TRUE(player->silent());
  // Opens and loads again after the failure; the single log line checked at the end shows that
  // neither the retry nor the loads report anything.
  loadAll(*player);
  const PlayHandle sand = player->play("sand", true, 0.15);
  EXPECT_FALSE(sand.valid());
  player->pause(sand);
  player->resume(sand);
  player->stop(sand);
  EXPECT_FALSE(player->playMusic("music", true, 0.025));
  player->pauseMusic();
  player->resumeMusic();
  EXPECT_FALSE(player->musicPlaying());
  EXPECT_EQ(player->musicPosition(), -1);
  // Destroyed before the log is checked, so that a line written while closing would be counted
  // too.
  player.reset();  // closing a player that never opened is safe too
  ASSERT_EQ(logs_.size(), 1u);
  EXPECT_NE(logs_[0].find("sound is off"), std::string::npos) << logs_[0];
}

TEST_F(SdlMixerBackendTest, AnAlsaDeviceThatFailsToOpenSaysSoInOneLineAndAlsaPrintsNothing) {
  // A PCM name that no ALSA configuration defines: libasound fails on it on any machine and,
  // left alone, prints "ALSA lib ..." lines of its own on standard error.
  ScopedEnv alsa("SDL_AUDIODRIVER", "alsa");
  // SDL's ALSA driver takes the name of the device to open from this variable.
  ScopedEnv device("AUDIODEV", "pimora_no_such_pcm");
  auto player = makePlayer();
  ::testing::internal::CaptureStderr();
  // Only the opening runs under the capture, so whatever was caught on standard error was printed
  // by it.
  const bool opened = player->open();
  const std::string stderrText = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(opened);
  EXPECT_EQ(stderrText.find("ALSA lib"), std::string::npos) << stderrText;
  ASSERT_EQ(logs_.size(), 1u);
  // rfind with position 0 matches only at the very start, so this checks how the line begins.
  EXPECT_EQ(logs_[0].rfind("no audio device: sound is off", 0), 0u) << logs_[0];
}

TEST_F(SdlMixerBackendTest, TheDeviceReopensAfterAFailedOpen) {
  {
    // The inner scope puts the dummy driver back before the second player is made.
    ScopedEnv noDriver("SDL_AUDIODRIVER", "no-such-audio-driver");
    // The temporary player is destroyed at the end of this statement, so the failed attempt is
    // fully wound up before the next one; anything it left behind in SDL could spoil the second
    // open.
    EXPECT_FALSE(makePlayer()->open());
  }
  auto player = makePlayer();
  EXPECT_TRUE(player->open());
}

}  // namespace
}  // namespace pimora::platform
