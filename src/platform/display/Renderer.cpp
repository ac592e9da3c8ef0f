#include "platform/display/Renderer.h"

#include <pixman.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <unordered_map>

#include "platform/display/Backdrop.h"
#include "platform/display/Container.h"
#include "platform/display/DamageCollector.h"
#include "platform/display/DisjointRects.h"
#include "platform/display/OpaqueCover.h"
#include "platform/display/Stage.h"
#include "platform/display/SurfacePlacement.h"

namespace pimora::platform {

namespace {

constexpr double kEpsilon = 1e-6;
/// Caches larger than this many pixels are not kept; the subtree is drawn directly.
constexpr double kMaxCachePixels = 4096.0 * 4096.0;
/// Caches unused for this many frames are dropped.
constexpr std::uint64_t kCacheIdleFrames = 600;
/// Scratch surfaces of a size unused for this many drawn frames are dropped.
constexpr std::uint64_t kScratchIdleFrames = 120;
/// A node that appeared is drawn over the last frame's pixels when that spares drawing at
/// least this share of the frame from the background up, in at most this many pieces (small
/// ones, such as glitter coming and going, are not worth a second pass).
constexpr std::int64_t kFrameShareOverLastFrame = 8;
constexpr std::size_t kMaxPiecesOverLastFrame = 32;

bool near(double v, double target) { return std::abs(v - target) < kEpsilon; }

bool axisAligned(const Matrix& m) { return near(m.b, 0) && near(m.c, 0); }

/// Maps rectangles to rectangles (no turn other than quarter turns, no skew).
bool rectilinear(const Matrix& m) { return axisAligned(m) || (near(m.a, 0) && near(m.d, 0)); }

/// Surface pixels land on device pixels one to one, up to a translation.
bool unitTranslation(const Matrix& m) { return axisAligned(m) && near(m.a, 1) && near(m.d, 1); }

/// Device pixels per local unit (the larger axis, so content stays crisp).
double deviceScale(const Matrix& m) { return std::max(m.scaleX(), m.scaleY()); }

cairo_matrix_t toCairo(const Matrix& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }

/// A colour channel or alpha in 0..1 as the 16 bits Cairo makes of it.
std::uint16_t cairoShort(double v) { return static_cast<std::uint16_t>(v * 65535.0 + 0.5); }

/// Alphas Cairo paints as opaque, and those it does not paint at all.
bool opaqueAlpha(double alpha) { return alpha >= double(0xff00) / double(0xffff); }
bool clearAlpha(double alpha) { return alpha <= double(0x00ff) / double(0xffff); }

/// A colour (0xRRGGBB, straight) at an alpha, or straight 0xAARRGGBB, as the premultiplied
/// pixel Cairo fills with for that source colour.
std::uint32_t cairoPixel(std::uint32_t rgb, double alpha) {
  auto channel = [&](int shift) {
    return std::uint32_t{cairoShort(((rgb >> shift) & 0xFF) / 255.0 * alpha)} >> 8 << shift;
  };
  return std::uint32_t{cairoShort(alpha)} >> 8 << 24 | channel(16) | channel(8) | channel(0);
}
std::uint32_t cairoPixel(std::uint32_t argb) { return cairoPixel(argb, (argb >> 24) / 255.0); }

/// A premultiplied pixel under an 8-bit alpha, each channel rounded as pixman does when it
/// takes a colour through a mask.
std::uint32_t faded(std::uint32_t pixel, std::uint32_t level) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t t = ((pixel >> shift) & 0xFF) * level + 0x80;
    out |= (((t >> 8) + t) >> 8) << shift;
  }
  return out;
}

/// Where a subtree may draw while it is drawn.
struct DrawState {
  /// Device box still open to drawing: pieces outside it are skipped.
  Rect clip;
  /// The visible part of the target, cut by the clips above (never by the damage): the extent
  /// of group surfaces, so that they stay valid from frame to frame.
  Rect view;
  /// While drawing the stage into its frame: the damaged pixels; nodes whose recorded area
  /// misses them are skipped. Null inside caches and for renderNode.
  const DamageList* damage = nullptr;
  /// Drawing goes straight into the stage's frame, under its damage clip (or into a group's
  /// surface, under the pieces of it drawn again: see intoGroup).
  bool frameClip = false;
  /// Drawing part of a group's surface again: frameClip then clips to that part's pieces.
  bool intoGroup = false;
  bool smooth = true;
  /// The surface drawn into, when known. With exactClip, the clip is exactly pixelClip (and,
  /// under frameClip, the damage) and everything goes into the target through pixman, without
  /// Cairo (which wraps every source it draws anew, and copies its clip at every save): the
  /// context is then given no clip at all. Once exactClip is off (under a soft clip, which
  /// only ever starts a group's drawing), the context's clip holds every clip from there on.
  Surface* target = nullptr;
  PixelRect pixelClip;
  bool exactClip = false;
};

/// The drawing state of a whole target surface with no clip yet.
DrawState wholeTarget(Surface& target, bool smooth) {
  DrawState state;
  state.clip = state.view =
      Rect{0, 0, static_cast<double>(target.width()), static_cast<double>(target.height())};
  state.smooth = smooth;
  state.target = &target;
  state.pixelClip = {0, 0, target.width(), target.height()};
  state.exactClip = true;
  return state;
}

using CairoContext = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

/// Bookkeeping shared by the per-node caches: which node, and when it was last used.
struct NodeEntry {
  std::weak_ptr<DisplayObject> node;
  bool tracked = false;  // false for nodes not held by a shared_ptr
  std::uint64_t lastUsed = 0;
};

/// The entry of a node in a cache map, made fresh when the node is new or its address was a
/// dead node's.
template <typename Entry>
Entry& entryFor(std::unordered_map<const DisplayObject*, Entry>& map, DisplayObject& node) {
  auto [it, inserted] = map.try_emplace(&node);
  Entry& entry = it->second;
  if (!inserted && entry.tracked && entry.node.expired()) {
    entry = Entry{};
    inserted = true;
  }
  if (inserted) {
    entry.node = node.weak_from_this();
    entry.tracked = !entry.node.expired();
  }
  return entry;
}

/// Drops the entries of dead nodes, idle ones and those `unwanted` says no longer apply.
template <typename Entry, typename Unwanted>
void purgeEntries(std::unordered_map<const DisplayObject*, Entry>& map, std::uint64_t frame,
                  Unwanted unwanted) {
  for (auto it = map.begin(); it != map.end();) {
    const Entry& entry = it->second;
    bool drop = frame - entry.lastUsed > kCacheIdleFrames;
    if (!drop && entry.tracked) {
      const std::shared_ptr<DisplayObject> node = entry.node.lock();
      drop = !node || unwanted(*node);
    }
    it = drop ? map.erase(it) : std::next(it);
  }
}

}  // namespace

struct Renderer::Impl {
  /// A cacheAsBitmap node's subtree drawn at its device scale.
  struct Cache : NodeEntry {
    bool valid = false;
    std::uint64_t revision = 0;
    double scale = 0;
    Surface surface;
    Rect dest;  // local rectangle the surface covers
    /// Every pixel of the surface is opaque (the subtree covers all of it).
    bool opaque = false;
  };

  /// A group (a node drawn with a tint, or with an alpha over several pieces) drawn once into
  /// a surface of device pixels and put down from there until something in it changes.
  struct Group : NodeEntry {
    bool valid = false;
    std::uint64_t revision = 0;
    std::uint64_t builtFrame = 0;
    /// The node's matrix into the surface (its device matrix moved by the extent's corner):
    /// with the same one and the same size, the surface would be drawn the same again, so a
    /// node moved by whole pixels keeps its surface.
    Matrix inner;
    PixelRect extent;
    std::optional<Tint> tint;
    /// At least the extent's size; kept while the extent shrinks or moves.
    Surface surface;
    CairoContext context{nullptr, &cairo_destroy};
  };

  std::unordered_map<const DisplayObject*, Cache> caches;
  std::unordered_map<const DisplayObject*, Group> groups;

  /// Opaque covers, bitmap caches included: a cache counts while it is up to date.
  struct Covers : OpaqueCover {
    explicit Covers(const Impl& impl) : impl(impl) {}
    PixelRect cached(DisplayObject& node, const Matrix& m) const override {
      const auto it = impl.caches.find(&node);
      if (it == impl.caches.end()) return {};
      const Cache& cache = it->second;
      if (!cache.valid || !cache.opaque || cache.revision != node.revision() ||
          cache.scale != deviceScale(m) || (cache.tracked && cache.node.expired())) {
        return {};
      }
      RenderContent content;
      content.surface = &cache.surface;
      content.dest = cache.dest;
      content.opaque = true;
      return placed(content, m);
    }
    const Impl& impl;
  };
  Covers covers{*this};
  /// The stage's opaque pieces in a pass, which need no background under them (kept from frame
  /// to frame, so that finding them allocates nothing).
  static constexpr std::size_t kMaxCoverPieces = 16;
  std::vector<PixelRect> coverPieces = std::vector<PixelRect>(kMaxCoverPieces);
  std::uint64_t frameNumber = 0;
  std::uint64_t surfacesMade = 0;
  std::uint64_t groupsBuilt = 0;
  std::uint64_t groupsPatched = 0;
  /// What changed inside faded groups this frame (from the damage collector).
  DamageCollector::GroupChanges groupChanges;
  /// The part of a group drawn again, in its surface's pixels, as a list and as pieces.
  DamageList groupDamage;
  DisjointRects groupPieces;
  /// A group is being drawn again in part (groups inside it are then built whole).
  bool patching = false;
  std::uint64_t backdropsReused = 0;
  std::uint64_t backdropsBuilt = 0;
  /// Groups are drawn again every frame (whole-frame redraw: nothing is taken from before).
  bool rebuildGroupsEveryFrame = false;
  cairo_t* frameContext = nullptr;
  /// Where transformed leaves are drawn before they go into the frame, one per size (a
  /// surface exactly the size of what is drawn; the sizes in use repeat from frame to frame).
  struct Scratch {
    Surface surface;
    CairoContext context{nullptr, &cairo_destroy};
    std::uint64_t lastUsed = 0;
  };
  std::unordered_map<std::uint64_t, Scratch> scratches;
  /// The frame's damage as pieces that do not overlap, for drawing into the frame directly.
  DisjointRects damagePieces;
  /// The pieces the pass under way draws (the damage, or its part inside or outside the
  /// backdrop's area), for drawing into the frame directly.
  const DisjointRects* framePieces = &damagePieces;
  DisjointRects outsidePieces;
  DisjointRects insidePieces;
  /// The pass's pieces as a list to skip nodes by.
  DamageList passDamage;

  /// The first node that appeared this frame, and the damage drawn over the last frame's
  /// pixels from it up (`overPieces`) or as usual (`underPieces`).
  DamageCollector::Appearance appearance;
  std::uint64_t appearancesOverLastFrame = 0;
  DisjointRects overPieces;
  DisjointRects underPieces;
  DisjointRects cutPieces;

  /// Whether this frame draws from the node that appeared up over the last frame's pixels:
  /// over its area where nothing under or after it changed.
  bool planOverLastFrame() {
    if (!appearance.node) return false;
    cutPieces.assignInside(damagePieces, appearance.area);
    underPieces.assignOutside(cutPieces, appearance.below);
    overPieces.assignOutside(underPieces, appearance.above);
    if (overPieces.area() < appearance.minArea || overPieces.size() > kMaxPiecesOverLastFrame) {
      return false;
    }
    underPieces.assignOutside(damagePieces, overPieces);
    return true;
  }

  /// What lies under the node that asks for it (see DisplayObject::keepsBackdrop).
  Backdrop backdrop;
  DamageCollector::Watch watch;
  /// How a pass walks the tree: everything; only up to the backdrop's node (stopping there);
  /// or only from it up (passing over what comes before, the node's ancestors excepted).
  enum class Phase { All, UpTo, From };
  Phase phase = Phase::All;
  const DisplayObject* hot = nullptr;
  /// The pass has come to the hot node.
  bool reached = false;
  /// Solid masks of each 8-bit alpha, made on first use and kept.
  std::array<pixman_image_t*, 256> alphaMasks{};
  struct Solid {
    std::uint32_t pixel = 0;
    pixman_image_t* image = nullptr;
  };
  std::array<Solid, 16> solids{};
  std::size_t nextSolid = 0;
  /// A one-pixel image repeated, of a colour changed in place (tints that change every frame).
  std::uint32_t tintPixel = 0;
  pixman_image_t* tintSource = nullptr;

  /// A scratch surface at least w x h. Sizes are rounded up to whole 32-pixel steps, so a
  /// spinning or growing piece keeps reusing one surface instead of making one for every
  /// bounding size it passes through; callers clear and clip to the part they use.
  Scratch& scratchFor(int needW, int needH) {
    const int w = (needW + 31) / 32 * 32;
    const int h = (needH + 31) / 32 * 32;
    const std::uint64_t key = static_cast<std::uint64_t>(static_cast<std::uint32_t>(w)) << 32 |
                              static_cast<std::uint32_t>(h);
    Scratch& scratch = scratches[key];
    scratch.lastUsed = frameNumber;
    if (scratch.surface.empty()) {
      scratch.surface = Surface(w, h);
      ++surfacesMade;
      if (!scratch.surface.empty()) scratch.context.reset(cairo_create(scratch.surface.cairo()));
    }
    return scratch;
  }

  ~Impl() {
    releaseFrame();
    for (pixman_image_t* mask : alphaMasks) {
      if (mask) pixman_image_unref(mask);
    }
    for (const Solid& solid : solids) {
      if (solid.image) pixman_image_unref(solid.image);
    }
    if (tintSource) pixman_image_unref(tintSource);
  }

  void releaseFrame() {
    if (frameContext) cairo_destroy(frameContext);
    frameContext = nullptr;
  }

  /// A child of a drawn node: skips hidden ones and, on the stage, those outside the damage,
  /// then draws with its transform.
  void draw(cairo_t* cr, DisplayObject& node, const Matrix& parent, const DrawState& state,
            double alpha) {
    if (!node.visible() || node.alpha() <= 0) return;
    if (phase != Phase::All && !admit(node)) return;
    if (node.keepsBackdrop() && state.frameClip && !state.intoGroup) backdrop.offer(node);
    if (state.damage && node.drawRecord_.drawn &&
        !state.damage->intersects(node.drawRecord_.bounds)) {
      return;
    }
    drawResolved(cr, node, parent * node.localMatrix(), state, alpha * node.alpha(), false);
  }

  /// Whether a pass of a phase draws the node (and notes when it comes to the hot node).
  bool admit(const DisplayObject& node) {
    if (phase == Phase::UpTo) {
      if (!reached && &node == hot) reached = true;
      return !reached;
    }
    if (reached) return true;
    if (&node == hot) {
      reached = true;
      return true;
    }
    return leadsToHot(node);
  }

  /// The node is an ancestor of the hot node.
  bool leadsToHot(const DisplayObject& node) const {
    for (const DisplayObject* a = hot ? hot->parent() : nullptr; a; a = a->parent()) {
      if (a == &node) return true;
    }
    return false;
  }

  /// Draws a node whose device matrix and effective alpha are known. For a
  /// cache body the node's own alpha, tint and cache are left out.
  void drawResolved(cairo_t* cr, DisplayObject& node, const Matrix& m, DrawState state,
                    double alpha, bool cacheBody) {
    const Tint* tint = nullptr;
    if (!cacheBody && node.tint() && node.tint()->amount > 0) tint = &*node.tint();
    if (!cacheBody && node.cacheAsBitmap() && drawCached(cr, node, m, state, alpha, tint)) {
      return;
    }
    const bool clipped = node.clipRect().has_value();
    if (clipped && (node.clipShape() == ClipShape::Ellipse || !rectilinear(m))) {
      // A clip with soft edges is applied inside a group, so that its edge pixels come out
      // the same whatever else clips the frame (drawing only the damage must not change them).
      const Rect box = m.apply(*node.clipRect());
      state.clip = state.clip.intersected(box);
      state.view = state.view.intersected(box);
      if (state.clip.empty()) return;
      drawGroup(cr, node, m, state, alpha, tint,
                [&](cairo_t* gc, const Matrix& gm, const DrawState& gs) {
                  DrawState inner = gs;
                  bool pushed = false;
                  if (!applyClip(gc, gm, *node.clipRect(), node.clipShape(), inner, pushed)) {
                    return;
                  }
                  drawBody(gc, node, gm, inner, 1);
                  if (pushed) cairo_restore(gc);
                });
      return;
    }
    bool pushed = false;
    if (clipped && !applyClip(cr, m, *node.clipRect(), node.clipShape(), state, pushed)) return;
    if (tint && drawTintedLeaf(node, m, state, alpha, *tint)) {
      if (pushed) cairo_restore(cr);
      return;
    }
    if (tint || (alpha < 1 && DamageCollector::drawnPieces(node) > 1)) {
      drawGroup(cr, node, m, state, alpha, tint,
                [&](cairo_t* gc, const Matrix& gm, const DrawState& gs) {
                  drawBody(gc, node, gm, gs, 1);
                });
    } else {
      drawBody(cr, node, m, state, alpha);
    }
    if (pushed) cairo_restore(cr);
  }

  /// The node's own content, then its children, bottom first. What lies under a child that
  /// covers the drawn area opaque is left out; drawing into the frame, what lies under a child
  /// covering one side of it is drawn only beside that child.
  void drawBody(cairo_t* cr, DisplayObject& node, const Matrix& m, const DrawState& state,
                double alpha) {
    const Container* container = node.asContainer();
    const std::size_t count = container ? container->children().size() : 0;
    // Children [first, under) (and the node's own content when first is 0) lie under a
    // partial cover: they are drawn only inside `open`.
    std::size_t first = 0, under = 0;
    PixelRect open;
    // Passes drawing up to or from the hot node walk every child: what lies under the node
    // must be drawn up to it whatever covers it later.
    if (count > 0 && alpha >= 1 && phase == Phase::All) {
      const auto& children = container->children();
      const PixelRect need = PixelRect::around(state.clip);
      for (std::size_t i = count; i-- > 0;) {
        const DisplayObject& child = *children[i];
        if (!child.visible() || child.alpha() < 1) continue;
        const PixelRect cover = covers.of(*children[i], m * child.localMatrix());
        if (cover.empty()) continue;
        const PixelRect rest = OpaqueCover::openPart(need, cover);
        if (rest.empty()) {
          first = i;
          break;
        }
        if (under == 0 && state.frameClip && !(rest == need)) {
          under = i;
          open = rest;
        }
      }
    }
    if (under > first) {
      DrawState narrow = state;
      narrow.clip = narrow.clip.intersected(open.toRect());
      narrow.pixelClip = narrow.pixelClip.intersected(open);
      const bool cairoClip = !direct(state);
      if (cairoClip) {
        cairo_save(cr);
        cairo_rectangle(cr, open.x, open.y, open.width, open.height);
        cairo_clip(cr);
      }
      drawChildren(cr, node, m, narrow, alpha, first, under, first == 0);
      if (cairoClip) cairo_restore(cr);
      drawChildren(cr, node, m, state, alpha, under, count, false);
    } else {
      drawChildren(cr, node, m, state, alpha, first, count, first == 0);
    }
  }

  /// The node's children [from, to), after its own content when `content` says so.
  void drawChildren(cairo_t* cr, DisplayObject& node, const Matrix& m, const DrawState& state,
                    double alpha, std::size_t from, std::size_t to, bool content) {
    // Passing over what comes before the hot node: an ancestor's own content is under it.
    if (content && (phase != Phase::From || reached)) {
      const RenderContent own = node.renderContent(deviceScale(m));
      if (own.surface) drawSurface(cr, own, m, state, alpha);
    }
    if (state.clip.empty()) return;
    if (const Container* container = node.asContainer()) {
      const auto& children = container->children();
      for (std::size_t i = from; i < to && i < children.size(); ++i) {
        draw(cr, *children[i], m, state, alpha);
      }
    }
  }

  /// Intersects the state's boxes (and the Cairo clip, pushed with cairo_save, when `pushed`
  /// says so) with a node's local clip rectangle; false, with nothing pushed, when nothing is
  /// left. Clips that stay rectangles snap to whole pixels: crisp edges and Cairo's fast path;
  /// they go into the Cairo clip only where Cairo draws (see DrawState::target).
  static bool applyClip(cairo_t* cr, const Matrix& m, const Rect& local, ClipShape shape,
                        DrawState& state, bool& pushed) {
    pushed = false;
    auto narrow = [&](const Rect& device) {
      state.clip = state.clip.intersected(device);
      state.view = state.view.intersected(device);
      return !state.clip.empty();
    };
    if (shape == ClipShape::Ellipse) {
      state.exactClip = false;
      if (!narrow(m.apply(local)) || local.empty()) return false;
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
      pushed = true;
      return true;
    }
    if (rectilinear(m)) {
      const Rect r = m.apply(local);
      const double l = std::round(r.x), t = std::round(r.y);
      const Rect snapped{l, t, std::round(r.right()) - l, std::round(r.bottom()) - t};
      if (!narrow(snapped)) return false;
      state.pixelClip = state.pixelClip.intersected(PixelRect::around(snapped));
      if (direct(state)) return true;
      cairo_save(cr);
      cairo_rectangle(cr, snapped.x, snapped.y, snapped.width, snapped.height);
      cairo_clip(cr);
      pushed = true;
      return true;
    }
    state.exactClip = false;
    if (!narrow(m.apply(local))) return false;
    cairo_save(cr);
    const cairo_matrix_t cm = toCairo(m);
    cairo_set_matrix(cr, &cm);
    cairo_rectangle(cr, local.x, local.y, local.width, local.height);
    cairo_clip(cr);
    cairo_identity_matrix(cr);
    pushed = true;
    return true;
  }

  /// A leaf fully tinted and drawn one pixel per device pixel is the tint colour through the
  /// surface's alpha: put down straight, without a group. (The group gives the same pixels: the
  /// colour ATOP the content is the colour times each pixel's alpha.) False when it does not
  /// apply.
  bool drawTintedLeaf(DisplayObject& node, const Matrix& m, const DrawState& state, double alpha,
                      const Tint& tint) {
    if (tint.amount < 1 || !opaqueAlpha(alpha) || !direct(state) || node.asContainer()) {
      return false;
    }
    const RenderContent content = node.renderContent(deviceScale(m));
    if (!content.surface || content.surface->empty() || content.dest.empty()) return false;
    const Surface& surface = *content.surface;
    const Matrix f = m * Matrix{content.dest.width / surface.width(), 0, 0,
                                content.dest.height / surface.height(), content.dest.x,
                                content.dest.y};
    if (!unitTranslation(f)) return false;
    const PixelRect place{static_cast<int>(std::round(f.tx)), static_cast<int>(std::round(f.ty)),
                          surface.width(), surface.height()};
    // Through transparent pixels the colour changes nothing: only the drawn area is put down.
    const PixelRect drawn = content.drawnArea ? *content.drawnArea
                                              : PixelRect{0, 0, surface.width(), surface.height()};
    if (drawn.empty()) return true;
    // Cairo's solid colour at full alpha: each 8-bit channel as it is. A pulse changes the
    // colour every frame, so it goes into one kept pixel rather than a new solid image.
    pixman_image_t* colour = keptColour(0xFF000000u | (tint.rgb & 0xFFFFFFu));
    surface.flush();
    compositeThrough(colour, surface.pixman(), place,
                     PixelRect{place.x + drawn.x, place.y + drawn.y, drawn.width, drawn.height},
                     state);
    return true;
  }

  /// The one-pixel image of a colour changed in place, set to a premultiplied pixel (for
  /// colours that change every frame, where a solid image each would be made anew).
  pixman_image_t* keptColour(std::uint32_t pixel) {
    tintPixel = pixel;
    if (!tintSource) {
      tintSource = pixman_image_create_bits(PIXMAN_a8r8g8b8, 1, 1, &tintPixel, 4);
      pixman_image_set_repeat(tintSource, PIXMAN_REPEAT_NORMAL);
    }
    return tintSource;
  }

  /// Composites a solid colour through a mask placed on `place` (OVER), over the `part` of
  /// it, into the state's target through its clip.
  void compositeThrough(pixman_image_t* colour, pixman_image_t* mask, const PixelRect& place,
                        const PixelRect& part, const DrawState& state) {
    intoTarget(part.intersected(place).intersected(state.pixelClip), state,
               [&](pixman_image_t* dst, const PixelRect& r) {
                 pixman_image_composite32(PIXMAN_OP_OVER, colour, mask, dst, 0, 0, r.x - place.x,
                                          r.y - place.y, r.x, r.y, r.width, r.height);
               });
  }

  /// Calls `put` (with the target's pixman image and a rectangle) for the pixels of `clipped`
  /// the state lets through: each piece of the frame's damage, or all of it elsewhere.
  template <typename Put>
  void intoTarget(const PixelRect& clipped, const DrawState& state, Put put) {
    if (clipped.empty()) return;
    state.target->flush();
    pixman_image_t* dst = state.target->pixman();
    if (state.frameClip) {
      for (const PixelRect& piece : *framePieces) {
        const PixelRect r = clipped.intersected(piece);
        if (!r.empty()) put(dst, r);
      }
    } else {
      put(dst, clipped);
    }
    // Cairo must not take the target for untouched (a cleared surface skips clearing).
    state.target->markDirty();
  }

  /// Draws `body` (called with a context, the matrix and the state to draw with) into the
  /// node's group surface when the group changed, then puts the group down with an alpha.
  /// The group covers the node's extent, cut to the visible part of the target when larger. A tint
  /// of amount t makes each group pixel (1 - t) * colour + t * tint colour, its alpha kept: the
  /// tint colour at alpha t laid ATOP the content does exactly that.
  template <typename Body>
  void drawGroup(cairo_t* cr, DisplayObject& node, const Matrix& m, const DrawState& state,
                 double alpha, const Tint* tint, Body body) {
    // A group no larger than the target keeps all of itself, also where it lies outside the
    // view: sliding in or out, or scrolled across a clip, it keeps its size and its pixels.
    const Rect whole = m.apply(node.drawnContentBounds());
    const double room = state.target ? double(state.target->width()) * state.target->height()
                                     : state.view.width * state.view.height;
    const bool small = whole.width * whole.height <= room;
    const PixelRect extent = PixelRect::around(small ? whole : state.view.intersected(whole));
    if (extent.empty() || extent.toRect().intersected(state.clip).empty()) return;
    Group& group = entryFor(groups, node);
    group.lastUsed = frameNumber;
    const bool sameTint =
        tint ? group.tint && group.tint->rgb == tint->rgb && group.tint->amount == tint->amount
             : !group.tint.has_value();
    const bool samePlace = sameGroupPlace(group, m, extent);
    const bool stale = !group.valid || group.revision != node.revision() || !samePlace ||
                       !sameTint || (rebuildGroupsEveryFrame && group.builtFrame != frameNumber);
    if (stale) {
      // Changed inside only, in the same place, untinted: drawn again where it changed.
      const bool patchable = group.valid && samePlace && !tint && !group.tint &&
                             !rebuildGroupsEveryFrame && phase == Phase::All && !patching;
      const DamageCollector::GroupChanges::Entry* change =
          patchable ? groupChanges.find(node) : nullptr;
      if (change && change->since == group.revision) {
        patchGroup(group, node, m, extent, change->inside, state.smooth, body);
      } else if (!buildGroup(group, node, m, extent, tint, state.smooth, body)) {
        return;
      }
    }
    group.extent = extent;
    putDown(cr, group.surface, extent, state, alpha);
  }

  /// The group's surface was drawn for this matrix into an extent of this size: with the same
  /// content it would be drawn the same again.
  static bool sameGroupPlace(const Group& group, const Matrix& m, const PixelRect& extent) {
    return group.inner == Matrix::translation(-extent.x, -extent.y) * m &&
           group.extent.width == extent.width && group.extent.height == extent.height;
  }

  /// Draws the group's surface again inside `changed` (stage pixels) only, over what it held:
  /// the same pixels as drawing it whole, as in the frame's own damage.
  template <typename Body>
  void patchGroup(Group& group, DisplayObject& node, const Matrix& m, const PixelRect& extent,
                  const DamageList& changed, bool smooth, Body body) {
    const PixelRect area{0, 0, extent.width, extent.height};
    groupDamage.clear();
    for (const PixelRect& r : changed) {
      const PixelRect inGroup{r.x - extent.x, r.y - extent.y, r.width, r.height};
      groupDamage.add(inGroup.intersected(area));
    }
    const std::uint64_t revision = node.snapshotRevision();
    if (!groupDamage.empty()) {
      ++groupsPatched;
      groupPieces.assign(groupDamage);
      group.surface.flush();
      for (const PixelRect& piece : groupPieces) {
        pixman_fill(group.surface.row(0), group.surface.stride() / 4, 32, piece.x, piece.y,
                    piece.width, piece.height, 0);
      }
      group.surface.markDirty();
      DrawState inner = wholeTarget(group.surface, smooth);
      inner.clip = groupPieces.boundingBox().toRect();
      inner.damage = &changed;
      inner.frameClip = true;
      inner.intoGroup = true;
      const DisjointRects* outer = framePieces;
      framePieces = &groupPieces;
      patching = true;
      cairo_t* gc = group.context.get();
      cairo_save(gc);
      body(gc, Matrix::translation(-extent.x, -extent.y) * m, inner);
      cairo_restore(gc);
      patching = false;
      framePieces = outer;
      group.surface.flush();
    }
    group.revision = revision;
    group.builtFrame = frameNumber;
  }

  template <typename Body>
  bool buildGroup(Group& group, DisplayObject& node, const Matrix& m, const PixelRect& extent,
                  const Tint* tint, bool smooth, Body body) {
    group.valid = false;
    // Exactly the extent's size: how Cairo draws into a surface may depend on its size.
    if (group.surface.width() != extent.width || group.surface.height() != extent.height) {
      group.context.reset();
      group.surface = Surface(extent.width, extent.height);
      ++surfacesMade;
      if (group.surface.empty()) return false;
      group.context.reset(cairo_create(group.surface.cairo()));
    }
    ++groupsBuilt;
    const std::uint64_t revision = node.snapshotRevision();
    cairo_t* gc = group.context.get();
    const Rect area{0, 0, static_cast<double>(extent.width), static_cast<double>(extent.height)};
    // No clip to the extent: the surface may be larger than it, and a clip there would change
    // how Cairo draws inside. What lands beyond the extent is never put down.
    cairo_save(gc);
    clearArea(gc, extent.width, extent.height);
    // No clip: the whole surface is open to drawing, as the context's clip is.
    DrawState inner = wholeTarget(group.surface, smooth);
    inner.clip = area;
    inner.view = area;
    const Matrix toGroup = Matrix::translation(-extent.x, -extent.y) * m;
    body(gc, toGroup, inner);
    cairo_restore(gc);
    group.surface.flush();
    if (tint) {
      // The tint colour at alpha t ATOP the content, as Cairo lays a solid colour.
      const std::uint32_t pixel = cairoPixel(tint->rgb, std::clamp(tint->amount, 0.0, 1.0));
      pixman_image_composite32(PIXMAN_OP_ATOP, keptColour(pixel), nullptr, group.surface.pixman(),
                               0, 0, 0, 0, 0, 0, extent.width, extent.height);
      group.surface.markDirty();
    }
    group.valid = true;
    group.revision = revision;
    group.builtFrame = frameNumber;
    group.inner = toGroup;
    group.extent = extent;
    group.tint = tint ? std::optional<Tint>(*tint) : std::nullopt;
    return true;
  }

  /// Puts a leaf's surface into its destination rectangle under the matrix.
  void drawSurface(cairo_t* cr, const RenderContent& content, const Matrix& m,
                   const DrawState& state, double alpha) {
    const Surface& surface = *content.surface;
    if (surface.empty() || content.dest.empty()) return;
    const double sw = surface.width(), sh = surface.height();
    const Matrix f =
        m * Matrix{content.dest.width / sw, 0, 0, content.dest.height / sh, content.dest.x,
                   content.dest.y};
    // Filtering reaches a little past the surface's edges.
    const Rect reach = f.apply(Rect{0, 0, sw, sh});
    constexpr double kBleed = DamageCollector::kBleed;
    const Rect wide{reach.x - kBleed, reach.y - kBleed, reach.width + 2 * kBleed,
                    reach.height + 2 * kBleed};
    if (wide.intersected(state.clip).empty()) return;
    const bool filtered = state.smooth && content.smoothing;
    if (unitTranslation(f)) {
      // One surface pixel per device pixel: snap to whole pixels (no
      // resampling blur while sliding) and copy opaque pixels outright.
      const double tx = std::round(f.tx), ty = std::round(f.ty);
      // Straight in through pixman (Cairo would wrap the source anew). Where the drawn area
      // of a translucent surface is known, only that is put down: OVER of transparent pixels
      // changes nothing, and a surface nothing was drawn into is not read at all.
      if (direct(state)) {
        const PixelRect place{static_cast<int>(tx), static_cast<int>(ty), surface.width(),
                              surface.height()};
        const PixelRect drawn = content.opaque || !content.drawnArea
                                    ? PixelRect{0, 0, surface.width(), surface.height()}
                                    : *content.drawnArea;
        if (drawn.empty()) return;
        const PixelRect part{place.x + drawn.x, place.y + drawn.y, drawn.width, drawn.height};
        composite(surface, place, state, alpha, content.opaque, &part);
        return;
      }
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
    if (sw == 1 && sh == 1 && !filtered && rectilinear(f)) {
      // One pixel stretched without filtering is a solid rectangle on whole pixels.
      const double l = std::round(reach.x), t = std::round(reach.y);
      const double r = std::round(reach.right()), b = std::round(reach.bottom());
      if (r <= l || b <= t) return;
      if (direct(state)) {
        const PixelRect place{static_cast<int>(l), static_cast<int>(t), static_cast<int>(r - l),
                              static_cast<int>(b - t)};
        // As Cairo does, the pixel becomes a solid colour; its alpha goes into the colour
        // (pixman has no fast way with a solid colour through a solid mask).
        surface.flush();
        if (clearAlpha(alpha)) return;
        const std::uint32_t pixel = opaqueAlpha(alpha)
                                        ? surface.row(0)[0]
                                        : faded(surface.row(0)[0], cairoShort(alpha) >> 8);
        composite(solidOf(pixel), place, state, 1, false);
        return;
      }
      cairo_save(cr);
      cairo_rectangle(cr, l, t, r - l, b - t);
      cairo_clip(cr);
      cairo_set_source_surface(cr, surface.cairo(), 0, 0);
      cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_REPEAT);
      paint(cr, alpha);
      cairo_restore(cr);
      return;
    }
    if (direct(state) && drawSampled(surface, f, filtered, state, alpha)) return;
    if (!state.frameClip) {
      drawTransformed(cr, surface, f, filtered, alpha);
      return;
    }
    // Under the frame's damage clip, Cairo may sample a transformed surface a hair
    // differently depending on where the clip starts: draw it whole into the scratch
    // surface (over a place that does not depend on the damage), then copy the damaged part.
    const PixelRect extent = PixelRect::around(wide.intersected(state.view));
    if (extent.empty() || extent.toRect().intersected(state.clip).empty()) return;
    Scratch& scratch = scratchFor(extent.width, extent.height);
    if (scratch.surface.empty()) return;
    cairo_t* sc = scratch.context.get();
    cairo_save(sc);
    clearArea(sc, extent.width, extent.height);
    drawTransformed(sc, surface, Matrix::translation(-extent.x, -extent.y) * f, filtered, 1);
    cairo_restore(sc);
    scratch.surface.flush();
    putDown(cr, scratch.surface, extent, state, alpha);
  }

  /// Draws a surface under a matrix that scales or turns it straight into the state's target
  /// through pixman, sampling it through the surface's kept sampler image: nothing is made for
  /// the draw. Each target pixel depends on the matrix alone, not on the pieces of the target
  /// drawn. False when pixman cannot place the surface (the caller draws it through Cairo).
  bool drawSampled(const Surface& surface, const Matrix& f, bool filtered, const DrawState& state,
                   double alpha) {
    SurfacePlacement placement;
    if (!placement.compute(f, surface.width(), surface.height(), filtered)) return false;
    if (clearAlpha(alpha)) return true;
    pixman_image_t* src = surface.sampler();
    if (!src) return true;
    surface.flush();
    pixman_image_set_transform(src, &placement.transform);
    pixman_image_set_filter(src, placement.filter, nullptr, 0);
    pixman_image_t* mask = opaqueAlpha(alpha) ? nullptr : alphaMask(alpha);
    const PixelRect& reach = placement.reach;
    intoTarget(reach.intersected(state.pixelClip), state,
               [&](pixman_image_t* dst, const PixelRect& r) {
                 pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, r.x - reach.x,
                                          r.y - reach.y, 0, 0, r.x, r.y, r.width, r.height);
               });
    return true;
  }

  /// Clears the top-left w x h pixels of a context's surface, leaving no clip behind.
  static void clearArea(cairo_t* cr, int w, int h) {
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  }

  /// Paints the source set on `cr` with an alpha.
  static void paint(cairo_t* cr, double alpha) {
    if (alpha >= 1) {
      cairo_paint(cr);
    } else {
      cairo_paint_with_alpha(cr, alpha);
    }
  }

  /// Puts down the top-left part of `source` the size of `extent` at the extent's place.
  void putDown(cairo_t* cr, const Surface& source, const PixelRect& extent,
               const DrawState& state, double alpha) {
    if (direct(state)) {
      composite(source, extent, state, alpha, false);
      return;
    }
    cairo_save(cr);
    cairo_rectangle(cr, extent.x, extent.y, extent.width, extent.height);
    cairo_clip(cr);
    cairo_set_source_surface(cr, source.cairo(), extent.x, extent.y);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    paint(cr, alpha);
    cairo_restore(cr);
  }

  /// Plain draws can go straight into the target (see DrawState::exactClip).
  static bool direct(const DrawState& state) { return state.target && state.exactClip; }

  /// Composites `source`, its top-left pixels placed on `place`, into the state's target
  /// through the state's clip, with the pixels Cairo gives for a surface on whole pixels
  /// without filtering: OVER under a solid mask of the alpha, or a copy when `copy`.
  /// With `part`, only that part of `place` is put down.
  void composite(const Surface& source, const PixelRect& place, const DrawState& state,
                 double alpha, bool copy, const PixelRect* part = nullptr) {
    source.flush();
    composite(source.pixman(), place, state, alpha, copy, part);
  }

  /// Composites a pixman image, its origin placed on `place`'s corner, into `place` (or its
  /// `part`) of the target through the state's clip.
  void composite(pixman_image_t* src, const PixelRect& place, const DrawState& state,
                 double alpha, bool copy, const PixelRect* part = nullptr) {
    if (clearAlpha(alpha)) return;
    const PixelRect clipped =
        (part ? part->intersected(place) : place).intersected(state.pixelClip);
    pixman_image_t* mask = opaqueAlpha(alpha) ? nullptr : alphaMask(alpha);
    const pixman_op_t op = copy && !mask ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
    intoTarget(clipped, state, [&](pixman_image_t* dst, const PixelRect& r) {
      pixman_image_composite32(op, src, mask, dst, r.x - place.x, r.y - place.y, 0, 0, r.x, r.y,
                               r.width, r.height);
    });
  }

  /// A solid image of a premultiplied pixel, from a few kept for the colours in use (the
  /// oldest made way for a new one).
  pixman_image_t* solidOf(std::uint32_t pixel) {
    for (const Solid& solid : solids) {
      if (solid.image && solid.pixel == pixel) return solid.image;
    }
    Solid& slot = solids[nextSolid];
    nextSolid = (nextSolid + 1) % solids.size();
    if (slot.image) pixman_image_unref(slot.image);
    auto channel = [pixel](int shift) {
      return static_cast<std::uint16_t>(((pixel >> shift) & 0xFF) * 0x101);
    };
    const pixman_color_t color{channel(16), channel(8), channel(0), channel(24)};
    slot = {pixel, pixman_image_create_solid_fill(&color)};
    return slot.image;
  }

  /// The solid mask Cairo makes of an alpha (only its top 8 bits count in 8-bit compositing).
  /// All 256 are made on the first call: a fade goes through new levels frame after frame.
  pixman_image_t* alphaMask(double alpha) {
    const std::uint16_t level = cairoShort(alpha) >> 8;
    if (!alphaMasks[level]) {
      for (std::size_t l = 0; l < alphaMasks.size(); ++l) {
        if (alphaMasks[l]) continue;
        const pixman_color_t color{0, 0, 0, static_cast<std::uint16_t>(l * 0x101)};
        alphaMasks[l] = pixman_image_create_solid_fill(&color);
      }
    }
    return alphaMasks[level];
  }

  /// Paints a surface under any matrix (surface pixels to device pixels).
  static void drawTransformed(cairo_t* cr, const Surface& surface, const Matrix& f, bool filtered,
                              double alpha) {
    const cairo_matrix_t cm = toCairo(f);
    cairo_set_matrix(cr, &cm);
    cairo_set_source_surface(cr, surface.cairo(), 0, 0);
    cairo_identity_matrix(cr);
    cairo_pattern_set_filter(cairo_get_source(cr),
                             filtered ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
    paint(cr, alpha);
  }

  /// Draws a cacheAsBitmap node from its cache, re-rendering the cache when
  /// the subtree or the device scale changed. False when the node cannot be
  /// cached (too large), so the caller draws it directly.
  bool drawCached(cairo_t* cr, DisplayObject& node, const Matrix& m, const DrawState& state,
                  double alpha, const Tint* tint) {
    const double scale = deviceScale(m);
    if (!(scale > 0) || !std::isfinite(scale)) return true;
    Cache& cache = entryFor(caches, node);
    cache.lastUsed = frameNumber;
    if (!cache.valid || cache.revision != node.revision() || cache.scale != scale) {
      // Not drawn now: the cache waits until the node comes into the drawn area.
      const Rect reach = m.apply(node.drawnContentBounds());
      constexpr double kBleed = DamageCollector::kBleed;
      if (Rect{reach.x - kBleed, reach.y - kBleed, reach.width + 2 * kBleed,
               reach.height + 2 * kBleed}
              .intersected(state.clip)
              .empty()) {
        return true;
      }
      if (!rebuild(cache, node, scale, state.smooth)) return false;
    }
    if (cache.surface.empty()) return true;
    RenderContent content;
    content.surface = &cache.surface;
    content.dest = cache.dest;
    content.opaque = cache.opaque;
    if (tint) {
      drawGroup(cr, node, m, state, alpha, tint,
                [&](cairo_t* gc, const Matrix& gm, const DrawState& gs) {
                  drawSurface(gc, content, gm, gs, 1);
                });
    } else {
      drawSurface(cr, content, m, state, alpha);
    }
    return true;
  }

  bool rebuild(Cache& cache, DisplayObject& node, double scale, bool smooth) {
    cache.valid = false;
    cache.opaque = false;
    const std::uint64_t revision = node.snapshotRevision();
    const Rect bounds = node.drawnContentBounds();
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
      const DrawState inner = wholeTarget(cache.surface, smooth);
      drawResolved(cr, node, toCache, inner, 1, true);
      cairo_destroy(cr);
      cache.surface.flush();
      cache.opaque = covers.ofBody(node, toCache).contains(PixelRect{0, 0, iw, ih});
    }
    cache.valid = true;
    cache.revision = revision;
    cache.scale = scale;
    return true;
  }

  /// Draws the stage into the frame over `pieces`, from the background up (when it is given;
  /// otherwise over what the frame holds there). `skip` lists the damage nodes are skipped by
  /// when they miss it; null takes the pieces themselves.
  void drawPass(Stage& stage, Surface& frame, const DisjointRects& pieces, const DamageList* skip,
                Phase passPhase, std::optional<std::uint32_t> background) {
    if (pieces.empty()) return;
    if (!skip) {
      passDamage.clear();
      for (const PixelRect& r : pieces) passDamage.add(r);
      skip = &passDamage;
    }
    framePieces = &pieces;
    if (background) {
      // A pass drawing everything paints over the background where the stage is opaque (a
      // screen's background, a sliding screen's picture): the background goes only where the
      // stage may let it show.
      coverPieces.clear();
      if (passPhase == Phase::All && stage.visible() && stage.alpha() >= 1) {
        covers.pieces(stage, stage.localMatrix(), coverPieces, kMaxCoverPieces);
      }
      frame.flush();
      const std::uint32_t fill = cairoPixel(*background);
      for (const PixelRect& piece : pieces) {
        PixelRect r = piece;
        for (const PixelRect& cover : coverPieces) r = OpaqueCover::openPart(r, cover);
        if (r.empty()) continue;
        pixman_fill(frame.row(0), frame.stride() / 4, 32, r.x, r.y, r.width, r.height, fill);
      }
      frame.markDirty();
    }
    phase = passPhase;
    reached = false;
    if (stage.visible() && stage.alpha() > 0) {
      cairo_t* cr = frameContext;
      DrawState state = wholeTarget(frame, true);
      state.clip = pieces.boundingBox().toRect();
      state.damage = rebuildGroupsEveryFrame ? nullptr : skip;
      state.frameClip = true;
      // The state stays exact in the frame (soft clips go into groups): everything goes in
      // through pixman, piece by piece, and the frame's context takes no clip.
      if (phase == Phase::All || admit(stage)) {
        drawResolved(cr, stage, stage.localMatrix(), state, stage.alpha(), false);
      }
    }
    phase = Phase::All;
    framePieces = &damagePieces;
  }

  /// Drops caches of dead nodes, of nodes that stopped caching and idle ones.
  void purge() {
    purgeEntries(caches, frameNumber,
                 [](const DisplayObject& node) { return !node.cacheAsBitmap(); });
    purgeEntries(groups, frameNumber, [](const DisplayObject&) { return false; });
    for (auto it = scratches.begin(); it != scratches.end();) {
      it = frameNumber - it->second.lastUsed > kScratchIdleFrames ? scratches.erase(it)
                                                                  : std::next(it);
    }
  }
};

Renderer::Renderer()
    : impl_(std::make_unique<Impl>()), frameHandle_(std::make_shared<char>(), &frame_) {}

Renderer::~Renderer() { impl_->releaseFrame(); }

std::uint64_t Renderer::surfacesMade() const { return impl_->surfacesMade; }
std::uint64_t Renderer::groupsBuilt() const { return impl_->groupsBuilt; }
std::uint64_t Renderer::groupsPatched() const { return impl_->groupsPatched; }
std::uint64_t Renderer::backdropsReused() const { return impl_->backdropsReused; }
std::uint64_t Renderer::backdropsBuilt() const { return impl_->backdropsBuilt; }
std::uint64_t Renderer::appearancesOverLastFrame() const {
  return impl_->appearancesOverLastFrame;
}

void Renderer::setFullRedraw(bool on) {
  if (fullRedraw_ == on) return;
  fullRedraw_ = on;
  impl_->rebuildGroupsEveryFrame = on;
  // The records were not kept while the whole frame was drawn.
  recordsValid_ = false;
}

const Surface& Renderer::renderStage(Stage& stage, std::uint32_t background) {
  const int w = stage.stageWidth(), h = stage.stageHeight();
  damage_.clear();
  if (frame_.width() != w || frame_.height() != h || frame_.empty()) {
    impl_->releaseFrame();
    frame_ = Surface(w, h);
    recordsValid_ = false;
  }
  if (frame_.empty()) return frame_;
  stage.setLastFrame(frameHandle_);
  if (background != background_) recordsValid_ = false;
  background_ = background;
  const PixelRect whole{0, 0, w, h};
  damage_.setBounds(whole);
  std::shared_ptr<DisplayObject> hot;
  if (fullRedraw_) {
    impl_->groupChanges.count = 0;
    damage_.add(whole);
  } else {
    hot = impl_->backdrop.candidate();
    impl_->watch.node = hot.get();
    // The share of the frame, rounded up: what is worth drawing over the last frame.
    impl_->appearance.minArea =
        (whole.area() + kFrameShareOverLastFrame - 1) / kFrameShareOverLastFrame;
    DamageCollector::collect(stage, whole, damage_, !recordsValid_, hot ? &impl_->watch : nullptr,
                             &impl_->groupChanges, &impl_->appearance);
    recordsValid_ = true;
  }
  if (damage_.empty()) return frame_;

  if (!impl_->frameContext) impl_->frameContext = cairo_create(frame_.cairo());
  ++impl_->frameNumber;

  // What goes into the frame straight through pixman (opaque surfaces on whole pixels, groups
  // and scratch surfaces put down, solid pixels) is drawn piece by piece of the damage; the
  // rest through Cairo under the same damage as its clip.
  impl_->damagePieces.assign(damage_);
  const Backdrop::Use use = hot ? impl_->backdrop.plan(*hot, impl_->watch, impl_->damagePieces)
                                : Backdrop::Use::None;
  if (use == Backdrop::Use::None && !fullRedraw_ && impl_->planOverLastFrame()) {
    // Where the node appeared over pixels that stay, from it up over them; the rest as usual.
    impl_->drawPass(stage, frame_, impl_->underPieces, nullptr, Impl::Phase::All, background);
    impl_->hot = impl_->appearance.node;
    impl_->drawPass(stage, frame_, impl_->overPieces, nullptr, Impl::Phase::From, std::nullopt);
    impl_->hot = nullptr;
    ++impl_->appearancesOverLastFrame;
  } else if (use == Backdrop::Use::None) {
    impl_->drawPass(stage, frame_, impl_->damagePieces, fullRedraw_ ? nullptr : &damage_,
                    Impl::Phase::All, background);
  } else {
    // Outside the backdrop's area as usual; inside it from the hot node up, over the pixels
    // kept under it (kept this frame first, when they are drawn anew).
    const PixelRect area = impl_->backdrop.area();
    impl_->outsidePieces.assignOutside(impl_->damagePieces, area);
    impl_->insidePieces.assignInside(impl_->damagePieces, area);
    impl_->hot = hot.get();
    if (!impl_->outsidePieces.empty()) {
      impl_->drawPass(stage, frame_, impl_->outsidePieces, nullptr, Impl::Phase::All, background);
    }
    if (use == Backdrop::Use::Build) {
      impl_->drawPass(stage, frame_, impl_->insidePieces, nullptr, Impl::Phase::UpTo, background);
      impl_->backdrop.keep(frame_);
      ++impl_->backdropsBuilt;
    } else {
      impl_->backdrop.restore(frame_, impl_->insidePieces);
      ++impl_->backdropsReused;
    }
    impl_->drawPass(stage, frame_, impl_->insidePieces, nullptr, Impl::Phase::From, std::nullopt);
    impl_->hot = nullptr;
  }
  // Nodes taken off before the next frame are told apart by the node now kept.
  if (!fullRedraw_) stage.setBackdropNode(impl_->backdrop.candidate());
  impl_->purge();
  frame_.flush();
  return frame_;
}

void Renderer::renderNode(DisplayObject& node, Surface& target, const Matrix& matrix,
                          bool smoothing) {
  if (target.empty() || node.alpha() <= 0) return;
  cairo_t* cr = cairo_create(target.cairo());
  const DrawState state = wholeTarget(target, smoothing);
  impl_->drawResolved(cr, node, matrix, state, node.alpha(), false);
  cairo_destroy(cr);
  target.flush();
}

}  // namespace pimora::platform
