// The results grid: header rows, merged cells, read-only cells, copying a
// selection and the export flow.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

#include "kit/message_box.h"
#include "kit/results_grid.h"

namespace absorbix {
namespace {

// Each test starts with a four-by-four grid whose row 0 is a fixed heading row. Row 3 has an empty
// WL cell, which is used to check how empty cells are copied.
class ResultsGridTest : public testing::Test {
protected:
    void SetUp() override {
        // Message boxes are recorded instead of shown, so the export test can read them. They are
        // cleared here and in TearDown so that no test sees messages from another.
        SetMessageBoxRecording(true);
        ClearRecordedMessages();
        // One fixed row makes row 0 read-only and puts it in the heading view that stays in sight
        // while the rows scroll.
        grid_.setFixedRows(1);
        const char* cells[4][4] = {
            {"No.", "WL", "Abs", "T%"}, {"1", "546.0", "0.512", "30.7"}, {"2", "600.0", "0.101", "79.2"}, {"3", "", "x", "y"}};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) grid_.setCellText(r, c, cells[r][c]);
    }
    void TearDown() override {
        SetMessageBoxRecording(false);
        ClearRecordedMessages();
    }
    ResultsGrid grid_;
};

TEST_F(ResultsGridTest, CopiesTheSelectedBlockAsTabSeparatedLines) {
    // The range covers rows 1 to 2 and columns 1 to 3. Cells are joined by tabs, and every row
    // ends with CRLF, the last row included.
    grid_.setRangeSelected(QTableWidgetSelectionRange(1, 1, 2, 3), true);
    EXPECT_EQ(grid_.selectionText(), "546.0\t0.512\t30.7\r\n600.0\t0.101\t79.2\r\n");
    grid_.copySelection();
    EXPECT_EQ(QApplication::clipboard()->text(), "546.0\t0.512\t30.7\r\n600.0\t0.101\t79.2\r\n");
    grid_.clearSelection();
    grid_.setRangeSelected(QTableWidgetSelectionRange(3, 0, 3, 2), true);
    // Row 3, columns 0 to 2: "3", "" and "x" give 3, two tabs, x, then CRLF.
    EXPECT_EQ(grid_.selectionText(), "3\t\tx\r\n");  // an empty cell keeps its place
}

TEST_F(ResultsGridTest, HeaderRowsAreReadOnlyAndCellsCanBeMergedAndColoured) {
    EXPECT_TRUE(grid_.cellReadOnly(0, 2));
    EXPECT_FALSE(grid_.cellReadOnly(1, 2));
    grid_.setCellReadOnly(1, 2, true);
    EXPECT_TRUE(grid_.cellReadOnly(1, 2));
    // Merging at row 0, column 2 gives that cell a column span of 2.
    grid_.mergeCells(0, 2, 1, 2);
    EXPECT_EQ(grid_.columnSpan(0, 2), 2);
    grid_.setCellColor(2, 2, Qt::red);
    EXPECT_EQ(grid_.item(2, 2)->background().color(), QColor(Qt::red));
    // Writing past the edge grows the grid to index + 1: cell (5, 6) gives 6 rows and 7 columns.
    grid_.setCellText(5, 6, "grown");  // cells are created on demand
    EXPECT_EQ(grid_.rowCount(), 6);
    EXPECT_EQ(grid_.columnCount(), 7);
}

// With 300 rows scrolled to the bottom, the heading view must stay visible, be exactly one row
// high, show row 0 at its top and keep the merge of the heading row.
TEST_F(ResultsGridTest, HeaderRowsStayInSightWhileTheRowsScroll) {
    for (int r = 4; r < 300; ++r) grid_.setCellText(r, 0, QString::number(r));
    grid_.mergeCells(0, 1, 1, 2);
    grid_.resize(300, 200);
    grid_.show();
    grid_.scrollToBottom();
    QApplication::processEvents();
    QTableView* header = grid_.headerRowsView();
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(header->isVisible());
    EXPECT_EQ(header->height(), grid_.rowHeight(0));
    EXPECT_EQ(header->indexAt(QPoint(5, 5)).row(), 0);
    EXPECT_EQ(header->columnSpan(0, 1), 2);
    // Half-way down the viewport lies a row past 100, so the grid itself scrolled while the
    // heading view did not.
    EXPECT_GT(grid_.rowAt(grid_.viewport()->height() / 2), 100);  // the grid itself did scroll
}

TEST_F(ResultsGridTest, ExportWritesAnXlsFileOrReportsTheFailure) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // With these arguments three rows come back, and the second holds columns 1 to 3 of grid row
    // 1.
    const TRowDatas rows = grid_.rowDatas(0, 2, 1);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1], (TColDatas{"546.0", "0.512", "30.7"}));

    // Only the last suffix is replaced (run.2024.txt becomes run.2024.xls); a name without a
    // suffix gets .xls added.
    EXPECT_EQ(ResultsGrid::XlsFileName("/a/run.2024.txt"), "/a/run.2024.xls");
    EXPECT_EQ(ResultsGrid::XlsFileName("/a/run"), "/a/run.xls");
    // Asked for out.txt, the export writes out.xls and records "Export finish!".
    ASSERT_TRUE(ResultsGrid::ExportRowsTo(nullptr, rows, dir.filePath("out.txt")));
    EXPECT_TRUE(QFile::exists(dir.filePath("out.xls")));
    EXPECT_EQ(LastRecordedMessage(), "Export finish!");

    ClearRecordedMessages();
    // A folder that does not exist makes the export fail with exactly one error message and no
    // success message.
    EXPECT_FALSE(ResultsGrid::ExportRowsTo(nullptr, rows, dir.filePath("missing/folder/out.xls")));
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].kind, MessageKind::Error);
    EXPECT_NE(RecordedMessages()[0].text, "Export finish!");
}

}  // namespace
}  // namespace absorbix
