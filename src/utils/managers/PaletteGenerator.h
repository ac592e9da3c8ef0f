#pragma once

#include <cstdint>
#include <vector>

namespace pimora {

namespace platform {
class ArtLibrary;
class Context;
class Random;
}  // namespace platform

/// A list of colours (0xRRGGBB, generated shades may carry an alpha byte on top).
using ColorsArray = std::vector<std::uint32_t>;

/// Expands one colour into the 21-entry list of shades that glitter draws from, and picks
/// random entries of such lists. Static; reaches the art and the random source through the
/// context handed to setup().
class PaletteGenerator {
 public:
  /// Number of entries generate() returns.
  static constexpr std::size_t PALETTE_LENGTH = 21;

  /// Keeps the context whose art library (piece "ColorsMixer") and random source are used.
  static void setup(platform::Context& context);
  /// Loads only the mixer from `art`, for tools that draw shades without a running app; picks
  /// keep using the private seeded source.
  static void setupArt(platform::ArtLibrary& art);
  /// A new list: c four times, then the mixer's shades p2, and p0 p4 p6 p8 four times over
  /// (p<n> = the mixer's row n tinted with c, as 0xFFRRGGBB). Without setup or without the
  /// mixer art every shade is c itself.
  static ColorsArray generate(std::uint32_t color);
  /// A uniform random index into the list (0 for an empty list), from the set-up context's
  /// random source (a private seeded one before setup).
  static unsigned getRandomColor(const ColorsArray& colors);
  /// The same from a given random source.
  static unsigned getRandomColor(const ColorsArray& colors, platform::Random& random);

  /// Back to the state before setup (for test fixtures).
  static void resetForTests();

 private:
  struct State;
  static State& state();
};

}  // namespace pimora
