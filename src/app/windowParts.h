// SPDX-License-Identifier: MIT
#pragma once

#include "app/windowDesign.h"

#include <QGroupBox>
#include <QRect>
#include <QString>
#include <QWidget>

#include <limits>

class QAbstractButton;
class QWidget;

// What the window's parts share: their texts' translation, the design's places in pixels, captions
// fitted to the font, and the captioned frames drawn around their controls.
namespace wyndle {

// The window's texts are translated in the one context the translation file keeps for them.
QString windowText(const char *source);

// A design place in pixels at the widget's logical dpi.
QRect placeInPixels(const QWidget *widget, const design::Place &place);

// The width a push button needs for its caption in the window's font.
int captionWidth(const QAbstractButton *button);

// The designed widths fit the original system font's narrow glyphs and small
// indicator; here a caption would be clipped, so the button grows to its text,
// though never onto the control that starts at `limit` (a pixel column): the
// design's own widths overlap the next box by a few twips.
void widenToCaption(QAbstractButton *button, int limit = std::numeric_limits<int>::max());

// A button, radio button or check box of the design: its caption and tooltip translated, its role as
// its object name, at its designed place in `parent`.
template <typename Button>
Button *makeButton(const char *caption, const char *tooltip, const design::Place &place, QWidget *parent,
                   const char *name) {
  auto *button = new Button(windowText(caption), parent);
  button->setObjectName(QLatin1String(name));
  button->setToolTip(windowText(tooltip));
  button->setGeometry(placeInPixels(parent->window(), place));
  return button;
}

// A captioned frame drawn as the system's group box: the caption sits on
// the top line, whose height is that of the caption's ink, so that the
// controls placed just below it stay clear of it.
class FrameBox : public QGroupBox {
public:
  using QGroupBox::QGroupBox;
  // The height of the caption's band at the frame's top.
  int captionHeight() const;

protected:
  void paintEvent(QPaintEvent *) override;
};

// A frame around controls, never in front of them, at its designed place.
FrameBox *makeFrame(const char *caption, const design::PixelPlace &place, QWidget *parent,
                    const QString &objectName);

} // namespace wyndle
