/*
 * Encodes float channels to an Ogg Vorbis file and decodes such a file back to floats. Writing
 * sends samples through the Vorbis analysis, packs the resulting packets into Ogg pages and writes
 * each page as it fills. Reading lets vorbisfile undo all of that. Errors come back as text, with
 * an empty string for success.
 */
#include "OggFile.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <memory>

namespace makesounds {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// An Ogg page is held as separate header and body blocks, which must land in the file in this
// order. A short write returns false.
bool writePage(std::FILE* out, const ogg_page& page) {
  return std::fwrite(page.header, 1, page.header_len, out) == std::size_t(page.header_len) &&
         std::fwrite(page.body, 1, page.body_len, out) == std::size_t(page.body_len);
}

}  // namespace

// The frame count comes from channel 0, so every other channel must hold at least as many samples.
std::string writeOgg(const std::filesystem::path& path, const Audio& audio, float quality,
                     int serial) {
  const int channels = static_cast<int>(audio.channels.size());
  if (channels == 0) return "no channels";
  const long frames = static_cast<long>(audio.channels[0].size());
  std::unique_ptr<std::FILE, FileCloser> out(std::fopen(path.c_str(), "wb"));
  if (!out) return "cannot open " + path.string() + " for writing";

  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, audio.rate, quality) != 0) {
    vorbis_info_clear(&vi);
    return "the encoder refused the settings";
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "ENCODER", "pimora make-sounds");
  vorbis_dsp_state vd;
  vorbis_block vb;
  // Each state builds on the one before it: the block needs the analysis state, which needs the
  // encoder settings.
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, serial);

  bool ok = true;
  ogg_packet header, comments, codebooks;
  // Vorbis requires these three header packets first and in this order. Flushing them forces out
  // even a part-filled page, so that audio data begins on a fresh page.
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  ogg_page page;
  while (ogg_stream_flush(&os, &page) != 0) ok = ok && writePage(out.get(), page);

  constexpr long kChunk = 4096;
  long done = 0;
  bool ended = false;
  while (!ended) {
    // For 10000 frames the passes take 4096, 4096 and 1808, then 0, which signals the end.
    const long n = std::min(kChunk, frames - done);
    if (n > 0) {
      float** in = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (int c = 0; c < channels; ++c)
        for (long i = 0; i < n; ++i) in[c][i] = audio.channels[c][done + i];
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      done += n;
    } else {
      // Writing zero samples tells the encoder that the input is over; it then marks its last
      // packet, and the page carrying that mark ends the loop.
      vorbis_analysis_wrote(&vd, 0);
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
        ogg_stream_packetin(&os, &packet);
        // Unlike the flush above, this gives out a page only once enough data has gathered or the
        // stream ends.
        while (ogg_stream_pageout(&os, &page) != 0) {
          ok = ok && writePage(out.get(), page);
          if (ogg_page_eos(&page)) ended = true;
        }
      }
    }
  }

  // Teardown runs in reverse order of setup, with the settings last because the analysis state
  // refers to them.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return ok ? std::string() : "write failed for " + path.string();
}

// Leaves the error text untouched on success, so callers should pass an empty string. After a
// decoding error the samples read so far are still returned.
Audio readOgg(const std::filesystem::path& path, std::string& error) {
  Audio audio;
  OggVorbis_File vf;
  if (ov_fopen(path.c_str(), &vf) != 0) {
    error = "cannot decode " + path.string();
    return audio;
  }
  const vorbis_info* vi = ov_info(&vf, -1);
  audio.rate = static_cast<int>(vi->rate);
  audio.channels.resize(vi->channels);
  int section = 0;
  for (;;) {
    // Points into the decoder's own buffers, which the next read reuses, so the samples are copied
    // out at once. A read may return fewer than 4096 frames; only 0 means the end.
    float** pcm = nullptr;
    const long n = ov_read_float(&vf, &pcm, 4096, &section);
    if (n < 0) {
      error = "corrupt stream in " + path.string();
      break;
    }
    if (n == 0) break;
    for (std::size_t c = 0; c < audio.channels.size(); ++c)
      audio.channels[c].insert(audio.channels[c].end(), pcm[c], pcm[c] + n);
  }
  ov_clear(&vf);
  return audio;
}

}  // namespace makesounds
