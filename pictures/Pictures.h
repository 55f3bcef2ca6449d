#pragma once

#include <QIcon>
#include <QPixmap>

namespace quorvex {

// What the title artwork of the banner and the splash says, for those who cannot see it.
inline constexpr char TitleArtworkText[] = "Quorvex: HTML & JavaScript snippets for your site";

// Form2's title banner, 545 x 33 pixels, and Form1's splash picture, 362 x 157 pixels, in
// the pixels of a screen with the given device pixel ratio: drawn at twice the size for a
// ratio of 2, so that a high-density screen shows them sharp at the same place and size.
QPixmap BannerPicture(qreal devicePixelRatio = 1);
QPixmap SplashPicture(qreal devicePixelRatio = 1);

// The application icon as windows show it (caption bar, taskbar, window switcher, a
// high-density screen): every size the program carries, each drawn for its size, so that none
// shows a picture scaled when one of that size exists.
QIcon ApplicationIcon();

}  // namespace quorvex
