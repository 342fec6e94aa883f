#pragma once

// The two advertising services the scene transition paces: the advertising manager's interstitial and
// the engine's advertising service with its default placement. Neither reports a result the
// transition waits for. By default they are the platform's ads layer; tests install their own.
class AdvertServices {
public:
    virtual ~AdvertServices() = default;
    virtual void ShowInterstitial() = 0;
    virtual void ShowEngineAdvert() = 0;

    // The services in use: the installed ones, or the platform's.
    static AdvertServices& Get();
    // nullptr puts the platform's back. The caller keeps the object alive while it is installed.
    static void Set(AdvertServices* services);
};
