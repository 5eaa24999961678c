#pragma once
// The key/value preference store: int, float and text values under text keys,
// kept in memory and persisted as one JSON file written atomically.
//
// A key holds one value of one kind; setting a value of another kind replaces
// it. Reading a key of another kind answers the default, as for a missing key.
// Changes reach the disk on Save() (the app saves at shutdown and wherever a
// value must survive a crash). All operations are thread-safe.
//
// File form (UTF-8 JSON, keys in first-set order):
//   {"format":1,"values":{"volume":{"float":0.5},"uid":{"string":"..."},
//    "runs":{"int":3}}}
// Texts that are not valid UTF-8 are kept exactly as {"bytes":"<Base64>"}.

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/Json.h"

namespace Platform
{

class PreferenceStore
{
  public:
    // Opens the store persisted in `file` and loads it. A missing file is an
    // empty store. A damaged file is logged, moved aside as
    // "<file>.damaged-<n>" (so nothing is lost) and the store starts empty.
    explicit PreferenceStore(std::filesystem::path file);

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the store to its file (atomically) when anything changed since
    // the last load or save, or when the file does not exist yet. False when
    // the write failed (logged); the values stay in memory and a later Save
    // tries again.
    bool Save();

    // Discards unsaved changes and reads the file again.
    void Reload();

    std::vector<std::string> Keys() const;
    bool HasUnsavedChanges() const;
    const std::filesystem::path& File() const { return m_File; }

  private:
    void LoadLocked();

    std::filesystem::path m_File;
    mutable std::mutex m_Mutex;
    Json m_Values; // key -> {"int"|"float"|"string"|"bytes": value}
    bool m_Dirty = false;
};

// The app's one preference store, in the data folder as "preferences.json".
// Static forwards to the shared PreferenceStore.
class Prefs
{
  public:
    static PreferenceStore& Store();

    // Points the shared store at another file (tests, a changed data folder),
    // loading it. Unsaved changes of the previous store are discarded. An
    // empty path returns to the data folder's file on next use. Not to be
    // called while other threads use the store (references from Store() go
    // stale).
    static void UseFile(const std::filesystem::path& file);

    static int GetInt(std::string_view key, int defaultValue = 0)
    {
        return Store().GetInt(key, defaultValue);
    }
    static float GetFloat(std::string_view key, float defaultValue = 0.0f)
    {
        return Store().GetFloat(key, defaultValue);
    }
    static std::string GetString(std::string_view key, std::string_view defaultValue = {})
    {
        return Store().GetString(key, defaultValue);
    }
    static void SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
    static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
    static void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }
    static bool Save() { return Store().Save(); }
};

} // namespace Platform
