// SPDX-License-Identifier: MIT
#pragma once

#include "cli/command.h"

// wyndle-cli detect [--json] FILE...: the encoding name and the path of each
// file, or its whole verdict as JSON.
class DetectCommand : public Command {
public:
  DetectCommand();
  int execute(const QStringList &args) override;

protected:
  QByteArray helpText() const override;

private:
  // end: what ends each line.
  int printJson(const QStringList &files, char end) const;
};
