// Where the bands and controls that every window shares stand, in client
// pixels at 96 dpi: the main menu and the calculator screens are drawn to the
// same measures.
#pragma once

namespace qm {

// The picture panel holding the logo, at the same place on every window.
inline constexpr int kPictureLeft = 503;
inline constexpr int kPictureTop = 56;
inline constexpr int kPictureWidth = 124;
inline constexpr int kPictureHeight = 127;

// The green banner across the top and the button bar across the bottom.
inline constexpr int kBannerHeight = 51;
inline constexpr int kButtonBarHeight = 41;

// Push buttons stand kButtonTop below the top of the button bar.
inline constexpr int kButtonTop = 8;
inline constexpr int kButtonHeight = 25;
inline constexpr int kFieldHeight = 24;

}  // namespace qm
