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
  QByteArray usageReminder() const override;
  QString unknownOptionText(const QString &argument) const override;

private:
  int printJson(const QStringList &files) const;
};
