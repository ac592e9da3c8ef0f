// Ogg Vorbis encoding and decoding for the sound generator.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "Dsp.h"

namespace makesounds {

/// Decoded audio: one buffer per channel.
struct Audio {
  std::vector<Buffer> channels;
  int rate = 0;
};

/// Encodes `audio` at Vorbis VBR `quality` (-0.1 to 1) with a fixed stream serial so the
/// output is the same on every run. Returns an error text, empty on success.
std::string writeOgg(const std::filesystem::path& path, const Audio& audio, float quality,
                     int serial);

/// Decodes a whole Ogg Vorbis file; `error` is set and the result empty on failure.
Audio readOgg(const std::filesystem::path& path, std::string& error);

}  // namespace makesounds
