#pragma once

#include <QIcon>

namespace quorvex {

// Form2's title banner, 545 x 33 pixels.
inline constexpr char BannerPicture[] = ":/pictures/banner.jpg";
// Form1's splash picture, 362 x 157 pixels.
inline constexpr char SplashPicture[] = ":/pictures/splash.jpg";

// The application icon with every size drawn for it, so each place that shows it gets a
// picture made for its size rather than a scaled one.
QIcon ApplicationIcon();

}  // namespace quorvex
