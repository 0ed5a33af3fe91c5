/*
 * Supplies the window and the scene that rendering tests draw and then measure. A test first opens
 * a window with openTestWindow, then builds a FixtureScene, which fills its own world with a
 * camera, a floor, a box, two lights and a canvas. The test may change these through the public
 * pointers or add interface elements before stepping the world and handing it to a renderer. The
 * world owns every object, so the pointers end with the scene.
 */
#pragma once

#include <cstdlib>
#include <string>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace rendertest {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// Opens a window that needs no display: the offscreen driver first, then an
// X display if one is set. Both failing is an error the caller must report.
inline bool openTestWindow(engine::Window& window, int width, int height, std::string& error) {
  engine::WindowOptions o;
  o.width = width;
  o.height = height;
  o.vsync = false;
  o.offscreen = true;
  // On failure the driver's message stays in error and becomes the first half of the combined one.
  if (window.open(o, error)) return true;
  const char* display = std::getenv("DISPLAY");
  // An empty DISPLAY counts as unset.
  if (display && *display) {
    // A string of its own keeps the second attempt from overwriting the first reason.
    std::string xError;
    o.offscreen = false;
    o.hidden = true;
    if (window.open(o, xError)) return true;
    error += "; X display " + std::string(display) + ": " + xError;
  }
  return false;
}

// A dark room-less stage: a floor, a box lit by a lamp and the torch, the
// upper part of the view empty (unlit background), and a canvas with an
// image and texts at known places.
struct FixtureScene {
  // Must stay the first member: members are initialised in order of declaration, and the two
  // references below are fetched from this world.
  engine::World world;
  engine::Input& input = world.service<engine::Input>();
  engine::RenderSettings& settings = world.service<engine::RenderSettings>();
  engine::Camera* camera = nullptr;
  GameObject* box = nullptr;
  engine::Light* lamp = nullptr;
  engine::Light* torch = nullptr;
  GameObject* canvasObject = nullptr;

  explicit FixtureScene(int width, int height) {
    world.log().setEchoToStderr(false);
    // Must match the size of the window being rendered, so that input and screen positions agree.
    input.setScreenSize(width, height);

    GameObject* cam = world.CreateObject("Main Camera");
    cam->setTag("MainCamera");
    cam->transform().setPosition({0, 1.6f, -4.5f});
    cam->transform().setEulerAngles({8, 0, 0});
    camera = cam->AddComponent<engine::Camera>();
    camera->fieldOfView = 60;
    camera->farClipPlane = 30;
    camera->backgroundColor = {0, 0, 0, 1};

    GameObject* floor = world.CreateObject("Floor");
    floor->transform().setLocalScale({8, 1, 8});
    auto* floorRenderer = floor->AddComponent<engine::MeshRenderer>();
    floorRenderer->primitive = engine::PrimitiveType::Plane;
    floorRenderer->material.texture = engine::TextureKind::Tiles;
    floorRenderer->material.textureScale = {4, 4};

    box = world.CreateObject("Box");
    // Half of the 1.5 m edge, so the box stands on the floor at y = 0.
    box->transform().setPosition({0, 0.75f, 0});
    box->transform().setEulerAngles({0, 30, 0});
    box->transform().setLocalScale({1.5f, 1.5f, 1.5f});
    auto* boxRenderer = box->AddComponent<engine::MeshRenderer>();
    boxRenderer->material.texture = engine::TextureKind::Plaster;

    GameObject* lampObject = world.CreateObject("Lamp");
    lampObject->transform().setPosition({-2.0f, 3.0f, -2.0f});
    lamp = lampObject->AddComponent<engine::Light>();
    lamp->type = engine::LightType::Point;
    lamp->color = {1.0f, 0.85f, 0.7f, 1};
    lamp->intensity = 3;
    lamp->range = 9;

    // As a child of the camera, the torch follows its moves and turns.
    GameObject* torchObject = world.CreateObject("Torch", &cam->transform());
    torchObject->transform().setLocalPosition({0.3f, -0.2f, 0});
    torch = torchObject->AddComponent<engine::Light>();
    torch->type = engine::LightType::Spot;
    torch->spotAngle = 45;
    torch->intensity = 4;
    torch->range = 12;
    torch->shadows = true;

    canvasObject = world.CreateObject("HUD");
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    // One canvas unit is one screen pixel, which lets tests look for interface elements at the
    // coordinates they passed in.
    canvas->scaleMode = engine::Canvas::ScaleMode::ConstantPixelSize;
  }

  /// A rectangle under the canvas, placed by its bottom-left corner in screen pixels.
  GameObject* uiRect(const std::string& name, Vec2 bottomLeft, Vec2 size, GameObject* parent = nullptr) {
    // Without a parent the rectangle hangs directly under the canvas; with one, bottomLeft counts
    // from the parent's corner.
    GameObject* o = world.CreateObject(name, &(parent ? parent : canvasObject)->transform());
    auto* rt = o->AddComponent<engine::RectTransform>();
    // With both anchors on the same point the rectangle doesn't stretch with its parent, so
    // sizeDelta is its full size. The pivot at (0, 0) makes the anchored position its bottom-left
    // corner.
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->sizeDelta = size;
    rt->setAnchoredPosition(bottomLeft);
    return o;
  }

  // Places a plain coloured image through uiRect and returns it, so the caller can still set a
  // sprite or a fill.
  engine::Image* image(const std::string& name, Vec2 bottomLeft, Vec2 size, Vec4 color, GameObject* parent = nullptr) {
    auto* img = uiRect(name, bottomLeft, size, parent)->AddComponent<engine::Image>();
    img->color = color;
    return img;
  }

  // Centres the text in its box, so tests should search the whole rectangle for letters and not
  // its corner. It goes directly under the canvas.
  engine::Text* text(const std::string& name, Vec2 bottomLeft, Vec2 size, const std::string& s, int fontSize) {
    auto* t = uiRect(name, bottomLeft, size)->AddComponent<engine::Text>();
    t->text = s;
    t->fontSize = fontSize;
    t->alignment = engine::TextAnchor::MiddleCenter;
    return t;
  }
};

}  // namespace rendertest
