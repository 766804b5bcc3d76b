// The query program's memory at full scale: "Use Database" on the synthetic
// full-scale database, 1,499 ligands and 99 metals matched, both displays
// open; prints the peak and current resident size, and the mappings that
// hold most of it (the libraries, the tables, the anonymous pages). The match
// gives back the experiment table's pages it brought in, so the peak is at
// the end of the scan, before the displays. Run it under heaptrack to see
// where the program's own memory goes:
//
//   build/bench/memory_full_scale
//   heaptrack build/bench/memory_full_scale && heaptrack_print heaptrack.memory_full_scale.*.zst
#include <QApplication>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "SyntheticDatabase.h"
#include "displays/CondDisplay.h"
#include "displays/FullDisplay.h"
#include "main/Talvex1.h"
#include "platform/GrabTool.h"
#include "platform/ScriptedDialogs.h"
#include "program/TalvexProgram.h"
#include "program/TitlePge.h"
#include "talvex/spec/Specifications.h"

namespace {

// A line of /proc/self/status in kB ("VmHWM", "VmRSS").
long statusKb(const std::string& key) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key + ":", 0) == 0) return std::stol(line.substr(key.size() + 1));
  return -1;
}

// The resident size by mapping (/proc/self/smaps): each file's pages, and the anonymous ones as
// "[anonymous]", largest first.
std::vector<std::pair<long, std::string>> residentByMapping() {
  std::ifstream in("/proc/self/smaps");
  std::map<std::string, long> kb;
  std::string name;
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    const auto colon = line.find(':');
    if (line.rfind("Rss:", 0) == 0) {
      kb[name] += std::stol(line.substr(4));
    } else if (colon == std::string::npos || line.find(' ') < colon) {  // a mapping's header line
      std::size_t field = 0, pos = 0;
      for (; field < 5 && pos != std::string::npos; ++field) pos = line.find_first_not_of(' ', line.find(' ', pos));
      name = pos == std::string::npos ? "[anonymous]" : line.substr(pos);
      if (name.rfind('/', 0) == 0) name = name.substr(name.rfind('/') + 1);
    }
  }
  std::vector<std::pair<long, std::string>> out;
  for (const auto& [n, k] : kb) out.emplace_back(k, n);
  std::sort(out.rbegin(), out.rend());
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  platform::useOffscreenUnlessTold();
  QApplication app(argc, argv);
  TalvexProgram::Options o;
  o.edition = talvex::db::Edition::Full;
  o.startDir = QString::fromStdString(bench::syntheticStartFolder().string());
  o.helpDir = QStringLiteral("help");
  o.settingsPath =
      QString::fromStdString((std::filesystem::temp_directory_path() / "orvale-memory-norwell.ini").string());
  platform::ScriptedDialogs dialogs;
  TalvexProgram program(o, dialogs);
  program.titlePage()->show();
  program.titlePage()->UseDatabaseClick();
  const long afterStart = statusKb("VmRSS");

  auto& q = program.query;
  for (std::int32_t r = 1; q.ligands.count() < 1499 && r <= program.state.LigandCount; ++r)
    (void)talvex::spec::addLigandRecord(q, program.database, r, dialogs);
  for (std::int32_t m = 2; q.metals.count() < 99 && m < program.state.MetalCount; ++m)
    (void)talvex::spec::addMetalRecord(q, program.database, m);
  q.updateAllEmpty();
  TTalvexFm1& w = *program.mainWindow();
  w.refreshAll();
  w.showPage(MainPage::ExperimentList);
  dialogs.answerYes(4);  // a long list is matched and shown
  w.findChild<QPushButton*>(QStringLiteral("DoExtractProfile"))->click();
  QApplication::processEvents();
  const bool shown = program.existingFullDisplay() && program.existingFullDisplay()->isVisible() &&
                     program.existingCondDisplay() && program.existingCondDisplay()->isVisible();
  std::printf("ligands %d, metals %d, experiments %d, displays %s\n", q.ligands.count(), q.metals.count(),
              q.experiments.count(), shown ? "open" : "not open");
  std::printf("resident after Use Database %.1f MB; after the match %.1f MB; peak %.1f MB\n", afterStart / 1024.0,
              statusKb("VmRSS") / 1024.0, statusKb("VmHWM") / 1024.0);
  // Anonymous pages are the program's own memory (heap, stacks, Qt's buffers); file pages are the mapped
  // tables read by the match and the shared libraries, clean and given back by the system on demand.
  std::printf("of it: anonymous %.1f MB, files and libraries %.1f MB, shared %.1f MB\n", statusKb("RssAnon") / 1024.0,
              statusKb("RssFile") / 1024.0, statusKb("RssShmem") / 1024.0);
  std::printf("largest mappings:");
  int listed = 0;
  for (const auto& [kb, name] : residentByMapping())
    if (listed++ < 16) std::printf("%s %s %.1f", listed == 1 ? "" : ",", name.c_str(), kb / 1024.0);
  std::printf("\n");
  return shown ? 0 : 1;
}
