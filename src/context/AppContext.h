#pragma once

namespace bv {

class AdManager;
class AudioManager;
class AudioOutput;
class Clock;
class Display;
class GameAnalyticsManager;
class HttpClient;
class IABManager;
class KeyedStore;
class LeaderboardService;
class LayoutLibrary;
class Links;
class Localization;
class Log;
class MetrixManager;
class PlayerPrefsManager;
class PopupManager;
class Random;
class SceneChanger;
class Settings;
class Wallet;
class World;
struct BuildConstants;
struct LevelFlags;

// The services that live for the whole process, built once by the app when it boots, in the order
// they need each other. Scenes come and go around them; every scene's context starts from here.
struct AppContext {
    World& world;
    Log& log;
    Clock& clock;
    Random& random;
    Settings& settings;
    const BuildConstants& build;
    KeyedStore& store;
    PlayerPrefsManager& prefs;
    Localization& localization;
    LayoutLibrary& layouts;
    PopupManager& popups;
    AudioOutput& audioOutput;
    AudioManager& audio;
    GameAnalyticsManager& gameAnalytics;
    MetrixManager& metrix;
    Wallet& wallet;
    IABManager& iab;
    AdManager& ads;
    // The system's link opener (the host's, or one that only logs).
    Links& links;
    // The device's screen (the host's, or one that only remembers what was asked).
    Display& display;
    // The process's HTTP client, polled by the app once a frame.
    HttpClient& http;
    // The level manager's process-wide values.
    LevelFlags& levelFlags;
    // The game server's leaderboards (the one online feature).
    LeaderboardService& leaderboard;
    // The level manager's scene changes (to the map, to an area).
    SceneChanger& scenes;
};

}  // namespace bv
