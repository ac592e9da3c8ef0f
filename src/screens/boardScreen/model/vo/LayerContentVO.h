#pragma once

#include <string>
#include <utility>

#include "platform/raster/Surface.h"

namespace pimora {

/// A layer's name with its working surface, handed to the files manager for saving and
/// loading. The surface is lent, not copied: it belongs to the layer and must outlive the record.
class LayerContentVO {
 public:
  LayerContentVO() = default;
  /// The layer's name and its working surface (may be null).
  LayerContentVO(std::string layerName, platform::Surface* contentBmd)
      : _layerName(std::move(layerName)), _contentBmd(contentBmd) {}

  const std::string& layerName() const { return _layerName; }
  void setLayerName(std::string layerName) { _layerName = std::move(layerName); }
  /// The lent surface; null when none.
  platform::Surface* contentBmd() const { return _contentBmd; }
  void setContentBmd(platform::Surface* contentBmd) { _contentBmd = contentBmd; }

 private:
  std::string _layerName;
  platform::Surface* _contentBmd = nullptr;
};

}  // namespace pimora
