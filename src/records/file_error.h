#pragma once
// Errors of the file writers and readers. The message names the file and the
// reason; windows and the command-line tool show it as it is.

#include <QString>
#include <stdexcept>

namespace absorbix {

class FileError : public std::runtime_error {
public:
    FileError(const QString& fileName, const QString& message)
        : std::runtime_error(message.toStdString()), fileName_(fileName), message_(message) {}
    const QString& fileName() const { return fileName_; }
    const QString& message() const { return message_; }

private:
    QString fileName_;
    QString message_;
};

// A data file could not be written or read. damaged() is true when the file
// exists but its content cannot be a data file of ours (truncated, sections
// outside the file, overlong texts).
class ExamFileError : public FileError {
public:
    ExamFileError(const QString& fileName, const QString& message, bool damaged = false)
        : FileError(fileName, message), damaged_(damaged) {}
    bool damaged() const { return damaged_; }

private:
    bool damaged_;
};

}  // namespace absorbix
