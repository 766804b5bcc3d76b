// The structure editor's start: its command line and the template file it
// uses.
//
//   molvane                  an empty drawing
//   molvane FILE             the molfile FILE opened as the structure
//   molvane --handoff FILE   FILE is written with the molfile text whenever the
//                            editor puts it on the clipboard, so that the query
//                            program that started it finds the structure even
//                            when the clipboard lost it with the editor
//   molvane --check          prints the help file and the template file it
//                            found, and ends (0 when both are there)
#pragma once

#include <QString>
#include <QStringList>

namespace molvane::ui {

struct StartRequest {
  QString handoffFile;
  QString molFile;
  bool check = false;
  QString error;  // what is wrong with the command line; empty when nothing is
};

inline constexpr const char* kUsageText = "usage: molvane [--handoff FILE] [FILE] | molvane --check";

// `arguments` without the program's own name.
StartRequest parseStartArguments(const QStringList& arguments);

// The template file "Molvanetemplates.sdf" (its name in any case): beside the
// program, else in the installed package's data folder (may be empty). When it
// is in neither, its path beside the program, so that loading it reports the
// missing file.
QString findTemplateFile(const QString& programFolder, const QString& dataFolder);
// The same for the running program.
QString findTemplateFile();

}  // namespace molvane::ui
