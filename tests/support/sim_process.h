#pragma once
// Runs the absorbix-sim tool for a test: starts it with the given options,
// reads the pseudo-terminal path it prints first, and stops it (SIGTERM) when
// the object goes away.

#include <string>
#include <vector>

namespace absorbix::test {

class SimProcess {
public:
    explicit SimProcess(const std::vector<std::string>& args);
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    bool ok() const { return !ptyPath_.empty(); }
    const std::string& ptyPath() const { return ptyPath_; }
    int pid() const { return pid_; }

private:
    int pid_ = -1;
    std::string ptyPath_;
};

}  // namespace absorbix::test
