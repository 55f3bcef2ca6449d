#pragma once

#include <QIcon>

namespace quorvex {

// Form2's title banner, 545 x 33 pixels.
inline constexpr char BannerPicture[] = ":/pictures/banner.jpg";
// Form1's splash picture, 362 x 157 pixels.
inline constexpr char SplashPicture[] = ":/pictures/splash.jpg";

// The application icon as windows show it (caption bar, taskbar, window switcher): the
// sizes drawn for those places, so none shows a scaled picture. The larger sizes serve the
// launcher through the installed icon theme; leaving them out here saves start-up memory.
QIcon ApplicationIcon();

}  // namespace quorvex
