#pragma once
// `towtruck --analytics-report`: a summary of the analytics events recorded in a data
// directory, as a publisher reads it: how often each event was sent, grouped by the fixed
// text before its values (every quit is one row, whatever time it carries), and the missions
// completed and failed.

#include <filesystem>
#include <string>

#include "engine/platform/Analytics.h"

namespace app {

/// The fixed text of an event name: the longest known event's fixed part that begins it,
/// else the text before its first digit.
std::string EventGroup(const std::string& name);

/// The summary of `file` (read from `path`) as text.
std::string AnalyticsReportText(const engine::AnalyticsFile& file, const std::filesystem::path& path);

/// Prints the summary of the data directory `dataDir` (empty: the default one). 0 when the
/// file was read, 1 when there is none or it cannot be read.
int RunAnalyticsReport(const std::filesystem::path& dataDir);

}  // namespace app
