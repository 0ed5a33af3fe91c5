/*
 * Turns navigation debug data into one compact JSON object by appending to a single string.
 * Polygons, cuts and paths keep the order of their vectors, and all numbers pass through one
 * formatter, so equal data gives equal text.
 */
#include "engine/nav/NavDebugData.h"

#include <cmath>
#include <cstdio>

namespace engine {

namespace {

void appendNumber(std::string& out, float v) {
  char buf[32];
  // Three decimals and no negative zero, so equal meshes give equal text.
  float r = std::round(v * 1000.0f) / 1000.0f;
  // Negative zero compares equal to zero, so this drops the sign: -0.0004 rounds to -0 and would
  // otherwise print as -0.000.
  if (r == 0.0f) r = 0.0f;
  std::snprintf(buf, sizeof(buf), "%.3f", static_cast<double>(r));
  out += buf;
}

void appendVec(std::string& out, const Vec3& v) {
  out += '[';
  appendNumber(out, v.x);
  out += ',';
  appendNumber(out, v.y);
  out += ',';
  appendNumber(out, v.z);
  out += ']';
}

void appendPoints(std::string& out, const std::vector<Vec3>& points) {
  out += '[';
  for (size_t i = 0; i < points.size(); ++i) {
    if (i) out += ',';
    appendVec(out, points[i]);
  }
  out += ']';
}

void appendString(std::string& out, const std::string& s) {
  out += '"';
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      // The escape takes six characters and the terminator one; a newline becomes a backslash
      // followed by u000a.
      char buf[8];
      std::snprintf(buf, sizeof(buf), "\\u%04x", c);
      out += buf;
    } else {
      // Bytes from 0x80 up also land here because the test above compares them unsigned, so UTF-8
      // text passes through unchanged.
      out += c;
    }
  }
  out += '"';
}

const char* areaName(NavArea area) {
  switch (area) {
    case NavArea::Crawl: return "crawl";
    case NavArea::Obstacle: return "obstacle";
    // Leaves the switch for the shared return, which also gives a value outside the enum a name.
    case NavArea::Walkable: break;
  }
  return "walkable";
}

}  // namespace

std::string NavDebugData::toJson() const {
  std::string out = "{\"polygons\":[";
  for (size_t i = 0; i < polygons.size(); ++i) {
    if (i) out += ',';
    out += "{\"area\":\"";
    out += areaName(polygons[i].area);
    out += "\",\"vertices\":";
    appendPoints(out, polygons[i].vertices);
    out += '}';
  }
  out += "],\"cuts\":[";
  for (size_t i = 0; i < cuts.size(); ++i) {
    if (i) out += ',';
    out += "{\"center\":";
    appendVec(out, cuts[i].center);
    out += ",\"halfExtents\":";
    appendVec(out, cuts[i].halfExtents);
    out += ",\"yaw\":";
    appendNumber(out, cuts[i].yawDegrees);
    out += '}';
  }
  out += "],\"paths\":[";
  for (size_t i = 0; i < paths.size(); ++i) {
    if (i) out += ',';
    out += "{\"agent\":";
    appendString(out, paths[i].agent);
    out += ",\"wayPoints\":";
    appendPoints(out, paths[i].wayPoints);
    out += '}';
  }
  out += "]}";
  return out;
}

}  // namespace engine
