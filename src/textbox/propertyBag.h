// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

// The stored properties of a control: named values in the order they were
// written. A value equal to its default is not written, and reading a name
// that is not there gives the default back.
class PropertyBag {
public:
  void WriteProperty(const QString &name, const QVariant &value, const QVariant &defaultValue = {});
  QVariant ReadProperty(const QString &name, const QVariant &defaultValue = {}) const;

  bool Contains(const QString &name) const;
  QStringList Names() const;
  bool isEmpty() const { return m_entries.isEmpty(); }

  friend bool operator==(const PropertyBag &a, const PropertyBag &b) { return a.m_entries == b.m_entries; }

private:
  QList<std::pair<QString, QVariant>> m_entries;
};
