#pragma once
// The services a device offers the game, each an interface with a real implementation and
// a scripted one. The front end (window, headless run, test) owns the implementations and
// hands the engine this bundle of non-owning pointers.

namespace engine {

class PreferenceStore;
class Settings;
class WebClient;
class Reachability;
class UrlOpener;
class Device;

struct Platform {
  PreferenceStore* prefs = nullptr;
  Settings* settings = nullptr;
  WebClient* web = nullptr;
  Reachability* reachability = nullptr;
  UrlOpener* urls = nullptr;
  Device* device = nullptr;
};

}  // namespace engine
