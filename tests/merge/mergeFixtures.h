// SPDX-License-Identifier: MIT
#pragma once

#include "merge/merge.h"
#include "testFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTest>

// Small files made in a test's temporary folder.
namespace fixtures {

using testfiles::readBytes;
using testfiles::writeBytes;

// UTF-16LE bytes, written out by hand so the expectation does not come from
// the converter under test.
inline QByteArray utf16le(const QString &text) {
  QByteArray out;
  for (const QChar c : text) {
    out += char(c.unicode() & 0xFF);
    out += char(c.unicode() >> 8);
  }
  return out;
}

inline QByteArray withUtf8Mark(const QString &text) { return QByteArray("\xEF\xBB\xBF") + text.toUtf8(); }

using testfiles::entries;

// The join requests most tests make: the paths, each detected unless given.
inline wyndle::JoinRequest request(const QStringList &paths, const QString &joint, wyndle::JoinMode mode,
                                   const wyndle::MergeTarget &target, const wyndle::GivenCharsets &given) {
  wyndle::JoinRequest r;
  r.entries = wyndle::fileEntries(paths, given);
  r.joint = joint;
  r.mode = mode;
  r.target = target;
  return r;
}

inline wyndle::JoinResult unify(const QStringList &paths, const QString &joint,
                                const wyndle::UniteOptions &options, const wyndle::MergeTarget &target,
                                wyndle::Charset charset, const wyndle::MergeProgressCallback &progress = {},
                                const wyndle::GivenCharsets &given = {}) {
  wyndle::JoinRequest r = request(paths, joint, wyndle::JoinMode::Unify, target, given);
  r.options = options;
  r.output = charset;
  return wyndle::runJoin(r, progress);
}

inline wyndle::JoinResult plain(const QStringList &paths, const QString &joint,
                                const wyndle::MergeTarget &target,
                                const wyndle::MergeProgressCallback &progress = {},
                                const wyndle::UniteOptions &options = {},
                                const wyndle::GivenCharsets &given = {}) {
  wyndle::JoinRequest r = request(paths, joint, wyndle::JoinMode::Plain, target, given);
  r.options = options;
  return wyndle::runJoin(r, progress);
}

} // namespace fixtures
