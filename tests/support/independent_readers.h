#pragma once
// Readers of our exports that are not ours: Python's csv module, openpyxl
// and node's jcampconverter (installed by scripts/test under the build's
// "node" folder, or ABSORBIX_NODE_DIR). Each returns what it read as JSON;
// a reader that is not installed gives an empty `program` so a test can
// skip.

#include <QByteArray>
#include <QJsonDocument>
#include <QString>
#include <QStringList>

namespace absorbix::test {

struct ReaderResult {
    bool ran = false;      // the reader was found and exited with 0
    QByteArray out, err;
    QJsonDocument json;    // stdout as JSON
};

// A python3 that imports `module`; empty when there is none.
QString PythonWith(const QString& module);
// Runs a Python script with arguments under `python`.
ReaderResult RunPython(const QString& python, const QString& script, const QStringList& args);

// The jcampconverter module file; empty when node or the package is missing.
QString JcampConverterModule();
// jcampconverter's reading of a file: [{"title", "x": [...], "y": [...]}]
// per spectrum it found.
ReaderResult ReadWithJcampConverter(const QString& module, const QString& fileName);

}  // namespace absorbix::test
