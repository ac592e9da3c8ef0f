/*
 * Plays a timed script against the app's scheduler and stage and draws the frames with its own
 * renderer. The run loop picks the time of the next frame, applies the events due by then, moves
 * the clock on, ticks the scheduler and renders. One event queue with a read index feeds this
 * loop, and drags add their steps to it while the run is under way. A screenshot that cannot be
 * written does not stop the run but sets a flag that decides the exit code.
 */
#include "platform/app/HeadlessRunner.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/app/Context.h"
#include "platform/app/FrameStats.h"
#include "platform/core/Log.h"
#include "platform/raster/Png.h"

namespace pimora::platform {
namespace {
constexpr double kDefaultRunMs = 1000;
/// Times closer than this are the same frame time.
constexpr double kTimeEpsilonMs = 1e-6;
}  // namespace

HeadlessRunner::HeadlessRunner(Context& context, HeadlessOptions options)
    : context_(context), options_(std::move(options)) {
  renderer_.setFullRedraw(options_.fullRedraw);
  pending_ = options_.script.events();
  pointer_ = {context_.stage().stageWidth() / 2.0, context_.stage().stageHeight() / 2.0};
}

HeadlessRunner::~HeadlessRunner() = default;

// Seconds win over the script's length. A frame count without seconds gives infinity, so only the
// count or an exit event stops the loop.
double HeadlessRunner::endTimeMs() const {
  if (options_.seconds) return *options_.seconds * 1000.0;
  if (options_.frames) return std::numeric_limits<double>::infinity();
  if (!options_.script.empty()) return options_.script.endTimeMs();
  return kDefaultRunMs;
}

int HeadlessRunner::run() {
  std::unique_ptr<FrameStats> stats;
  if (options_.frameStats) {
    std::string error;
    stats = FrameStats::open(*options_.frameStats, error);
    if (!stats) {
      log::error(error);
      return 1;
    }
  }
  Scheduler& scheduler = context_.scheduler();
  const double end = endTimeMs();
  auto framesDone = [&] { return options_.frames && frames_ >= *options_.frames; };
  // Applies the events due by `limit`, each at its own time.
  auto applyDue = [&](double limit) {
    while (!exited_ && next_ < pending_.size() && pending_[next_].timeMs <= limit) {
      // Copied rather than referenced, because an insertion can move the vector's elements. The
      // index steps on first, so that new events land behind this one.
      const ScriptEvent event = pending_[next_++];  // apply() may queue more
      advanceTo(event.timeMs);
      apply(event);
    }
  };

  context_.onActivate().dispatch();
  // Frame times count from the last rate change, so that they land on whole multiples of
  // the interval (120 frames at 60 fps end at exactly 2000 ms).
  double rate = 0, base = 0;
  std::uint64_t sinceBase = 0;
  while (!exited_ && !framesDone() && scheduler.now() < end) {
    if (scheduler.frameRate() != rate) {
      rate = scheduler.frameRate();
      base = scheduler.now();
      sinceBase = 0;
    }
    // At 60 fps with a base of 0, the third frame is due at 3 * 1000 / 60 = 50 ms.
    double target = base + static_cast<double>(++sinceBase) * 1000.0 / rate;
    // The last frame is cut short to fall on the end: at 60 fps and an end of 40 ms the targets
    // are 16.7, 33.3 and then 40 instead of 50. The tolerance prevents an extra frame when
    // rounding leaves a target just short of the end.
    if (target > end || end - target < kTimeEpsilonMs) target = end;
    applyDue(target);
    if (exited_) break;
    advanceTo(target);
    if (stats) stats->begin();
    scheduler.tickFrame();
    renderFrame();
    ++frames_;
    if (stats) stats->end(renderer_.pixelsDrawn());
    if (options_.onFrame) options_.onFrame(frames_, renderer_);
  }
  // Matters when the clock already stands at the end time, as with a script whose events are all
  // at 0 ms: the loop body is skipped and the events are applied here. After a run stopped by its
  // frame count, later events stay unapplied.
  if (!exited_ && !framesDone()) applyDue(end);

  if (options_.screenshot) {
    // A run of zero frames has drawn nothing yet, so the picture is made here.
    if (!rendered_) renderFrame();
    if (!writeScreenshot(*options_.screenshot)) failed_ = true;
  }
  return failed_ ? 1 : context_.exitStatus();
}

// Moves the clock forward only. A time at or before the present changes nothing, so several events
// can share one time.
void HeadlessRunner::advanceTo(double timeMs) {
  Scheduler& scheduler = context_.scheduler();
  if (timeMs > scheduler.now()) scheduler.advanceTime(timeMs - scheduler.now());
}

void HeadlessRunner::renderFrame() {
  renderer_.renderStage(context_.stage(), options_.background);
  rendered_ = true;
}

// Inserts behind the waiting events of the same or an earlier time, so ties keep their order of
// arrival. The search starts at the read index because what lies before it has been applied.
void HeadlessRunner::queue(ScriptEvent event) {
  auto at = std::upper_bound(pending_.begin() + static_cast<std::ptrdiff_t>(next_), pending_.end(),
                             event.timeMs,
                             [](double time, const ScriptEvent& e) { return time < e.timeMs; });
  pending_.insert(at, std::move(event));
}

void HeadlessRunner::apply(const ScriptEvent& event) {
  Stage& stage = context_.stage();
  auto gesture = [&](GestureKind kind, double x, double y) {
    GestureEvent g;
    g.kind = kind;
    g.phase = GesturePhase::Update;
    g.stageX = x;
    g.stageY = y;
    return g;
  };
  switch (event.action) {
    case ScriptAction::Down:
      pointer_ = {event.x, event.y};
      stage.dispatchPointer(PointerPhase::Down, event.x, event.y, event.ctrl);
      break;
    case ScriptAction::Move:
      pointer_ = {event.x, event.y};
      stage.dispatchPointer(PointerPhase::Move, event.x, event.y);
      break;
    case ScriptAction::Up:
      pointer_ = {event.x, event.y};
      stage.dispatchPointer(PointerPhase::Up, event.x, event.y);
      break;
    case ScriptAction::Click:
      pointer_ = {event.x, event.y};
      stage.dispatchPointer(PointerPhase::Down, event.x, event.y, event.ctrl);
      stage.dispatchPointer(PointerPhase::Up, event.x, event.y);
      break;
    case ScriptAction::Drag: {
      pointer_ = {event.x, event.y};
      stage.dispatchPointer(PointerPhase::Down, event.x, event.y, event.ctrl);
      const double interval = context_.scheduler().frameIntervalMs();
      // One move for each whole frame interval, and at least one so that a drag of 0 ms still
      // reaches its end point. With an interval of 20 ms, a drag of 100 ms gets 5 steps; the
      // epsilon keeps a quotient of 4.9999999 from losing one.
      const int steps =
          std::max(1, static_cast<int>(std::floor(event.durationMs / interval + kTimeEpsilonMs)));
      for (int i = 1; i <= steps; ++i) {
        const double f = static_cast<double>(i) / steps;
        ScriptEvent move;
        move.action = ScriptAction::Move;
        move.line = event.line;
        // Time and place advance by the same fraction. For a drag from x 0 to 50 in 100 ms with 5
        // steps, the second move is at x 20, 40 ms after the press.
        move.timeMs = event.timeMs + event.durationMs * f;
        move.x = event.x + (event.toX - event.x) * f;
        move.y = event.y + (event.toY - event.y) * f;
        queue(std::move(move));
      }
      // The release has the same time as the last move and must be queued after it, since ties are
      // applied in the order they were queued.
      ScriptEvent up;
      up.action = ScriptAction::Up;
      up.line = event.line;
      up.timeMs = event.timeMs + event.durationMs;
      up.x = event.toX;
      up.y = event.toY;
      queue(std::move(up));
      break;
    }
    case ScriptAction::Zoom: {
      GestureEvent g = gesture(GestureKind::Zoom, event.x, event.y);
      g.scale = event.scale;
      stage.dispatchGesture(g);
      break;
    }
    case ScriptAction::Pan: {
      GestureEvent g = gesture(GestureKind::Pan, pointer_.x, pointer_.y);
      g.dx = event.dx;
      g.dy = event.dy;
      stage.dispatchGesture(g);
      break;
    }
    case ScriptAction::Swipe: {
      GestureEvent g = gesture(GestureKind::Swipe, pointer_.x, pointer_.y);
      g.direction = event.direction;
      stage.dispatchGesture(g);
      break;
    }
    case ScriptAction::Wheel:
      pointer_ = {event.x, event.y};
      stage.dispatchWheel(event.notches, event.x, event.y);
      break;
    case ScriptAction::Key:
      context_.onKey().dispatch(event.text);
      break;
    case ScriptAction::Deactivate:
      context_.onDeactivate().dispatch();
      break;
    case ScriptAction::Activate:
      context_.onActivate().dispatch();
      break;
    case ScriptAction::Screenshot:
      // Draws at once so that the picture includes events applied since the last frame. This
      // drawing does not count as a frame.
      renderFrame();
      if (!writeScreenshot(event.text)) failed_ = true;
      break;
    case ScriptAction::Exit:
      // Once the flag is set, both the event loop and the frame loop stop, and the remaining
      // events are dropped.
      context_.onExiting().dispatch();
      exited_ = true;
      break;
    case ScriptAction::Drop:
      context_.onFileDropped().dispatch(std::filesystem::path(event.text));
      break;
  }
}

bool HeadlessRunner::writeScreenshot(const std::filesystem::path& path) {
  if (writePng(renderer_.frame(), path, 1)) return true;
  log::error("cannot write the screenshot " + path.string());
  return false;
}

}  // namespace pimora::platform
