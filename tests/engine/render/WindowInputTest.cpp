// What the window feeds into the engine: keys, the mouse as finger 0, game controllers, the
// inspector's clicks and the close button.

#include "tests/engine/render/WindowFixture.h"
#include "engine/input/Input.h"

namespace render::testing {
namespace {

using engine::KeyCode;

struct KeyCase {
  SDL_Keycode sdl = SDLK_UNKNOWN;
  KeyCode key = KeyCode::None;
};
// WindowFixture already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class KeyTest : public WindowFixture, public ::testing::WithParamInterface<KeyCase> {};

// The events wait in SDL's queue until Frames pumps them, just before the engine's frame runs.
// Down and up are therefore seen after one frame each.
TEST_P(KeyTest, KeyReachesTheEngineOnTheNextFrame) {
  PushKey(GetParam().sdl, true);
  Frames(1);
  EXPECT_TRUE(engine::Input::Of(engine()).GetKeyDown(GetParam().key));
  EXPECT_TRUE(engine::Input::Of(engine()).GetKey(GetParam().key));
  PushKey(GetParam().sdl, false);
  Frames(1);
  EXPECT_TRUE(engine::Input::Of(engine()).GetKeyUp(GetParam().key));
  EXPECT_FALSE(engine::Input::Of(engine()).GetKey(GetParam().key));
}

// Two SDL keys, Escape and the system's back key, arrive as the same engine key.
INSTANTIATE_TEST_SUITE_P(Keys, KeyTest,
                         ::testing::Values(KeyCase{SDLK_LEFT, KeyCode::LeftArrow}, KeyCase{SDLK_RIGHT, KeyCode::RightArrow},
                                           KeyCase{SDLK_UP, KeyCode::UpArrow}, KeyCase{SDLK_DOWN, KeyCode::DownArrow},
                                           KeyCase{SDLK_w, KeyCode::W}, KeyCase{SDLK_a, KeyCode::A},
                                           KeyCase{SDLK_s, KeyCode::S}, KeyCase{SDLK_d, KeyCode::D},
                                           KeyCase{SDLK_SPACE, KeyCode::Space}, KeyCase{SDLK_ESCAPE, KeyCode::Escape},
                                           KeyCase{SDLK_AC_BACK, KeyCode::Escape}, KeyCase{SDLK_f, KeyCode::F}));

TEST_F(WindowFixture, KeyRepeatsAndTheWindowsOwnKeysDoNotReachTheGame) {
  // A repeat with no press before it: if it were let through, anyKey would be true below.
  SDL_Event repeat{};
  repeat.type = SDL_KEYDOWN;
  repeat.key.keysym.sym = SDLK_SPACE;
  repeat.key.repeat = 1;
  SDL_PushEvent(&repeat);
  PushKey(SDLK_F1, true);
  Frames(1);
  EXPECT_FALSE(engine::Input::Of(engine()).anyKey());
  EXPECT_TRUE(window_.inspectorVisible());
  PushKey(SDLK_F1, false);
  // F1 opened the inspector and the backquote closes it, so both keys work the same toggle.
  PushKey(SDLK_BACKQUOTE, true);
  Frames(1);
  EXPECT_FALSE(window_.inspectorVisible());
  EXPECT_FALSE(engine::Input::Of(engine()).GetKeyDown(KeyCode::Backquote));

  PushKey(SDLK_F11, true);
  Frames(1);
  EXPECT_TRUE(window_.fullscreen());
  EXPECT_FALSE(engine::Input::Of(engine()).GetKeyDown(KeyCode::F11));
  PushKey(SDLK_F11, false);
  // Alt+Return leaves the full screen that F11 entered, and the engine must not see the Return.
  PushKey(SDLK_RETURN, true, KMOD_LALT);
  Frames(1);
  EXPECT_FALSE(window_.fullscreen());
  EXPECT_FALSE(engine::Input::Of(engine()).GetKeyDown(KeyCode::Return));
}

TEST_F(WindowFixture, MouseIsFingerZeroInScreenPixelsFromTheBottomLeft) {
  const glm::ivec2 size = window_.drawableSize();
  // With a 720 pixel high window at scale 1, a height of 50 becomes window row 670. That row's
  // centre is 49.5 from the bottom, exactly 1 away from the 50.5 expected below, hence the
  // tolerance of 1.01.
  PushMouse(SDL_MOUSEBUTTONDOWN, {100, 50});
  Frames(1);
  ASSERT_EQ(engine::Input::Of(engine()).touchCount(), 1);
  const engine::Touch& t = engine::Input::Of(engine()).GetTouch(0);
  EXPECT_EQ(t.fingerId, 0);
  EXPECT_EQ(t.phase, engine::TouchPhase::Began);
  EXPECT_NEAR(t.position.x, 100.5f, 1.0f);
  EXPECT_NEAR(t.position.y, 50.5f, 1.01f);
  // A position that was not flipped would be near 670 and fail here.
  EXPECT_LT(t.position.y, size.y / 2.0f);

  PushMouse(SDL_MOUSEMOTION, {300, 200});
  Frames(1);
  ASSERT_EQ(engine::Input::Of(engine()).touchCount(), 1);
  EXPECT_EQ(engine::Input::Of(engine()).GetTouch(0).phase, engine::TouchPhase::Moved);
  EXPECT_NEAR(engine::Input::Of(engine()).GetTouch(0).position.y, 200.5f, 1.01f);

  PushMouse(SDL_MOUSEBUTTONUP, {300, 200});
  // The ended touch is still listed for this one frame and is gone in the next.
  Frames(1);
  ASSERT_EQ(engine::Input::Of(engine()).touchCount(), 1);
  EXPECT_EQ(engine::Input::Of(engine()).GetTouch(0).phase, engine::TouchPhase::Ended);
  // PushMouse sets the left-button mask on each motion event, so this also shows that the mask
  // alone starts no touch.
  PushMouse(SDL_MOUSEMOTION, {400, 300});  // moving without the button is no touch
  Frames(1);
  EXPECT_EQ(engine::Input::Of(engine()).touchCount(), 0);
}

TEST_F(WindowFixture, ClickOnAButtonThroughTheWindowInvokesIt) {
  int clicks = 0;
  Load([&](engine::Scene& s) {
    engine::GameObject& canvas = AddCanvas(s);
    // Corner {500, 100} and size {200, 100} put the centre at {600, 150}, the point clicked below.
    engine::Image& img = AddImage(s, "Go", canvas.transform(), {500, 100}, {200, 100}, {0.2f, 0.7f, 0.3f, 1});
    img.gameObject().AddComponent<engine::Button>().onClick.AddListener([&] { ++clicks; });
  });
  Frames(1);
  const glm::vec2 p = engine::UiSystem::Of(engine()).CanvasToScreen({600, 150});
  // Press and release go into the same frame, and must still count as one whole click.
  PushMouse(SDL_MOUSEBUTTONDOWN, p);
  PushMouse(SDL_MOUSEBUTTONUP, p);
  Frames(1);
  EXPECT_EQ(clicks, 1);
  // Below the button (a y flip gone wrong would land here): no click.
  const glm::vec2 q = engine::UiSystem::Of(engine()).CanvasToScreen({600, 720 - 150});
  // The mirrored height is 570, outside the button's 100 to 200, so the count stays at 1.
  PushMouse(SDL_MOUSEBUTTONDOWN, q);
  PushMouse(SDL_MOUSEBUTTONUP, q);
  Frames(1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(WindowFixture, GameControllerStickTriggersButtonsAndBack) {
  // SDL drops controller input while no window has the keyboard focus; a test window under a
  // virtual display may not have it yet.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  // An SDL that cannot create virtual devices says nothing about the window, so the test is
  // skipped and not failed.
  if (index < 0) GTEST_SKIP() << "no virtual controllers: " << SDL_GetError();
  // This handle is the test's own, used to set the device's state; it is closed before the device
  // is detached.
  SDL_Joystick* joy = SDL_JoystickOpen(index);
  ASSERT_NE(joy, nullptr);
  Frames(1);  // the window opens the new controller
  ASSERT_TRUE(engine::Input::Of(engine()).gamepad().connected);

  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  // SDL's y axis is negative upwards while the engine's leftY is positive upwards, so -32768 has
  // to arrive as 1.
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed up
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_BACK, 1);
  Frames(1);
  const engine::Gamepad& g = engine::Input::Of(engine()).gamepad();
  EXPECT_NEAR(g.leftX, 1.0f, 1e-3f);
  EXPECT_NEAR(g.leftY, 1.0f, 1e-3f);
  EXPECT_NEAR(g.triggerR, 1.0f, 1e-3f);
  EXPECT_NEAR(g.triggerL, 0.0f, 1e-3f);
  EXPECT_TRUE(g.buttonA);
  EXPECT_FALSE(g.buttonB);
  Frames(1);  // the back button reaches the next frame as the back key
  EXPECT_TRUE(engine::Input::Of(engine()).GetKey(KeyCode::Escape));

  // 3000 of 32767 is about 0.09 of the full throw and has to read as exactly 0, not as a small
  // value.
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, 3000);  // inside the dead zone
  SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_BACK, 0);
  // Two frames, because the back button reaches the key state one frame late, on release as on
  // press.
  Frames(2);
  EXPECT_EQ(engine::Input::Of(engine()).gamepad().leftX, 0.0f);
  EXPECT_FALSE(engine::Input::Of(engine()).GetKey(KeyCode::Escape));

  SDL_JoystickClose(joy);
  SDL_JoystickDetachVirtual(index);
  Frames(1);
  EXPECT_FALSE(engine::Input::Of(engine()).gamepad().connected);
}

TEST_F(WindowFixture, InspectorRowClickSelectsItsObjectAndKeepsThePressFromTheGame) {
  engine::Button* under = nullptr;
  engine::GameObject* cube = nullptr;
  Load([&](engine::Scene& s) {
    AddCamera(s, {0, 2, -8}, {10, 0, 0});
    cube = &AddMesh(s, "Crate", engine::MeshRenderer::Mesh::Cube, {0, 1, 0}, {1, 1, 1}, {0.8f, 0.5f, 0.2f, 1}).gameObject();
    engine::GameObject& canvas = AddCanvas(s);
    // The button covers the left 400 units over the full height, so that it lies beneath the
    // inspector row clicked below.
    engine::Image& img = AddImage(s, "Under", canvas.transform(), {0, 0}, {400, 720}, {0.3f, 0.3f, 0.3f, 1});
    under = &img.gameObject().AddComponent<engine::Button>();
  });
  PushKey(SDLK_F1, true);
  Frames(2);
  ASSERT_TRUE(window_.inspectorVisible());
  auto row = window_.inspectorRow(*cube);
  ASSERT_TRUE(row);
  // The point is worked out while the row is shown and used again after the inspector is hidden.
  const glm::vec2 p = engine::UiSystem::Of(engine()).CanvasToScreen(row->center());
  PushMouse(SDL_MOUSEBUTTONDOWN, p);
  Frames(1);
  EXPECT_EQ(window_.inspectorSelection(), cube);
  EXPECT_FALSE(under->pressed());
  PushMouse(SDL_MOUSEBUTTONUP, p);
  Frames(1);

  // The selection's components and fields are listed; the picture shows the panel's text.
  PushKey(SDLK_F1, false);
  // F1 has been down since the start, so it is released first to make this a new press, which
  // hides the inspector.
  PushKey(SDLK_F1, true);
  Frames(1);
  EXPECT_FALSE(window_.inspectorVisible());
  PushMouse(SDL_MOUSEBUTTONDOWN, p);
  Frames(1);
  // The same point now presses the button, which proves that the earlier press missed it because
  // of the inspector and not because of its position.
  EXPECT_TRUE(under->pressed());  // hidden, the inspector no longer takes the press
}

TEST_F(WindowFixture, ClosingTheWindowEndsTheLoop) {
  // Calls PumpEvents directly, since Frames drops its result, which is the signal for the main
  // loop to go on or stop.
  EXPECT_TRUE(window_.PumpEvents(engine()));
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(window_.PumpEvents(engine()));
}

}  // namespace
}  // namespace render::testing
