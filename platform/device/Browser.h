#pragma once

#include <functional>
#include <string>
#include <vector>

namespace device {

// Opens web pages in the system browser. Only absolute http and https addresses are opened; anything
// else is refused with a logged error. The address is handed to "xdg-open" as its one argument, never
// through a shell. Without a window (headless runs, tests) nothing is launched: the address is only
// recorded, as it is in every case.
class Browser {
public:
    // True when the address was handed on (or, without a window, recorded as if it had been).
    static bool OpenUrl(const std::string& url);
    // An absolute http:// or https:// address with a host, made only of letters, digits, "-._~:/?#@+,="
    // and %XX escapes: nothing a shell reads specially, no spaces, control or non-ASCII characters.
    static bool IsWebAddress(const std::string& url);
    // Addresses accepted since the last Reset, oldest first.
    static const std::vector<std::string>& Opened();
    // Tests: replaces the launcher (nullptr restores the system one).
    static void SetLauncher(std::function<bool(const std::string&)> launcher);
    static void Reset();
};

}  // namespace device
