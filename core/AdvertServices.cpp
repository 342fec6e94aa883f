#include "core/AdvertServices.h"

#include "platform/engine/Log.h"
#include "platform/engine/TypeInfo.h"

namespace {

class StandInAdverts : public AdvertServices {
public:
    void ShowInterstitial() override {
        ++interstitials;
        engine::Log::Info("Adverts: interstitial requested (no advertising service installed)");
    }
    void ShowEngineAdvert() override {
        ++engineAdverts;
        engine::Log::Info("Adverts: engine advert requested (no advertising service installed)");
    }
    int interstitials = 0;
    int engineAdverts = 0;
};

StandInAdverts& StandIn() {
    static StandInAdverts standIn;
    return standIn;
}

AdvertServices* installed = nullptr;

}  // namespace

AdvertServices& AdvertServices::Get() { return installed ? *installed : StandIn(); }
void AdvertServices::Set(AdvertServices* services) { installed = services; }
int AdvertServices::StandInInterstitials() { return StandIn().interstitials; }
int AdvertServices::StandInEngineAdverts() { return StandIn().engineAdverts; }
void AdvertServices::ResetStandIn() {
    StandIn().interstitials = 0;
    StandIn().engineAdverts = 0;
}

KESTREL_STATIC_CLASS(AdvertServices) {
    t.Method("StandInInterstitials", &AdvertServices::StandInInterstitials)
        .Method("StandInEngineAdverts", &AdvertServices::StandInEngineAdverts)
        .Method("ResetStandIn", &AdvertServices::ResetStandIn);
}
