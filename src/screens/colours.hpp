// screens/: what every screen shares: the PC colours, the header, the double frame.
#pragma once

namespace veldoran {

// The PC text palette numbers the program uses.
inline constexpr int kBlack = 0;
inline constexpr int kBlue = 1;
inline constexpr int kLightGrey = 7;

}  // namespace veldoran
