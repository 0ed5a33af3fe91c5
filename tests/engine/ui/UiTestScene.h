#pragma once

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"

namespace uitest {

using engine::Canvas;
using engine::GameObject;
using engine::Vec2;

constexpr float kFrame = 1.0f / 60;

// A headless world with an 800 x 600 screen and one canvas at one canvas
// unit per pixel, so expected rectangles read as screen pixels.
struct UiTestScene {
  engine::World world;
  engine::Input& input = world.service<engine::Input>();
  engine::EventSystem& events = world.service<engine::EventSystem>();
  GameObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;

  UiTestScene() {
    world.log().setEchoToStderr(false);
    input.setScreenSize(800, 600);
    canvas = addCanvas("Canvas", 0);
    canvasObject = &canvas->gameObject();
  }

  Canvas* addCanvas(const std::string& name, int sortingOrder) {
    GameObject* o = world.CreateObject(name);
    Canvas* c = o->AddComponent<Canvas>();
    c->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    c->sortingOrder = sortingOrder;
    return c;
  }

  /// A rectangle under `parent` (the canvas by default).
  GameObject* rect(const std::string& name, Vec2 anchoredPosition, Vec2 size, GameObject* parent = nullptr,
                   Vec2 anchorMin = {0.5f, 0.5f}, Vec2 anchorMax = {0.5f, 0.5f}, Vec2 pivot = {0.5f, 0.5f}) {
    GameObject* o = world.CreateObject(name, &(parent ? parent : canvasObject)->transform());
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->sizeDelta = size;
    rt->setAnchoredPosition(anchoredPosition);
    return o;
  }

  /// A full-screen rectangle under `parent`.
  GameObject* fullScreen(const std::string& name, GameObject* parent = nullptr) {
    return rect(name, {0, 0}, {0, 0}, parent, {0, 0}, {1, 1});
  }

  engine::Image* image(GameObject* o) { return o->AddComponent<engine::Image>(); }

  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) world.step(kFrame);
  }

  /// A press and release of the mouse at a point, one frame each.
  void click(Vec2 at) {
    input.injectMousePosition(at);
    input.injectMouseButton(0, true);
    frames();
    input.injectMouseButton(0, false);
    frames();
  }
  /// A finger down and up at a point, one frame each.
  void touchTap(Vec2 at, int finger = 0) {
    input.injectTouchBegan(finger, at);
    frames();
    input.injectTouchEnded(finger, at);
    frames();
  }
};

// Writes every pointer event it gets as "<object>:<event>".
class Recorder : public engine::Component, public engine::PointerHandler {
 public:
  Recorder(std::vector<std::string>& log, unsigned events = kAll) : log_(log), events_(events) {}
  unsigned handledPointerEvents() const override { return events_; }
  void OnPointerDown(engine::PointerEventData&) override { note("down"); }
  void OnPointerUp(engine::PointerEventData&) override { note("up"); }
  void OnPointerClick(engine::PointerEventData&) override { note("click"); }
  void OnBeginDrag(engine::PointerEventData&) override { note("begin"); }
  void OnDrag(engine::PointerEventData& e) override {
    note("drag");
    lastDragPosition = e.position;
    dragDeltaSum += e.delta;
  }
  void OnEndDrag(engine::PointerEventData&) override { note("end"); }

  Vec2 lastDragPosition{0, 0};
  Vec2 dragDeltaSum{0, 0};

 private:
  void note(const char* what) { log_.push_back(gameObject().name() + ":" + what); }
  std::vector<std::string>& log_;
  unsigned events_;
};

}  // namespace uitest
