// The engine reading answers. A run (connect, self test, or a short
// spectrum scan on one of a few models, chosen by the input's first byte)
// talks to a port that takes every command and answers with the input's
// bytes, handed out in pieces of 1 to 8 bytes; when they are used up the
// port reports the link gone. So every run ends at once, by its own end or
// by the lost link, and never waits on a silent line. Whatever the bytes,
// the run ends, and a scan keeps only points whose values are numbers the
// answers gave at a wavelength of its grid (where the drive reported it
// stood, within the read-back tolerance).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "fuzz_files.h"
#include "fuzz_input.h"
#include "instrument/connect_exam.h"
#include "instrument/instrument_profile.h"
#include "instrument/recording_owner.h"
#include "instrument/selftest_exam.h"
#include "instrument/serial_port.h"
#include "modes/spectrum/spectrum_exam.h"

using namespace absorbix;
using namespace std::chrono_literals;

namespace {

// Answers from a byte string, in pieces; the link is gone after the last.
class ScriptedPort : public SerialPort {
public:
    ScriptedPort(std::string answers, uint32_t seed) : SerialPort("fuzz"), answers_(std::move(answers)), seed_(seed) {}

    bool open() override { return open_ = true; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    // The answers are what the line holds from the start: nothing is lost.
    void flush() override {}
    int bytesWaiting() override { return at_ < answers_.size() ? 1 : -1; }
    int read(uint8_t* buf, int n) override {
        if (at_ >= answers_.size()) return -1;
        seed_ = seed_ * 1103515245u + 12345u;
        size_t piece = 1 + (seed_ >> 16) % 8;
        piece = std::min({piece, size_t(n), answers_.size() - at_});
        std::memcpy(buf, answers_.data() + at_, piece);
        at_ += piece;
        return static_cast<int>(piece);
    }
    bool write(const uint8_t*, int) override { return at_ < answers_.size(); }
    int pollFd() const override { return -1; }

private:
    std::string answers_;
    size_t at_ = 0;
    uint32_t seed_;
    bool open_ = false;
};

std::shared_ptr<TInstrumentRec> MakeInstrument(int typeId) {
    auto profile = std::make_shared<TInstrumentTypeParameter>();
    profile->TypeID = static_cast<int16_t>(typeId);
    profile->AutoCell = true;
    profile->CellCount = 6;
    auto rec = std::make_shared<TInstrumentRec>();
    rec->Profile = profile;
    rec->LinkByte = 1;
    return rec;
}

// Waits until the run has ended (done or link lost), going on at prompts.
void WaitForEnd(TExam& exam, RecordingOwner& owner) {
    for (;;) {
        const auto m = owner.next(20ms);
        if (m && (m->id == WM_EXAM_DONE || m->id == WM_EXAM_LINK_LOST)) return;
        if (exam.IsPausedAtPrompt()) exam.Resume();
        if (!m && exam.ExamState != esRunning && exam.ExamState != esCreated) return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzInput in(data, size);
    const uint8_t choice = in.take<uint8_t>();
    const uint8_t seed = in.take<uint8_t>();
    static const int kModels[] = {10, 11, 16, 32};
    auto port = std::make_shared<ScriptedPort>(in.rest(), seed);
    auto instrument = MakeInstrument(kModels[(choice >> 2) % 4]);
    RecordingOwner owner;
    switch (choice % 3) {
    case 0: {
        TConnectExam exam(port, instrument, &owner);
        if (exam.Start()) WaitForEnd(exam, owner);
        exam.Release();
        break;
    }
    case 1: {
        TSelfTestExam exam(port, instrument, &owner);
        if (exam.Start()) WaitForEnd(exam, owner);
        exam.Release();
        break;
    }
    default: {
        TSpectrumExam exam(port, instrument, &owner);
        TSpectrumExamParam p = exam.GetParam();
        p.ResultType = (choice >> 4) % 4;
        p.WaveMin = 4000;
        p.WaveMax = 4300;
        p.Stepping = 100;
        p.ReferCellNo = 0;
        p.SampleCell = 1;
        exam.SetParam(p);
        exam.SetRunOption(1);
        if (exam.Start()) WaitForEnd(exam, owner);
        exam.Release();
        TExamPointList points;
        exam.Data->CopyPointsTo(points);
        for (const TExamPoint& point : points) {
            // The drive reports where it stands; a reading is kept there
            // when that is within the read-back tolerance of the wavelength
            // the scan set, never farther.
            const int nearest = 4000 + 100 * std::clamp((point.X - 4000 + 50) / 100, 0, 3);
            if (std::abs(point.X - nearest) > TExam::kWaveReadBackTolerance)
                fuzz::Fail("a scan keeps points at the wavelengths of its grid only");
            if (!std::isfinite(point.Ratio) || !std::isfinite(point.Reference) || !std::isfinite(point.Sample))
                fuzz::Fail("a scan keeps numbers only");
        }
        break;
    }
    }
    return 0;
}
