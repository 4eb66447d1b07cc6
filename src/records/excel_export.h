#pragma once
// Spreadsheet export: a table of texts written as a minimal binary Excel
// worksheet (BOF, one LABEL or BLANK record per cell, EOF). Every cell is a
// text, numbers included; texts are stored as their UTF-8 bytes. Asked for
// numbers, a cell whose whole text is a finite number is written as a
// NUMBER record instead, so a spreadsheet can compute with it.

#include <QByteArray>
#include <QString>
#include <vector>

#include "records/file_error.h"

namespace absorbix {

using TColDatas = std::vector<QString>;   // one row's cell texts
using TRowDatas = std::vector<TColDatas>;  // rows; they may differ in length

enum class ExcelCells { Texts, NumbersAsNumbers };

// The worksheet bytes. Raises FileError when a row or column number or a
// text does not fit its 16-bit field.
QByteArray ExcelSheetBytes(const TRowDatas& rows, const QString& fileName = {}, ExcelCells cells = ExcelCells::Texts);

// Writes the worksheet to fileName, replacing an existing file only once the
// new one is complete. Raises FileError on failure; the old file is kept.
void ExportToExcel(const TRowDatas& rows, const QString& fileName, ExcelCells cells = ExcelCells::Texts);

}  // namespace absorbix
