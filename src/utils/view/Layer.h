#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/anim/Tween.h"
#include "platform/art/ArtElement.h"
#include "platform/core/Geometry.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Container.h"
#include "platform/raster/Surface.h"
#include "screens/boardScreen/emiters/particles/Blink.h"
#include "utils/view/LayerRaster.h"

namespace pimora {

namespace platform {
class Context;
}

class LayerChangeRecorder;

/// One stacked element of the picture on the board: the preview, a colour region, the blink
/// layer or the overlay. A region shows its own artwork as a background while selected
/// (pulsing between two flashlight colours while lit), collects landed glitter in its working
/// surface through its mask, and measures how much of the mask the glitter covers. Children,
/// bottom to top: the background image (regions), the working image, the blinks container.
///
/// Points handed in are stage points; they are converted into the layer's own pixels through
/// every transform above it (zoom, pan, the layer's offset). A particle's fractional top-left
/// corner is rounded to the nearest pixel (halves upwards: floor(v + 0.5)) on both axes.
class Layer : public platform::Container {
 public:
  /// Glow around the background that widens the mask by a soft ring of about one pixel.
  static constexpr std::uint32_t MASK_GLOW_COLOR = 0xFF0000;
  static constexpr double MASK_GLOW_ALPHA = 0.5;
  static constexpr int MASK_GLOW_BLUR = 1;
  static constexpr double MASK_GLOW_STRENGTH = 8;
  static constexpr int MASK_GLOW_PASSES = 2;
  /// Seconds of one way of the background's pulse.
  static constexpr double PULSE_SECONDS = 2;

  /// A layer of width x height pixels with an empty working surface shown by the working
  /// image (its first child). The context gives the tweens of the pulse.
  Layer(platform::Context& context, unsigned width, unsigned height);
  /// The same with a working surface made beforehand (of width x height, empty).
  Layer(platform::Context& context, unsigned width, unsigned height, platform::Surface working);
  ~Layer() override;

  /// Turns one element of the picture's art into background, mask and working surface and
  /// places the layer at `offset`. With children: the first child, drawn in its own
  /// coordinates at `scale`, is the background (bottom child, hidden until selected) and,
  /// after the outer glow, the mask; the working surface stays empty. Without children: the
  /// mask stays empty and the whole element is drawn into the working surface.
  void addShape(const platform::ArtElement& shape, double scale, platform::Point offset);
  /// The pixels addShape draws for a layer of width x height: pure drawing, so that it may
  /// run away from the display tree (a worker thread with its own document).
  static LayerRaster rasterise(const platform::ArtElement& shape, int width, int height,
                               double scale);
  /// addShape with the pixels already drawn (rasterise with this layer's size).
  void setShape(LayerRaster raster, platform::Point offset);
  /// Replaces the mask with a surface of the layer's size: empty when transparent, else opaque
  /// white.
  void addManualyMask(bool transparent);

  /// Draws a landed particle's image with its top-left corner at a stage point, blended over
  /// the working surface: through the mask's alpha when checkMask, whole otherwise. Cut at the
  /// working surface's (and the mask's) edges.
  void draw(const platform::Surface& particle, platform::Point point);

  /// Writes a block of pixels into the working surface: rows of `width` pixels from `pixels`
  /// (`stride` pixels apart), or transparent pixels when `pixels` is null, at (x, y) in
  /// layer pixels; cut at the surface's edges. Shown at once, like glitter that lands.
  void writePixels(int x, int y, int width, int height, const std::uint32_t* pixels, int stride);
  /// Empties the working surface (nothing is told to the change recorder).
  void clearWorkingBmp();
  /// Told before glitter changes the working surface and after a blink is placed; null (the
  /// default) for none. Not owned; the owner clears it before it goes.
  void setChangeRecorder(LayerChangeRecorder* recorder) { _recorder = recorder; }
  LayerChangeRecorder* changeRecorder() const { return _recorder; }

  /// Places a blink at a stage point (or a point in this layer's pixels when useLocalPosition)
  /// on top of the blinks container (made on first use as the top child); records the point
  /// passed as its global position and the point used as its local one.
  void addBlink(const BlinkPtr& blink, platform::Point point, bool useLocalPosition = false);
  /// Puts a saved blink back at its point in this layer's pixels; it keeps the screen
  /// position it was saved with, which is what it saves again.
  void restoreBlink(const BlinkPtr& blink, platform::Point local, platform::Point screen);
  /// Moves the blink to the stage point converted into this layer and tells whether the mask
  /// pixel there (the pixel holding the point) is set; a rejected blink goes back to the pool.
  /// False without a mask.
  bool checkBlinkWithMask(const BlinkPtr& blink, platform::Point point);
  /// Hands back to the pool, and removes, the blinks of the container belonging to the named
  /// region, from the top child down.
  void removeBlinks(std::string_view layerName);

  /// The percentage (0 to 100, not rounded) of the mask's set pixels covered by glitter.
  /// Unforced, once a count above 0 is stored, answers from it; otherwise counts the pixels
  /// set in both the working surface and the mask over their overlap and stores the count.
  /// A mask with no set pixel reports 0.
  double getFilledPointsByPercent(bool force = false);

  bool selected() const { return _selected; }
  /// Marks the layer as the active region: shows the background exactly when selected,
  /// updates the pulse, and counts the mask on the first selection.
  void setSelected(bool selected);
  bool lightedOn() const { return _lightedOn; }
  /// Switches the background's pulse on (restarting it from flashlightColor1) or off.
  void setLightedOn(bool lightedOn);
  /// Freezes the pulse where it is.
  void removeLightBkgn();

  /// The working surface (lent); null after removeWorkingBmp. The caller may write into it
  /// anywhere (the whole surface is then drawn); readers use the const form.
  platform::Surface* bitmapData();
  const platform::Surface* bitmapData() const;
  /// Replaces the working surface (used at its own size, from the layer's top-left corner); its
  /// drawn area is found from its pixels.
  void setBitmapData(platform::Surface surface);
  platform::Surface* workingBmd() { return bitmapData(); }
  const platform::BitmapPtr& workingBmp() const { return _workingBmp; }
  const platform::BitmapPtr& bkgnBmp() const { return _bkgnBmp; }
  /// The mask; null while there is none.
  const platform::Surface* maskBmd() const { return _maskBmd ? &*_maskBmd : nullptr; }
  /// The blinks container; null until the first blink.
  const std::shared_ptr<platform::Container>& blinksCont() const { return _blinksCont; }
  /// Releases the working surface and removes the working image.
  void removeWorkingBmp();

  /// Stops the background's animations and releases the three surfaces; the blinks container
  /// is left to its owner and the pool. Safe to call twice.
  void dispose();
  bool disposed() const { return _disposed; }

  unsigned layerWidth() const { return _width; }
  unsigned layerHeight() const { return _height; }
  /// Set pixels of the mask as counted on the first selection (0 before).
  std::size_t maskPointsLength() const { return _maskPointsLength; }
  /// The last count of covered pixels.
  std::size_t filledPoints() const { return _filledPoints; }
  /// The running pulse; null when none.
  const platform::TweenPtr& flashLightTimeline() const { return _flashLightTimeline; }

  /// The two colours (0xRRGGBB) between which the background pulses.
  std::uint32_t flashlightColor1 = 0;
  std::uint32_t flashlightColor2 = 0;
  /// Draw glitter through the mask (true) or whole (false).
  bool checkMask = true;

 private:
  /// A stage point in this layer's pixels.
  platform::Point _toLocal(platform::Point stagePoint) const;
  void _countMask();
  /// The working surface's pixels changed in place: shows them.
  void _workingChanged();
  void _updatePulse();
  void _stopPulse();

  platform::Context& _context;
  bool _selected = false;
  unsigned _width = 0;
  unsigned _height = 0;
  platform::BitmapPtr _bkgnBmp;
  platform::BitmapPtr _workingBmp;
  std::optional<platform::Surface> _maskBmd;
  std::shared_ptr<platform::Container> _blinksCont;
  bool _lightedOn = false;
  std::size_t _maskPointsLength = 0;
  std::size_t _filledPoints = 0;
  platform::TweenPtr _flashLightTimeline;
  LayerChangeRecorder* _recorder = nullptr;
  bool _disposed = false;
};

using LayerPtr = std::shared_ptr<Layer>;

}  // namespace pimora
