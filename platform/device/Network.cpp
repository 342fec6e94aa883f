#include "platform/device/Network.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/engine/TypeInfo.h"

namespace device {
namespace {

std::optional<bool> gFixed;

// A line of /proc/net/route whose destination is 00000000 is a default route.
bool HasDefaultRoute() {
    std::ifstream routes("/proc/net/route");
    std::string line;
    std::getline(routes, line);  // header
    while (std::getline(routes, line)) {
        std::istringstream words(line);
        std::string interface, destination;
        if (words >> interface >> destination && destination == "00000000" && interface != "lo") return true;
    }
    return false;
}

}  // namespace

bool Network::IsReachable() {
    return gFixed ? *gFixed : HasDefaultRoute();
}
void Network::SetReachable(bool reachable) {
    gFixed = reachable;
}
void Network::ClearReachable() {
    gFixed.reset();
}

// For drive scripts: "call Network SetReachable false".
KESTREL_STATIC_CLASS(Network) {
    KESTREL_METHODS(Network, IsReachable, SetReachable, ClearReachable);
}

}  // namespace device
