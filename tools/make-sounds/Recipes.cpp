/*
 * Builds each sound sample by sample into float buffers, layering decaying sines and filtered
 * noise, then normalises the result and hands it over as an Audio at kRate. The music and sand
 * write their notes and pings modulo the buffer length, so tails that pass the end land on the
 * start; the click and explosion run straight through and are faded out instead. Each randomised
 * sound seeds its own Rng, so the order and number of draws are part of the result: an extra draw
 * changes every later one in that sound.
 */
#include "Recipes.h"

#include <array>
#include <cmath>

namespace makesounds {
namespace {

/// Adds `value` at index `i` of a loop of `b.size()` samples (wrapping round).
void addWrapped(Buffer& b, long i, double value) {
  // `b` must not be empty, since `n` is a divisor. The second modulo handles negative indices,
  // because % keeps the sign: with n = 10, i = -1 gives -1, then 9.
  const long n = static_cast<long>(b.size());
  b[((i % n) + n) % n] += static_cast<float>(value);
}

/// Raised-cosine fade from 0 to 1 over `length` samples.
double fadeIn(long i, long length) {
  // Returning here also avoids a division by zero when `length` is 0.
  if (i >= length) return 1;
  return 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / length);
}

// Pitches are note numbers for noteHz; makeMusic plays `bass` an octave (12) higher than stored.
struct Chord {
  int bass;
  std::array<int, 4> pad;
  std::array<int, 4> arp;
};

// I - vi - IV - V, two bars each, voiced close so the pads barely move.
constexpr std::array<Chord, 4> kChords = {{
    {36, {55, 60, 64, 71}, {72, 76, 79, 83}},  // Cmaj7
    {45, {55, 60, 64, 69}, {69, 72, 76, 79}},  // Am7
    {41, {57, 60, 64, 65}, {69, 72, 76, 77}},  // Fmaj7
    {43, {55, 59, 62, 67}, {67, 71, 74, 79}},  // G
}};

// Eighth-note arpeggio over two bars: tone index, or -1 for a rest.
constexpr std::array<int, 16> kArpPattern = {0, 1, 2, 3, 2, -1, 1, 2, 0, 2, 3, -1, 2, 1, -1, -1};

constexpr double kBeat = 0.75;  // 80 beats a minute
constexpr int kBarsPerChord = 2;
// 0.75 * 4 * 2 gives 6 seconds a chord, so four chords make the 24-second loop.
constexpr double kChordSeconds = kBeat * 4 * kBarsPerChord;
constexpr double kLoopSeconds = kChordSeconds * kChords.size();

/// A soft additive pad note: a few detuned partials, slow attack and release.
void addPad(Buffer& left, Buffer& right, double note, long start, long length, double level) {
  // The release runs on after `length`, so each pad overlaps the next chord, and the last chord's
  // pads fade out over the first.
  const long attack = static_cast<long>(1.4 * kRate);
  const long release = static_cast<long>(2.2 * kRate);
  const double f = noteHz(note);
  for (int side = 0; side < 2; ++side) {
    Buffer& out = side == 0 ? left : right;
    // Opposite detuning makes the sides differ and widens the sound: a 440 Hz note becomes 438.68
    // on the left and 441.32 on the right.
    const double detune = side == 0 ? 0.997 : 1.003;
    for (long i = 0; i < length + release; ++i) {
      double env = fadeIn(i, attack);
      // Both factors are 1 at i == length, so the release starts without a jump. The exponential
      // alone would stop at about 0.05 and click; the linear factor takes it to zero.
      if (i >= length)
        env *= std::exp(-3.0 * (i - length) / release) * (1.0 - double(i - length) / release);
      const double t = static_cast<double>(i) / kRate;
      double v = 0;
      for (int h = 1; h <= 5; ++h)
        v += std::sin(2 * kPi * f * detune * h * t + h * 0.7) / std::pow(h, 1.8);
      addWrapped(out, start + i, level * env * v);
    }
  }
}

/// A bell-like pluck panned by `pan` (-1 left, 1 right).
void addBell(Buffer& left, Buffer& right, double note, long start, double level, double pan) {
  const long length = static_cast<long>(2.6 * kRate);
  const double f = noteHz(note);
  // Equal-power panning: the squares of the two gains add up to level squared, so loudness holds
  // as the bell moves. `pan` must stay within -1 to 1 or a square root goes negative.
  const double gl = level * std::sqrt(0.5 * (1 - pan));
  const double gr = level * std::sqrt(0.5 * (1 + pan));
  for (long i = 0; i < length; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double env = fadeIn(i, kRate / 200) * std::exp(-t / 0.55) * (1.0 - double(i) / length);
    // The upper partials die much faster than the fundamental, giving a bright strike and a plain
    // ring; 3.01 keeps the third slightly out of tune, as in a bell.
    const double v = std::sin(2 * kPi * f * t) +
                     0.25 * std::exp(-t / 0.12) * std::sin(4 * kPi * f * t) +
                     0.08 * std::exp(-t / 0.05) * std::sin(2 * kPi * 3.01 * f * t);
    addWrapped(left, start + i, gl * env * v);
    addWrapped(right, start + i, gr * env * v);
  }
}

/// A round bass note (sine with a touch of octave so small speakers carry it).
void addBass(Buffer& left, Buffer& right, double note, long start, long length, double level) {
  // makeMusic ends the bass one eighth (16537 samples) before the chord does, so this 22050-sample
  // release crosses about 5500 samples into the next chord.
  const long release = kRate / 2;
  const double f = noteHz(note);
  for (long i = 0; i < length + release; ++i) {
    const double t = static_cast<double>(i) / kRate;
    double env = fadeIn(i, kRate / 10) * (0.6 + 0.4 * std::exp(-t / 1.5));
    if (i >= length) env *= 1.0 - double(i - length) / release;
    const double v = std::sin(2 * kPi * f * t) + 0.3 * std::sin(4 * kPi * f * t);
    addWrapped(left, start + i, level * env * v);
    addWrapped(right, start + i, level * env * v);
  }
}

/// A ping-pong echo computed around the loop until it settles, then mixed in.
void addEcho(Buffer& left, Buffer& right, double delaySeconds, double send, double feedback) {
  const long n = static_cast<long>(left.size());
  const long d = static_cast<long>(delaySeconds * kRate);
  Buffer wetL(n, 0.f), wetR(n, 0.f);
  // The first pass reads silence where the delay reaches back past the start; later passes find
  // the echoes left at the end of the loop. Samples are overwritten, not added to, so more passes
  // settle the result without making it louder.
  for (int pass = 0; pass < 6; ++pass) {
    for (long i = 0; i < n; ++i) {
      const long j = ((i - d) % n + n) % n;
      // Each side is fed from the opposite one, which makes the repeats alternate.
      wetL[i] = static_cast<float>(send * right[j] + feedback * wetR[j]);
      wetR[i] = static_cast<float>(send * left[j] + feedback * wetL[j]);
    }
  }
  // The dry signal is the input to every pass, so the echo may be mixed in only after the last
  // one.
  for (long i = 0; i < n; ++i) left[i] += wetL[i], right[i] += wetR[i];
}

}  // namespace

Audio makeMusic() {
  const long n = static_cast<long>(kLoopSeconds * kRate);
  Buffer left(n, 0.f), right(n, 0.f);
  const long chordLength = static_cast<long>(kChordSeconds * kRate);
  const long eighth = static_cast<long>(kBeat / 2 * kRate);
  Rng rng(20261222);
  for (std::size_t c = 0; c < kChords.size(); ++c) {
    const Chord& chord = kChords[c];
    const long start = static_cast<long>(c) * chordLength;
    for (int note : chord.pad) addPad(left, right, note, start, chordLength, 0.11);
    addBass(left, right, chord.bass + 12, start, chordLength - eighth, 0.16);
    for (std::size_t k = 0; k < kArpPattern.size(); ++k) {
      // Rests skip the random draws too, so turning a rest into a note changes the level and pan
      // of all later bells.
      if (kArpPattern[k] < 0) continue;
      const double level = 0.10 * rng.range(0.7, 1.0);
      const double pan = (k % 2 == 0 ? -0.4 : 0.4) * rng.range(0.5, 1.0);
      addBell(left, right, chord.arp[kArpPattern[k]], start + static_cast<long>(k) * eighth, level,
              pan);
    }
  }
  // A slow swell that fits the loop a whole number of times (six cycles).
  for (long i = 0; i < n; ++i) {
    const double swell = 0.9 + 0.1 * std::sin(2 * kPi * 6.0 * i / n);
    left[i] = static_cast<float>(left[i] * swell);
    right[i] = static_cast<float>(right[i] * swell);
  }
  Biquad(Biquad::Kind::LowPass, 5000, 0.707, kRate).runLoop(left);
  Biquad(Biquad::Kind::LowPass, 5000, 0.707, kRate).runLoop(right);
  addEcho(left, right, kBeat * 0.75, 0.3, 0.35);
  normalize({&left, &right}, 0.5);
  return Audio{{std::move(left), std::move(right)}, kRate};
}

Audio makeClick() {
  const long n = static_cast<long>(0.045 * kRate);
  Buffer out(n, 0.f);
  Rng rng(7);
  Biquad body(Biquad::Kind::BandPass, 3200, 1.2, kRate);
  for (long i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double tone = std::sin(2 * kPi * 1150 * t) * std::exp(-t / 0.009) +
                        0.35 * std::sin(2 * kPi * 2600 * t) * std::exp(-t / 0.004);
    // The filter carries state from sample to sample, so it must be called once per sample, in
    // order.
    const double tick = body.process(rng.bipolar()) * std::exp(-t / 0.0015);
    // After 45 ms the main tone is still at about e^-5 of its level, so the last 220 samples ramp
    // down to avoid a cut-off edge.
    const double tail = i > n - kRate / 200 ? double(n - i) / (kRate / 200) : 1.0;
    out[i] = static_cast<float>((tone + 0.8 * tick) * fadeIn(i, kRate / 2000) * tail);
  }
  normalize({&out}, 0.6);
  return Audio{{std::move(out)}, kRate};
}

Audio makeSand() {
  const long n = static_cast<long>(1.6 * kRate);
  Buffer hiss(n, 0.f), grain(n, 0.f);
  Rng rng(314);
  for (long i = 0; i < n; ++i) hiss[i] = static_cast<float>(rng.bipolar());
  Biquad(Biquad::Kind::HighPass, 1800, 0.707, kRate).runLoop(hiss);
  Biquad(Biquad::Kind::LowPass, 8500, 0.707, kRate).runLoop(hiss);
  // A slowly wandering grain level makes the hiss sound like pouring rather than static.
  for (long i = 0; i < n; ++i) grain[i] = static_cast<float>(rng.bipolar());
  Biquad(Biquad::Kind::LowPass, 12, 0.707, kRate).runLoop(grain);
  // The low-pass leaves only a small wander, so it is divided by its own peak to give the gain its
  // full swing around 0.75; the floor prevents division by zero.
  const double grainPeak = std::max(peak(grain), 1e-9);
  for (long i = 0; i < n; ++i)
    hiss[i] = static_cast<float>(hiss[i] * (0.75 + 0.25 * grain[i] / grainPeak));
  // Levelling the hiss first gives the ting levels below a fixed reference; the mix is normalised
  // again afterwards.
  normalize({&hiss}, 0.35);
  // Faint tings: short high sine pings scattered round the loop.
  for (int k = 0; k < 16; ++k) {
    const long start = static_cast<long>(rng.range(0, static_cast<double>(n)));
    const double f = rng.range(5500, 10500);
    const double tau = rng.range(0.015, 0.05);
    const double level = rng.range(0.05, 0.14);
    // Six time constants bring a ping down to about 0.25% before it stops.
    const long length = static_cast<long>(tau * 6 * kRate);
    for (long i = 0; i < length; ++i) {
      const double t = static_cast<double>(i) / kRate;
      addWrapped(hiss, start + i,
                 level * fadeIn(i, 40) * std::exp(-t / tau) * std::sin(2 * kPi * f * t));
    }
  }
  normalize({&hiss}, 0.5);
  return Audio{{std::move(hiss)}, kRate};
}

Audio makeExplosion() {
  const long n = static_cast<long>(1.3 * kRate);
  Buffer out(n, 0.f);
  Rng rng(1999);
  Biquad burstFilter(Biquad::Kind::LowPass, 1600, 0.8, kRate);
  double phase = 0;
  for (long i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double f = 48 + 120 * std::exp(-t / 0.05);
    // Phase is accumulated because the pitch falls from 168 Hz towards 48 Hz; sin(2 * pi * f * t)
    // with a changing f would sweep wrongly.
    phase += 2 * kPi * f / kRate;
    const double thump = std::sin(phase) * std::exp(-t / 0.16);
    const double burst = burstFilter.process(rng.bipolar()) * std::exp(-t / 0.07);
    out[i] = static_cast<float>((0.9 * thump + 1.4 * burst) * fadeIn(i, kRate / 1000));
  }
  // Crackle: sparse tiny grains whose rate and level die away.
  Biquad crackleFilter(Biquad::Kind::HighPass, 1500, 0.707, kRate);
  // Kept apart from the thump so that the high-pass does not strip its low end.
  Buffer crackle(n, 0.f);
  for (long i = static_cast<long>(0.06 * kRate); i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double rate = 70 * std::exp(-t / 0.45) + 4;
    // A chance of rate / kRate per sample averages `rate` grains a second: about 30 at t = 0.45,
    // where 70 / e + 4 applies. Grains may overlap, as `i` still moves on by one sample.
    if (rng.uniform() >= rate / kRate) continue;
    const long length = static_cast<long>(rng.range(0.0008, 0.003) * kRate);
    const double level = rng.range(0.15, 0.5) * std::exp(-t / 0.55);
    for (long j = 0; j < length && i + j < n; ++j)
      crackle[i + j] += static_cast<float>(level * rng.bipolar() * (1.0 - double(j) / length));
  }
  crackleFilter.run(crackle);
  const long fade = kRate / 8;
  for (long i = 0; i < n; ++i) {
    // Applied to the mix, so a grain starting near the end fades with everything else.
    const double tail = i > n - fade ? double(n - i) / fade : 1.0;
    out[i] = static_cast<float>((out[i] + crackle[i]) * tail);
  }
  normalize({&out}, 0.8);
  return Audio{{std::move(out)}, kRate};
}

}  // namespace makesounds
