#pragma once

#include <string>

// The two advertising services the scene transition paces: the advertising manager's interstitial and
// the engine's advertising service with its default placement. Neither reports a result the
// transition waits for. The ads layer installs its implementation with Set; until then (and in tests)
// a stand-in logs and counts the calls.
class AdvertServices {
public:
    virtual ~AdvertServices() = default;
    virtual void ShowInterstitial() = 0;
    virtual void ShowEngineAdvert() = 0;

    // The services in use: the installed ones, or the stand-in.
    static AdvertServices& Get();
    // nullptr puts the stand-in back. The caller keeps the object alive while it is installed.
    static void Set(AdvertServices* services);

    // What the stand-in has been asked to show since the last reset.
    static int StandInInterstitials();
    static int StandInEngineAdverts();
    static void ResetStandIn();
};
