#pragma once

#include "cli/command.h"

// wyndle-cli detect FILE...: the encoding name and the path of each file.
class DetectCommand : public Command {
public:
  DetectCommand();
  int execute(const QStringList &args) override;

protected:
  QByteArray helpText() const override;
  QByteArray usageReminder() const override;
  QString unknownOptionText(const QString &argument) const override;
};
