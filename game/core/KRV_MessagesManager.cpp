/*
 * Translates a term, fills in its placeholder, shows the result on one of two text lines and
 * schedules the hide. The public calls differ only in the line and the replacement they hand to
 * show. A call whose line is not set does nothing and emits no event.
 */
#include "game/core/KRV_MessagesManager.h"

#include "engine/core/EventStream.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/Localization.h"
#include "engine/ui/Text.h"
#include "game/core/ReplaceAll.h"

namespace game {

KRV_MessagesManager* KRV_MessagesManager::instance = nullptr;

void KRV_MessagesManager::Awake() { instance = this; }

void KRV_MessagesManager::OnDestroy() {
  // A newer instance may have taken the pointer in its own Awake, and destroying the older one
  // must not clear it.
  if (instance == this) instance = nullptr;
}

void KRV_MessagesManager::ShowMessage(const std::string& txt) {
  if (label) show(*label, txt, nullptr, "main");
}

void KRV_MessagesManager::ShowMessage(const std::string& txt, const std::string& replace) {
  if (label) show(*label, txt, &replace, "main");
}

void KRV_MessagesManager::ShowMessagelift(const std::string& txt) {
  if (Lifttxt) show(*Lifttxt, txt, nullptr, "lift");
}

void KRV_MessagesManager::show(engine::Text& line, const std::string& term, const std::string* replace,
                               const char* lineName) {
  // Emptied first, so an unknown term never leaves the previous message behind.
  line.text.clear();
  line.text = world().service<engine::Application>().localization().translate(term);
  if (replace) replaceAll(line.text, "{0}", *replace);
  line.gameObject().SetActive(true);
  // One hide serves both lines: a lift message 3 s after a main one cancels the hide due at 5 s,
  // and both lines then go at 8 s.
  CancelInvoke("HideMessage");
  Invoke("HideMessage", kShowSeconds, [this] { HideMessage(); });
  engine::EventStream::Emit(world(), "message", {{"key", term}, {"text", line.text}, {"line", lineName}});
}

void KRV_MessagesManager::HideMessage() {
  if (label) {
    label->text.clear();
    label->gameObject().SetActive(false);
  }
  // Only hidden, with its text left in place; show empties it before the next use.
  if (Lifttxt) Lifttxt->gameObject().SetActive(false);
}

}  // namespace game
