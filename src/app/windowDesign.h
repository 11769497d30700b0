// SPDX-License-Identifier: MIT
#pragma once

// The main window as it is designed: the one place for its numbers, read by
// the parts when they make their controls and by the layout when it places
// them again. Controls are in twips, relative to the client area or, for the
// panel's controls, to the panel; the group frames are in pixels at 96 dpi.

namespace wyndle::design {

struct Place {
  int left, top, width, height;
};

inline constexpr int ClientWidth = 7935;
inline constexpr int ClientHeight = 5250;
inline constexpr int PanelHeight = 1335;   // the options panel, docked at the bottom
inline constexpr int MinimumHeight = 5955; // the outer frame

// The file list and its buttons.
inline constexpr Place BrowseButton{120, 240, 735, 375};
inline constexpr Place MoveUpButton{120, 600, 735, 375};
inline constexpr Place MoveDownButton{120, 960, 735, 375};
inline constexpr Place DeleteButton{120, 1320, 735, 375};
inline constexpr Place ClearListButton{120, 1680, 735, 375};
inline constexpr Place FileGrid{855, 240, 4335, 1845};

// The joint box and its button.
inline constexpr Place ClearJointButton{120, 2520, 735, 375};
inline constexpr Place JointBox{840, 2520, 4455, 1215};

// The options, in the panel.
inline constexpr Place PlainModeRadio{240, 270, 2415, 255};
inline constexpr Place UnifyModeRadio{2760, 270, 855, 255};
inline constexpr Place TocCheck{4080, 270, 1095, 255};
inline constexpr Place HeadingsCheck{5160, 270, 1095, 255};
inline constexpr Place JoinButton{120, 720, 735, 495};

// The group frames, in pixels at 96 dpi.
struct PixelPlace {
  int left, top, width, height;
};
inline constexpr PixelPlace FilesFrame{3, 2, 350, 180};
inline constexpr PixelPlace JointFrame{3, 127, 350, 80};
inline constexpr PixelPlace ModeFrame{3, 2, 250, 40};
inline constexpr PixelPlace TocFrame{255, 2, 200, 40};
inline constexpr int FrameCaptionLeft = 8; // where a frame's caption starts on its top line

// The grid's columns: column 0 is this wide, column 1 the grid's width less
// column 0 and the margin. A row is the font's height and this much more.
inline constexpr int FileGridColumn0Width = 500;
inline constexpr int FileGridColumn1Margin = 300;
inline constexpr int FileGridRowPadding = 4;

// The layout after a size change, in twips: the join button's margin to the
// panel's bottom, the joint button's distance to the panel, the grid's to the
// joint button, and the room right of the grid.
inline constexpr int JoinButtonBottomMargin = 90;
inline constexpr int ClearJointAbovePanel = 1500;
inline constexpr int FileGridAboveClearJoint = 750;
inline constexpr int FileGridRightMargin = 250;
// The frames after a size change, in pixels at 96 dpi: both keep this left
// edge and are this much narrower than the client area; the joint frame
// starts this far above the panel and is this tall; the files frame starts
// at this top and ends this far above the joint frame.
inline constexpr int FramesLeft = 3;
inline constexpr int FramesWidthMargin = 6;
inline constexpr int JointFrameAbovePanel = 120;
inline constexpr int JointFrameHeight = 107;
inline constexpr int FilesFrameTop = 2;
inline constexpr int FilesFrameGap = 10;

// Where captions are fitted to the font, in pixels: a button's room beside
// its caption, a frame's room below its last control (at 96 dpi), and the
// room right of the list's buttons that the window keeps at its minimum width.
inline constexpr int ButtonCaptionPadding = 10;
inline constexpr int FrameBottomPadding = 4;
inline constexpr int MinimumGridWidth = 60;

} // namespace wyndle::design
