/*
 * Reads the machine's physical memory from /proc/meminfo and shows it in a modal About dialog. The
 * dialog reads the memory once, when it is built, then formats the total with thousands separators
 * and the load as a percentage. Its labels are not refreshed while the dialog stays open.
 */
#include "AboutMolvane.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace molvane::ui {

MemoryStatus readMemoryStatus() {
  QFile file(QStringLiteral("/proc/meminfo"));
  // An unreadable file yields a default MemoryStatus, so the dialog shows 0 KB and 0 %.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  std::uint64_t total = 0, available = 0;
  for (const QByteArray& line : file.readAll().split('\n')) {
    const QList<QByteArray> parts = line.simplified().split(' ');
    if (parts.size() < 2) continue;
    if (parts[0] == "MemTotal:") total = parts[1].toULongLong();
    if (parts[0] == "MemAvailable:") available = parts[1].toULongLong();
  }
  MemoryStatus status;
  status.totalKilobytes = total;
  // The load is the share of total memory that is not available, truncated to an integer. For
  // example, total 16318464 and available 4000000 give 12318464 * 100 / 16318464 = 75. The min
  // keeps the subtraction from wrapping when available exceeds total. A missing MemAvailable line
  // leaves available at 0, which gives 100.
  if (total > 0) status.loadPercent = static_cast<int>((total - std::min(available, total)) * 100 / total);
  return status;
}

QString thousands(std::uint64_t value) {
  QString digits = QString::number(value);
  // Commas are inserted from the right, so earlier insertions never shift the positions still to
  // come. For "16318464" (size 8), a comma goes in at 5 and then at 2; 999 gets none and 1000
  // becomes "1,000".
  for (qsizetype i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char(','));
  return digits;
}

}  // namespace molvane::ui

AboutMolvane::AboutMolvane(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutMolvane"));
  setWindowTitle(QStringLiteral("About Molvane"));
  const molvane::ui::MemoryStatus memory = molvane::ui::readMemoryStatus();
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(QStringLiteral("<b>Molvane</b>"), this);
  title->setObjectName(QStringLiteral("ProductName"));
  layout->addWidget(title);
  layout->addWidget(new QLabel(QStringLiteral("Editor for Chemical Structures"), this));
  auto* physical = new QLabel(
      QStringLiteral("Physical memory: ") + molvane::ui::thousands(memory.totalKilobytes) + QStringLiteral(" KB"),
      this);
  physical->setObjectName(QStringLiteral("PhysMem"));
  layout->addWidget(physical);
  auto* load = new QLabel(QStringLiteral("Memory load: %1 %").arg(memory.loadPercent), this);
  load->setObjectName(QStringLiteral("MemLoad"));
  layout->addWidget(load);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}
