#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/anim/TweenTarget.h"
#include "platform/core/Connection.h"
#include "platform/core/Geometry.h"
#include "platform/core/Signal.h"
#include "platform/display/DrawRecord.h"
#include "platform/input/GestureEvent.h"
#include "platform/input/PointerEvent.h"
#include "platform/raster/Surface.h"

namespace pimora::platform {

class Container;
class Stage;

/// A colour tint: every drawn pixel takes `rgb` (alpha kept), mixed with the
/// original colour by `amount` (0 = no tint, 1 = full tint).
struct Tint {
  std::uint32_t rgb = 0;
  double amount = 1;
};

/// The shape of a node's clip: its rectangle, or the ellipse inscribed in it.
enum class ClipShape { Rectangle, Ellipse };

/// What a leaf node asks the renderer to draw: a surface placed into the
/// node's local rectangle `dest` (scaled when the sizes differ).
struct RenderContent {
  const Surface* surface = nullptr;
  Rect dest;
  /// Bilinear filtering when the surface is drawn scaled or turned.
  bool smoothing = true;
  /// Every pixel of the surface is opaque (lets the renderer copy instead of blend).
  bool opaque = false;
  /// When known, the surface pixels outside which every pixel is transparent: only they are
  /// drawn (none when empty). Unknown (nullopt) means the whole surface.
  std::optional<PixelRect> drawnArea;
};

/// A node of the display tree. Nodes are held by std::shared_ptr; a parent
/// owns its children, the parent and stage back references are plain pointers
/// cleared on removal. The scene never draws: a Renderer turns it into pixels.
class DisplayObject : public std::enable_shared_from_this<DisplayObject>, public TweenTarget {
 public:
  DisplayObject();
  ~DisplayObject() override;
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  // --- Properties --------------------------------------------------------
  double x() const { return x_; }
  double y() const { return y_; }
  void setX(double v);
  void setY(double v);
  void setPosition(double x, double y);
  double scaleX() const { return scaleX_; }
  double scaleY() const { return scaleY_; }
  void setScaleX(double v);
  void setScaleY(double v);
  void setScale(double v);
  /// Degrees, clockwise.
  double rotation() const { return rotation_; }
  void setRotation(double degrees);
  /// 0..1; multiplies the alpha of everything below this node.
  double alpha() const { return alpha_; }
  void setAlpha(double v);
  bool visible() const { return visible_; }
  void setVisible(bool v);
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  /// Clip rectangle in local coordinates; nothing of the node or its
  /// children is drawn or hit outside it.
  const std::optional<Rect>& clipRect() const { return clipRect_; }
  void setClipRect(std::optional<Rect> rect);
  /// The clip's shape (a rectangle by default). An ellipse cuts the drawing only: hit tests
  /// and bounds keep to the rectangle.
  ClipShape clipShape() const { return clipShape_; }
  void setClipShape(ClipShape shape);

  /// Tint of the node and its subtree; none by default.
  const std::optional<Tint>& tint() const { return tint_; }
  void setTint(std::optional<Tint> tint);

  /// When on, the renderer keeps the rendered subtree as a bitmap and reuses
  /// it until something inside changes.
  bool cacheAsBitmap() const { return cacheAsBitmap_; }
  void setCacheAsBitmap(bool on);

  /// A hint that the node changes its look often (a pulsing tint) over pixels that seldom
  /// change: the stage's renderer may then keep what lies under it and redraw only from the
  /// node up. Only one such node on stage is served at a time; off by default.
  bool keepsBackdrop() const { return keepsBackdrop_; }
  void setKeepsBackdrop(bool on) { keepsBackdrop_ = on; }

  /// Takes part in hit testing (default true).
  bool mouseEnabled() const { return mouseEnabled_; }
  void setMouseEnabled(bool on) { mouseEnabled_ = on; }

  // --- Tree --------------------------------------------------------------
  Container* parent() const { return parent_; }
  /// The stage this node is on, or null.
  Stage* stage() const { return stage_; }
  bool onStage() const { return stage_ != nullptr; }
  /// Removes this node from its parent (no-op without one).
  void removeFromParent();
  /// This node as a container, or null when it is a leaf.
  virtual Container* asContainer() { return nullptr; }
  virtual const Container* asContainer() const { return nullptr; }
  /// This node as a shared pointer (the node must be held by one).
  std::shared_ptr<DisplayObject> self() { return shared_from_this(); }

  // --- Geometry ----------------------------------------------------------
  /// scale, then rotate, then translate.
  Matrix localMatrix() const;
  /// Local to stage coordinates (through every ancestor).
  Matrix concatenatedMatrix() const;
  Point localToGlobal(Point local) const;
  Point globalToLocal(Point stage) const;
  /// Bounds of the content and children in local coordinates (before the
  /// node's own transform), clipped by the clip rectangle. Invisible children
  /// count too.
  virtual Rect contentBounds() const;
  /// The same for what is drawn: nodes that only take presses leave it.
  virtual Rect drawnContentBounds() const;
  /// Bounds in the coordinate space of `targetSpace` (null = stage).
  Rect getBounds(const DisplayObject* targetSpace = nullptr) const;
  /// Size in the parent's space.
  double width() const;
  double height() const;
  /// Scales the local axis lying most along the parent's x axis (scaleX
  /// unless turned near 90 degrees) so that width() becomes w; a mirrored
  /// axis stays mirrored. No-op for an empty node.
  void setWidth(double w);
  /// As setWidth, for height() and the axis lying most along y.
  void setHeight(double h);

  /// True when the stage point falls inside this node's drawn area (its
  /// content rectangle or a visible child's), honouring its own and its
  /// ancestors' clips. The node's own visibility is not considered.
  bool hitTestPoint(Point stage) const;

  // --- Rendering contract --------------------------------------------------
  /// A leaf's drawing at the given device pixels per local unit; the default
  /// draws nothing. Called by the renderer only. Asked again at the same scale it
  /// must give the same drawing unless the node reported a change since: a leaf
  /// that puts off work (a sharper drawing once a zoom settles) invalidates itself
  /// so that it is asked again next frame.
  virtual RenderContent renderContent(double pixelScale);
  /// Changes whenever the node's drawing in its own space changes: its
  /// content, clip, children, or anything below. The node's own transform,
  /// alpha, visibility and tint are its parent's drawing. Changes below are
  /// propagated cheaply: a node that already changed since its last
  /// snapshotRevision() stops the walk, so watchers of a subtree must read
  /// the revision through snapshotRevision().
  std::uint64_t revision() const { return revision_; }
  /// Returns revision() and re-arms the subtree so that the next change in it
  /// bumps this node's revision again (bitmap caches call it when they record).
  std::uint64_t snapshotRevision();
  /// Marks the node's own drawing as changed (the whole of it is drawn again).
  void invalidate();
  /// Where and how the stage's renderer drew the node last.
  const DrawRecord& drawRecord() const { return drawRecord_; }
  /// Marks part of the node's own drawing, a rectangle in local coordinates, as changed:
  /// only that part is drawn again (a stamp landing on a large bitmap).
  void invalidateRect(const Rect& local);

  // --- Events --------------------------------------------------------------
  Signal<PointerEvent&>& onPointerDown();
  Signal<PointerEvent&>& onPointerMove();
  Signal<PointerEvent&>& onPointerUp();
  Signal<PointerEvent&>& onClick();
  Signal<GestureEvent&>& onZoom();
  Signal<GestureEvent&>& onPan();
  Signal<GestureEvent&>& onSwipe();
  /// A mouse wheel turned over the node (see Stage::dispatchWheel).
  Signal<GestureEvent&>& onWheel();
  Signal<>& onAddedToStage();
  Signal<>& onRemovedFromStage();
  /// The signal for a pointer phase or gesture kind, or null when nobody asked for it yet.
  Signal<PointerEvent&>* pointerSignal(PointerPhase phase) const;
  Signal<GestureEvent&>* gestureSignal(GestureKind kind) const;

  // --- TweenTarget -----------------------------------------------------
  double tweenValue(TweenProperty property) const override;
  void setTweenValue(TweenProperty property, double value) override;

 protected:
  /// Hooks run by the tree after the node joined / as it leaves a stage.
  /// On leaving, the node is already out of its parent but stage() still
  /// reports the stage (so dispose code reaches the context); it is cleared
  /// once the whole subtree was told. Overrides need not call up.
  virtual void addedToStage() {}
  virtual void removedFromStage() {}
  /// For leaves: the local rectangle covered by the content (empty by default).
  virtual Rect ownBounds() const { return {}; }
  /// The part of ownBounds the node draws in: all of it, but for a node that only takes
  /// presses there and draws nothing.
  virtual Rect drawnBounds() const { return ownBounds(); }
  /// For containers: whether hit testing descends into children.
  virtual bool hitChildren() const { return false; }

 private:
  friend class Container;
  friend class Stage;
  friend class Renderer;
  friend class DamageCollector;
  void attach(Container* parent, Stage* stage);
  void detach();
  /// Pre-order: sets the stage and runs the hooks and signals.
  void propagateStage(Stage* stage);
  /// Pre-order: runs the leaving hooks and signals, then clears the stage.
  void propagateRemoval(Stage* stage);
  /// Clears the stage of the subtree without notifications (the stage is dying).
  void forgetStage();
  /// The node's own drawing changed: bumps it and marks the ancestors.
  void touch();
  /// Something the parent draws (transform, alpha, visibility, tint) changed.
  void touchParent();
  /// Something inside the node changed (a child added, removed or changed): bumps the
  /// revision and marks the ancestors, without marking the node's own drawing.
  void touchSubtree();
  /// The node leaves the place it was drawn at (removed, or moved in the depth order): its
  /// last drawn area goes to the stage's damage and it counts as new on the next frame.
  void forgetDrawing();
  /// setWidth (horizontal) or setHeight.
  void fitAxis(double size, bool horizontal);
  /// Hit test in local coordinates: own content or a visible child, inside the clip.
  bool hitsLocal(Point local) const;

  double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
  bool visible_ = true;
  bool cacheAsBitmap_ = false;
  bool keepsBackdrop_ = false;
  bool mouseEnabled_ = true;
  std::string name_;
  std::optional<Rect> clipRect_;
  ClipShape clipShape_ = ClipShape::Rectangle;
  std::optional<Tint> tint_;
  Container* parent_ = nullptr;
  Stage* stage_ = nullptr;
  std::uint64_t revision_ = 1;
  /// Changed since the last snapshotRevision() (a changed node's parent is changed too).
  bool changed_ = true;
  /// The node's own drawing changed as a whole, or in `changedArea_` only, since the
  /// stage's renderer last looked.
  bool wholeChanged_ = true;
  Rect changedArea_;
  /// Where the stage's renderer drew the node last.
  DrawRecord drawRecord_;

  struct Signals;
  std::unique_ptr<Signals> signals_;
  Signals& signals();
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

}  // namespace pimora::platform
