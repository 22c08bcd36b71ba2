/*
 * Turns a recorded analytics file into a text summary. RunAnalyticsReport finds the data directory
 * and reads the file, AnalyticsReportText counts the records by the group EventGroup gives each
 * name, and the text goes to standard output. Failures go to standard error with a return value of
 * 1.
 */
#include "app/AnalyticsReport.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <map>
#include <vector>

#include "ads/UAnalytical.h"
#include "engine/platform/DataDirectory.h"

namespace app {

namespace {

bool EndsWith(const std::string& s, const std::string& end) {
  // The length test comes first because the subtraction would wrap around for a string shorter
  // than the ending.
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

std::string UtcText(double seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

}  // namespace

std::string EventGroup(const std::string& name) {
  std::string best;
  for (const char* part : game::event_names::kFixedParts) {
    const std::string p = part;
    // rfind with position 0 matches only at the start of the name, and the longest match wins
    // whatever order the parts are listed in.
    if (name.rfind(p, 0) == 0 && p.size() > best.size()) best = p;
  }
  if (!best.empty()) return best;
  // Taking unsigned char keeps isdigit defined for bytes above 127. With no known part, a name
  // such as "Coins250" gives "Coins", and one without digits is its own group.
  const auto digit = std::find_if(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
  return std::string(name.begin(), digit);
}

std::string AnalyticsReportText(const engine::AnalyticsFile& file, const std::filesystem::path& path) {
  std::string out = "Analytics events in " + path.string() + ": " + std::to_string(file.records.size());
  if (!file.records.empty()) {
    out += " (" + UtcText(file.records.front().time) + " to " + UtcText(file.records.back().time) + " UTC)";
  }
  out += "\n";
  std::map<std::string, int> counts;
  int completed = 0, failed = 0;
  for (const engine::AnalyticsRecord& r : file.records) {
    ++counts[EventGroup(r.name)];
    // Both tallies come from score events alone, by their ending; one with neither ending still
    // counts in its group.
    if (r.name.rfind("MissionComplete_Score:", 0) == 0) {
      if (EndsWith(r.name, game::event_names::kSuccessful))
        ++completed;
      else if (EndsWith(r.name, game::event_names::kFailed))
        ++failed;
    }
  }
  std::vector<std::pair<std::string, int>> rows(counts.begin(), counts.end());
  // The map hands the rows over sorted by name, and the stable sort keeps that order among equal
  // counts.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  if (!rows.empty()) out += "  count  event\n";
  for (const auto& [group, n] : rows) {
    char count[16];
    std::snprintf(count, sizeof count, "%7d", n);
    out += std::string(count) + "  \"" + group + "\"\n";
  }
  out += "Missions completed: " + std::to_string(completed) + "\n";
  out += "Missions failed: " + std::to_string(failed) + "\n";
  if (file.unreadableLines > 0) out += "Unreadable lines skipped: " + std::to_string(file.unreadableLines) + "\n";
  return out;
}

int RunAnalyticsReport(const std::filesystem::path& dataDir) {
  const auto dir = engine::ChooseDataDirectory(dataDir);
  if (!dir) {
    std::fprintf(stderr, "towtruck: no data directory to read analytics from\n");
    return 1;
  }
  const std::filesystem::path path = *dir / engine::Analytics::kFileName;
  const engine::AnalyticsFile file = engine::ReadAnalyticsFile(path);
  if (!file.opened) {
    std::fprintf(stderr, "towtruck: no analytics recorded: %s cannot be read\n", path.string().c_str());
    return 1;
  }
  std::fputs(AnalyticsReportText(file, path).c_str(), stdout);
  return 0;
}

}  // namespace app
