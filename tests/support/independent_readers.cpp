/*
 * Runs outside readers as child processes and collects their output. One is a Python interpreter,
 * found by test-importing a module. The other is node running a generated script that loads
 * jcampconverter. Every run goes through Run, which waits up to 60 seconds and parses stdout as
 * JSON. The locating functions return an empty string when nothing suitable is found.
 */
#include "support/independent_readers.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace absorbix::test {

namespace {

ReaderResult Run(const QString& program, const QStringList& args) {
    ReaderResult r;
    QProcess p;
    p.start(program, args);
    // A timeout or abnormal exit returns the default ReaderResult: ran is false, and the output
    // and JSON are empty.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    r.ran = p.exitCode() == 0;
    r.json = QJsonDocument::fromJson(r.out);
    return r;
}

}  // namespace

QString PythonWith(const QString& module) {
    // The absolute /usr/bin/python3 is tried before whatever python3 resolves to on PATH. The
    // first one that imports the module without error is returned.
    for (const QString& py : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess p;
        p.start(py, {QStringLiteral("-c"), QStringLiteral("import ") + module});
        if (p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return py;
    }
    return {};
}

ReaderResult RunPython(const QString& python, const QString& script, const QStringList& args) {
    return Run(python, QStringList{QStringLiteral("-c"), script} + args);
}

QString JcampConverterModule() {
    if (QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty()) return {};
    QStringList dirs;
    // ABSORBIX_NODE_DIR from the environment is searched before the build-time directory.
    const QString env = qEnvironmentVariable("ABSORBIX_NODE_DIR");
    if (!env.isEmpty()) dirs << env;
    dirs << QStringLiteral(ABSORBIX_NODE_DIR);
    for (const QString& dir : dirs) {
        const QString module = QDir(dir).filePath(QStringLiteral("node_modules/jcampconverter/dist/jcampconverter.js"));
        if (QFileInfo::exists(module)) return module;
    }
    return {};
}

ReaderResult ReadWithJcampConverter(const QString& module, const QString& fileName) {
    // The script lives in a temporary directory that is removed when dir goes out of scope, which
    // happens only after node has finished.
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("read.mjs"));
    QFile f(script);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(QStringLiteral("import { readFileSync } from 'node:fs';\n"
                           "import { convert } from '%1';\n"
                           "const result = convert(readFileSync(process.argv[2], 'utf8'));\n"
                           "const out = [];\n"
                           "for (const entry of result.flatten)\n"
                           "  for (const s of entry.spectra)\n"
                           "    out.push({ title: entry.title, dataType: entry.dataType, xUnits: s.xUnits,\n"
                           "               yUnits: s.yUnits, x: Array.from(s.data.x), y: Array.from(s.data.y) });\n"
                           "console.log(JSON.stringify(out));\n")
                .arg(module)
                .toUtf8());
    f.close();
    return Run(QStringLiteral("node"), {script, fileName});
}

}  // namespace absorbix::test
