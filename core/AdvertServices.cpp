/*
 * Routes advert requests to one shared service object: Get hands out the installed one or, while
 * none is installed, an adapter that forwards to the platform's ads layer.
 */
#include "core/AdvertServices.h"

#include "platform/ads/Advertisement.h"

namespace {

class PlatformAdverts : public AdvertServices {
public:
    void ShowInterstitial() override { ads::AdManager::Instance()->ShowInterstitial(); }
    void ShowEngineAdvert() override { ads::Advertisement::Show(ads::Advertisement::kInterstitial); }
};

PlatformAdverts& Platform() {
    // Constructed on the first call that reaches it and kept from then on.
    static PlatformAdverts platform;
    return platform;
}

AdvertServices* installed = nullptr;

}  // namespace

AdvertServices& AdvertServices::Get() {
    return installed ? *installed : Platform();
}
void AdvertServices::Set(AdvertServices* services) {
    installed = services;
}
