// SPDX-License-Identifier: MIT
#include "textbox/propertyBag.h"

// Keeps name and value pairs in a list searched from the front; names stay unique because a write
// replaces or removes the entry it finds before it would append one. A replaced value keeps its
// place.
void PropertyBag::WriteProperty(const QString &name, const QVariant &value, const QVariant &defaultValue) {
  // Without a valid defaultValue nothing counts as default, so the value is stored.
  const bool isDefault = defaultValue.isValid() && value == defaultValue;
  for (qsizetype i = 0; i < m_entries.size(); ++i) {
    if (m_entries[i].first == name) {
      if (isDefault)
        m_entries.removeAt(i);
      else
        m_entries[i].second = value;
      return;
    }
  }
  if (!isDefault)
    m_entries.append({name, value});
}

QVariant PropertyBag::ReadProperty(const QString &name, const QVariant &defaultValue) const {
  for (const auto &[key, value] : m_entries) {
    if (key == name)
      return value;
  }
  return defaultValue;
}

bool PropertyBag::Contains(const QString &name) const {
  for (const auto &entry : m_entries) {
    if (entry.first == name)
      return true;
  }
  return false;
}

QStringList PropertyBag::Names() const {
  QStringList names;
  for (const auto &entry : m_entries)
    names.append(entry.first);
  return names;
}
