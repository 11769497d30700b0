// SPDX-License-Identifier: MIT
#pragma once

// The main window as it is designed, in twips: the one place for these
// numbers, read by the window when it makes its controls and by the layout
// when it reads a control that is not made yet.

namespace wyndle::design {

struct Place {
  int left, top, width, height;
};

inline constexpr int ClientWidth = 7935;
inline constexpr int ClientHeight = 5250;
inline constexpr int PanelHeight = 1335;   // pic, docked at the bottom
inline constexpr int MinimumHeight = 5955; // the outer frame

inline constexpr Place Cmd0{120, 240, 735, 375};
inline constexpr Place Cmd1{120, 600, 735, 375};
inline constexpr Place Cmd2{120, 960, 735, 375};
inline constexpr Place Cmd3{120, 1320, 735, 375};
inline constexpr Place Cmd4{120, 1680, 735, 375};
inline constexpr Place Cmd6{120, 2520, 735, 375};
inline constexpr Place Cmd7{120, 720, 735, 495}; // in pic
inline constexpr Place Fg{855, 240, 4335, 1845};
inline constexpr Place TxtW0{840, 2520, 4455, 1215};

// The grid's columns: column 0 is this wide, column 1 the grid's width less
// column 0 and the margin.
inline constexpr int FgColumn0Width = 500;
inline constexpr int FgColumn1Margin = 300;

} // namespace wyndle::design
