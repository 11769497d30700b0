// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>
#include <QStringView>

#include <memory>

// Name order as Japanese users read it: numbers compared by value (ASCII and
// full-width digits, and kanji numerals such as 第十二話), the rest by the
// Japanese collator, where case, width and kana type only break ties.
namespace wyndle {

class NaturalOrder {
public:
  NaturalOrder();
  ~NaturalOrder();
  NaturalOrder(const NaturalOrder &) = delete;
  NaturalOrder &operator=(const NaturalOrder &) = delete;

  // < 0, 0 or > 0; 0 only for equal texts.
  int compare(QStringView a, QStringView b) const;
  // Paths compared folder by folder, then by file name.
  int comparePaths(QStringView a, QStringView b) const;

private:
  struct Collators;
  std::unique_ptr<Collators> c;
};

// Stable: equal paths keep their order.
void sortNatural(QStringList &paths);

} // namespace wyndle
