// Whether a point on the ground lies within a reach of a closed line of
// points (any type with x and z), segment by segment, the last joined to the
// first: the race's progress search and the tests that judge it ask the same.
#pragma once
#include <cstddef>

template <typename Point>
bool WithinReachOfClosedLine(const Point* points, size_t count, float x, float z, float reach) {
  for (size_t i = 0; i < count; ++i) {
    const Point& a = points[i];
    const Point& b = points[(i + 1) % count];
    const float dx = b.x - a.x, dz = b.z - a.z, len2 = dx * dx + dz * dz;
    float t = len2 > 0.0f ? ((x - a.x) * dx + (z - a.z) * dz) / len2 : 0.0f;
    t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
    const float px = a.x + dx * t - x, pz = a.z + dz * t - z;
    if (px * px + pz * pz < reach * reach) return true;
  }
  return false;
}
