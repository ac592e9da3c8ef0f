// The app's four sounds, synthesised from fixed seeds.
#pragma once

#include "OggFile.h"

namespace makesounds {

constexpr int kRate = 44100;

/// A calm 24-second stereo loop in C major (pads, a bell arpeggio, a soft bass and an
/// echo), computed on a circle so its end runs into its start without a seam.
Audio makeMusic();
/// A short soft tick for taps (about 45 ms).
Audio makeClick();
/// A seamless 1.6-second glittery hiss: band-limited noise with faint high tings.
Audio makeSand();
/// A firework pop (thump and noise burst) with a crackling tail, about 1.3 s.
Audio makeExplosion();

}  // namespace makesounds
