// Peak picking over a kinetics page: the spectrum's picking with time for
// wavelength, readings every TimeInternal seconds from 0.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "instrument/korvel_binding.h"
#include "modes/kinetics/kinetics_record_processing.h"

using namespace absorbix;

namespace {

class KineticsPeaks : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv(KorvelBinding::kLibDirVariable)) oldLibDir_ = old;
        setenv(KorvelBinding::kLibDirVariable, ABSORBIX_LIB_DIR, 1);
    }
    void TearDown() override {
        if (oldLibDir_) setenv(KorvelBinding::kLibDirVariable, oldLibDir_->c_str(), 1);
        else unsetenv(KorvelBinding::kLibDirVariable);
    }
    std::optional<std::string> oldLibDir_;
};

// Readings every 2 s (mode E: the value is the stored ratio) of a peak
// symmetric about reading 10.5, that is about 21 s.
TKineticsRecord PeakBetweenReadings() {
    TKineticsRecord r;
    r.Param.ResultType = dmEnergy;
    r.Param.TimeInternal = 2;
    r.Param.TimeCount = 40;
    for (int i = 0; i <= 20; ++i) {
        TExamPoint p;
        p.Time = static_cast<float>(2 * i);
        const double d = i - 10.5;
        p.Ratio = static_cast<float>(0.2 + std::exp(-d * d / 8.0));
        r.Points.push_back(p);
    }
    return r;
}

TEST_F(KineticsPeaks, AFreeMarkSitsAtItsLocationTimesTheIntervalADockedOneOnAReading) {
    const TKineticsRecord r = PeakBetweenReadings();
    for (bool dock : {false, true}) {
        SCOPED_TRACE(dock ? "docked" : "free");
        TPeakPickingSettings s;
        s.PickThreshold = kKineticsPickThreshold;
        s.PickWidth = 6;  // seconds: 3 readings
        s.PickDock = dock;
        std::vector<TPeakMark> marks;
        ASSERT_TRUE(FindKineticsPeaks(r, s, marks));
        ASSERT_EQ(marks.size(), 1u);
        EXPECT_TRUE(marks[0].Peak);
        if (dock) {
            // Location 10.5 + 0.05, truncated: reading 10, at 20 s.
            EXPECT_EQ(marks[0].PointIndex, 10);
            EXPECT_EQ(marks[0].X, 20.0);
            EXPECT_EQ(marks[0].Y, r.Value(10));
        } else {
            EXPECT_NEAR(marks[0].X, 21.0, 0.1);
            EXPECT_NEAR(marks[0].Y, 1.2, 0.05);
        }
    }
}

}  // namespace
