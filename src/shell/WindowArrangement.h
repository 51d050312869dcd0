// Arranging the sounding windows of the work area: cascaded, side by side or stacked.
#pragma once

#include <Qt>

class QMdiArea;

// Gives every open window of Area an equal share of its width (Qt::Horizontal: side by side) or
// of its height (Qt::Vertical: stacked), in the area's creation order.
void TileInLine(QMdiArea &Area, Qt::Orientation Orientation);
