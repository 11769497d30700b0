// SPDX-License-Identifier: MIT
#pragma once

#include <QStringView>

struct UCollator;

namespace wyndle {

// ICU's Japanese collator, for the file list's name order.
class JapaneseCollator {
public:
  // Letters: case, width and kana type are alike (ICU's secondary
  // strength); Identical: every difference counts.
  enum class Strength { Letters, Identical };
  explicit JapaneseCollator(Strength strength);
  ~JapaneseCollator();
  JapaneseCollator(const JapaneseCollator &) = delete;
  JapaneseCollator &operator=(const JapaneseCollator &) = delete;

  // < 0, 0 or > 0; by UTF-16 code units when ICU has no Japanese collator.
  int compare(QStringView a, QStringView b) const;

private:
  UCollator *collator = nullptr;
};

} // namespace wyndle
