/*
 * Collects problems in the order they are added and renders them one per line up to a fixed limit,
 * followed by a count of the rest.
 */
#include "engine/scene/SceneIssues.h"

namespace engine {

namespace {
// A file with hundreds of faults usually has one cause; the rest is noise.
constexpr std::size_t kShownIssues = 20;
}  // namespace

void SceneIssues::add(std::string file, std::string object, std::string field, std::string message) {
  issues_.push_back({std::move(file), std::move(object), std::move(field), std::move(message)});
}

std::string SceneIssues::format(const Issue& issue) {
  std::string out = issue.file + ":";
  // Empty object and field names are left out, so a problem of the whole file reads "file:
  // message".
  if (!issue.object.empty()) out += " object '" + issue.object + "':";
  if (!issue.field.empty()) out += " field '" + issue.field + "':";
  return out + " " + issue.message;
}

std::string SceneIssues::text() const {
  std::string out;
  for (std::size_t i = 0; i < issues_.size() && i < kShownIssues; ++i) {
    if (!out.empty()) out += "\n";
    out += format(issues_[i]);
    if (!loading_.empty() && issues_[i].file != loading_) out += " (loading " + loading_ + ")";
  }
  // With 23 issues, 20 are printed and the last line says "(3 more problems)".
  if (issues_.size() > kShownIssues) {
    out += "\n(" + std::to_string(issues_.size() - kShownIssues) + " more problems)";
  }
  return out;
}

}  // namespace engine
