#include "cli/spectrum_files.h"

#include <QFileInfo>
#include <QSaveFile>

#include "cli/cli_command.h"
#include "records/result_format.h"

namespace absorbix::cli {

std::unique_ptr<LoadedSpectrum> LoadSpectrumFile(const QString& fileName, const QString& programFolder) {
    auto s = std::make_unique<LoadedSpectrum>();
    auto rec = std::make_shared<TInstrumentRec>();
    rec->Profile = std::make_shared<TInstrumentTypeParameter>();
    s->exam = std::make_unique<TSpectrumExam>(nullptr, rec, &s->owner, programFolder);
    try {
        if (!s->exam->LoadFromFile(fileName)) {
            PrintError(QFileInfo(fileName).isFile()
                           ? QStringLiteral("%1 is not a data file.").arg(fileName)
                           : QStringLiteral("No file %1.").arg(fileName));
            return nullptr;
        }
    } catch (const FileError& e) {
        PrintError(e.message());
        return nullptr;
    }
    if (!s->exam->DataFile->HasParams()) {
        PrintError(QStringLiteral("%1 holds no spectrum parameters.").arg(fileName));
        return nullptr;
    }
    s->param = s->exam->Param;
    s->exam->CopyPointsTo(s->points);
    s->owner.clear();
    return s;
}

bool WriteSpectrumCsv(const QString& fileName, const TSpectrumExamParam& param, const TExamPointList& points) {
    QByteArray text = "wavelength_nm,value\n";
    for (const TExamPoint& p : points) {
        const double v = TSpectrumExamData::DisplayValue(p, param.ResultType);
        text += QByteArray::number(p.X / 10.0, 'f', 1) + ',' + QByteArray::number(v, 'g', 9) + '\n';
    }
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit()) {
        PrintError(QStringLiteral("Cannot write %1: %2").arg(fileName, out.errorString()));
        return false;
    }
    return true;
}

TRowDatas SpectrumTableRows(const TSpectrumExamParam& param, const TExamPointList& points) {
    TRowDatas rows;
    rows.reserve(points.size());
    int no = 1;
    for (const TExamPoint& p : points) {
        const double v = TSpectrumExamData::DisplayValue(p, param.ResultType);
        rows.push_back({QString::number(no++), QString::asprintf("%4.2f", p.X / 10.0),
                        FormatResult(param.ResultDecimal, v)});
    }
    return rows;
}

bool SaveSpectrum(TSpectrumExam& exam, const QString& fileName, const TSpectrumExamParam& param,
                  const TExamPointList& points) {
    try {
        return exam.SaveToFile(fileName, param, points);
    } catch (const FileError& e) {
        PrintError(e.message());
        return false;
    }
}

}  // namespace absorbix::cli
