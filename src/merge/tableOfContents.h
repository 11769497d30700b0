// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The lines of the table of contents at the top of a unified output.
namespace wyndle {

// Tag: "OUT(N): IN", which tag-jump editors and vim's quickfix read. Grep:
// "OUT:N: IN", which vim's default errorformat and Emacs' compilation mode
// both read.
enum class TocStyle { Tag, Grep };
// The output named by its file name, or by its full path so the table works
// from any folder.
enum class TocPath { Name, Full };

// One line, without its line break.
QString tocLine(TocStyle style, TocPath pathMode, const QString &outputPath, qint64 lineNumber,
                const QString &inputName);

} // namespace wyndle
