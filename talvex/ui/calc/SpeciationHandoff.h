// The full display's "Speciation": the experiment's constants handed to the
// speciation program through the clipboard, and the program started.
#pragma once

#include <QString>
#include <cstdint>

class QWidget;
class QueryProgram;

// Finds the speciation program: in the folder the user located it in
// before, beside the running program, where the build put it, then on the
// program search path; empty when it is nowhere.
QString findEquivane(const QueryProgram& program);

// Hands experiment `record` over: locates the program (asking the user where
// it is when it cannot be found; Cancel hands nothing over), puts the block
// on the clipboard and starts the program without waiting. With
// QueryProgram::handoffFile set the block is also written there and the
// program is started with "--handoff FILE" (desktops without a shared
// clipboard, tests). Returns true when the program was started.
bool handOffToSpeciation(QueryProgram& program, std::int32_t record, QWidget* parent);
