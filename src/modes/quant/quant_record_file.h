#pragma once
// Quantitative pages in data files (*.qtd) and method files (*.qmtd),
// without a run: the same file classes, so the same bytes as a run's save.
//
// A load gives the page as stored, its curve the coefficient list of the
// file; CurveAfterLoad (quant_record.h) then fits it from the standards where
// the file asks for that, as a window does after a load.
//
// Errors: I/O errors and damaged files raise ExamFileError; a failed save
// keeps an older file of that name untouched. TryLoad... gives nothing for
// a blank or missing name and for a file without the data-file magic;
// Load... raises ExamFileError for those too, and for a file without a
// parameter section.

#include <QString>
#include <optional>

#include "modes/quant/quant_record.h"

namespace absorbix {

std::optional<TQuantRecord> TryLoadQuantRecord(const QString& fileName, const QString& programFolder = {});
std::optional<TQuantRecord> TryLoadQuantMethod(const QString& fileName, const QString& programFolder = {});
TQuantRecord LoadQuantRecord(const QString& fileName, const QString& programFolder = {});
TQuantRecord LoadQuantMethod(const QString& fileName, const QString& programFolder = {});

void SaveQuantRecord(const QString& fileName, const TQuantRecord& record);
// The record's parameters, curve and standards (its unknowns are no part of
// a method).
void SaveQuantMethod(const QString& fileName, const TQuantRecord& record);

}  // namespace absorbix
