/*
 * Feeds hand-made SDL events to InputMapper and checks what it dispatches on the stage. Listeners
 * set up by the fixture turn each pointer or gesture event into a line of log_, so the order of
 * dispatch is tested along with the values. The helpers button(), motion(), wheel() and finger()
 * build the events, and take() hands over the lines so far and empties the log for the next step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/app/InputMapper.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Stage.h"

namespace pimora::platform {
namespace {

/// Records what reaches the stage, one line per dispatch.
class InputMapperTest : public ::testing::Test {
 protected:
  InputMapperTest() : stage_(Stage::create(720, 1280)), mapper_(*stage_) {
    // Stage and window have the same size here, so window points equal stage points until a test
    // updates the viewport.
    viewport_.update({720, 1280}, {720, 1280}, {720, 1280});
    auto pointer = [this](const char* name) {
      return [this, name](PointerEvent& e) {
        log_.push_back(std::string(name) + " " + xy(e.stageX, e.stageY) +
                       (e.ctrlKey ? " ctrl" : ""));
      };
    };
    c_ += stage_->onPointerDown().add(pointer("down"));
    c_ += stage_->onPointerMove().add(pointer("move"));
    c_ += stage_->onPointerUp().add(pointer("up"));
    auto gesture = [this](const char* name) {
      return [this, name](GestureEvent& e) {
        // Indexed by the numeric value of the phase, so the order has to match the enum's.
        static const char* phases[] = {"begin", "update", "end"};
        std::string line = std::string(name) + " " + phases[static_cast<int>(e.phase)] + " " +
                           xy(e.stageX, e.stageY);
        if (e.kind == GestureKind::Zoom) line += " x" + num(e.scale);
        if (e.kind == GestureKind::Pan) line += " d" + xy(e.dx, e.dy);
        if (e.kind == GestureKind::Swipe) line += e.offsetX() < 0 ? " left" : " right";
        log_.push_back(line);
      };
    };
    c_ += stage_->onZoom().add(gesture("zoom"));
    c_ += stage_->onPan().add(gesture("pan"));
    c_ += stage_->onSwipe().add(gesture("swipe"));
    // SDL keeps the modifier state for the whole process, so it is cleared before and after each
    // test; a ctrl left over would show up in the next one.
    SDL_SetModState(KMOD_NONE);
  }
  ~InputMapperTest() override { SDL_SetModState(KMOD_NONE); }

  static std::string num(double v) {
    char buf[32];
    // Rounds to three decimals, and %g drops trailing zeros: 1 / 1.21 becomes "0.826" and 1.0
    // becomes "1".
    std::snprintf(buf, sizeof buf, "%g", std::round(v * 1000) / 1000);
    return buf;
  }
  static std::string xy(double x, double y) { return num(x) + "," + num(y); }

  void button(bool down, Uint8 which, int x, int y, Uint32 time = 0, Uint32 mouse = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = which;
    e.button.x = x;
    e.button.y = y;
    e.button.timestamp = time;
    e.button.which = mouse;
    // handle() must return true for any mouse button event, even one that dispatches nothing, such
    // as a press of the middle button.
    EXPECT_TRUE(mapper_.handle(e, viewport_));
  }
  void motion(int x, int y, Uint32 mouse = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = mouse;
    EXPECT_TRUE(mapper_.handle(e, viewport_));
  }
  void wheel(float notches, int x, int y, bool flipped = false) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    // SDL reports a turn as a whole number and as a precise one; both are filled in so that they
    // agree for the whole notches used here.
    e.wheel.y = static_cast<Sint32>(notches);
    e.wheel.preciseY = notches;
    e.wheel.mouseX = x;
    e.wheel.mouseY = y;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    EXPECT_TRUE(mapper_.handle(e, viewport_));
  }
  /// A finger at stage pixels (the viewport is 1:1, so normalised = stage / size).
  void finger(Uint32 type, SDL_FingerID id, double x, double y, Uint32 time = 0) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    // The division and the cast to float leave tiny errors in the position, which the rounding in
    // num() hides.
    e.tfinger.x = static_cast<float>(x / 720);
    e.tfinger.y = static_cast<float>(y / 1280);
    e.tfinger.timestamp = time;
    EXPECT_TRUE(mapper_.handle(e, viewport_));
  }
  std::vector<std::string> take() { return std::exchange(log_, {}); }

  // Must stay above mapper_, which is built from it.
  StagePtr stage_;
  InputMapper mapper_;
  Viewport viewport_;
  std::vector<std::string> log_;
  Connections c_;
};

TEST_F(InputMapperTest, TheLeftButtonIsThePointerAndCtrlComesWithThePress) {
  SDL_SetModState(KMOD_LCTRL);
  button(true, SDL_BUTTON_LEFT, 100, 200);
  SDL_SetModState(KMOD_NONE);
  motion(110, 210);
  button(false, SDL_BUTTON_LEFT, 120, 220);
  motion(130, 230);  // hovering moves are pointer moves too
  // The middle button is accepted but dispatches nothing, so the expected log ends with the hover.
  button(true, SDL_BUTTON_MIDDLE, 1, 1);
  EXPECT_EQ(take(), (std::vector<std::string>{"down 100,200 ctrl", "move 110,210", "up 120,220",
                                              "move 130,230"}));
}

TEST_F(InputMapperTest, MouseEventsMadeUpFromTouchesAreIgnored) {
  // SDL marks mouse events it makes from touches with this id. The finger events are mapped too,
  // so taking both would dispatch each touch twice.
  button(true, SDL_BUTTON_LEFT, 100, 200, 0, SDL_TOUCH_MOUSEID);
  motion(110, 210, SDL_TOUCH_MOUSEID);
  button(false, SDL_BUTTON_LEFT, 100, 200, 0, SDL_TOUCH_MOUSEID);
  EXPECT_TRUE(take().empty());
}

TEST_F(InputMapperTest, WindowPointsGoThroughTheLetterbox) {
  // The height limits the scale to 640 / 1280 = 0.5, so the frame is 360 wide and starts at (1000
  // - 360) / 2 = 320. Window x 500 becomes (500 - 320) / 0.5 = 360, and y 320 becomes 640.
  viewport_.update({720, 1280}, {1000, 640}, {1000, 640});  // frame at x 320, half size
  button(true, SDL_BUTTON_LEFT, 500, 320);
  wheel(1, 320, 0);
  EXPECT_EQ(take(), (std::vector<std::string>{"down 360,640", "zoom update 0,0 x1.1"}));
}

TEST_F(InputMapperTest, TheWheelZoomsAboutThePointer) {
  wheel(1, 100, 200);
  wheel(-2, 300, 400);
  wheel(1, 5, 6, true);
  wheel(0, 5, 6);
  // Each notch multiplies the scale by 1.1, so -2 gives 1 / 1.21 = 0.826. A flipped wheel reverses
  // the sign, which turns 1 into 0.909, and a turn of zero dispatches nothing.
  EXPECT_EQ(take(),
            (std::vector<std::string>{"zoom update 100,200 x1.1", "zoom update 300,400 x0.826",
                                      "zoom update 5,6 x0.909"}));
}

TEST_F(InputMapperTest, AWheelThatAListTakesZoomsNothing) {
  // A list under the pointer (here a node over the top half) takes the wheel and stops it.
  auto list = std::make_shared<Bitmap>(Surface::filled(720, 640, 0xFF000000));
  stage_->addChild(list);
  std::vector<double> turned;
  c_ += list->onWheel().add([&](GestureEvent& e) {
    turned.push_back(e.notches);
    e.stopPropagation();
  });
  wheel(2, 100, 200);
  wheel(-1, 100, 900);  // below the list: nobody takes it, so it zooms
  wheel(1, 50, 60, true);
  // The flipped turn reaches the list as -1, so the sign is already corrected before a node sees
  // it.
  EXPECT_EQ(turned, (std::vector<double>{2, -1}));
  EXPECT_EQ(take(), (std::vector<std::string>{"zoom update 100,900 x0.909"}));
}

TEST_F(InputMapperTest, ARightButtonDragPans) {
  button(true, SDL_BUTTON_RIGHT, 100, 100);
  motion(110, 95);
  motion(130, 95);
  button(false, SDL_BUTTON_RIGHT, 130, 95);
  // The pan begins at the press with no distance, and each update gives the step since the last
  // position, not since the press: 110 to 130 is 20. The moves are still dispatched, each after
  // its pan update, but the right button gives no "down" or "up".
  EXPECT_EQ(take(), (std::vector<std::string>{"pan begin 100,100 d0,0", "pan update 110,95 d10,-5",
                                              "move 110,95", "pan update 130,95 d20,0",
                                              "move 130,95", "pan end 130,95 d0,0"}));
}

TEST_F(InputMapperTest, AQuickHorizontalFlickIsASwipeAfterTheRelease) {
  struct Case {
    const char* what;
    int toX, toY;
    Uint32 ms;
    const char* swipe;  // null: none
  };
  // 300 ms is still quick enough and 301 is not; 120 pixels across are enough and 100 are not. A
  // drift of 10 on 200 pixels passes, one of 100 on 200 is too steep. The swipe is reported at the
  // press, (400, 500), not at the release.
  const Case cases[] = {
      {"left", 200, 510, 200, "swipe update 400,500 left"},
      {"right", 520, 500, 300, "swipe update 400,500 right"},
      {"too slow", 200, 500, 301, nullptr},
      {"too short", 300, 500, 100, nullptr},
      {"too steep", 200, 400, 100, nullptr},
  };
  for (const Case& c : cases) {
    button(true, SDL_BUTTON_LEFT, 400, 500, 1000);
    button(false, SDL_BUTTON_LEFT, c.toX, c.toY, 1000 + c.ms);
    const auto log = take();
    ASSERT_GE(log.size(), 2u) << c.what;
    // rfind with position 0 tests whether the line starts with "up ". The check on the size above
    // keeps log[1] within range.
    EXPECT_EQ(log[1].rfind("up ", 0), 0u) << c.what << ": the swipe follows the release";
    if (c.swipe) {
      ASSERT_EQ(log.size(), 3u) << c.what;
      EXPECT_EQ(log[2], c.swipe) << c.what;
    } else {
      EXPECT_EQ(log.size(), 2u) << c.what;
    }
  }
}

TEST_F(InputMapperTest, OneFingerIsThePointerTwoFingersPanAndZoomAboutTheirCentre) {
  finger(SDL_FINGERDOWN, 7, 100, 100);
  finger(SDL_FINGERMOTION, 7, 110, 100);
  finger(SDL_FINGERDOWN, 8, 210, 100);    // centre 160,100, spread 100
  finger(SDL_FINGERMOTION, 8, 310, 100);  // spread 200, centre 210,100
  finger(SDL_FINGERMOTION, 7, 110, 150);  // spread ~206, centre 210,125
  finger(SDL_FINGERUP, 8, 310, 100);
  finger(SDL_FINGERMOTION, 7, 120, 150);
  finger(SDL_FINGERUP, 7, 120, 150);
  // The second finger begins zoom and pan without an "up" for the first. Each zoom is relative to
  // the last spread: 200 / 100 = 2, then 206.2 / 200 = 1.031. Each pan is the centre's step, 160
  // to 210 and then 100 to 125. When finger 8 lifts, both end at the last centre, and finger 7
  // goes on as the pointer without a new "down".
  EXPECT_EQ(take(), (std::vector<std::string>{
                        "down 100,100",
                        "move 110,100",
                        "zoom begin 160,100 x1",
                        "pan begin 160,100 d0,0",
                        "zoom update 210,100 x2",
                        "pan update 210,100 d50,0",
                        "zoom update 210,125 x1.031",
                        "pan update 210,125 d0,25",
                        "zoom end 210,125 x1",
                        "pan end 210,125 d0,0",
                        "move 120,150",
                        "up 120,150",
                    }));
}

TEST_F(InputMapperTest, OtherEventsAreNotInput) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  // False tells the caller that the event was not pointer, wheel or touch input.
  EXPECT_FALSE(mapper_.handle(e, viewport_));
  e.type = SDL_WINDOWEVENT;
  EXPECT_FALSE(mapper_.handle(e, viewport_));
}

}  // namespace
}  // namespace pimora::platform
