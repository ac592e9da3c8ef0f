#include "platform/display/Renderer.h"

#include <cmath>
#include <numbers>
#include <unordered_map>

#include "platform/display/Container.h"
#include "platform/display/Stage.h"

namespace pimora::platform {

namespace {

constexpr double kEpsilon = 1e-6;
/// Caches larger than this many pixels are not kept; the subtree is drawn directly.
constexpr double kMaxCachePixels = 4096.0 * 4096.0;
/// Caches unused for this many frames are dropped.
constexpr std::uint64_t kCacheIdleFrames = 600;

bool near(double v, double target) { return std::abs(v - target) < kEpsilon; }

bool axisAligned(const Matrix& m) { return near(m.b, 0) && near(m.c, 0); }

/// Maps rectangles to rectangles (no turn other than quarter turns, no skew).
bool rectilinear(const Matrix& m) { return axisAligned(m) || (near(m.a, 0) && near(m.d, 0)); }

/// Surface pixels land on device pixels one to one, up to a translation.
bool unitTranslation(const Matrix& m) { return axisAligned(m) && near(m.a, 1) && near(m.d, 1); }

/// Device pixels per local unit (the larger axis, so content stays crisp).
double deviceScale(const Matrix& m) { return std::max(m.scaleX(), m.scaleY()); }

cairo_matrix_t toCairo(const Matrix& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }

}  // namespace

struct Renderer::Impl {
  struct Cache {
    std::weak_ptr<DisplayObject> node;
    bool tracked = false;  // false for nodes not held by a shared_ptr
    bool valid = false;
    std::uint64_t revision = 0;
    double scale = 0;
    Surface surface;
    Rect dest;  // local rectangle the surface covers
    std::uint64_t lastUsed = 0;
  };

  std::unordered_map<const DisplayObject*, Cache> caches;
  std::uint64_t frameNumber = 0;
  cairo_t* frameContext = nullptr;

  ~Impl() { releaseFrame(); }

  void releaseFrame() {
    if (frameContext) cairo_destroy(frameContext);
    frameContext = nullptr;
  }

  /// A child of a drawn node: skips hidden ones, then draws with its transform.
  void draw(cairo_t* cr, DisplayObject& node, const Matrix& parent, const Rect& clip, double alpha,
            bool smooth) {
    if (!node.visible() || node.alpha() <= 0) return;
    drawResolved(cr, node, parent * node.localMatrix(), clip, alpha * node.alpha(), smooth, false);
  }

  /// Draws a node whose device matrix and effective alpha are known. For a
  /// cache body the node's own alpha, tint and cache are left out.
  void drawResolved(cairo_t* cr, DisplayObject& node, const Matrix& m, Rect clip, double alpha,
                    bool smooth, bool cacheBody) {
    const Tint* tint = nullptr;
    if (!cacheBody && node.tint() && node.tint()->amount > 0) tint = &*node.tint();
    if (!cacheBody && node.cacheAsBitmap() && drawCached(cr, node, m, clip, alpha, tint, smooth)) {
      return;
    }
    const bool clipped = node.clipRect().has_value();
    if (clipped && !applyClip(cr, m, *node.clipRect(), node.clipShape(), clip)) return;
    if (tint || (alpha < 1 && drawnCount(node) > 1)) {
      // The group is as large as the clip: bound it by the node's own extent, so that a small
      // tinted or faded node does not clear and blend a whole frame.
      Rect extent = clip.intersected(m.apply(node.contentBounds()));
      if (extent.empty()) {
        if (clipped) cairo_restore(cr);
        return;
      }
      const double l = std::floor(extent.x), t = std::floor(extent.y);
      extent = Rect{l, t, std::ceil(extent.right()) - l, std::ceil(extent.bottom()) - t};
      cairo_save(cr);
      cairo_rectangle(cr, extent.x, extent.y, extent.width, extent.height);
      cairo_clip(cr);
      composite(cr, alpha, tint, [&] { drawBody(cr, node, m, extent, 1, smooth); });
      cairo_restore(cr);
    } else {
      drawBody(cr, node, m, clip, alpha, smooth);
    }
    if (clipped) cairo_restore(cr);
  }

  /// The node's own content, then its children, bottom first.
  void drawBody(cairo_t* cr, DisplayObject& node, const Matrix& m, const Rect& clip, double alpha,
                bool smooth) {
    const RenderContent content = node.renderContent(deviceScale(m));
    if (content.surface) drawSurface(cr, content, m, clip, alpha, smooth);
    if (const Container* container = node.asContainer()) {
      const auto& children = container->children();
      for (std::size_t i = 0; i < children.size(); ++i) {
        draw(cr, *children[i], m, clip, alpha, smooth);
      }
    }
  }

  /// How many separately drawn pieces a subtree has, counting up to 2 (an
  /// alpha on one piece needs no group).
  static int drawnCount(const DisplayObject& node) {
    const Container* container = node.asContainer();
    if (!container) return 1;
    int count = node.ownBounds().empty() ? 0 : 1;
    for (const DisplayObjectPtr& child : container->children()) {
      if (!child->visible() || child->alpha() <= 0) continue;
      const bool flat = child->cacheAsBitmap() || child->tint().has_value();
      count += flat ? 1 : drawnCount(*child);
      if (count >= 2) return count;
    }
    return count;
  }

  /// Intersects the Cairo clip (and the device clip box) with a node's local
  /// clip rectangle; false, with nothing pushed, when nothing is left.
  /// Clips that stay rectangles snap to whole pixels: crisp edges and Cairo's fast path.
  static bool applyClip(cairo_t* cr, const Matrix& m, const Rect& local, ClipShape shape,
                        Rect& clip) {
    if (shape == ClipShape::Ellipse) {
      clip = clip.intersected(m.apply(local));
      if (clip.empty() || local.empty()) return false;
      cairo_save(cr);
      // The unit circle through the rectangle's centre and half sizes, in device space.
      const Matrix circle =
          m * Matrix::translation(local.x + local.width / 2, local.y + local.height / 2) *
          Matrix::scaling(local.width / 2, local.height / 2);
      const cairo_matrix_t cm = toCairo(circle);
      cairo_set_matrix(cr, &cm);
      cairo_new_path(cr);
      cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
      cairo_identity_matrix(cr);
      cairo_clip(cr);
      return true;
    }
    if (rectilinear(m)) {
      const Rect r = m.apply(local);
      const double l = std::round(r.x), t = std::round(r.y);
      const Rect snapped{l, t, std::round(r.right()) - l, std::round(r.bottom()) - t};
      clip = clip.intersected(snapped);
      if (clip.empty()) return false;
      cairo_save(cr);
      cairo_rectangle(cr, snapped.x, snapped.y, snapped.width, snapped.height);
      cairo_clip(cr);
      return true;
    }
    clip = clip.intersected(m.apply(local));
    if (clip.empty()) return false;
    cairo_save(cr);
    const cairo_matrix_t cm = toCairo(m);
    cairo_set_matrix(cr, &cm);
    cairo_rectangle(cr, local.x, local.y, local.width, local.height);
    cairo_clip(cr);
    cairo_identity_matrix(cr);
    return true;
  }

  /// Draws `body` into a group and puts it down with an alpha and a tint.
  /// A partial tint is the per-pixel lerp between the original colour and
  /// the tint colour, both keeping the original alpha:
  /// group = (1 - t) * content + t * (tint * content alpha).
  template <typename Body>
  static void composite(cairo_t* cr, double alpha, const Tint* tint, Body body) {
    cairo_push_group(cr);
    body();
    if (!tint) {
      cairo_pop_group_to_source(cr);
      cairo_paint_with_alpha(cr, alpha);
      return;
    }
    cairo_pattern_t* content = cairo_pop_group(cr);
    const double r = ((tint->rgb >> 16) & 0xFF) / 255.0;
    const double g = ((tint->rgb >> 8) & 0xFF) / 255.0;
    const double b = (tint->rgb & 0xFF) / 255.0;
    if (tint->amount >= 1) {
      cairo_set_source_rgba(cr, r, g, b, alpha);
      cairo_mask(cr, content);
    } else {
      cairo_push_group(cr);
      cairo_set_source(cr, content);
      cairo_paint_with_alpha(cr, 1 - tint->amount);
      cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
      cairo_set_source_rgba(cr, r, g, b, tint->amount);
      cairo_mask(cr, content);
      cairo_pop_group_to_source(cr);  // restores the operator
      cairo_paint_with_alpha(cr, alpha);
    }
    cairo_pattern_destroy(content);
  }

  /// Puts a leaf's surface into its destination rectangle under the matrix.
  static void drawSurface(cairo_t* cr, const RenderContent& content, const Matrix& m,
                          const Rect& clip, double alpha, bool smooth) {
    const Surface& surface = *content.surface;
    if (surface.empty() || content.dest.empty()) return;
    const double sw = surface.width(), sh = surface.height();
    const Matrix f =
        m * Matrix{content.dest.width / sw, 0, 0, content.dest.height / sh, content.dest.x,
                   content.dest.y};
    if (f.apply(Rect{0, 0, sw, sh}).intersected(clip).empty()) return;
    if (unitTranslation(f)) {
      // One surface pixel per device pixel: snap to whole pixels (no
      // resampling blur while sliding) and copy opaque pixels outright.
      const double tx = std::round(f.tx), ty = std::round(f.ty);
      cairo_set_source_surface(cr, surface.cairo(), tx, ty);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
      if (alpha >= 1) {
        if (content.opaque) cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_rectangle(cr, tx, ty, sw, sh);
        cairo_fill(cr);
        if (content.opaque) cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      } else {
        cairo_paint_with_alpha(cr, alpha);
      }
      return;
    }
    const cairo_matrix_t cm = toCairo(f);
    cairo_set_matrix(cr, &cm);
    cairo_set_source_surface(cr, surface.cairo(), 0, 0);
    cairo_identity_matrix(cr);
    cairo_pattern_set_filter(cairo_get_source(cr), smooth && content.smoothing
                                                       ? CAIRO_FILTER_BILINEAR
                                                       : CAIRO_FILTER_NEAREST);
    if (alpha >= 1) {
      cairo_paint(cr);
    } else {
      cairo_paint_with_alpha(cr, alpha);
    }
  }

  /// Draws a cacheAsBitmap node from its cache, re-rendering the cache when
  /// the subtree or the device scale changed. False when the node cannot be
  /// cached (too large), so the caller draws it directly.
  bool drawCached(cairo_t* cr, DisplayObject& node, const Matrix& m, const Rect& clip, double alpha,
                  const Tint* tint, bool smooth) {
    const double scale = deviceScale(m);
    if (!(scale > 0) || !std::isfinite(scale)) return true;
    auto [it, inserted] = caches.try_emplace(&node);
    Cache& cache = it->second;
    if (!inserted && cache.tracked && cache.node.expired()) {
      cache = Cache{};  // a dead node's entry, now at a new node's address
      inserted = true;
    }
    if (inserted) {
      cache.node = node.weak_from_this();
      cache.tracked = !cache.node.expired();
    }
    cache.lastUsed = frameNumber;
    if (!cache.valid || cache.revision != node.revision() || cache.scale != scale) {
      if (!rebuild(cache, node, scale, smooth)) return false;
    }
    if (cache.surface.empty()) return true;
    RenderContent content;
    content.surface = &cache.surface;
    content.dest = cache.dest;
    if (tint) {
      composite(cr, alpha, tint, [&] { drawSurface(cr, content, m, clip, 1, smooth); });
    } else {
      drawSurface(cr, content, m, clip, alpha, smooth);
    }
    return true;
  }

  bool rebuild(Cache& cache, DisplayObject& node, double scale, bool smooth) {
    cache.valid = false;
    const std::uint64_t revision = node.snapshotRevision();
    const Rect bounds = node.contentBounds();
    const double ox = std::floor(bounds.x * scale), oy = std::floor(bounds.y * scale);
    const double w = std::ceil(bounds.right() * scale) - ox;
    const double h = std::ceil(bounds.bottom() * scale) - oy;
    if (bounds.empty() || !(w > 0) || !(h > 0)) {
      cache.surface = Surface();
    } else {
      if (w * h > kMaxCachePixels) {
        cache.surface = Surface();
        return false;
      }
      const int iw = static_cast<int>(w), ih = static_cast<int>(h);
      if (cache.surface.width() != iw || cache.surface.height() != ih) {
        cache.surface = Surface(iw, ih);
      } else {
        cache.surface.clear();
      }
      if (cache.surface.empty()) return false;
      cache.dest = {ox / scale, oy / scale, w / scale, h / scale};
      cairo_t* cr = cairo_create(cache.surface.cairo());
      const Matrix toCache = Matrix::translation(-ox, -oy) * Matrix::scaling(scale, scale);
      drawResolved(cr, node, toCache, Rect{0, 0, w, h}, 1, smooth, true);
      cairo_destroy(cr);
      cache.surface.flush();
    }
    cache.valid = true;
    cache.revision = revision;
    cache.scale = scale;
    return true;
  }

  /// Drops caches of dead nodes, of nodes that stopped caching and idle ones.
  void purge() {
    for (auto it = caches.begin(); it != caches.end();) {
      const Cache& cache = it->second;
      bool drop = frameNumber - cache.lastUsed > kCacheIdleFrames;
      if (!drop && cache.tracked) {
        const std::shared_ptr<DisplayObject> node = cache.node.lock();
        drop = !node || !node->cacheAsBitmap();
      }
      it = drop ? caches.erase(it) : std::next(it);
    }
  }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

Renderer::~Renderer() { impl_->releaseFrame(); }

const Surface& Renderer::renderStage(Stage& stage, std::uint32_t background) {
  const int w = stage.stageWidth(), h = stage.stageHeight();
  if (frame_.width() != w || frame_.height() != h || frame_.empty()) {
    impl_->releaseFrame();
    frame_ = Surface(w, h);
  }
  if (frame_.empty()) return frame_;
  if (!impl_->frameContext) impl_->frameContext = cairo_create(frame_.cairo());
  cairo_t* cr = impl_->frameContext;
  ++impl_->frameNumber;

  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, ((background >> 16) & 0xFF) / 255.0, ((background >> 8) & 0xFF) / 255.0,
                        (background & 0xFF) / 255.0, (background >> 24) / 255.0);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);

  if (stage.visible() && stage.alpha() > 0) {
    impl_->drawResolved(cr, stage, stage.localMatrix(),
                        Rect{0, 0, static_cast<double>(w), static_cast<double>(h)}, stage.alpha(),
                        true, false);
  }
  impl_->purge();
  frame_.flush();
  return frame_;
}

void Renderer::renderNode(DisplayObject& node, Surface& target, const Matrix& matrix,
                          bool smoothing) {
  if (target.empty() || node.alpha() <= 0) return;
  cairo_t* cr = cairo_create(target.cairo());
  impl_->drawResolved(
      cr, node, matrix,
      Rect{0, 0, static_cast<double>(target.width()), static_cast<double>(target.height())},
      node.alpha(), smoothing, false);
  cairo_destroy(cr);
  target.flush();
}

}  // namespace pimora::platform
