// SPDX-License-Identifier: MIT
#pragma once

#include "merge/merge.h"

#include <QString>
#include <QStringList>

// The two joins runJoin chooses between (see JoinMode), for runJoin and the
// tests that reach under it.
namespace wyndle::mergeio {

MergeResult plainJoin(const QStringList &paths, const QString &joint, const UniteOptions &options,
                      const MergeTarget &target, const GivenCharsets &given,
                      const MergeProgressCallback &progress);

MergeResult unifyJoin(const QStringList &paths, const QString &joint, const UniteOptions &options,
                      const MergeTarget &target, Charset output, const GivenCharsets &given,
                      const MergeProgressCallback &progress);

} // namespace wyndle::mergeio
