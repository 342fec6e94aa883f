#pragma once

#include <string>

// The game's pages outside the game (two social pages, the store page, the privacy policy). Their
// addresses are configuration: the data asset "Settings/OutsideLinks" with one address per page name
// ("facebook", "twitter", "store", "privacyPolicy"). Only http and https addresses from that asset are
// opened, in the system browser.
class OutsideLinks {
public:
    static constexpr const char* kSettingsAsset = "Settings/OutsideLinks";
    // Opens the page; false (logged) when the asset, the page or a usable address is missing.
    static bool Open(const std::string& page);
    // The configured address of a page; empty (logged) when there is none.
    static std::string Address(const std::string& page);
};
