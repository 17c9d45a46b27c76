#ifndef QRO_STROKE_FONT_H
#define QRO_STROKE_FONT_H

#include <string>

#include "geometry.h"
#include "shape.h"

// A small stroke font: the digits and the letters F and O, drawn as round-ended
// lines. Height is the full height of a character including its stroke.

// The width of text set at height with strokes of the given width.
double TextWidth(const std::string& text, double height, double strokeWidth);
// The text as one shape centred on centre. Throws std::invalid_argument for a
// character the font lacks.
Shape CentredText(const std::string& text, Point centre, double height, double strokeWidth);

#endif
