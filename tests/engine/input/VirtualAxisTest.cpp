#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace {

using engine::Input;
using engine::World;

TEST(VirtualAxes, RegisterSetReadUnregister) {
  World world;
  world.log().setEchoToStderr(false);
  int errors = 0;
  world.log().addSink([&](engine::LogLevel level, std::string_view) { errors += level == engine::LogLevel::Error; });
  Input& input = world.service<Input>();

  EXPECT_FALSE(input.VirtualAxisExists("Horizontal"));
  EXPECT_EQ(input.GetVirtualAxis("Horizontal"), 0);
  EXPECT_FALSE(input.SetVirtualAxis("Horizontal", 0.5f));  // nothing to write into

  auto axis = input.RegisterVirtualAxis("Horizontal");
  ASSERT_TRUE(axis);
  EXPECT_TRUE(input.VirtualAxisExists("Horizontal"));
  axis->Update(0.7f);
  EXPECT_FLOAT_EQ(input.GetVirtualAxis("Horizontal"), 0.7f);
  EXPECT_TRUE(input.SetVirtualAxis("Horizontal", -1));
  EXPECT_FLOAT_EQ(axis->GetValue(), -1);
  EXPECT_EQ(input.GetVirtualAxis("Vertical"), 0);  // axes are separate

  // Registering a taken name is an error and hands out the registered axis.
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(input.RegisterVirtualAxis("Horizontal"), axis);
  EXPECT_EQ(errors, 1);

  // Virtual axes live beside the keyboard axes of the same name.
  input.injectKeyDown("D");
  world.step(1.0f / 60);
  EXPECT_FLOAT_EQ(input.GetVirtualAxis("Horizontal"), -1);
  EXPECT_GT(input.GetAxis("Horizontal"), 0);

  EXPECT_TRUE(input.UnRegisterVirtualAxis("Horizontal"));
  EXPECT_FALSE(input.UnRegisterVirtualAxis("Horizontal"));
  EXPECT_FALSE(input.VirtualAxisExists("Horizontal"));
  EXPECT_EQ(input.GetVirtualAxis("Horizontal"), 0);

  // A control that kept its old axis writes into an orphan: a fresh axis of the name is untouched.
  auto fresh = input.RegisterVirtualAxis("Horizontal");
  EXPECT_NE(fresh, axis);
  axis->Update(0.9f);
  EXPECT_EQ(input.GetVirtualAxis("Horizontal"), 0);
  EXPECT_EQ(input.FindVirtualAxis("Horizontal"), fresh);
}

}  // namespace
