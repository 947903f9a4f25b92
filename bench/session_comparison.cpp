#include "bench/session_comparison.h"

#include <chrono>
#include <sstream>

namespace valvetrain {

std::map<int, double> PassRatesIn(harness::SessionKind kind, const std::string& bench,
                                  const std::vector<int>& pause_counts) {
  std::string alternatives;
  for (int k : pause_counts) {
    if (!alternatives.empty()) alternatives += '|';
    alternatives += std::to_string(k);
  }
  const std::string filter = "--benchmark_filter=^BM_PassAt/(" + alternatives + ")/";
  const auto session = harness::StartSession(kind);
  // The pointer over the window would set its own pause count.
  if (!session->ParkPointer()) return {};
  const bool x11 = kind == harness::SessionKind::kX11 || kind == harness::SessionKind::kKdeX11;
  const std::string platform = x11 ? "xcb" : "wayland";
  const std::optional<std::string> out =
      session->Output({bench, filter}, {"QT_QPA_PLATFORM=" + platform}, std::chrono::minutes(10));
  std::map<int, double> rates;
  if (!out) return rates;
  // The goal table's rows: "passes per second, k=N, PLATFORM   VALUE /s".
  std::istringstream lines(*out);
  const std::string head = "passes per second, k=";
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(head, 0) != 0) continue;
    std::istringstream fields(line.substr(head.size()));
    int k = 0;
    std::string platform_name;
    double value = 0;
    char comma = 0;
    if (fields >> k >> comma >> platform_name >> value) rates[k] = value;
  }
  return rates;
}

}  // namespace valvetrain
