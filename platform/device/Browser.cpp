#include "platform/device/Browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstring>

#include "platform/engine/Log.h"
#include "platform/engine/TypeInfo.h"
#include "platform/engine/render/Window.h"

extern char** environ;

namespace device {
namespace {

struct State {
    std::vector<std::string> opened;
    std::vector<pid_t> children;  // launched and not yet reaped
    std::function<bool(const std::string&)> launcher;
};
State& S() {
    static State s;
    return s;
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// Reaps launchers that have ended (xdg-open hands the page on and exits at once).
void ReapChildren() {
    auto& children = S().children;
    std::erase_if(children, [](pid_t pid) {
        int status = 0;
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

// Starts "xdg-open URL" without a shell and without waiting for it.
bool LaunchXdgOpen(const std::string& url) {
    ReapChildren();
    if (!engine::Window::IsOpen() || engine::Window::IsOffscreen()) return true;  // nothing to show it on
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (error != 0) {
        engine::Log::Error("Browser: could not start xdg-open (error " + std::to_string(error) + ")");
        return false;
    }
    S().children.push_back(pid);
    return true;
}

}  // namespace

bool Browser::IsWebAddress(const std::string& url) {
    size_t hostStart = 0;
    if (StartsWith(url, "https://")) {
        hostStart = 8;
    } else if (StartsWith(url, "http://")) {
        hostStart = 7;
    } else {
        return false;
    }
    if (url.size() <= hostStart || url[hostStart] == '/') return false;
    // xdg-open is itself a shell script: only letters, digits and the address punctuation that no shell
    // reads specially pass. Anything else (quotes, $, `, ;, &, |, brackets, spaces, control characters
    // and every byte beyond ASCII, direction overrides included) must come percent-encoded.
    for (size_t i = 0; i < url.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        // strchr finds the terminating zero too: a NUL byte must not pass as punctuation.
        if (std::isalnum(c) || (c != 0 && std::strchr("-._~:/?#@+,=", c) != nullptr)) continue;
        if (c == '%' && i + 2 < url.size() && std::isxdigit(static_cast<unsigned char>(url[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(url[i + 2]))) {
            continue;
        }
        return false;
    }
    return true;
}

bool Browser::OpenUrl(const std::string& url) {
    if (!IsWebAddress(url)) {
        engine::Log::Error("Browser: \"" + url + "\" is not an http or https address; not opened");
        return false;
    }
    S().opened.push_back(url);
    return S().launcher ? S().launcher(url) : LaunchXdgOpen(url);
}

const std::vector<std::string>& Browser::Opened() {
    return S().opened;
}

void Browser::SetLauncher(std::function<bool(const std::string&)> launcher) {
    S().launcher = std::move(launcher);
}

void Browser::Reset() {
    S() = State{};
}

namespace {
int OpenedCount() {
    return static_cast<int>(Browser::Opened().size());
}
std::string LastOpened() {
    return Browser::Opened().empty() ? std::string() : Browser::Opened().back();
}
}  // namespace

// For drive scripts: "expect-call Browser LastOpened => https://...".
KESTREL_STATIC_CLASS(Browser) {
    t.Method("OpenedCount", &OpenedCount);
    t.Method("LastOpened", &LastOpened);
}

}  // namespace device
