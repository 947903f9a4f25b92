// Scale factors the pictures can be shown at: one-bit line art is crisp only at whole scales.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace valvetrain {

inline constexpr int kLargestScale = 8;

// The whole scale factor to use for `value`, a scale factor as the toolkit's environment gives
// it: the nearest whole number from 1 to 8 ("1.5" gives "2", "0.001" and "-2" give "1", "100"
// gives "8"). A value that is no finite number ("nan", "inf", "", "2x") gives nullopt.
std::optional<std::string> WholeScaleFactor(std::string_view value);

// The same for a list of screen scale factors, "2;1.5" or "HDMI-1=2;DP-1=1.25" (';' or ','
// between entries): each value made whole, names kept. Entries whose value is no finite number
// are dropped and named in `dropped`.
std::string WholeScreenScaleFactors(std::string_view list, std::string* dropped);

// Makes QT_SCALE_FACTOR and QT_SCREEN_SCALE_FACTORS whole before the toolkit reads them. A value
// that is no finite number is removed, with one line on standard error saying so.
void UseWholeScaleFactors();

}  // namespace valvetrain
