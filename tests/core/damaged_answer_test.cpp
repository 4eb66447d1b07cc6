// A spectrum run whose instrument damages the answers to one sample
// measurement: the run asks again and stores the right value, or ends with
// an error that names the command and the wavelength and keeps the points
// measured before. Never a wrong value, never a value at another wavelength.
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <mutex>

#include "instrument/recording_owner.h"
#include "modes/spectrum/spectrum_exam.h"
#include "support/scripted_instrument.h"

using namespace absorbix;
using namespace absorbix::test;
using namespace std::chrono_literals;

namespace {

std::shared_ptr<TInstrumentRec> MakeInstrument() {
    auto profile = std::make_shared<TInstrumentTypeParameter>();
    profile->TypeID = 10;
    profile->AutoCell = true;
    auto rec = std::make_shared<TInstrumentRec>();
    rec->Profile = profile;
    rec->LinkByte = 1;
    return rec;
}

enum class Damage { FlippedBit, WrongChecksumOnly };

// Remembers its wavelength; %T answers 1000, a sample answers a tenth of the
// wavelength in nm (so 400.0 nm reads 400, a transmittance of 40 %). The
// first `damaged` answers to the sample measurement at `damagedWave` are
// damaged.
class Spectrometer {
public:
    Spectrometer(uint16_t damagedWave, int damaged, Damage how)
        : damagedWave_(damagedWave), damaged_(damaged), how_(how) {}

    Bytes Answer(const Bytes& f) {
        std::lock_guard l(mutex_);
        switch (f[3]) {
        case 0x80: wave_ = DecodeWave(f.data() + 6); return AnswerFrame(0x80);
        case 0x81: {
            Bytes w(2);
            EncodeWave(wave_, w.data());
            return AnswerFrame(0x81, 0, 0, w);
        }
        case 0x40: {
            Bytes p{2, 1};
            const Bytes v = FloatBytes(1000.0f);
            p.insert(p.end(), v.begin(), v.end());
            return AnswerFrame(0x40, 0, 0, p);
        }
        case 0x41: {
            Bytes a = AnswerFrame(0x41, f[4], f[5], FloatBytes(float(wave_) / 10.0f));
            if (wave_ == damagedWave_) {
                ++sampleTries_;
                if (damaged_ > 0) {
                    --damaged_;
                    // The lowest bit of the value, or only the checksum.
                    a[a.size() - (how_ == Damage::FlippedBit ? 2 : 1)] ^= 0x01;
                }
            }
            return a;
        }
        default: return AnswerFrame(f[3]);
        }
    }
    int SampleTries() const {
        std::lock_guard l(mutex_);
        return sampleTries_;
    }

private:
    mutable std::mutex mutex_;
    uint16_t wave_ = 0;
    uint16_t damagedWave_;
    int damaged_;
    Damage how_;
    int sampleTries_ = 0;
};

}  // namespace

TEST(DamagedAnswerTest, SampleIsAskedForAgainOrTheRunEndsWithTheEarlierPoints) {
    struct Case {
        const char* what;
        Damage how;
        int damaged;
        bool verifyChecksum;
        int tries;           // sample commands sent at 450.0 nm
        size_t pointsPosted; // 400.0, 450.0, 500.0 nm in order
        bool error;
    } cases[] = {
        {"one flipped bit: asked again", Damage::FlippedBit, 1, true, 2, 3, false},
        {"two flipped bits: asked twice again", Damage::FlippedBit, 2, true, 3, 3, false},
        {"three flipped bits: error", Damage::FlippedBit, 3, true, 3, 1, true},
        {"wrong checksum taken when not verified", Damage::WrongChecksumOnly, 5, false, 1, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Spectrometer device(4500, c.damaged, c.how);
        ScriptedInstrument inst([&](const Bytes& f) { return device.Answer(f); });
        RecordingOwner owner;
        auto rec = MakeInstrument();
        TSpectrumExam exam(inst.port(), rec, &owner);
        exam.VerifyChecksum = c.verifyChecksum;
        TSpectrumExamParam p = exam.GetParam();
        p.ResultType = dmTrans;
        p.WaveMin = 4000;
        p.WaveMax = 5000;
        p.Stepping = 500;
        p.ReferCellNo = 0;
        exam.SetParam(p);
        exam.SetRunOption(0);
        ASSERT_TRUE(exam.Start());

        std::optional<ExamMessage> end;
        for (auto m = owner.next(5s); m; m = owner.next(5s)) {
            if (m->id == WM_EXAM_DONE || m->id == WM_EXAM_LINK_LOST) {
                end = m;
                break;
            }
        }
        ASSERT_TRUE(end);
        EXPECT_EQ(device.SampleTries(), c.tries);
        if (c.error) {
            EXPECT_EQ(end->id, WM_EXAM_LINK_LOST);
            EXPECT_EQ(end->text, "No valid answer to the sample measurement at 450.0 nm after 3 tries.");
            EXPECT_EQ(rec->status(), isOffline);
        } else {
            EXPECT_EQ(end->id, WM_EXAM_DONE);
        }

        // What the window saw: the transmittance of each wavelength, full
        // precision in `value`, x 100000 in lParam, the point's index.
        std::vector<ExamMessage> posted;
        for (const ExamMessage& m : owner.messages())
            if (m.id == WM_EXAM_POINT) posted.push_back(m);
        ASSERT_EQ(posted.size(), c.pointsPosted);
        const int waves[] = {4000, 4500, 5000};
        for (size_t i = 0; i < posted.size(); ++i) {
            EXPECT_EQ(posted[i].wParam, waves[i]);
            EXPECT_EQ(posted[i].index, int32_t(i));
            EXPECT_NEAR(posted[i].value, waves[i] / 100.0, 1e-4);
            EXPECT_EQ(posted[i].lParam, ScaledValue(posted[i].value));
        }

        // The run's data keeps every point measured; no sample stands at a
        // wavelength it was not measured at.
        TExamPointList points;
        exam.Data->CopyPointsTo(points);
        ASSERT_EQ(points.size(), 3u);
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(points[i].X, waves[i]);
            EXPECT_EQ(points[i].Reference, 1000.0f);
            const bool measured = i < c.pointsPosted;
            EXPECT_EQ(points[i].Sample, measured ? float(waves[i]) / 10.0f : 0.0f) << i;
        }
        exam.Release();
    }
}

TEST(DamagedAnswerTest, ImpossibleLengthIsDamagedAndTheRunDoesNotWaitForIt) {
    // A length byte of 0xF0 would have the run wait for 245 bytes that are
    // not coming; it is a damaged answer, and the query goes out again.
    int n = 0;
    ScriptedInstrument inst([&](const Bytes&) -> Bytes {
        if (++n == 1) return Bytes{0x5A, 0xF0, 0x01, 0x81, 0x00, 0x00, 0x17, 0x70};
        return AnswerFrame(0x81, 0, 0, {0x13, 0x88});
    });
    RecordingOwner owner;
    TSpectrumExam exam(inst.port(), MakeInstrument(), &owner);
    exam.ClearQueue();
    TExamCmd get = TProtocol::Simple(ctGetWaveLength);
    exam.Enqueue(get);
    ASSERT_TRUE(exam.TExam::Start());
    ASSERT_TRUE(owner.waitFor(WM_EXAM_DONE, 5s));
    EXPECT_EQ(exam.CurrentWave.load(), 5000);
    EXPECT_EQ(inst.received().size(), 2u);
}

// Frames that are whole and well formed but cannot be the answer to the
// command sent: another command's answer, an acknowledgement ahead of the
// answer, a wavelength read back far from the one set. None may be taken
// for the answer; the command goes out again (an acknowledgement is just
// passed over), and an instrument that never answers right ends the run.
TEST(DamagedAnswerTest, AnswersThatDoNotFitTheCommandAreNeverTaken) {
    const Bytes reading = [] {
        Bytes p{2, 1};
        const Bytes v = FloatBytes(1000.0f);
        p.insert(p.end(), v.begin(), v.end());
        return AnswerFrame(0x40, 0, 0, p);
    }();
    const Bytes moved = AnswerFrame(0x80);
    const Bytes ack = AnswerFrame(0xF2);
    const Bytes at400 = AnswerFrame(0x81, 0, 0, {0x0F, 0xA0});  // 400.0 nm
    const Bytes at1_6 = AnswerFrame(0x81, 0, 0, {0x00, 0x10});  // 1.6 nm
    const Bytes at400_3 = AnswerFrame(0x81, 0, 0, {0x0F, 0xA3});  // 400.3 nm, within the drive's play
    const struct {
        const char* what;
        std::vector<std::vector<Bytes>> answers;  // per command sent: the frames that answer it
        size_t sent;                              // commands that went out
        bool done;
        int wave;  // the wavelength the run holds at the end
    } cases[] = {
        {"a reading answers the move", {{reading}, {moved}, {at400}}, 3, true, 4000},
        {"an acknowledgement before the answer", {{ack, moved}, {at400}}, 2, true, 4000},
        {"the drive reports 1.6 nm once", {{moved}, {at1_6}, {at400}}, 3, true, 4000},
        {"the drive reports 400.3 nm", {{moved}, {at400_3}}, 2, true, 4003},
        {"the drive always reports 1.6 nm", {{moved}, {at1_6}, {at1_6}, {at1_6}}, 4, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        size_t n = 0;
        ScriptedInstrument inst([&](const Bytes&) -> Bytes {
            const size_t i = n++;
            Bytes out;
            if (i < c.answers.size())
                for (const Bytes& b : c.answers[i]) out.insert(out.end(), b.begin(), b.end());
            return out;
        });
        RecordingOwner owner;
        TSpectrumExam exam(inst.port(), MakeInstrument(), &owner);
        exam.ClearQueue();
        TExamCmd set;
        exam.Protocol.MakeSetWaveLength(set, 4000);
        exam.Enqueue(set);
        exam.Enqueue(TProtocol::Simple(ctGetWaveLength));
        ASSERT_TRUE(exam.TExam::Start());
        const uint32_t end = c.done ? WM_EXAM_DONE : WM_EXAM_LINK_LOST;
        ASSERT_TRUE(owner.waitFor(end, 5s));
        EXPECT_EQ(inst.received().size(), c.sent);
        EXPECT_EQ(exam.CurrentWave.load(), c.wave);
        // No reading went anywhere.
        EXPECT_EQ(exam.RefCount.load(), 0);
        exam.Release();
    }
}

// A reading whose value is not a number (NaN or infinity bits in a frame
// whose checksum holds) is damaged like any other: asked for again, and
// only the number that comes then is kept.
TEST(DamagedAnswerTest, AReadingThatIsNotANumberIsAskedForAgain) {
    const auto percentT = [](float value) {
        Bytes p{2, 1};
        const Bytes v = FloatBytes(value);
        p.insert(p.end(), v.begin(), v.end());
        return AnswerFrame(0x40, 0, 0, p);
    };
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(bad);
        const std::vector<Bytes> answers{percentT(bad), percentT(1000.0f)};
        size_t n = 0;
        ScriptedInstrument inst([&](const Bytes&) -> Bytes { return n < answers.size() ? answers[n++] : Bytes{}; });
        RecordingOwner owner;
        TSpectrumExam exam(inst.port(), MakeInstrument(), &owner);
        exam.ClearQueue();
        exam.Enqueue(TProtocol::Simple(ctPercentT));
        ASSERT_TRUE(exam.TExam::Start());
        ASSERT_TRUE(owner.waitFor(WM_EXAM_DONE, 5s));
        EXPECT_EQ(inst.received().size(), 2u);
        EXPECT_EQ(exam.RefCount.load(), 1);
        TExamPointList points;
        exam.Data->CopyPointsTo(points);
        ASSERT_EQ(points.size(), 1u);
        EXPECT_EQ(points[0].Reference, 1000.0f);
        exam.Release();
    }
}
