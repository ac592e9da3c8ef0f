/*
 * Sorts SDL mouse and touch input into pointer, wheel and gesture dispatches, after converting
 * positions to stage coordinates. The left button or one finger owns the pointer from press to
 * release, and the release decides whether the movement was a swipe. A list of the touching
 * fingers in order of arrival is kept alongside, and its first two entries form the pair behind
 * two-finger zoom and pan. The right button's pan has its own flag and last position.
 */
#include "platform/app/InputMapper.h"

#include <algorithm>
#include <cmath>

#include "platform/display/Stage.h"

namespace pimora::platform {
namespace {

bool ctrlHeld() { return (SDL_GetModState() & KMOD_CTRL) != 0; }

}  // namespace

InputMapper::InputMapper(Stage& stage) : stage_(stage) { fingers_.reserve(10); }

bool InputMapper::handle(const SDL_Event& event, const Viewport& viewport) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const SDL_MouseButtonEvent& b = event.button;
      if (b.which == SDL_TOUCH_MOUSEID) return true;
      const Point p = viewport.toStage({static_cast<double>(b.x), static_cast<double>(b.y)});
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      if (b.button == SDL_BUTTON_LEFT) {
        // While a finger owns the pointer, a left press is ignored. Its release is then ignored
        // too, because the owner is not the mouse.
        if (down && primary_ == Primary::None) {
          primary_ = Primary::Mouse;
          press(p, b.timestamp);
        } else if (!down && primary_ == Primary::Mouse) {
          release(p, b.timestamp);
        }
      } else if (b.button == SDL_BUTTON_RIGHT) {
        if (down && !panning_) {
          panning_ = true;
          panLast_ = p;
          gesture(GestureKind::Pan, GesturePhase::Begin, p);
        } else if (!down && panning_) {
          panning_ = false;
          gesture(GestureKind::Pan, GesturePhase::End, p);
        }
      }
      return true;
    }
    case SDL_MOUSEMOTION: {
      const SDL_MouseMotionEvent& m = event.motion;
      if (m.which == SDL_TOUCH_MOUSEID) return true;
      const Point p = viewport.toStage({static_cast<double>(m.x), static_cast<double>(m.y)});
      if (panning_) {
        gesture(GestureKind::Pan, GesturePhase::Update, p, 1, p.x - panLast_.x, p.y - panLast_.y);
        panLast_ = p;
      }
      // Mouse motion is held back only while a finger owns the pointer. With no owner it still
      // goes out, so the stage learns of movement without a press.
      if (primary_ != Primary::Finger) stage_.dispatchPointer(PointerPhase::Move, p.x, p.y);
      return true;
    }
    case SDL_MOUSEWHEEL: {
      const SDL_MouseWheelEvent& w = event.wheel;
      if (w.which == SDL_TOUCH_MOUSEID) return true;
      // The precise value can hold fractions of a notch; the whole count serves when it is zero.
      double notches = w.preciseY != 0 ? w.preciseY : w.y;
      // SDL reports the opposite sign for a flipped wheel, so negating gives one direction for
      // both kinds.
      if (w.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      if (notches == 0) return true;
      const Point p =
          viewport.toStage({static_cast<double>(w.mouseX), static_cast<double>(w.mouseY)});
      stage_.dispatchWheel(notches, p.x, p.y);
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const SDL_TouchFingerEvent& f = event.tfinger;
      // The reverse of the check above: touches that SDL makes up from the mouse are dropped,
      // since the mouse events already cover them.
      if (f.touchId == SDL_MOUSE_TOUCHID) return true;
      const Point p = viewport.touchToStage(f.x, f.y);
      if (event.type == SDL_FINGERDOWN) {
        fingerDown(f.fingerId, p, f.timestamp);
      } else if (event.type == SDL_FINGERMOTION) {
        fingerMove(f.fingerId, p);
      } else {
        fingerUp(f.fingerId, p, f.timestamp);
      }
      return true;
    }
    default:
      return false;
  }
}

void InputMapper::press(Point p, std::uint32_t time) {
  pressPoint_ = p;
  pressTime_ = time;
  // Each press starts as a possible swipe. A second finger clears the flag, so a pinch cannot end
  // as one.
  swipeCandidate_ = true;
  stage_.dispatchPointer(PointerPhase::Down, p.x, p.y, ctrlHeld());
}

void InputMapper::release(Point p, std::uint32_t time) {
  primary_ = Primary::None;
  stage_.dispatchPointer(PointerPhase::Up, p.x, p.y);
  const double dx = p.x - pressPoint_.x, dy = p.y - pressPoint_.y;
  // The times are unsigned, so their difference stays right when the millisecond counter wraps. A
  // press at (400, 300) released 200 ms later at (250, 340) has dx -150 and dy 40: 150 is more
  // than 100 and more than 2 * 40, so it is a swipe to the left. With dy 80 it would fail, as 150
  // is not more than 160.
  if (swipeCandidate_ && time - pressTime_ <= kSwipeMaxMs && std::abs(dx) > kSwipeMinDistance &&
      std::abs(dx) > kSwipeMinRatio * std::abs(dy)) {
    GestureEvent g;
    g.kind = GestureKind::Swipe;
    g.stageX = pressPoint_.x;
    g.stageY = pressPoint_.y;
    g.direction = dx < 0 ? SwipeDirection::Left : SwipeDirection::Right;
    stage_.dispatchGesture(g);
  }
  swipeCandidate_ = false;
}

void InputMapper::gesture(GestureKind kind, GesturePhase phase, Point at, double scale, double dx,
                          double dy) {
  GestureEvent g;
  g.kind = kind;
  g.phase = phase;
  g.stageX = at.x;
  g.stageY = at.y;
  g.scale = scale;
  g.dx = dx;
  g.dy = dy;
  stage_.dispatchGesture(g);
}

InputMapper::Finger* InputMapper::finger(SDL_FingerID id) {
  for (Finger& f : fingers_) {
    if (f.id == id) return &f;
  }
  return nullptr;
}

// Needs at least two fingers in the list, which holds whenever pinching_ is set. Fingers at (0, 0)
// and (30, 40) give the centre (15, 20) and the spread 50.
void InputMapper::pairMetrics(Point& centre, double& spread) const {
  const Point a = fingers_[0].position, b = fingers_[1].position;
  centre = {(a.x + b.x) / 2, (a.y + b.y) / 2};
  spread = std::hypot(a.x - b.x, a.y - b.y);
}

void InputMapper::fingerDown(SDL_FingerID id, Point p, std::uint32_t time) {
  // A second down for a listed finger only updates its position, so an id has one entry at most.
  if (Finger* known = finger(id)) {
    known->position = p;
    return;
  }
  fingers_.push_back({id, p});
  if (fingers_.size() == 1 && primary_ == Primary::None) {
    primary_ = Primary::Finger;
    primaryFinger_ = id;
    press(p, time);
  } else if (fingers_.size() == 2) {
    // The first finger's press is not withdrawn when the pair forms: its pointer release still
    // comes when that finger lifts.
    swipeCandidate_ = false;
    pinching_ = true;
    pairMetrics(pairCentre_, pairSpread_);
    gesture(GestureKind::Zoom, GesturePhase::Begin, pairCentre_);
    gesture(GestureKind::Pan, GesturePhase::Begin, pairCentre_);
  }
}

void InputMapper::fingerMove(SDL_FingerID id, Point p) {
  Finger* f = finger(id);
  if (!f) return;
  f->position = p;
  // While a pair is active its fingers send no pointer moves. A third finger's motion also comes
  // through here, but the centre and spread do not depend on it.
  if (pinching_) {
    Point centre;
    double spread = 0;
    pairMetrics(centre, spread);
    // The scale is relative to the previous update, not to the start of the pinch: spreads of 100,
    // 110 and 121 send 1.1 twice. A spread of zero is skipped, as it would give a division by zero
    // or a scale of zero.
    if (pairSpread_ > 0 && spread > 0 && spread != pairSpread_) {
      gesture(GestureKind::Zoom, GesturePhase::Update, centre, spread / pairSpread_);
    }
    if (centre != pairCentre_) {
      gesture(GestureKind::Pan, GesturePhase::Update, centre, 1, centre.x - pairCentre_.x,
              centre.y - pairCentre_.y);
    }
    pairCentre_ = centre;
    pairSpread_ = spread;
  } else if (primary_ == Primary::Finger && id == primaryFinger_) {
    stage_.dispatchPointer(PointerPhase::Move, p.x, p.y);
  }
}

void InputMapper::fingerUp(SDL_FingerID id, Point p, std::uint32_t time) {
  auto it =
      std::find_if(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; });
  if (it == fingers_.end()) return;
  // Must be worked out before the erase, which shifts the later fingers down. If a finger beyond
  // the first two lifts, the pair's gesture goes on.
  const bool pairMember = it - fingers_.begin() < 2;
  fingers_.erase(it);
  if (pinching_ && pairMember) {
    pinching_ = false;
    gesture(GestureKind::Zoom, GesturePhase::End, pairCentre_);
    gesture(GestureKind::Pan, GesturePhase::End, pairCentre_);
    if (fingers_.size() >= 2) {  // a third finger takes the lifted one's place
      pinching_ = true;
      // Measured afresh from the new pair, so the change of fingers itself causes no jump in zoom
      // or pan.
      pairMetrics(pairCentre_, pairSpread_);
      gesture(GestureKind::Zoom, GesturePhase::Begin, pairCentre_);
      gesture(GestureKind::Pan, GesturePhase::Begin, pairCentre_);
    }
  }
  // Runs after the pair has ended, so the gesture End events come before the pointer's release. If
  // the other finger lifted instead, the owner stays down and sends moves again.
  if (primary_ == Primary::Finger && id == primaryFinger_) release(p, time);
}

}  // namespace pimora::platform
