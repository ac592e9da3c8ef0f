// Checks the app's generated sounds as the mixer decodes them: their lengths, that they
// are audible without clipping, and that the loops run into themselves without a click.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kSounds = std::filesystem::path(PIMORA_TEST_ASSETS) / "sounds";

struct Decoded {
  std::vector<std::vector<float>> channels;
  int rate = 0;
  double seconds() const { return channels.empty() ? 0 : double(channels[0].size()) / rate; }
};

class SoundAssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&rate_, &format, &channels_), 0);
    ASSERT_EQ(format, AUDIO_S16SYS);
  }
  void TearDown() override {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  /// The whole file as the mixer plays it, one buffer per output channel.
  Decoded decode(const char* file) {
    Decoded d;
    Mix_Chunk* chunk = Mix_LoadWAV((kSounds / file).c_str());
    EXPECT_NE(chunk, nullptr) << file << ": " << Mix_GetError();
    if (chunk == nullptr) return d;
    const auto* samples = reinterpret_cast<const std::int16_t*>(chunk->abuf);
    const std::size_t frames = chunk->alen / (sizeof(std::int16_t) * channels_);
    d.rate = rate_;
    d.channels.assign(channels_, std::vector<float>(frames));
    for (std::size_t i = 0; i < frames; ++i)
      for (int c = 0; c < channels_; ++c) d.channels[c][i] = samples[i * channels_ + c] / 32768.f;
    Mix_FreeChunk(chunk);
    return d;
  }

  int rate_ = 0;
  int channels_ = 0;
};

double peakOf(const std::vector<float>& b) {
  double p = 0;
  for (float s : b) p = std::max(p, double(std::fabs(s)));
  return p;
}

/// The step across the seam (last sample to first) over the 99th-percentile step inside.
double seamRatio(const std::vector<float>& b) {
  std::vector<double> steps;
  for (std::size_t i = 1; i < b.size(); ++i) steps.push_back(std::fabs(double(b[i]) - b[i - 1]));
  const std::size_t k = steps.size() * 99 / 100;
  std::nth_element(steps.begin(), steps.begin() + k, steps.end());
  return std::fabs(double(b.front()) - b.back()) / steps[k];
}

struct AssetCase {
  const char* file;
  double minSeconds;
  double maxSeconds;
  bool loops;
};

TEST_F(SoundAssetsTest, LengthsLevelsAndLoopSeams) {
  const AssetCase cases[] = {
      {"MusicSnd.ogg", 20, 40, true},
      {"ClickSnd.ogg", 0.01, 0.1, false},
      {"SandSnd.ogg", 1, 2, true},
      {"Explosion1.ogg", 0.7, 1.6, false},
  };
  for (const AssetCase& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_LT(std::filesystem::file_size(kSounds / c.file), 400u * 1024);
    const Decoded d = decode(c.file);
    ASSERT_FALSE(d.channels.empty());
    EXPECT_GE(d.seconds(), c.minSeconds);
    EXPECT_LE(d.seconds(), c.maxSeconds);
    for (const auto& channel : d.channels) {
      const double peak = peakOf(channel);
      EXPECT_GT(peak, 0.1);   // audible at the app's low volumes
      EXPECT_LT(peak, 0.95);  // headroom: never clips
      if (c.loops) {
        EXPECT_LT(seamRatio(channel), 1.5);
      }
    }
    if (!c.loops) {
      // One-shot sounds fade out to silence rather than stopping on a click.
      for (const auto& channel : d.channels) EXPECT_LT(std::fabs(channel.back()), 0.01);
    }
  }
}

}  // namespace
