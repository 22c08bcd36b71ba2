#pragma once
// The services a device offers the game, each an interface with a real implementation and
// a scripted one. The front end (window, headless run, test) owns the implementations and
// hands the engine this bundle of non-owning pointers.

#include <filesystem>

namespace engine {

class Engine;

class PreferenceStore;
class Settings;
class WebClient;
class Reachability;
class UrlOpener;
class Device;
class RemoteSettings;
class Analytics;

struct Platform {
  PreferenceStore* prefs = nullptr;
  Settings* settings = nullptr;
  WebClient* web = nullptr;
  Reachability* reachability = nullptr;
  UrlOpener* urls = nullptr;
  Device* device = nullptr;
  RemoteSettings* remote = nullptr;
  /// The persistent data directory (cached downloads live directly in it); empty when the run
  /// has none.
  std::filesystem::path dataDirectory;
  Analytics* analytics = nullptr;

  /// Hangs `services` off `engine`: its web client is polled at step 2 of every frame, before
  /// input events reach the UI (then a remote-settings fetch and the analytics writer's problems), and its preference store
  /// and analytics events are flushed when the app quits.
  static void Install(Engine& engine, Platform services);
  /// The services of `engine`; every pointer is empty when none were installed.
  static const Platform& Of(const Engine& engine);
};

}  // namespace engine
