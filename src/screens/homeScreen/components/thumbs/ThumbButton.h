#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "model/vo/ContentVO.h"
#include "platform/art/ArtElement.h"
#include "platform/core/Connection.h"
#include "platform/core/Signal.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Clip.h"
#include "platform/display/SharedBitmap.h"
#include "platform/raster/Surface.h"
#include "utils/view/AbstractSprite.h"

namespace pimora {

/// One picture of the gallery: a dark disc with the picture's image on it, centred on the
/// thumbnail's origin. It holds an image only while the grid's scroller reports it inside the
/// window: the cached thumbnail of the picture, else the stamp saved with its work, else a
/// drawing of its art file's preview, each made once and shared through the thumbnail cache.
class ThumbButton : public AbstractSprite {
 public:
  static constexpr const char* STATUS_NOT_CREATED = "not created";
  static constexpr const char* STATUS_LOADING = "loading";
  static constexpr const char* STATUS_CREATED = "created";
  /// The thumbnail's width in design units.
  static constexpr unsigned IMAGE_WIDTH = 255;
  /// Colour of the disc behind every thumbnail.
  static constexpr std::uint32_t CIRCLE_COLOR = 0x0B2732;
  /// Colour of the thin ring on the disc's rim, around the image.
  static constexpr std::uint32_t RING_COLOR = 0x4CCBD2;
  /// Design units of the disc left as a rim around the image, and the ring's width.
  static constexpr int RIM = 9;
  static constexpr int RING_WIDTH = 3;
  /// The "new" badge.
  static constexpr const char* NEW_BADGE = "NewColoringBookLabel";

  ThumbButton(ContentVOPtr contentVO, unsigned imageWidth = IMAGE_WIDTH,
              std::string fileStampName = "iconStamp");
  ~ThumbButton() override;

  const ContentVOPtr& contentVO() const { return _contentVO; }
  /// The scroller's visibility notice: a boolean value true (in the window) shows the image,
  /// loading it when no cached one exists; false drops it. Other values are only stored.
  void setStateProp(const std::string& name, nlohmann::json value) override;
  /// Drops the image and both flags; safe twice.
  void dispose() override;

  /// "not created", "loading" or "created".
  const std::string& status() const { return _status; }
  /// A saved stamp was loaded into this thumbnail.
  bool loaded() const { return _loaded; }
  /// An image was drawn from the art file into this thumbnail.
  bool created() const { return _created; }
  /// The image shown, null when none.
  const std::shared_ptr<const platform::Surface>& image() const { return _image; }
  /// The badge, null when the picture is not new.
  const platform::ClipPtr& badge() const { return _badge; }
  /// The delete button of a picture the user imported (null for shipped pictures).
  const platform::BitmapPtr& deleteButton() const { return _deleteButton; }
  /// A tap on the delete button; created on first request.
  platform::Signal<ThumbButton&>& onDeleteClick();
  /// Design size of the delete button.
  static constexpr int DELETE_BUTTON_SIZE = 64;

  /// The disc's radius in pixels: S(255 - 20) / 2, truncated.
  static unsigned circleRadius();
  /// The radius of the circle the image is cut to: the disc less its rim.
  static unsigned imageRadius();
  /// The disc shared by every thumbnail, made on first use (again when the scale changed).
  static std::shared_ptr<const platform::Surface> circle();
  /// A picture's preview drawn from its art root: the first child of the art's main clip,
  /// int(imageWidth x k) wide at its own aspect. Null when the art has no preview.
  static std::shared_ptr<platform::Surface> drawPreview(const platform::ArtElement& root,
                                                        unsigned imageWidth);

 protected:
  /// Disc, placeholder, the badge of a new picture; then the base set-up.
  void _init() override;

 private:
  void _addDeleteButton();
  void _show(std::shared_ptr<const platform::Surface> image);
  void _hide();
  void _startLoad();
  /// Puts a finished load's image in the cache unless one is there already (a fresher stamp
  /// saved meanwhile wins) and returns the cache's entry.
  static std::shared_ptr<platform::Surface> _cache(const std::string& name,
                                                   std::shared_ptr<platform::Surface> image);
  void _stampLoaded(std::shared_ptr<const platform::Surface> image);
  void _swfLoaded(std::shared_ptr<const platform::Surface> image);

  ContentVOPtr _contentVO;
  unsigned _imageWidth;
  std::string _fileStampName;
  platform::SharedBitmapPtr _circleBmp;
  /// The image cut to the circle inside the disc.
  platform::SharedBitmapPtr _previewBmp;
  std::shared_ptr<const platform::Surface> _image;
  platform::ClipPtr _badge;
  platform::BitmapPtr _deleteButton;
  platform::Connection _deleteConnection;
  std::unique_ptr<platform::Signal<ThumbButton&>> _deleteClick;
  bool _loaded = false;
  bool _created = false;
  std::string _status = STATUS_NOT_CREATED;
};

using ThumbButtonPtr = std::shared_ptr<ThumbButton>;

}  // namespace pimora
