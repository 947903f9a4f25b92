#include "cli/controls.h"

namespace valvetrain {
namespace {

constexpr Control kControls[] = {
#include "controls_table.inc"
};

}  // namespace

std::span<const Control> Controls() { return kControls; }

}  // namespace valvetrain
