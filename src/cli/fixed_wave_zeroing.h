#pragma once
// The zero set of a model whose cells each keep their own zero (a
// fixed-wavelength window's Zero): measured by the command line at the
// run's wavelengths and cells before the run, since no zero set outlives a
// program.

#include <memory>
#include <vector>

#include "cli/cli_command.h"
#include "cli/prompts.h"

namespace absorbix::cli {

// Runs the zeroing; returns an exit code (kExitOk when the zero set is
// there).
int RunFixedWaveZero(CliContext& ctx, const std::shared_ptr<TInstrumentRec>& inst, const std::vector<int32_t>& cells,
                     const std::vector<int32_t>& waves, PromptResponder& responder);

}  // namespace absorbix::cli
