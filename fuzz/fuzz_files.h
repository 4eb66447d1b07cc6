#pragma once
// Files for readers that take a path: one folder per process, the same few
// names reused by every input, so a long fuzz run leaves nothing behind.

#include <QString>
#include <string>
#include <vector>

namespace absorbix::fuzz {

// The process's scratch folder (removed at exit).
QString ScratchFolder();
// Writes `bytes` to `relativePath` inside the scratch folder (folders made
// as needed) and returns the full path.
QString WriteScratchFile(const QString& relativePath, const std::string& bytes);
// Removes a file of the scratch folder, if there.
void RemoveScratchFile(const QString& relativePath);
// The file's bytes (empty when it cannot be read).
std::string ReadFileBytes(const QString& path);

// The parts of an input separated by a line "=====" (the seeds of readers
// that take several files are several files in one).
std::vector<std::string> SplitParts(const std::string& input);

// Ends the process the way a sanitizer finding does, naming the broken
// rule, so the fuzzer keeps the input.
[[noreturn]] void Fail(const char* rule);

}  // namespace absorbix::fuzz
