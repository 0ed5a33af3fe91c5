// The desktop settings in the real scenes: each row of the settings pages
// stores its value and applies it at once, stored values reach the school's
// view when it loads, the mouse sensitivity moves the mouse look, the
// brightness screen opens on the first start only, and captions name the
// sounds that matter with the side they come from.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

#include "FrontEndWorld.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/frontend/KRV_BrightnessCalibration.h"
#include "game/frontend/KRV_Captions.h"
#include "game/frontend/KRV_PcSettingWidget.h"
#include "game/frontend/KRV_PcSettings.h"
#include "game/player/KRV_SimpleSmoothMouseLook.h"
#include "game/stalker/KRV_ZombieBehaviour.h"

namespace {

using frontendtest::FrontEndWorld;
using game::KRV_PcSettings;
using game::KRV_PcSettingWidget;

// The trailing slash lets a case's row path be appended as it is. It leads through the main menu;
// the start menu has its own copy of the settings, so tests there write their paths out in full.
const std::string kFrame = "MainMenu/Settings/Window/Frame/";

engine::Application& app(FrontEndWorld& w) { return w.world().service<engine::Application>(); }
engine::AudioMixer& mixer(FrontEndWorld& w) { return w.world().service<engine::AudioSystem>().mixer(); }

// One row and what a change to it must leave behind. The first part of `row` is the page's name,
// from which the test works out the tab to press. gtest finds PrintTo through the argument's type
// and so names a failing case by its row instead of dumping its bytes.
struct RowCase {
  std::string row;  // below the frame
  float slideTo;    // a slider's new value; NaN presses the row's "Next" arrow
  std::string key;
  std::string stored;  // as the store gives it back (numbers as written by getString of their text)
  // Asked a few frames after the change. It is handed the world instead of capturing one, because
  // the cases are built when the tests are registered, before any world exists.
  std::function<bool(FrontEndWorld&)> applied;
  friend void PrintTo(const RowCase& c, std::ostream* os) { *os << c.row; }
};

// No real slider value can be NaN, so it can stand for "press the arrow". It compares unequal even
// to itself, so it has to be recognised with std::isnan, not with ==.
constexpr float kNext = std::numeric_limits<float>::quiet_NaN();

// Reads a value without being told its type: it tries text, then a whole number, then a float, and
// takes an empty string or the given fallback to mean "not this type". That way one expected
// string per case is enough, whatever the row stores.
std::string storedText(FrontEndWorld& w, const std::string& key) {
  engine::KeyValueStore& store = app(w).store();
  // Asked first because the getters answer a missing key with their fallback: without this line an
  // absent key would come out as "-999".
  if (!store.hasKey(key)) return "(absent)";
  const std::string s = store.getString(key, "");
  if (!s.empty()) return s;
  // The fallback has to be a number no setting uses. Zero would not do, since a row may really
  // store 0, as vsync does when it is off.
  constexpr int kNotInt = std::numeric_limits<int>::min();
  if (const int i = store.getInt(key, kNotInt); i != kNotInt) return std::to_string(i);
  const float f = store.getFloat(key, -999);
  char buffer[32];
  // %g drops trailing zeros, so 2.0f reads "2" and 0.25f reads "0.25", and the expected text need
  // not show whether a number was kept as an int or a float.
  std::snprintf(buffer, sizeof buffer, "%g", f);
  return buffer;
}

class SettingsRowTest : public ::testing::TestWithParam<RowCase> {};

// Opens the row's page, changes the row once, then checks the store, the running world and, for
// display rows, what the host was told. Each case builds its own world, so it starts from the
// first-start values and leaves nothing behind for the next.
TEST_P(SettingsRowTest, StoresItsValueAndAppliesItAtOnce) {
  const RowCase& c = GetParam();
  FrontEndWorld w;
  std::vector<engine::DisplaySettings> applied;
  // Takes the place of the host's window and keeps every call, so the last one can be compared
  // with the display settings the application holds.
  app(w).displayApplier = [&](const engine::DisplaySettings& d) { applied.push_back(d); };
  w.start("MainMenu");
  w.runFor(0.1f);
  w.press("MainMenu/SettingsButton");
  w.runFor(0.1f);
  engine::GameObject& row = w.find(kFrame + c.row);
  // The page is shown through its tab, as a player opens it.
  const std::string page = c.row.substr(0, c.row.find('/'));
  // "DisplayPage/Vsync" is cut at its first slash to "DisplayPage", which gives the tab "Display".
  // Any page other than the two named here falls through to "Sound", so a new page needs its own
  // branch.
  const std::string tab = page == "ViewPage" ? "View" : page == "DisplayPage" ? "Display" : "Sound";
  w.press(kFrame + "Tabs/" + tab);
  // Looks at the whole chain of parents: a row can be active itself and still be hidden because
  // its page is.
  ASSERT_TRUE(row.activeInHierarchy());
  const std::string before = storedText(w, c.key);
  if (std::isnan(c.slideTo)) {
    w.get<KRV_PcSettingWidget>(kFrame + c.row).Next();
  } else {
    w.get<engine::Slider>(kFrame + c.row + "/Slider").setValue(c.slideTo);
  }
  // Checked before another frame runs, so the row has to write the store within the call itself.
  // Only the applied effect below is given a few frames.
  EXPECT_EQ(storedText(w, c.key), c.stored) << "was " << before;
  w.runFor(0.05f);
  EXPECT_TRUE(c.applied(w));
  // Finding the prefix at position 0 means the path starts with it. Only these rows concern the
  // window, and only the last call has to match, so earlier calls, such as any made during
  // start-up, do no harm.
  if (c.row.rfind("DisplayPage", 0) == 0) {
    ASSERT_FALSE(applied.empty()) << "the host's window is told";
    EXPECT_EQ(applied.back(), app(w).display());
  }
  EXPECT_TRUE(w.errors().empty()) << w.errors().front();
}

// Arrow cases depend on the first-start value, since Next moves one choice on: the frame cap goes
// from 60 to 120, vsync from on to 0. What is stored differs by row: the window mode keeps a
// number, the resolution its text, the frame cap the cap itself. The volumes are exact in binary,
// so == is sound for them. The music case also checks that the master volume stays at 1.
INSTANTIATE_TEST_SUITE_P(
    EveryRow, SettingsRowTest,
    ::testing::Values(
        RowCase{"ViewPage/MouseSensitivity", 2.0f, "pc_mouse_sensitivity", "2",
                [](FrontEndWorld& w) { return KRV_PcSettings::instance->value(game::PcSetting::MouseSensitivity) == 2.0f; }},
        RowCase{"ViewPage/InvertY", kNext, "pc_invert_y", "1",
                [](FrontEndWorld& w) { return KRV_PcSettings::instance->value(game::PcSetting::InvertY) == 1.0f; }},
        RowCase{"ViewPage/FieldOfView", 80.0f, "pc_field_of_view", "80",
                [](FrontEndWorld& w) { return KRV_PcSettings::instance->value(game::PcSetting::FieldOfView) == 80.0f; }},
        RowCase{"SoundPage/MasterVolume", 0.25f, "pc_volume_master", "0.25",
                [](FrontEndWorld& w) { return mixer(w).master().volume() == 0.25f; }},
        RowCase{"SoundPage/MusicVolume", 0.5f, "pc_volume_music", "0.5",
                [](FrontEndWorld& w) { return mixer(w).music().volume() == 0.5f && mixer(w).master().volume() == 1.0f; }},
        RowCase{"SoundPage/EffectsVolume", 0.75f, "pc_volume_effects", "0.75",
                [](FrontEndWorld& w) { return mixer(w).effects().volume() == 0.75f; }},
        RowCase{"SoundPage/Captions", kNext, "pc_captions", "1",
                [](FrontEndWorld&) { return game::KRV_Captions::instance && game::KRV_Captions::instance->listening(); }},
        RowCase{"DisplayPage/WindowMode", kNext, "pc_window_mode", "1",
                [](FrontEndWorld& w) { return app(w).display().mode == engine::WindowMode::BorderlessFullscreen; }},
        RowCase{"DisplayPage/Resolution", kNext, "pc_resolution", "1366x768",
                [](FrontEndWorld& w) { return app(w).display().resolution == engine::Resolution{1366, 768}; }},
        RowCase{"DisplayPage/Vsync", kNext, "pc_vsync", "0", [](FrontEndWorld& w) { return !app(w).display().vsync; }},
        RowCase{"DisplayPage/FrameCap", kNext, "pc_frame_cap", "120",
                [](FrontEndWorld& w) { return app(w).display().frameCap == 120; }}));

// Walks a list of two choices past both ends, then changes the language while the page is open.
// `value` refers to the live text component, so each check sees what the row wrote last.
TEST(DesktopSettingsTest, ListsGoRoundAndValuesAreWrittenInThePlayersLanguage) {
  FrontEndWorld w("Spanish");
  w.start("MainMenu");
  w.runFor(0.1f);
  w.press("MainMenu/SettingsButton");
  w.press(kFrame + "Tabs/Display");
  auto& mode = w.get<KRV_PcSettingWidget>(kFrame + "DisplayPage/WindowMode");
  const auto& value = w.get<engine::Text>(kFrame + "DisplayPage/WindowMode/Value");
  // Makes the row write its present value before anything is changed, so the starting choice can
  // be checked as well.
  mode.Refresh();
  EXPECT_EQ(value.text, "En ventana");
  mode.Next();
  EXPECT_EQ(value.text, "Pantalla completa sin bordes");
  mode.Next();
  EXPECT_EQ(value.text, "En ventana") << "two choices: the next of the last is the first";
  mode.Previous();
  EXPECT_EQ(value.text, "Pantalla completa sin bordes") << "and the previous of the first is the last";
  w.setLanguage("Chinese");
  EXPECT_EQ(value.text, "无边框全屏") << "rewritten when the language changes";
  auto& cap = w.get<KRV_PcSettingWidget>(kFrame + "DisplayPage/FrameCap");
  for (int i = 0; i < 3; ++i) cap.Next();  // 60 -> 120 -> 144 -> unlimited
  EXPECT_EQ(w.get<engine::Text>(kFrame + "DisplayPage/FrameCap/Value").text, "无限制");
  // Unlimited is held as a cap of 0, so code that divides by the cap or compares with it must
  // treat 0 separately.
  EXPECT_EQ(app(w).display().frameCap, 0);
}

// A first start leaves the school as its scene makes it; stored choices (a later start) reach it when it loads,
// and a change while playing reaches it at once.
TEST(DesktopSettingsTest, StoredChoicesReachTheSchoolsViewWhenItLoadsAndChangesReachItAtOnce) {
  {
    // The braces end this world before the second one is built. The settings and the mouse look
    // are reached through static instance pointers, which two living worlds would have to share.
    FrontEndWorld w;
    w.start("KRV_School Scene");
    w.runFor(0.1f);
    auto* look = game::KRV_SimpleSmoothMouseLook::instance;
    ASSERT_NE(look, nullptr);
    // The setting is a factor on a base of 100: untouched it gives 100, while 0.5 gives 50 and 2.0
    // gives 200 further down.
    EXPECT_EQ(look->pcSensitivity, 100.0f);
    EXPECT_FALSE(look->invertY);
    EXPECT_EQ(engine::Camera::main(w.world())->fieldOfView, KRV_PcSettings::kSceneFieldOfView);
    KRV_PcSettings::instance->setValue(game::PcSetting::FieldOfView, 75);
    // No frame runs between the change and this check, so setValue itself has to carry the value
    // to the camera.
    EXPECT_EQ(engine::Camera::main(w.world())->fieldOfView, 75.0f);
    KRV_PcSettings::instance->setValue(game::PcSetting::MouseSensitivity, 0.5f);
    EXPECT_EQ(look->pcSensitivity, 50.0f);
  }
  FrontEndWorld w;
  engine::KeyValueStore& store = app(w).store();
  // Written before start(), so the values are already there when the boot scene loads, as they
  // would be after an earlier session. The types differ on purpose: floats for most settings, even
  // for the inverted axis, ints for the frame cap and vsync, and text for the resolution.
  store.setFloat("pc_mouse_sensitivity", 2.0f);
  store.setFloat("pc_invert_y", 1);
  store.setFloat("pc_field_of_view", 80);
  store.setFloat("pc_volume_music", 0.4f);
  store.setFloat("pc_brightness", 1.5f);
  store.setInt("pc_frame_cap", 144);
  store.setInt("pc_vsync", 0);
  store.setString("pc_resolution", "1600x900");
  store.setFloat("pc_volume_effects", 7.0f);  // a hand-edited value out of range
  w.start("KRV_School Scene");
  w.runFor(0.1f);
  auto* look = game::KRV_SimpleSmoothMouseLook::instance;
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->pcSensitivity, 200.0f);
  EXPECT_TRUE(look->invertY);
  EXPECT_EQ(engine::Camera::main(w.world())->fieldOfView, 80.0f);
  EXPECT_FLOAT_EQ(mixer(w).music().volume(), 0.4f);
  EXPECT_EQ(mixer(w).effects().volume(), 1.0f) << "out of range: the first-start value";
  EXPECT_EQ(w.world().service<engine::RenderSettings>().brightness, 1.5f);
  EXPECT_EQ(app(w).display().frameCap, 144);
  EXPECT_FALSE(app(w).display().vsync);
  EXPECT_EQ(app(w).display().resolution, (engine::Resolution{1600, 900}));
}

// The look moves by what the mouse moved times the sensitivity, and the other way up when inverted.
TEST(DesktopSettingsTest, MouseSensitivityScalesTheMouseLookAndInvertYTurnsItOver) {
  FrontEndWorld w;
  w.start("KRV_School Scene");
  // Gives the scene time to settle before anything is measured; the canLook assertion below
  // confirms that the look is free by then.
  w.runFor(5.0f);
  auto* look = game::KRV_SimpleSmoothMouseLook::instance;
  ASSERT_NE(look, nullptr);
  ASSERT_TRUE(look->canLook);
  auto& input = w.world().service<engine::Input>();
  // Injects one mouse movement, runs exactly one frame and returns how far the wanted yaw and
  // pitch moved. A yaw going from 359 to 1 differs by -358, which std::remainder turns into the
  // true step of 2. The pitch is subtracted as it is.
  auto turn = [&](engine::Vec2 pixels) {
    const engine::Vec2 before(look->desiredX, look->desiredY);
    input.injectMouseDelta(pixels);
    w.runFor(1.0f / 60);
    // The yaw is kept within a turn; a step across 0 degrees is a small step all the same.
    const float yaw = std::remainder(look->desiredX - before.x, 360.0f);
    return engine::Vec2(yaw, look->desiredY - before.y);
  };
  const engine::Vec2 plain = turn({20, 10});
  // Guards the comparisons below: if the mouse moved nothing, twice zero would equal zero and the
  // test would pass without proving anything.
  ASSERT_GT(plain.x, 0.1f) << "the school's player looks with the mouse";
  KRV_PcSettings::instance->setValue(game::PcSetting::MouseSensitivity, 2.0f);
  const engine::Vec2 doubled = turn({20, 10});
  EXPECT_NEAR(doubled.x, 2 * plain.x, 1e-3f);
  EXPECT_NEAR(doubled.y, 2 * plain.y, 1e-3f);
  // The sensitivity stays at 2, so the inverted turn is compared with the doubled one, not with
  // the plain one. Only the pitch may change its sign.
  KRV_PcSettings::instance->setValue(game::PcSetting::InvertY, 1);
  const engine::Vec2 inverted = turn({20, 10});
  EXPECT_NEAR(inverted.x, doubled.x, 1e-3f);
  EXPECT_NEAR(inverted.y, -doubled.y, 1e-3f);
}

// Goes through a first start with an empty store and then a later start. The two differ only in
// whether a brightness has been stored, and that key is what decides if the screen opens by
// itself.
TEST(DesktopSettingsTest, TheBrightnessScreenOpensOnTheFirstStartOnlyPreviewsAndStoresWhenDone) {
  {
    FrontEndWorld w;
    w.start("StartMenu");
    w.runFor(0.1f);
    engine::GameObject& panel = w.find("StartMenu/Settings/Calibration/Panel");
    ASSERT_TRUE(panel.activeInHierarchy()) << "first start";
    auto& slider = w.get<engine::Slider>("StartMenu/Settings/Calibration/Panel/Slider");
    const auto& eye = w.get<engine::Image>("StartMenu/Settings/Calibration/Panel/Symbol/Eye");
    // Copied before the slider moves. `eye` refers to the live image, whose colour follows the
    // preview, so the expected value has to be worked out from the level it began with.
    const float dark = eye.color.x;
    EXPECT_NEAR(dark, game::KRV_BrightnessCalibration::kSymbolLevel, 1e-4f);
    slider.setValue(1.6f);
    EXPECT_EQ(w.world().service<engine::RenderSettings>().brightness, 1.6f) << "previewed at once";
    EXPECT_NEAR(eye.color.x, engine::RenderSettings::Calibrated(dark, 1.6f), 1e-4f) << "the sign as the view will show it";
    // The view already shows 1.6 here, yet the key is still absent. A player who quits before
    // pressing Done is therefore asked again at the next start.
    EXPECT_FALSE(app(w).store().hasKey("pc_brightness")) << "stored only when done";
    w.press("StartMenu/Settings/Calibration/Panel/DoneButton");
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_FLOAT_EQ(app(w).store().getFloat("pc_brightness", 0), 1.6f);
  }
  FrontEndWorld w;
  app(w).store().setFloat("pc_brightness", 1.2f);
  w.start("StartMenu");
  w.runFor(0.1f);
  // The lookup also returns inactive objects, so a hidden panel is found and can be checked
  // instead of ending the test with an exception.
  EXPECT_FALSE(w.find("StartMenu/Settings/Calibration/Panel").activeInHierarchy()) << "a later start";
  EXPECT_EQ(w.world().service<engine::RenderSettings>().brightness, 1.2f);
  // The view page opens it again on request.
  w.get<KRV_PcSettingWidget>("StartMenu/Settings/Window/Frame/ViewPage/Brightness").OpenBrightnessScreen();
  EXPECT_TRUE(w.find("StartMenu/Settings/Calibration/Panel").activeInHierarchy());
  // Opened on request, the screen begins at the stored brightness, not at a default.
  EXPECT_EQ(w.get<engine::Slider>("StartMenu/Settings/Calibration/Panel/Slider").value(), 1.2f);
}

// ---------------------------------------------------------------- captions

// The school with its Grell away, so that only the sounds a test plays are heard.
void quietSchool(FrontEndWorld& w) {
  w.start("KRV_School Scene");
  w.runFor(0.1f);
  // Switches off the whole object, not just the behaviour on it. This is done after the first
  // frames have run, so the objects are there to be found.
  for (auto* grell : w.world().FindObjectsOfType<game::KRV_ZombieBehaviour>()) grell->gameObject().SetActive(false);
}

// One sound, where it is played and the line it should give. The offset is relative to the way the
// listener faces, so a case holds wherever the school puts the player.
struct CaptionCase {
  const char* language;
  const char* clip;
  engine::Vec3 offset;  // from the ear: x right, y up, z ahead, in the view's terms
  const char* shown;    // empty: no caption
  friend void PrintTo(const CaptionCase& c, std::ostream* os) { *os << c.clip << " in " << c.language; }
};

class CaptionTest : public ::testing::TestWithParam<CaptionCase> {};

// Places the clip around the listener, plays it and reads the newest line one frame later. Cases
// that expect a caption also wait for it to go.
TEST_P(CaptionTest, ASoundThatMattersIsCaptionedWithTheSideItComesFrom) {
  const CaptionCase& c = GetParam();
  FrontEndWorld w(c.language);
  quietSchool(w);
  KRV_PcSettings::instance->setValue(game::PcSetting::Captions, 1);
  // Captions are off at first, so a frame passes for the switch to take effect before the sound is
  // played.
  w.runFor(1.0f / 60);
  auto& audio = w.world().service<engine::AudioSystem>();
  const engine::AudioListener* ear = audio.activeListener();
  ASSERT_NE(ear, nullptr);
  const engine::Transform& t = ear->transform();
  engine::Vec3 forward = t.forward();
  // Flattened so that a view tilted up or down does not tilt the offsets too. A view straight up
  // or down would leave nothing to normalise.
  forward.y = 0;
  forward = glm::normalize(forward);
  // A quarter turn on the ground: facing (0, 0, 1) gives a right of (1, 0, 0). With the ear at the
  // origin, the offset {-4, 0, 0.5} then lands at (-4, 0, 0.5), to the left and slightly ahead.
  const engine::Vec3 right(forward.z, 0, -forward.x);
  const engine::Vec3 at = t.position() + right * c.offset.x + engine::Vec3(0, c.offset.y, 0) + forward * c.offset.z;
  audio.PlayClipAtPoint(audio.clips().get(c.clip), at);
  w.runFor(1.0f / 60);
  engine::GameObject& line = w.find("Captions/Line1");
  if (*c.shown == '\0') {
    EXPECT_FALSE(line.activeSelf()) << w.get<engine::Text>("Captions/Line1").text;
    return;
  }
  ASSERT_TRUE(line.activeSelf());
  EXPECT_EQ(w.get<engine::Text>("Captions/Line1").text, c.shown);
  EXPECT_TRUE(w.find("Captions/Backing").activeSelf());
  w.runFor(4.1f);
  // The school's own sounds may be captioned meanwhile (a book falling off a shelf); this one is gone.
  for (const char* other : {"Captions/Line1", "Captions/Line2", "Captions/Line3"}) {
    EXPECT_NE(w.get<engine::Text>(other).text, c.shown) << "gone a few seconds after the sound";
  }
}

// In the captioned cases one direction clearly outweighs the others: {-1, 0, -3} counts as behind
// although it is a little to the left, and {0, 4, 2} as above although it is ahead. The Chinese
// line has brackets of its own, so these belong to the translated text. The last two cases stay
// silent for different reasons, distance and the clip itself.
INSTANTIATE_TEST_SUITE_P(
    Sides, CaptionTest,
    ::testing::Values(CaptionCase{"English", "grellstep", {-4, 0, 0.5f}, "[Heavy footsteps, left]"},
                      CaptionCase{"English", "tarareo2", {5, 0, 1}, "[Humming, right]"},
                      CaptionCase{"English", "door_open", {0.3f, 0, 6}, "[Door opens, ahead]"},
                      CaptionCase{"English", "prop_hit_high", {-1, 0, -3}, "[A loud knock, behind]"},
                      CaptionCase{"English", "grellstep", {0, 4, 2}, "[Heavy footsteps, above]"},
                      CaptionCase{"Spanish", "grellstep", {-4, 0, 0.5f}, "[Pasos pesados, izquierda]"},
                      CaptionCase{"Chinese", "locker_close", {3, 0, 0}, "【储物柜砰地关上，右侧】"},
                      CaptionCase{"English", "grellstep", {0, 0, 40}, ""},  // too far to matter
                      CaptionCase{"English", "button", {1, 0, 1}, ""}));     // not a sound that matters

// Follows one world through captions off, a looping sound, a second sound on top of it, the loop's
// end and captions off again. The steps build on each other, so their order matters.
TEST(CaptionsTest, OffByDefaultAndALoopingSoundKeepsItsLineWhileItPlays) {
  FrontEndWorld w;
  quietSchool(w);
  auto& audio = w.world().service<engine::AudioSystem>();
  EXPECT_FALSE(game::KRV_Captions::instance->listening());
  audio.PlayClipAtPoint(audio.clips().get("grellstep"), {0, 0, 0});
  w.runFor(1.0f / 60);
  EXPECT_FALSE(w.find("Captions/Line1").activeSelf());

  KRV_PcSettings::instance->setValue(game::PcSetting::Captions, 1);
  w.runFor(1.0f / 60);
  // The heartbeat plays, looping, on the player's own (non-positional) source.
  engine::GameObject* heart = w.world().CreateObject("Heart");
  auto* source = heart->AddComponent<engine::AudioSource>();
  source->setLoop(true);
  source->setClip(audio.clips().get("heartbeat"));
  source->Play();
  w.runFor(1.0f / 60);
  ASSERT_TRUE(w.find("Captions/Line1").activeSelf());
  // No side is named, since the source is non-positional and its sound comes from nowhere in
  // particular.
  EXPECT_EQ(w.get<engine::Text>("Captions/Line1").text, "[Heartbeat]");
  // A second sound stacks above it, newest at the bottom.
  audio.PlayClipAtPoint(audio.clips().get("flickDoor"), audio.activeListener()->transform().position());
  w.runFor(1.0f / 60);
  EXPECT_EQ(w.get<engine::Text>("Captions/Line2").text, "[Heartbeat]");
  // Long enough for the door's caption to run out. The heartbeat then drops back from the second
  // line to the first, so a line's place is not fixed while its sound plays.
  w.runFor(6.0f);
  EXPECT_EQ(w.get<engine::Text>("Captions/Line1").text, "[Heartbeat]") << "still beating";
  EXPECT_FALSE(w.find("Captions/Line2").activeSelf());
  // A stopped loop loses its line by the next frame; it does not linger for seconds as a one-shot
  // sound's caption does.
  source->Stop();
  w.runFor(1.0f / 60);
  EXPECT_FALSE(w.find("Captions/Line1").activeSelf());
  // Switched off, what is shown goes.
  audio.PlayClipAtPoint(audio.clips().get("grellstep"), {0, 0, 0});
  w.runFor(1.0f / 60);
  // One frame after the switch the line has to be hidden and the listening ended.
  KRV_PcSettings::instance->setValue(game::PcSetting::Captions, 0);
  w.runFor(1.0f / 60);
  EXPECT_FALSE(w.find("Captions/Line1").activeSelf());
  EXPECT_FALSE(game::KRV_Captions::instance->listening());
}

}  // namespace
