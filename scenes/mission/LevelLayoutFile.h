#pragma once
// The level layout files: assets/levels/level01.json to level20.json, one level each.
//
//   {
//     "level": 1,
//     "start": {"at": [x, z], "yaw": deg},                 the truck's start pose
//     "car": {"name": "YellowCompact" | "WhiteSedan" | "RedHybrid",
//             "onRoad": {"at": [x, z], "yaw": deg},        on the street's centre line
//             "at": [x, z], "yaw": deg},                   where it stands, in its lane
//     "toCar": [[x, z], ...],                              route corners to the car
//     "toYard": [[x, z], ...],                             route corners on to the yard street
//     "bay": 0..4,                                         the yard bay of the final spot
//     "firstSpot": {"at": [x, z], "yaw": deg, "size": [across, up, along]},   "startPosition"
//     "finalSpot": {"at": [x, z], "yaw": deg, "size": [across, up, along]},   "endPosition"
//     "checkpoints": [{"at": [x, z], "parking": true?}, ...],   the chain in order
//     "gates": {"doorCheck": {"at": [x, z], "size": [across, up, along]}},
//                                                          the area that opens the yard's gates
//     "callerCamera": {"position": [x, y, z], "lookAt": [x, y, z]},
//     "obstacles": [{"kind": "wall" | "barrier" | "parkedVehicle" | "pole",
//                    "at": [x, z], "yaw": deg, "size": [across, up, along]}, ...]
//   }
//
// Metres, x east, z north; yaw in degrees about +Y, 0 facing north (+z), 90 east.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scenes/mission/LevelLayouts.h"

namespace scenes::mission {

/// The layout in `text`, or nothing with `error` saying what is wrong (a missing key, a
/// value of the wrong kind, a chain that does not end at a parking checkpoint, ...).
std::optional<LevelLayout> ParseLevelLayout(std::string_view text, std::string& error);

/// The path of level `level`'s file (1-based) under the assets folder `assetsDir`.
std::filesystem::path LevelLayoutPath(const std::filesystem::path& assetsDir, int level);

/// Reads the files of levels 1 to `count` from `assetsDir`. Every file that is missing or
/// broken adds a line to `errors`; then nothing is returned, so that no level is half built.
std::vector<LevelLayout> ReadLevelLayouts(const std::filesystem::path& assetsDir, int count,
                                          std::vector<std::string>& errors);

/// The assets folder this build was made from (the default of the setting "assetsDir").
std::filesystem::path BuiltAssetsDir();

}  // namespace scenes::mission
