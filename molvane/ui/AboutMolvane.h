// The about box: the program, the physical memory in kilobytes ("#,###") and
// the memory load ("%d %").
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>

namespace molvane::ui {

struct MemoryStatus {
  std::uint64_t totalKilobytes = 0;
  int loadPercent = 0;
};
// From /proc/meminfo (MemTotal, MemAvailable); zeros when it cannot be read.
MemoryStatus readMemoryStatus();
// 16318464 -> "16,318,464".
QString thousands(std::uint64_t value);

}  // namespace molvane::ui

class AboutMolvane : public QDialog {
  Q_OBJECT
 public:
  explicit AboutMolvane(QWidget* parent = nullptr);
};
