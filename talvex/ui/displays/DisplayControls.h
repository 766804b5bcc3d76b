// Controls the display windows share: a named push button, the "Step Size"
// group of the list scroll bars.
#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

// "Step Size" with "Near" (id 0, checked), "Mid" and "Far"; the radio
// buttons join `group`.
inline QGroupBox* stepSizeGroup(const char* name, QButtonGroup* group, QWidget* parent) {
  auto* box = new QGroupBox(QStringLiteral("Step Size"), parent);
  box->setObjectName(QString::fromLatin1(name));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(4, 0, 4, 0);
  int id = 0;
  for (const char* caption : {"Near", "Mid", "Far"}) {
    auto* r = new QRadioButton(QString::fromLatin1(caption), box);
    group->addButton(r, id++);
    row->addWidget(r);
  }
  group->button(0)->setChecked(true);
  return box;
}
