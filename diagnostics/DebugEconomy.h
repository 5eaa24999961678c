#pragma once
// A developer's economy table fetched from a web server on this machine
// (the setting "debug.economyUrl", empty: none). Nothing in the game reads
// it: the table is fetched and dropped, and every value asked for is -1.

#include "foundation/Global.h"
#include "foundation/Singleton.h"

#include <map>
#include <string>
#include <string_view>

namespace Sudoku
{

class DebugEconomy : public Zel::Utils::Singleton<DebugEconomy>
{
  public:
    static constexpr const char* kLogChannel = "DebugEconomy";
    static constexpr const char* kUrlSetting = "debug.economyUrl";
    // The web client's time-out when created without one, and FetchJson's.
    static constexpr int kDefaultTimeoutMs = 10000;
    static constexpr int kFetchTimeoutMs = 5000;

    void Awake() override;

    // Downloads the table (5 s at most); success sets fetched and logs
    // "[DEBUG_ECONOMY] JSON fetched successfully!", a failure logs its
    // reason as an error. An address outside this machine is refused.
    void FetchJson();
    // The same without a time-out of its own; success sets fetched.
    void FetchJsonAsync();

    // The value stored under the key, or -1.
    int GetVal(std::string_view key) const;
    // The same for the key's name in lower case.
    int GetVal(Global::Economy::Key key) const;

    bool fetched = false;
    std::string localUrl;

  private:
    void Fetch(int timeoutMs, bool logSuccess);
    std::map<std::string, int, std::less<>> m_Json;
};

} // namespace Sudoku
