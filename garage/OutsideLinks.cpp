/*
 * Looks a page name up in the settings asset and hands the address to the system browser; an empty
 * string stands for every failed lookup, so opening stops before the browser is called.
 */
#include "garage/OutsideLinks.h"

#include "platform/device/Browser.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/TypeInfo.h"

std::string OutsideLinks::Address(const std::string& page) {
    const auto settings = engine::AssetStore::Load<engine::DataAsset>(kSettingsAsset);
    if (!settings) return {};  // the store has named the missing asset
    const engine::Json& data = settings->data;
    // The tests run left to right, so data[page] is read only once the object is known to hold
    // that key.
    if (!data.is_object() || !data.contains(page) || !data[page].is_string()) {
        engine::Log::Error(std::string("OutsideLinks: ") + kSettingsAsset + " has no address for \"" + page +
                           "\"");
        return {};
    }
    return data[page].get<std::string>();
}

bool OutsideLinks::Open(const std::string& page) {
    const std::string address = Address(page);
    return !address.empty() && device::Browser::OpenUrl(address);
}

KESTREL_STATIC_CLASS(OutsideLinks) {
    KESTREL_METHODS(OutsideLinks, Open, Address);
}
