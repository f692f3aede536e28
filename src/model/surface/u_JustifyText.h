#pragma once
// Word-wrapped and fully justified text for the captions of the design
// surface's shapes.

#include "u_Controls.h"

#include <QString>
#include <vector>

class QPainter;

namespace qv {

enum TJustify { tLeft, tRight, tCenter, tFull };

// Draws the trimmed text with the painter's font and pen, clipped to the box.
// tLeft, tRight and tCenter wrap it at blanks into the box, aligned to the
// box's top and to the left, right or centre. tFull keeps it on one line at
// the box's top-left corner and spreads the free width over its blanks.
void DrawJustifiedText(QPainter &painter, const QString &text, const TRect &box, TJustify justify);

// The extra pixels each of `blanks` blanks receives when `freeWidth` pixels
// are spread over them word by word: the first ones get one pixel more when
// the width does not divide evenly; nothing when there is no free width.
std::vector<int> JustifiedBlankExtras(int freeWidth, int blanks);

} // namespace qv
