// Renders the fixture scene off-screen, writes it to PNG, reads the PNG back
// and checks that its pixels show what was drawn. Needs a GL context: the
// offscreen driver (or an X display); without one the test fails, loudly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "RenderFixtureScene.h"
#include "engine/render/TextureImage.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Outline.h"

namespace {

using engine::TextureImage;
using rendertest::FixtureScene;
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
  scene.text("Title", latinMin, textSize, "GRELL", 40)->color = {1, 1, 1, 1};
  const Vec2 chineseMin(kWidth - 300, kHeight - 130);
  scene.text("Chinese", chineseMin, textSize, "逃离学校", 36)->color = {1, 1, 1, 1};
  // Faded out by its group: must leave no trace.
  auto* group = scene.uiRect("Hidden", {200, 20}, {100, 60});
  group->AddComponent<engine::CanvasGroup>()->alpha = 0;
  scene.image("HiddenPanel", {0, 0}, {100, 60}, {0, 1, 0, 1}, group);

  const TextureImage img = shoot(scene, "fixture_q" + std::to_string(GetParam()));
  ASSERT_EQ(img.width, kWidth);
  ASSERT_EQ(img.height, kHeight);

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

INSTANTIATE_TEST_SUITE_P(QualityLevels, ScreenshotTest, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& i) { return "Quality" + std::to_string(i.param); });

}  // namespace
