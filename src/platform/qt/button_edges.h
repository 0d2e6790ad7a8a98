// Push buttons whose rectangles overlap by a few pixels: the templates let
// neighbours share a border line that way. Drawn at a device pixel ratio above
// 1, the later button's thicker, rounded border would cover the earlier one's;
// there the buttons meet edge to edge instead.
#pragma once

#include <QRect>
#include <vector>

namespace qt {

// own less the strip it shares with a neighbour to its right or below (the
// neighbour keeps it); rectangles that overlap more than a border's worth, or
// not at all, leave own as it is.
QRect ClearOfNeighbours(QRect own, const std::vector<QRect>& neighbours);

}  // namespace qt
