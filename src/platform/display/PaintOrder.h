#pragma once

namespace pimora::platform {

class DisplayObject;

/// Whether `node` is drawn over `other`: both are in one tree, neither contains the other,
/// and `node`'s branch comes later (higher) under their nearest common ancestor. A node is
/// not above its own ancestors or descendants; nodes of different trees are not above each
/// other.
bool drawnAbove(const DisplayObject& node, const DisplayObject& other);

}  // namespace pimora::platform
