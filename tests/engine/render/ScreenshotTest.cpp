// Renders the fixture scene off-screen, writes it to PNG, reads the PNG back
// and checks that its pixels show what was drawn. Needs a GL context: the
// offscreen driver (or an X display); without one the test fails, loudly.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "RenderFixtureScene.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/TextureImage.h"
#include "engine/render/FogEffect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Outline.h"

namespace {

using engine::TextureImage;
using rendertest::FixtureScene;
using rendertest::GameObject;
using rendertest::Vec2;
using rendertest::Vec3;
using rendertest::Vec4;

constexpr int kWidth = 640;
constexpr int kHeight = 360;

// Pixel by screen coordinates (origin bottom left, as the UI and cameras count).
const std::uint8_t* at(const TextureImage& img, int x, int y) { return img.pixel(x, img.height - 1 - y); }

float luminance(const std::uint8_t* p) { return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]; }

// Mean luminance of a square of pixels around a screen point.
float meanLuminance(const TextureImage& img, Vec2 center, int half = 3) {
  float sum = 0;
  int n = 0;
  for (int y = static_cast<int>(center.y) - half; y <= static_cast<int>(center.y) + half; ++y) {
    for (int x = static_cast<int>(center.x) - half; x <= static_cast<int>(center.x) + half; ++x) {
      sum += luminance(at(img, x, y));
      ++n;
    }
  }
  return sum / static_cast<float>(n);
}

// Pixels in a rectangle close to a colour.
int countNear(const TextureImage& img, Vec2 min, Vec2 max, Vec3 rgb, int tolerance) {
  int n = 0;
  for (int y = static_cast<int>(min.y); y < static_cast<int>(max.y); ++y) {
    for (int x = static_cast<int>(min.x); x < static_cast<int>(max.x); ++x) {
      const std::uint8_t* p = at(img, x, y);
      if (std::abs(p[0] - rgb.x) <= tolerance && std::abs(p[1] - rgb.y) <= tolerance && std::abs(p[2] - rgb.z) <= tolerance) ++n;
    }
  }
  return n;
}

class ScreenshotTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(rendertest::openTestWindow(window, kWidth, kHeight, error))
        << "No OpenGL context could be created (neither SDL's offscreen driver nor an X display): " << error
        << ". The screenshot test cannot check anything without one.";
    renderer = std::make_unique<engine::Renderer>(window);
    ASSERT_TRUE(renderer->initialize(error)) << error;
    outDir = std::filesystem::temp_directory_path() / ("grell_render_" + std::to_string(::getpid()));
    std::filesystem::create_directories(outDir);
  }
  void TearDown() override {
    renderer.reset();
    window.close();
    if (!std::getenv("GRELL_KEEP_SHOTS")) std::filesystem::remove_all(outDir);
  }

  // Steps one frame, renders it, saves the PNG and reads it back.
  TextureImage shoot(FixtureScene& scene, const std::string& name) {
    scene.world.step(1.0f / 60);
    renderer->render(scene.world);
    const std::string path = (outDir / (name + ".png")).string();
    std::string error;
    EXPECT_TRUE(renderer->saveScreenshot(path, &error)) << error;
    TextureImage img;
    EXPECT_TRUE(TextureImage::loadFile(path, img, &error)) << error;
    return img;
  }

  engine::Window window;
  std::unique_ptr<engine::Renderer> renderer;
  std::filesystem::path outDir;
};

TEST_P(ScreenshotTest, LitBoxImageAndTextShowWhereTheyWereDrawn) {
  FixtureScene scene(kWidth, kHeight);
  scene.settings.setQualityLevel(GetParam());
  const Vec2 imageMin(20, 20), imageSize(120, 60);
  scene.image("RedPanel", imageMin, imageSize, {1, 0, 0, 1});
  const Vec2 latinMin(kWidth - 300, kHeight - 70), textSize(280, 50);
  engine::Text* title = scene.text("Title", latinMin, textSize, "GRELL", 40);
  title->color = {1, 1, 1, 1};
  auto* outline = title->gameObject().AddComponent<engine::Outline>();
  outline->effectColor = {0, 0, 1, 1};
  outline->effectDistance = {2, -2};
  // Filled halfway from the left: only its left half shows.
  engine::Image* bar = scene.image("HealthBar", {20, 100}, {200, 20}, {1, 1, 0, 1});
  bar->type = engine::Image::Type::Filled;
  bar->fillMethod = engine::Image::FillMethod::Horizontal;
  bar->fillAmount = 0.5f;
  const Vec2 chineseMin(kWidth - 300, kHeight - 130);
  scene.text("Chinese", chineseMin, textSize, "逃离学校", 36)->color = {1, 1, 1, 1};
  // A sprite the right way up: the gradient is opaque along its top row.
  scene.image("Gradient", {20, 220}, {60, 100}, {1, 1, 1, 1})->sprite = "Gradient";  // over the black background
  // Faded out by its group: must leave no trace.
  auto* group = scene.uiRect("Hidden", {200, 20}, {100, 60});
  group->AddComponent<engine::CanvasGroup>()->alpha = 0;
  scene.image("HiddenPanel", {0, 0}, {100, 60}, {0, 1, 0, 1}, group);

  const TextureImage img = shoot(scene, "fixture_q" + std::to_string(GetParam()));
  ASSERT_EQ(img.width, kWidth);
  ASSERT_EQ(img.height, kHeight);
  // The level's cost settings took effect.
  const engine::QualityProfile& q = scene.settings.quality();
  EXPECT_EQ(renderer->stats().sceneWidth, static_cast<int>(std::lround(kWidth * q.renderScale)));
  EXPECT_EQ(renderer->stats().shadowMap, q.shadowResolution > 0);

  // The lit box against the unlit background above it.
  const Vec3 boxScreen = scene.camera->worldToScreenPoint(scene.box->transform().position(), Vec2(kWidth, kHeight));
  ASSERT_GT(boxScreen.z, 0);
  const float boxLight = meanLuminance(img, Vec2(boxScreen));
  const float background = meanLuminance(img, Vec2(kWidth * 0.25f, kHeight - 20));
  EXPECT_GT(boxLight, background + 40) << "box " << boxLight << " background " << background;
  EXPECT_LT(background, 20);

  // The image fills its rectangle and stops at its edges.
  const Vec3 red(255, 0, 0);
  EXPECT_EQ(countNear(img, imageMin + Vec2(2), imageMin + imageSize - Vec2(2), red, 8),
            static_cast<int>((imageSize.x - 4) * (imageSize.y - 4)));
  EXPECT_EQ(countNear(img, imageMin + Vec2(imageSize.x + 2, 0), imageMin + Vec2(imageSize.x + 40, imageSize.y), red, 60), 0);

  // Text pixels inside the text boxes, none in the empty band between them.
  const Vec3 white(255, 255, 255);
  EXPECT_GT(countNear(img, latinMin, latinMin + textSize, white, 40), 300);
  EXPECT_GT(countNear(img, chineseMin, chineseMin + textSize, white, 40), 300);
  EXPECT_EQ(countNear(img, Vec2(latinMin.x, chineseMin.y + textSize.y + 2), Vec2(latinMin.x + textSize.x, latinMin.y - 2), white, 40), 0);

  // The outline shows as blue around the letters, and only near them.
  EXPECT_GT(countNear(img, latinMin, latinMin + textSize, Vec3(0, 0, 255), 60), 40);
  EXPECT_EQ(countNear(img, chineseMin, chineseMin + textSize, Vec3(0, 0, 255), 60), 0);
  // The fill stops halfway.
  const Vec3 yellow(255, 255, 0);
  EXPECT_EQ(countNear(img, Vec2(22, 102), Vec2(118, 118), yellow, 8), 96 * 16);
  EXPECT_EQ(countNear(img, Vec2(122, 102), Vec2(218, 118), yellow, 60), 0);

  EXPECT_GT(meanLuminance(img, Vec2(50, 312)), 200);
  EXPECT_LT(meanLuminance(img, Vec2(50, 228)), 40);

  // The group with alpha 0 drew nothing green.
  EXPECT_EQ(countNear(img, Vec2(200, 20), Vec2(300, 80), Vec3(0, 255, 0), 60), 0);
}

TEST_P(ScreenshotTest, LightsAreWhatMakesTheBoxBright) {
  FixtureScene scene(kWidth, kHeight);
  scene.settings.setQualityLevel(GetParam());
  const Vec2 boxPoint = Vec2(scene.camera->worldToScreenPoint(scene.box->transform().position(), Vec2(kWidth, kHeight)));
  const float lit = meanLuminance(shoot(scene, "lit"), boxPoint);
  scene.lamp->setEnabled(false);
  scene.torch->intensity = 0;
  const float dark = meanLuminance(shoot(scene, "unlit"), boxPoint);
  EXPECT_GT(lit, dark + 40) << "lit " << lit << " unlit " << dark;
}

// The player's brightness lifts the view along the very curve the calibration screen draws its sign with, and
// leaves the menus' canvases as they are.
TEST_P(ScreenshotTest, BrightnessLiftsTheViewAlongTheCalibrationCurveAndLeavesTheCanvases) {
  FixtureScene scene(kWidth, kHeight);
  scene.settings.setQualityLevel(GetParam());
  // Grain and vignette would blur the comparison of two frames.
  scene.settings.filmGrain = 0;
  scene.settings.vignette = 0;
  scene.lamp->setEnabled(false);
  scene.torch->intensity = 0.4f;
  scene.image("Panel", {20, 20}, {60, 40}, {0.2f, 0.2f, 0.2f, 1});
  const Vec2 boxPoint = Vec2(scene.camera->worldToScreenPoint(scene.box->transform().position(), Vec2(kWidth, kHeight)));
  const TextureImage plain = shoot(scene, "brightness_1");
  scene.settings.brightness = 1.8f;
  const TextureImage bright = shoot(scene, "brightness_1_8");
  const float before = meanLuminance(plain, boxPoint) / 255.0f;
  const float after = meanLuminance(bright, boxPoint) / 255.0f;
  ASSERT_GT(before, 0.02f);
  ASSERT_LT(before, 0.6f) << "the box must be dark enough for the curve to show";
  EXPECT_NEAR(after, engine::RenderSettings::Calibrated(before, 1.8f), 0.03f) << "before " << before;
  EXPECT_NEAR(meanLuminance(bright, Vec2(50, 40)), meanLuminance(plain, Vec2(50, 40)), 1.0f);
}

TEST_P(ScreenshotTest, CamerasDrawInDepthOrderAndClearAsTheirFlagsSay) {
  // A second camera clearing to green over the right half: above the game camera it shows, beneath it is covered.
  FixtureScene scene(kWidth, kHeight);
  scene.settings.setQualityLevel(GetParam());
  GameObject* second = scene.world.CreateObject("Cinematic Camera");
  second->transform().setPosition({0, 20, 0});
  auto* cinematic = second->AddComponent<engine::Camera>();
  cinematic->backgroundColor = {0, 1, 0, 1};
  cinematic->viewportRect = {0.5f, 0, 0.5f, 1};
  const Vec2 right(kWidth * 0.7f, kHeight * 0.6f), left(kWidth * 0.3f, kHeight * 0.6f);
  // Green however the vignette and grain of the post look shade it.
  auto greenAt = [&](const TextureImage& img, Vec2 p) {
    const std::uint8_t* px = at(img, static_cast<int>(p.x), static_cast<int>(p.y));
    return px[1] > 120 && px[0] < 60 && px[2] < 60;
  };

  cinematic->depth = 1;
  TextureImage img = shoot(scene, "camera_above");
  EXPECT_TRUE(greenAt(img, right));
  EXPECT_FALSE(greenAt(img, left));
  EXPECT_EQ(renderer->stats().cameras, 2);

  cinematic->depth = -1;
  img = shoot(scene, "camera_beneath");
  EXPECT_FALSE(greenAt(img, right));

  // Above again but clearing only depth: the game camera's picture stays under it (no green at all).
  cinematic->depth = 1;
  cinematic->clearFlags = engine::CameraClearFlags::Depth;
  img = shoot(scene, "camera_depth_only");
  EXPECT_FALSE(greenAt(img, right));

  // Disabled, it draws nothing.
  cinematic->clearFlags = engine::CameraClearFlags::SolidColor;
  cinematic->setEnabled(false);
  img = shoot(scene, "camera_disabled");
  EXPECT_FALSE(greenAt(img, right));
  EXPECT_EQ(renderer->stats().cameras, 1);
}

TEST_P(ScreenshotTest, WorldSpaceCanvasesSitInTheSceneBehindWhatIsInFront) {
  // A note pinned in the world (a canvas in metres) beside the box: seen where it is, hidden where the box covers it.
  FixtureScene scene(kWidth, kHeight);
  scene.settings.setQualityLevel(GetParam());
  GameObject* note = scene.world.CreateObject("Note");
  note->transform().setPosition({0.5f, 1.2f, 1.5f});  // behind the box's right half, seen past its edge
  note->transform().setLocalScale(Vec3(0.01f));        // one canvas unit per centimetre
  auto* canvas = note->AddComponent<engine::Canvas>();
  canvas->renderMode = engine::Canvas::RenderMode::WorldSpace;
  note->AddComponent<engine::RectTransform>()->sizeDelta = {300, 150};
  GameObject* paper = scene.world.CreateObject("Paper", &note->transform());
  auto* rt = paper->AddComponent<engine::RectTransform>();
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->sizeDelta = {0, 0};
  paper->AddComponent<engine::Image>()->color = {1, 0, 1, 1};

  const TextureImage img = shoot(scene, "world_canvas");
  const Vec2 screen(kWidth, kHeight);
  auto magentaAt = [&](Vec3 world) {
    const Vec3 p = scene.camera->worldToScreenPoint(world, screen);
    const std::uint8_t* px = at(img, static_cast<int>(p.x), static_cast<int>(p.y));
    return px[0] > 150 && px[2] > 150 && px[1] < 60;
  };
  EXPECT_TRUE(magentaAt({1.8f, 1.2f, 1.5f}));   // right end, clear of the box
  EXPECT_FALSE(magentaAt({0.0f, 1.2f, 1.5f}));  // behind the box
}

INSTANTIATE_TEST_SUITE_P(QualityLevels, ScreenshotTest, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& i) { return "Quality" + std::to_string(i.param); });

}  // namespace

namespace {

TEST(WindowTest, NoUsableVideoDriverFailsWithAMessageThatSaysWhatToDo) {
  const char* saved = std::getenv("SDL_VIDEODRIVER");
  const std::string keep = saved ? saved : "";
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  engine::Window window;
  std::string error;
  engine::WindowOptions o;
  o.hidden = true;
  EXPECT_FALSE(window.open(o, error));
  EXPECT_FALSE(window.isOpen());
  EXPECT_NE(error.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << error;
  EXPECT_NE(error.find("--headless"), std::string::npos) << error;
  // Asking for off-screen rendering wins over the environment.
  o.offscreen = true;
  EXPECT_TRUE(window.open(o, error)) << error;
  EXPECT_EQ(window.videoDriver(), "offscreen");
  EXPECT_NE(window.glVersion().find("Core"), std::string::npos) << window.glVersion();
  window.close();
  if (saved) {
    setenv("SDL_VIDEODRIVER", keep.c_str(), 1);
  } else {
    unsetenv("SDL_VIDEODRIVER");
  }
}

// How one glowing panel ahead of the camera shows under fog, fades and the far plane.
struct SurfaceCase {
  const char* name;
  float alpha;       // material alpha (1 opaque; below 1 drawn blended)
  float fogDensity;  // exponential fog, 0 for none
  float farPlane;
  float minLuminance, maxLuminance;  // expected at the panel's centre
};

class SurfaceTest : public ::testing::TestWithParam<SurfaceCase> {};

TEST_P(SurfaceTest, PanelShowsAsFogFadeAndViewDistanceSay) {
  const SurfaceCase c = GetParam();
  engine::Window window;
  std::string error;
  ASSERT_TRUE(rendertest::openTestWindow(window, 320, 180, error)) << "No OpenGL context could be created: " << error;
  engine::Renderer renderer(window);
  ASSERT_TRUE(renderer.initialize(error)) << error;
  engine::World world;
  world.log().setEchoToStderr(false);
  world.service<engine::Input>().setScreenSize(320, 180);
  world.service<engine::RenderSettings>().setQualityLevel(1);
  GameObject* cam = world.CreateObject("Camera");
  auto* camera = cam->AddComponent<engine::Camera>();
  camera->farClipPlane = c.farPlane;
  GameObject* panel = world.CreateObject("Panel");
  panel->transform().setPosition({0, 0, 15});
  panel->transform().setLocalScale({6, 6, 1});
  auto* r = panel->AddComponent<engine::MeshRenderer>();
  r->primitive = engine::PrimitiveType::Quad;
  r->material.color = {1, 1, 1, c.alpha};
  r->material.emission = {1, 1, 1};
  if (c.fogDensity > 0) {
    auto* fog = world.CreateObject("Fog")->AddComponent<engine::FogEffect>();
    fog->mode = engine::FogMode::Exponential;
    fog->density = c.fogDensity;
    fog->color = {0, 0, 0, 1};
  }
  world.step(1.0f / 60);
  renderer.render(world);
  const TextureImage img = renderer.readFrame();
  ASSERT_FALSE(img.empty());
  const float l = meanLuminance(img, Vec2(160, 90));
  EXPECT_GE(l, c.minLuminance) << c.name;
  EXPECT_LE(l, c.maxLuminance) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SurfaceTest,
    ::testing::Values(SurfaceCase{"Clear", 1, 0, 30, 200, 255}, SurfaceCase{"HalfFaded", 0.5f, 0, 30, 90, 170},
                      SurfaceCase{"FadedOut", 0, 0, 30, 0, 12}, SurfaceCase{"ThickFog", 1, 0.4f, 30, 0, 20},
                      SurfaceCase{"ThinFog", 1, 0.03f, 30, 120, 230}, SurfaceCase{"BeyondViewDistance", 1, 0, 10, 0, 12}),
    [](const ::testing::TestParamInfo<SurfaceCase>& i) { return std::string(i.param.name); });

}  // namespace

namespace {

// A copy of the content folder named by GRELL_CONTENT_DIR serves every
// loader: the renderer's fonts and sprites and the animation clips all come
// from the copy, where one of each has been changed.
TEST(ContentFolderTest, ACopyNamedByTheEnvironmentServesFontsSpritesAndClips) {
  namespace fs = std::filesystem;
  const fs::path copy = fs::path(::testing::TempDir()) / ("grell-content-" + std::to_string(::getpid()));
  fs::remove_all(copy);
  fs::create_directories(copy / "fonts");
  fs::create_directories(copy / "sprites");
  fs::copy(fs::path(GRELL_CONTENT_DIR) / "clips", copy / "clips", fs::copy_options::recursive);
  fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", copy / "fonts" / "DejaVuSans.ttf");
  TextureImage sprite(3, 2);
  ASSERT_TRUE(sprite.savePng((copy / "sprites" / "Circle.png").string()));
  {
    std::ofstream clip(copy / "clips" / "KRV_Step.json");
    clip << R"({"length": 4.25, "tracks": [{"property": "localPosition", "keys": [{"time": 0, "value": [0, 0, 0]}]}]})";
  }
  ::setenv("GRELL_CONTENT_DIR", copy.c_str(), 1);

  engine::Window window;
  std::string error;
  ASSERT_TRUE(rendertest::openTestWindow(window, 160, 90, error)) << error;
  engine::Renderer renderer(window);
  ASSERT_TRUE(renderer.initialize(error)) << error;
  engine::World world;
  auto step = world.service<engine::AnimationSystem>().clips().get("KRV_Step", &world.log());
  ::unsetenv("GRELL_CONTENT_DIR");

  EXPECT_EQ(renderer.fonts().locate("DejaVuSans", false).first, (copy / "fonts" / "DejaVuSans.ttf").string());
  const TextureImage* knob = renderer.sprites().find("Circle");
  ASSERT_NE(knob, nullptr);
  EXPECT_EQ(knob->width, 3);
  EXPECT_EQ(knob->height, 2);
  ASSERT_TRUE(step);
  EXPECT_FLOAT_EQ(step->length(), 4.25f);
  fs::remove_all(copy);
}

}  // namespace
