#pragma once

#include <cstdint>
#include <set>
#include <vector>

namespace pimora {

/// Shares the pieces out among a few colours: larger pieces first, each takes the colour
/// that none of its neighbours has yet and that covers the least area so far (so the colours
/// stay balanced and every colour is used when there are enough pieces); when every colour
/// is taken by a neighbour, the one least used by neighbours.
class ColourGrouping {
 public:
  /// The most colour groups of a picture.
  static constexpr int MAX_GROUPS = 10;
  /// Colours that glitter well, in the order groups get them: clear, saturated mid tones
  /// (no near-black or near-white, whose shades would not sparkle).
  static const std::vector<std::uint32_t>& palette();

  /// group[p] in 0..groups-1 for p in 1..count (index 0 unused); `areas` and `neighbours`
  /// are indexed by piece. The groups are numbered so that group 0 holds the largest piece
  /// and no group is empty.
  static std::vector<int> assign(const std::vector<std::int64_t>& areas,
                                 const std::vector<std::set<int>>& neighbours, int maxGroups,
                                 int& groups);
};

}  // namespace pimora
