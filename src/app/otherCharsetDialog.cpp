// SPDX-License-Identifier: MIT
#include "app/otherCharsetDialog.h"

#include "encoding/icuCharsets.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace wyndle {

// Lists the ICU charset names and narrows them as the user types, keeping a visible name selected
// where there is one. The OK button follows the same test as chosenName, so it is enabled only
// while there is a name to return. AskOtherCharset runs the dialog modally and turns the chosen
// name into a charset for reading.
OtherCharsetDialog::OtherCharsetDialog(const QString &current, QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("otherCharsetDialog"));
  setWindowTitle(tr("その他の文字コード"));
  auto *layout = new QVBoxLayout(this);
  auto *label = new QLabel(tr("絞り込み(&F):"), this);
  filter = new QLineEdit(this);
  filter->setObjectName(QStringLiteral("otherCharsetFilter"));
  filter->setClearButtonEnabled(true);
  label->setBuddy(filter);
  names = new QListWidget(this);
  names->setObjectName(QStringLiteral("otherCharsetNames"));
  names->addItems(icuCharsetNames());
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText(tr("キャンセル"));
  layout->addWidget(label);
  layout->addWidget(filter);
  layout->addWidget(names);
  layout->addWidget(buttons);
  QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
  const auto updateOk = [this, ok] {
    QListWidgetItem *item = names->currentItem();
    ok->setEnabled(item && !item->isHidden() && item->isSelected());
  };
  // The filter runs first, since the OK button depends on which names it hides. The button is
  // updated by hand because the selection may stay as it was and send no signal.
  connect(filter, &QLineEdit::textChanged, this, [this, updateOk](const QString &typed) {
    applyFilter(typed);
    updateOk();
  });
  connect(names, &QListWidget::itemSelectionChanged, this, updateOk);
  connect(names, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // MatchFixedString ignores case. A name that is not in the list selects nothing, and OK stays
  // disabled until one is picked.
  const QList<QListWidgetItem *> found = names->findItems(current, Qt::MatchFixedString);
  if (!current.isEmpty() && !found.isEmpty()) {
    names->setCurrentItem(found.first());
    names->scrollToItem(found.first());
  }
  updateOk();
  filter->setFocus();
  resize(320, 420);
}

// Blank input matches every name, so clearing the box brings the whole list back. When nothing
// matches, firstShown stays null and no name is left current.
void OtherCharsetDialog::applyFilter(const QString &typed) {
  const QString want = typed.trimmed();
  QListWidgetItem *firstShown = nullptr;
  for (int i = 0; i < names->count(); ++i) {
    QListWidgetItem *item = names->item(i);
    const bool shown = item->text().contains(want, Qt::CaseInsensitive);
    item->setHidden(!shown);
    if (shown && !firstShown)
      firstShown = item;
  }
  // Typing leads to a choice: the first name shown is taken unless the
  // selected one is still shown.
  QListWidgetItem *selected = names->currentItem();
  if (!selected || selected->isHidden() || !selected->isSelected())
    names->setCurrentItem(firstShown);
}

// An item can be current and yet be hidden or deselected, so all three conditions are needed.
QString OtherCharsetDialog::chosenName() const {
  const QListWidgetItem *item = names->currentItem();
  return item && !item->isHidden() && item->isSelected() ? item->text() : QString();
}

// Absent also when charsetForUse finds no charset for the name, so callers should treat absent as
// no change.
std::optional<Charset> AskOtherCharset(QWidget *parent, const QString &current) {
  OtherCharsetDialog dialog(current, parent);
  if (dialog.exec() != QDialog::Accepted || dialog.chosenName().isEmpty())
    return std::nullopt;
  return charsetForUse(dialog.chosenName(), CharsetUse::Input);
}

} // namespace wyndle
