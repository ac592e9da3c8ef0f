/*
 * Checks AudioPlayer on top of an in-memory backend, without sound hardware. Sounds are registered
 * under a name after open() and played by that name; a play gives back a handle through which it
 * is paused, resumed or stopped. The tests judge the player by the calls the fake recorded and by
 * the lines the player logged. A play ends and music moves on only when a test calls finish() or
 * advance(), so no test waits on real time.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioPlayer.h"
#include "platform/audio/FakeAudioBackend.h"

namespace pimora::platform {
namespace {

using testing::FakeAudioBackend;

// Builds a player on a fake backend and collects its log lines. The player owns the backend, so
// fake_ may be used only while player_ lives.
class AudioPlayerTest : public ::testing::Test {
 protected:
  // The channel count is a parameter so that a derived fixture can fill the mixer with a few
  // plays.
  explicit AudioPlayerTest(int channels = 8) {
    auto backend = std::make_unique<FakeAudioBackend>(channels);
    // Taken before the move below, which leaves `backend` empty.
    fake_ = backend.get();
    player_ = std::make_unique<AudioPlayer>(
        std::move(backend), [this](std::string_view line) { logs_.emplace_back(line); });
  }

  /// Opens the player and registers "click", "sand" and the music "music".
  void openWithSounds() {
    ASSERT_TRUE(player_->open());
    ASSERT_TRUE(player_->loadSound("click", "sounds/ClickSnd.ogg"));
    ASSERT_TRUE(player_->loadSound("sand", "sounds/SandSnd.ogg"));
    ASSERT_TRUE(player_->loadMusic("music", "sounds/MusicSnd.ogg"));
  }

  FakeAudioBackend* fake_ = nullptr;
  std::unique_ptr<AudioPlayer> player_;
  std::vector<std::string> logs_;
};

TEST_F(AudioPlayerTest, WithoutADeviceEveryCallIsASilentNoOpAfterOneLogLine) {
  // The fake reads this flag inside open(), so it has to be set first.
  fake_->failOpen = true;
  EXPECT_FALSE(player_->open());
  EXPECT_FALSE(player_->open());  // not retried, not logged again
  EXPECT_TRUE(player_->silent());
  EXPECT_FALSE(player_->loadSound("click", "sounds/ClickSnd.ogg"));
  EXPECT_FALSE(player_->loadMusic("music", "sounds/MusicSnd.ogg"));
  const PlayHandle handle = player_->play("click", false, 0.15);
  EXPECT_FALSE(handle.valid());
  player_->pause(handle);
  player_->resume(handle);
  player_->stop(handle);
  // With no device even an unknown name stays unreported: the log still holds one line at the end.
  EXPECT_FALSE(player_->play("never-registered", true, 1).valid());
  EXPECT_FALSE(player_->playMusic("music", true, 0.025));
  player_->pauseMusic();
  player_->resumeMusic();
  player_->stopMusic();
  EXPECT_FALSE(player_->musicPlaying());
  EXPECT_FALSE(player_->musicPaused());
  EXPECT_EQ(player_->musicPosition(), -1);

  // The whole list is compared, so not one load, play or stop got past the player to the backend.
  EXPECT_EQ(fake_->calls, std::vector<std::string>{"open"});
  ASSERT_EQ(logs_.size(), 1u);
  EXPECT_NE(logs_[0].find("no device"), std::string::npos) << logs_[0];
}

TEST_F(AudioPlayerTest, AMissingFileLogsOnceAndItsNamePlaysSilence) {
  // The fake compares the full path, so this has to match the one given to loadSound.
  fake_->missing.insert("sounds/SandSnd.ogg");
  ASSERT_TRUE(player_->open());
  EXPECT_TRUE(player_->loadSound("click", "sounds/ClickSnd.ogg"));
  EXPECT_FALSE(player_->loadSound("sand", "sounds/SandSnd.ogg"));
  ASSERT_EQ(logs_.size(), 1u);
  EXPECT_NE(logs_[0].find("\"sand\""), std::string::npos) << logs_[0];
  EXPECT_NE(logs_[0].find("SandSnd.ogg"), std::string::npos) << logs_[0];

  // A name whose file failed to load counts as known: these plays are silent and add no "unknown
  // name" line.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(player_->play("sand", true, 0.15).valid());
  EXPECT_TRUE(player_->play("click", false, 0.15).valid());
  EXPECT_EQ(fake_->count("playEffect"), 1);
  EXPECT_EQ(logs_.size(), 1u);
}

TEST_F(AudioPlayerTest, AnUnknownNameIsReportedOnceAndPlaysNothing) {
  openWithSounds();
  // The misspelling is intended. Asked for twice, "clik" is logged once, and "musc" adds the
  // second line.
  EXPECT_FALSE(player_->play("clik", false, 0.15).valid());
  EXPECT_FALSE(player_->play("clik", false, 0.15).valid());
  EXPECT_FALSE(player_->playMusic("musc", true, 0.025));
  EXPECT_EQ(logs_.size(), 2u);
  // count() matches by prefix, so "play" covers both playEffect and playMusic.
  EXPECT_EQ(fake_->count("play"), 0);
}

TEST_F(AudioPlayerTest, EachPlayReachesTheMixerWithItsSoundLoopAndVolume) {
  openWithSounds();
  struct Case {
    const char* name;
    const char* file;
    bool loop;
    double volume;
  };
  const Case cases[] = {{"click", "ClickSnd.ogg", false, 0.15},
                        {"sand", "SandSnd.ogg", true, 0.15},
                        {"click", "ClickSnd.ogg", false, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PlayHandle h = player_->play(c.name, c.loop, c.volume);
    ASSERT_TRUE(h.valid());
    const auto& channel = fake_->channel(h.channel);
    // The channel holds the effect's id, which is its index in the fake's list of loaded files: 0
    // for click and 1 for sand. Music has a list of its own and doesn't shift these.
    EXPECT_EQ(fake_->effects().at(channel.effect).filename(), c.file);
    EXPECT_EQ(channel.loop, c.loop);
    EXPECT_DOUBLE_EQ(channel.volume, c.volume);
  }
}

TEST_F(AudioPlayerTest, PlaysOfOneSoundOverlapOnTheirOwnChannels) {
  openWithSounds();
  // The fake hands out the lowest free channel, so the two plays get 0 and 1.
  const PlayHandle first = player_->play("click", false, 0.15);
  const PlayHandle second = player_->play("click", false, 0.15);
  ASSERT_TRUE(first.valid());
  ASSERT_TRUE(second.valid());
  EXPECT_NE(first.channel, second.channel);
  EXPECT_TRUE(player_->isPlaying(first));
  EXPECT_TRUE(player_->isPlaying(second));

  player_->stop(first);
  EXPECT_FALSE(player_->isPlaying(first));
  EXPECT_TRUE(player_->isPlaying(second));
}

TEST_F(AudioPlayerTest, PauseAndResumeAPlayAndIgnoreRepeats) {
  openWithSounds();
  const PlayHandle sand = player_->play("sand", true, 0.15);
  player_->resume(sand);  // not paused: nothing to do
  player_->pause(sand);
  EXPECT_TRUE(player_->isPaused(sand));
  EXPECT_FALSE(player_->isPlaying(sand));
  player_->resume(sand);
  EXPECT_TRUE(player_->isPlaying(sand));
  // The fake records every call it gets, so a count of one shows that the player itself held back
  // the resume of a play that wasn't paused.
  EXPECT_EQ(fake_->count("pauseChannel"), 1);
  EXPECT_EQ(fake_->count("resumeChannel"), 1);
}

TEST_F(AudioPlayerTest, AHandleOfAnEndedPlayDoesNotReachTheChannelsNextPlay) {
  openWithSounds();
  const PlayHandle old = player_->play("click", false, 0.15);
  // The channel is freed without a word to the player, which has to find out by itself that the
  // old play is over.
  fake_->finish(old.channel);
  const PlayHandle sand = player_->play("sand", true, 0.15);
  ASSERT_EQ(sand.channel, old.channel);  // the channel was reused

  player_->pause(old);
  player_->stop(old);
  EXPECT_FALSE(player_->isPlaying(old));
  EXPECT_TRUE(player_->isPlaying(sand));
  // Both handles name the same channel, so the player needs more than the channel number to tell
  // them apart. If it relied on the number alone, stopping the old click would silence the sand.
  EXPECT_EQ(fake_->count("pauseChannel") + fake_->count("stopChannel"), 0);
}

// Two channels only: one loop and one click fill the mixer.
class FullMixerTest : public AudioPlayerTest {
 protected:
  FullMixerTest() : AudioPlayerTest(2) {}
};

TEST_F(FullMixerTest, WhenEveryChannelIsTakenAPlayIsDroppedQuietly) {
  openWithSounds();
  const PlayHandle sand = player_->play("sand", true, 0.15);
  EXPECT_TRUE(player_->play("click", false, 0.15).valid());
  // The fake answers -1 when no channel is free, which has to come out as an invalid handle.
  // Unlike an unknown name, this isn't logged.
  EXPECT_FALSE(player_->play("click", false, 0.15).valid());
  EXPECT_TRUE(player_->isPlaying(sand));  // the loop is never stolen
  EXPECT_TRUE(logs_.empty());
}

TEST_F(AudioPlayerTest, MusicPausesAtItsPositionAndRestartsFromTheBeginning) {
  openWithSounds();
  ASSERT_TRUE(player_->playMusic("music", true, 0.025));
  EXPECT_TRUE(fake_->musicLoop());
  EXPECT_DOUBLE_EQ(fake_->musicVolume(), 0.025);
  fake_->advance(3.5);
  player_->pauseMusic();
  EXPECT_TRUE(player_->musicPaused());
  EXPECT_FALSE(player_->musicPlaying());
  // Time that passes during the pause must not count: the position stays at 3.5 instead of
  // reaching 13.5.
  fake_->advance(10);
  EXPECT_DOUBLE_EQ(player_->musicPosition(), 3.5);
  player_->pauseMusic();  // already paused
  player_->resumeMusic();
  player_->resumeMusic();  // already playing
  EXPECT_TRUE(player_->musicPlaying());
  EXPECT_EQ(fake_->count("pauseMusic"), 1);
  EXPECT_EQ(fake_->count("resumeMusic"), 1);

  player_->pauseMusic();
  // Starting music that is paused must clear the pause as well as the position.
  ASSERT_TRUE(player_->playMusic("music", true, 0.025));
  EXPECT_TRUE(player_->musicPlaying());
  EXPECT_DOUBLE_EQ(player_->musicPosition(), 0);
}

TEST_F(AudioPlayerTest, CloseStopsAndForgetsEverything) {
  openWithSounds();
  player_->play("sand", true, 0.15);
  player_->close();
  EXPECT_TRUE(player_->silent());
  EXPECT_FALSE(player_->play("sand", true, 0.15).valid());
  // fake_ is read after close(), so the player has to keep its backend until it is destroyed
  // itself.
  EXPECT_EQ(fake_->count("close"), 1);
}

}  // namespace
}  // namespace pimora::platform
