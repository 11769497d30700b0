// SPDX-License-Identifier: MIT
#include "app/windowParts.h"

#include "app/twips.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QPainter>
#include <qdrawutil.h>

#include <algorithm>

namespace wyndle {

// Gives the window's controls their translated texts, pixel places and font-dependent widths, and
// draws the captioned frames behind them. FrameBox measures the caption's ink both in
// captionHeight and in paintEvent, so the band it reports is the band it paints.
QString windowText(const char *source) { return QCoreApplication::translate("MainWindow", source); }

QRect placeInPixels(const QWidget *widget, const design::Place &p) {
  return TwipsToPixels(widget, p.left, p.top, p.width, p.height);
}

int captionWidth(const QAbstractButton *button) {
  const QFontMetrics fm(button->window()->font());
  // The '&' that marks a mnemonic is not drawn, so it must not count towards the width.
  return fm.horizontalAdvance(QString(button->text()).remove(u'&')) + design::ButtonCaptionPadding;
}

void widenToCaption(QAbstractButton *button, int limit) {
  // The limit is applied last and beats both widths: at x 100 with limit 180, a button wanting 95
  // gets 80.
  const int width = std::min(std::max(button->width(), button->sizeHint().width()), limit - button->x());
  if (width != button->width())
    button->resize(width, button->height());
}

int FrameBox::captionHeight() const { return QFontMetrics(font()).tightBoundingRect(title()).height() + 1; }

void FrameBox::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  const QFontMetrics fm(font());
  const QRect ink = fm.tightBoundingRect(title());
  // The ink's top is negative above the baseline, so this puts the caption's highest pixel at y 0.
  const int baseline = -ink.top();
  const int line = ink.height() / 2;
  // An etched line, as the system draws it.
  qDrawShadeRect(&painter, rect().adjusted(0, line, 0, 0), palette(), true, 1, 0);
  const int left = design::FrameCaptionLeft;
  const QRect caption(left - 2, 0, fm.horizontalAdvance(title()) + 4, ink.height() + 1);
  // Clears the etched line behind the caption, so it must come after the line and before the text.
  painter.fillRect(caption, palette().window());
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(left, baseline, title());
}

FrameBox *makeFrame(const char *caption, const design::PixelPlace &place, QWidget *parent,
                    const QString &objectName) {
  auto *box = new FrameBox(windowText(caption), parent);
  box->setObjectName(objectName);
  box->setGeometry(place.left, place.top, place.width, place.height);
  box->setAttribute(Qt::WA_TransparentForMouseEvents);
  box->lower();
  box->show();
  return box;
}

} // namespace wyndle
