// Writes the app's four sounds as Ogg Vorbis files into the given folder, then decodes
// each file back and checks it: no clipping, audible, and loops without a seam.
// Usage: make-sounds OUTPUT_DIR
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "OggFile.h"
#include "Recipes.h"

namespace {

using namespace makesounds;

struct SoundFile {
  const char* file;
  std::function<Audio()> make;
  float quality;
  bool loops;
};

/// Prints the decoded file's measurements; false when it clips, is silent or has a seam.
bool check(const std::filesystem::path& path, bool loops) {
  std::string error;
  const Audio audio = readOgg(path, error);
  if (!error.empty() || audio.channels.empty()) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  bool ok = true;
  const double seconds = double(audio.channels[0].size()) / audio.rate;
  std::printf("%-16s %6.0f bytes %5.2f s %d ch", path.filename().c_str(),
              double(std::filesystem::file_size(path)), seconds, int(audio.channels.size()));
  for (const Buffer& b : audio.channels) {
    const double p = peak(b);
    std::printf(" | peak %.3f rms %.3f", p, rms(b));
    if (loops) std::printf(" seam %.2f", seamRatio(b));
    ok = ok && p < 0.98 && p > 0.05;
    if (loops) ok = ok && seamRatio(b) < 1.5;
  }
  std::printf("%s\n", ok ? "" : "  FAILED");
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-sounds OUTPUT_DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  const SoundFile files[] = {
      {"MusicSnd.ogg", makeMusic, 0.3f, true},
      {"ClickSnd.ogg", makeClick, 0.3f, false},
      {"SandSnd.ogg", makeSand, 0.3f, true},
      {"Explosion1.ogg", makeExplosion, 0.3f, false},
  };
  bool ok = true;
  int serial = 0x50494d00;
  for (const SoundFile& f : files) {
    const std::filesystem::path path = dir / f.file;
    const std::string error = writeOgg(path, f.make(), f.quality, serial++);
    if (!error.empty()) {
      std::fprintf(stderr, "%s: %s\n", f.file, error.c_str());
      ok = false;
      continue;
    }
    ok = check(path, f.loops) && ok;
  }
  return ok ? 0 : 1;
}
