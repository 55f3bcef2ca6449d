#pragma once

#include <QFont>

// The windows' font: "MS Sans Serif" at a pixel height, falling back to the metric-close
// Liberation Sans where it is not installed, so texts fill their designed boxes as meant.
QFont FormFont(int pixelHeight, QFont::Weight weight = QFont::Normal, bool underline = false);

// The forms' default font ("MS Sans Serif" at height -11), also the application's: a text
// that sets no font of its own then needs no second family loaded.
QFont DefaultFormFont();
