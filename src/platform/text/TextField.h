#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/DisplayObject.h"
#include "platform/raster/Surface.h"
#include "platform/text/TextFormat.h"

namespace pimora::platform {

/// A leaf showing a text laid out by Pango, plain or in the app's markup
/// (see TextMarkup). The field is a box of local units with a 2-unit gutter
/// around the text; with auto-sizing the box fits the text and the node's
/// origin is at its left edge, centre or right edge, and at its top. The
/// drawing is kept as a bitmap made at the device scale it is shown at, made
/// again when the text or look changes, when the scale moves by more than a
/// tenth, or when the scale settles at a new value.
class TextField : public DisplayObject {
 public:
  /// Space between the box and the text, in local units.
  static constexpr double kGutter = 2;
  /// Relative scale change that makes the bitmap again at once.
  static constexpr double kRescaleThreshold = 0.1;
  /// Longest side of the kept bitmap in pixels; larger scales are capped.
  static constexpr double kMaxSide = 4096;
  /// Colour of the border.
  static constexpr std::uint32_t kBorderColor = 0xFF0000;

  TextField();
  ~TextField() override;

  /// Shows the text as it is (no markup); '\n' breaks lines.
  void setText(std::string text);
  /// Shows app markup; malformed markup is shown literally, with one log line.
  void setHtmlText(std::string markup);
  /// The text as set (markup included when set as markup).
  const std::string& source() const { return source_; }
  /// Whether the text was set as markup.
  bool isHtml() const { return html_; }
  /// The shown characters without markup, lines joined by '\n'.
  std::string text() const;
  /// Whether the last markup set was malformed and is shown literally.
  bool markupFailed() const { return markupFailed_; }

  const TextFormat& format() const { return format_; }
  void setFormat(const TextFormat& format);
  /// Factor applied to sizes given in markup (default 1): markup sizes are in
  /// the same units as the format size was before it was scaled.
  double markupScale() const { return markupScale_; }
  void setMarkupScale(double scale);

  AutoSize autoSize() const { return autoSize_; }
  void setAutoSize(AutoSize mode);
  /// Lines wrap at the box width when it is set (fieldWidth >= 0).
  bool wordWrap() const { return wordWrap_; }
  void setWordWrap(bool on);
  /// Kept for callers that ask; line breaks in the text always break lines.
  bool multiline() const { return multiline_; }
  void setMultiline(bool on) { multiline_ = on; }
  /// A one-pixel red frame around the box.
  bool border() const { return border_; }
  void setBorder(bool on);
  /// The set box width / height in local units; below 0 means automatic.
  double fieldWidth() const { return fieldWidth_; }
  void setFieldWidth(double width);
  double fieldHeight() const { return fieldHeight_; }
  void setFieldHeight(double height);

  /// The laid-out text's size in local units, without the gutter.
  double textWidth() const;
  double textHeight() const;
  /// The field's box in local coordinates.
  Rect box() const;
  /// Distance from the box top to the first line's baseline.
  double baseline() const;
  /// Number of laid-out lines.
  int numLines() const;

  /// Draws the field at a scale into a new surface covering the box
  /// (box.width x scale by box.height x scale, rounded up).
  Surface renderToSurface(double scale) const;
  /// The kept bitmap and the scale it was drawn at (0 before the first draw).
  const Surface& surface() const { return surface_; }
  double renderedScale() const { return scale_; }
  /// Number of times the kept bitmap was drawn.
  int renderCount() const { return renders_; }

  RenderContent renderContent(double pixelScale) override;

 protected:
  Rect ownBounds() const override { return box(); }

 private:
  struct Pango;
  void changed();
  void translateMarkup();
  void ensureLayout() const;

  std::string source_;
  std::string pangoMarkup_;
  bool html_ = false;
  bool markupFailed_ = false;
  TextFormat format_;
  double markupScale_ = 1;
  AutoSize autoSize_ = AutoSize::Left;
  bool wordWrap_ = false;
  bool multiline_ = false;
  bool border_ = false;
  double fieldWidth_ = -1;
  double fieldHeight_ = -1;

  mutable std::unique_ptr<Pango> pango_;
  mutable bool layoutDirty_ = true;
  mutable double textWidth_ = 0, textHeight_ = 0, baseline_ = 0;
  mutable Rect box_;
  mutable Point textOrigin_;
  mutable int lines_ = 0;

  Surface surface_;
  Rect dest_;
  double scale_ = 0;
  double lastAskedScale_ = 0;
  bool surfaceDirty_ = true;
  int renders_ = 0;
};

using TextFieldPtr = std::shared_ptr<TextField>;

}  // namespace pimora::platform
