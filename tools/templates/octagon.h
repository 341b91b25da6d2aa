// Locating pixels on rectangular plaques whose corners are cut diagonally: which edge a pixel
// belongs to and how deep inside the edge band it lies. Internal to the template art library.
#pragma once

#include <algorithm>
#include <iterator>
#include <optional>

namespace kelvaro::templateart {

// Inclusive bounds; `cut` pixels are cut from each corner along the diagonal, so a corner's
// missing triangle holds cut*(cut+1)/2 pixels.
struct Octagon {
  int left;
  int top;
  int right;
  int bottom;
  int cut;
};

enum class Edge { Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight };

struct EdgeHit {
  Edge edge;
  int ring;  // 0 on the outline, growing inward
};

// A diagonal band needs about 1.4 times as many pixel steps as a straight one to look equally
// thick: steps 0,1,2,3,4.. of the diagonal map to rings 0,1,1,2,3..
inline int diagonalRing(int step) {
  return step <= 0 ? 0 : (step <= 2 ? 1 : step - 1);
}

// The nearest edge of `o` to (x, y) and the pixel's ring, or nothing outside the octagon.
// Straight edges win ties, so the diagonals meet them cleanly.
inline std::optional<EdgeHit> locateOnOctagon(const Octagon& o, int x, int y) {
  if (x < o.left || x > o.right || y < o.top || y > o.bottom) return std::nullopt;
  const int dl = x - o.left, dr = o.right - x, dt = y - o.top, db = o.bottom - y;
  const EdgeHit straight[] = {
      {Edge::Top, dt}, {Edge::Bottom, db}, {Edge::Left, dl}, {Edge::Right, dr}};
  const int steps[] = {dl + dt - o.cut, dr + dt - o.cut, dl + db - o.cut, dr + db - o.cut};
  if (*std::min_element(std::begin(steps), std::end(steps)) < 0) return std::nullopt;
  const Edge diagonals[] = {Edge::TopLeft, Edge::TopRight, Edge::BottomLeft, Edge::BottomRight};
  EdgeHit best = straight[0];
  for (const EdgeHit& hit : straight)
    if (hit.ring < best.ring) best = hit;
  for (int i = 0; i < 4; ++i)
    if (diagonalRing(steps[i]) < best.ring) best = {diagonals[i], diagonalRing(steps[i])};
  return best;
}

inline bool isUpperEdge(Edge e) {
  return e == Edge::Top || e == Edge::TopLeft || e == Edge::TopRight;
}
inline bool isLowerEdge(Edge e) {
  return e == Edge::Bottom || e == Edge::BottomLeft || e == Edge::BottomRight;
}

}  // namespace kelvaro::templateart
