// The window back end: context errors, shader errors, SDL input and window events.
#include <SDL2/SDL.h>

#include "RenderTestKit.h"
#include "engine/Log.h"
#include "render/ShaderProgram.h"
#include "render/Window.h"
#include "render/SdlInput.h"

namespace {

using namespace rtk;

// Records the application events the engine delivers.
class AppEvents : public engine::Component {
 public:
  // In order of delivery, so a test can compare the whole list and also catch repeated or extra
  // events.
  std::vector<std::string> seen;
  void on_app_pause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
  void on_app_focus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
};

// The push helpers only fill SDL's queue, which the whole process shares. Nothing reaches the
// engine until the next engine_->frame(), or the next poll() where a test drives SdlInput itself.
class WindowTest : public RenderTest {
 protected:
  // SDL_PushEvent copies the event and returns 1 when it is queued, 0 when a filter drops it and a
  // negative number on failure. Its parameter is not const, hence the cast. The ASSERT leaves only
  // this function, not the calling test.
  static void push(const SDL_Event& e) { ASSERT_EQ(SDL_PushEvent(const_cast<SDL_Event*>(&e)), 1); }
  static void push_window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    push(e);
  }
  static void push_key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    // Only the scancode is filled in and the key symbol stays 0, so these tests hold as long as
    // keys are read by their position on the keyboard.
    e.key.keysym.scancode = code;
    push(e);
  }
  // Call this before pushing events, since the component can record only what is delivered after
  // it joins the engine.
  AppEvents& recorder() { return engine_->create_object("Recorder").add_component<AppEvents>(); }
};

TEST(WindowCreateTest, MissingOpenGLVersionIsAClearErrorNotACrash) {
  engine::Engine engine;
  engine::WindowSystem ws(engine);
  engine::WindowOptions o;
  o.hidden = true;
  o.gl_major = 9;
  o.gl_minor = 9;
  // With GLES ruled out, the version asked for above is all that is left to try, and no driver
  // offers OpenGL 9.9.
  o.allow_gles = false;
  engine::LogCapture logs;
  EXPECT_FALSE(ws.create(o));
  EXPECT_NE(ws.error().find("OpenGL 9.9"), std::string::npos) << ws.error();
  EXPECT_TRUE(logs.contains("OpenGL 9.9"));
  EXPECT_FALSE(ws.save_screenshot("/tmp/never.png"));
  ws.render();  // harmless without a window
}

// The window is made hidden and shown once its pixel format is settled (a GPU's is made again with
// a depth buffer): one asked to be hidden stays so, and only a GPU's window has depth.
TEST(WindowCreateTest, ShownOnlyWhenAskedAndWithADepthBufferOnlyOnAGpu) {
  for (bool hidden : {true, false}) {
    engine::WindowOptions o;
    o.hidden = hidden;
    o.width = 64;
    o.height = 48;
    engine::Window window;
    std::string error;
    ASSERT_TRUE(window.open(o, error)) << error;
    // SDL's flag is reduced to a bool before comparing, as the masked value is a bit and not 1.
    EXPECT_EQ((SDL_GetWindowFlags(window.handle()) & SDL_WINDOW_SHOWN) != 0, !hidden) << hidden;
    EXPECT_EQ(window.has_depth(), !window.software_renderer()) << window.description();
  }
}

TEST_F(WindowTest, ShaderCompileErrorCarriesTheCompilerMessage) {
  engine::ShaderProgram p;
  std::string error;
  // The vertex shader is valid, so the error has to name the fragment stage as well as the
  // program, and carry the compiler's own text with the unknown identifier.
  EXPECT_FALSE(p.build("broken", "void main() { gl_Position = vec4(0.0); }",
                       "out vec4 o; void main() { o = vec4(undeclared_thing); }", error));
  EXPECT_FALSE(p.valid());
  EXPECT_NE(error.find("broken fragment shader"), std::string::npos) << error;
  EXPECT_NE(error.find("undeclared_thing"), std::string::npos) << error;
  // The same object is built again, which shows that a failed build leaves it fit for another try.
  EXPECT_TRUE(p.build("fine", "void main() { gl_Position = vec4(0.0); }", "out vec4 o; void main() { o = vec4(1.0); }",
                      error));
  EXPECT_TRUE(p.valid());
}

TEST_F(WindowTest, KeysArriveAsEngineKeys) {
  push_key(SDL_SCANCODE_W, true);
  push_key(SDL_SCANCODE_ESCAPE, true);
  // Escape goes down and up within one frame, so after that frame it counts as released, while W,
  // which gets no key-up, stays held.
  push_key(SDL_SCANCODE_ESCAPE, false);
  engine_->frame(1.0f / 60.0f);
  // The edges of that frame are cleared at its end; held state remains.
  EXPECT_TRUE(engine_->input().key_held(engine::Key::W));
  EXPECT_FALSE(engine_->input().key_held(engine::Key::Escape));
  EXPECT_EQ(engine::SdlInput::key_for_scancode(SDL_SCANCODE_SPACE), engine::Key::Space);
  // The Back key shares Escape and the keypad's Enter shares the main one, so game code has one
  // key to check for each. A scancode without a mapping, like F1 below, gives Unknown.
  EXPECT_EQ(engine::SdlInput::key_for_scancode(SDL_SCANCODE_AC_BACK), engine::Key::Escape);
  EXPECT_EQ(engine::SdlInput::key_for_scancode(SDL_SCANCODE_KP_ENTER), engine::Key::Enter);
  EXPECT_EQ(engine::SdlInput::key_for_scancode(SDL_SCANCODE_F11), engine::Key::F11);
  EXPECT_EQ(engine::SdlInput::key_for_scancode(SDL_SCANCODE_F1), engine::Key::Unknown);
}

TEST_F(WindowTest, MouseIsTouchZeroAndFingersAreTouchesFromOne) {
  // A separate SdlInput and Input, polled by hand, let the test look at the touches between poll()
  // and end_frame(), which engine_->frame() would run through in one go.
  engine::SdlInput sdl;
  engine::Input input;
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = 100;
  down.button.y = 50;
  push(down);
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 77;
  // SDL gives finger positions as shares of the window, unlike the mouse's window units. With the
  // size passed to poll() this becomes 0.5 * 640 = 320 and 0.25 * 360 = 90.
  finger.tfinger.x = 0.5f;
  finger.tfinger.y = 0.25f;
  push(finger);
  engine::WindowEvents ev;
  sdl.poll(input, Vec2(640.0f, 360.0f), ev);
  ASSERT_EQ(input.touch_count(), 2);
  EXPECT_EQ(input.touches()[0].id, 0);
  EXPECT_EQ(input.touches()[0].position, Vec2(100.0f, 50.0f));
  EXPECT_EQ(input.touches()[1].id, 1);
  EXPECT_EQ(input.touches()[1].position, Vec2(320.0f, 90.0f));

  // Closes the first frame, so that the next poll() reports the phases and the delta of a new one.
  input.end_frame();
  // SDL_Event is a union, so the type has to change along with the fields. The move from (100, 50)
  // to (120, 60) gives the delta of (20, 10) checked below.
  SDL_Event move = down;
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 120;
  move.motion.y = 60;
  push(move);
  // Copied from the finger's down event to keep fingerId 77, by which the release is matched to
  // its touch.
  SDL_Event up = finger;
  up.type = SDL_FINGERUP;
  push(up);
  sdl.poll(input, Vec2(640.0f, 360.0f), ev);
  EXPECT_EQ(input.touches()[0].phase, engine::TouchPhase::Moved);
  EXPECT_EQ(input.touches()[0].delta, Vec2(20.0f, 10.0f));
  EXPECT_EQ(input.touches()[1].phase, engine::TouchPhase::Ended);

  // A new finger takes the freed id.
  input.end_frame();
  // SDL's id is new, yet the touch gets 1 again, because the ended touch left at end_frame(). The
  // mouse button is still down, so touch 0 stays in the list and the finger is looked for at the
  // back.
  finger.tfinger.fingerId = 78;
  push(finger);
  sdl.poll(input, Vec2(640.0f, 360.0f), ev);
  EXPECT_EQ(input.touches().back().id, 1);
}

TEST_F(WindowTest, FocusLossReleasesInputAndTellsTheGame) {
  auto& rec = recorder();
  push_key(SDL_SCANCODE_UP, true);
  engine_->frame(1.0f / 60.0f);
  ASSERT_TRUE(engine_->input().key_held(engine::Key::Up));
  // No key-up is pushed for Up, so it can only be let go by the loss of focus itself.
  push_window(SDL_WINDOWEVENT_FOCUS_LOST);
  engine_->frame(1.0f / 60.0f);
  EXPECT_FALSE(engine_->input().key_held(engine::Key::Up));
  push_window(SDL_WINDOWEVENT_FOCUS_GAINED);
  engine_->frame(1.0f / 60.0f);
  EXPECT_EQ(rec.seen, (std::vector<std::string>{"blur", "focus"}));
}

TEST_F(WindowTest, MinimisingPausesTheGameAndTheDrawing) {
  auto& rec = recorder();
  engine_->frame(1.0f / 60.0f);
  // Counted after one normal frame and compared as a difference: the two minimised frames must add
  // nothing and the restored one exactly one.
  long drawn = window_->frames_presented();
  push_window(SDL_WINDOWEVENT_MINIMIZED);
  engine_->frame(1.0f / 60.0f);
  engine_->frame(1.0f / 60.0f);
  EXPECT_TRUE(window_->paused());
  EXPECT_EQ(window_->frames_presented(), drawn);
  push_window(SDL_WINDOWEVENT_RESTORED);
  engine_->frame(1.0f / 60.0f);
  EXPECT_FALSE(window_->paused());
  EXPECT_EQ(window_->frames_presented(), drawn + 1);
  EXPECT_EQ(rec.seen, (std::vector<std::string>{"pause", "resume"}));
}

TEST_F(WindowTest, ClosingTheWindowQuits) {
  // The window's own close event is pushed, not SDL_QUIT, so this covers the window event leading
  // to a quit.
  push_window(SDL_WINDOWEVENT_CLOSE);
  engine_->frame(1.0f / 60.0f);
  EXPECT_TRUE(engine_->quit_requested());
}

TEST_F(WindowTest, TinyWindowDrawsNothingAndDoesNotFail) {
  open(4, 4);
  if (IsSkipped()) return;
  // The camera and the panel give the frame something to draw, so that zero frames presented comes
  // from the window's size and not from an empty scene.
  camera({0, 1, -5}, Vec3(0.0f));
  auto& cv = canvas();
  widget(cv, "Panel", {0, 0}, {100, 100}).add_component<engine::Image>();
  engine_->frame(1.0f / 60.0f);
  EXPECT_TRUE(window_->paused());
  EXPECT_EQ(window_->frames_presented(), 0);
}

TEST_F(WindowTest, ScreenSizeIsTheWindowSizeInMouseUnits) {
  engine_->frame(1.0f / 60.0f);
  // Mouse positions and the screen size have to share one unit for hit tests to agree. The
  // drawable size is in pixels and can differ from the window size on a high density display.
  EXPECT_EQ(engine_->input().screen_size(), window_->window_size());
  EXPECT_EQ(window_->drawable_size(), Vec2(float(kWidth), float(kHeight)));
}

}  // namespace
