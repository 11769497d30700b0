// SPDX-License-Identifier: MIT
#pragma once

#include "encoding/charsets.h"

#include <QStringList>
#include <QStringView>

#include <optional>

// Charsets beyond the table's rows, read through ICU by one of its names
// (GB18030, Big5, windows-1252, ...). Each gets a Charset value past the
// rows and a row of its own, made once and kept for the program's life, so
// a given charset travels through the file list and the joins as any other.
namespace wyndle {

// True for a charset that stands for an ICU converter.
bool isIcuCharset(Charset charset);

// The charset ICU reads by name, when it reads that name and its bytes can
// be cut after a line feed like the table's (ASCII bytes are ASCII, nothing
// is shifted); the table's own charset when ICU's converter is the one a row
// uses. Absent otherwise.
std::optional<Charset> icuCharsetFromName(QStringView name);

// A charset icuCharsetFromName has made, by the name its row shows (any
// case): names go out and come back through the settings-free parts of the
// program (verdicts, the preview) as the table's do. Never opens ICU.
std::optional<Charset> madeIcuCharset(QStringView shownName);

// The row of such a charset (its name as the detector name, read and
// written, never offered as an output); null for every other charset.
const CharsetInfo *icuCharsetInfo(Charset charset);

// The name to open its ICU converter by; null for every other charset.
const char *icuConverterName(Charset charset);

// One name for each charset icuCharsetFromName takes and the table does not
// have, sorted without regard to case: what the window offers under その他.
QStringList icuCharsetNames();

} // namespace wyndle
