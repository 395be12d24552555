// The front end's own colours, drawn beside the art: 0xAARRGGBB as ViDuz::SetColorRGBA takes them.
#pragma once

namespace ui_palette {

constexpr unsigned kYellow = 0xFFFAD23Cu;  // the focus, a pressed button
constexpr unsigned kInk = 0xFF181A2Eu;     // the focus frame's outline, the panels' ground
constexpr unsigned kSlate = 0xFF5C6B8Fu;   // a frame that is not the chosen one
constexpr unsigned kBand = 0xFF2E4A8Au;    // a focused row, a page's button
constexpr unsigned kButton = 0xFF223052u;
constexpr unsigned kButtonOn = 0xFF3A5FB0u;  // pressed, or waiting for a key
constexpr unsigned kGreen = 0xFF2E7D4Fu;     // a panel's own commands

// `colour` seen through: alpha 0 (none) to 0xFF (opaque).
constexpr unsigned Alpha(unsigned colour, unsigned alpha) { return (colour & 0xFFFFFFu) | alpha << 24; }

}  // namespace ui_palette
