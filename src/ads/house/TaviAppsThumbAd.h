#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "core/AppAdTavi.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Routine.h"

// Fills the cross-promotion tile "rotatingAd": in endless mode it fetches the list of the maker's other
// apps, picks one at random and puts its picture on the tile. Taps on the tile belong to AdClicked.
class TaviAppsThumbAd : public eng::Component {
    SKY_COMPONENT(TaviAppsThumbAd)
    // -- editor fields (in registry order) --
    float tileSize = 0;        // world units the picture's longer side fills; 0 keeps 100 pixels a unit
    eng::ObjectHandle adMark;  // the "Ad" mark, shown once a picture is on the tile

    // -- state --
    // The last list document received (null before the first); held apart so this header stays light.
    std::shared_ptr<const nlohmann::json> jsonResult;

private:
    std::vector<AppAdTavi> _ads;

public:
    static void Describe(eng::TypeBuilder<TaviAppsThumbAd>& t);

    // Starts: fetches the list, in endless mode only.
    void Start() override;
    // A press or release on this object only logs: links leave the app through the parental gate alone.
    void OnMouseDown() override;
    void OnMouseUp() override;

    // Starts the list request to the address of the setting crossPromo.listUrl.
    void getAppAdsJSON();
    // The list request, then the pick and its picture.
    eng::Routine GetRequest(std::string uri);
    // The picture download onto the tile.
    eng::Routine LoadImage(std::string url);
    // One random entry (two distinct ones when adsRequired is 2 or more); a list of one or two comes whole.
    std::vector<AppAdTavi> RandomizeWithLimit(int adsRequired);

    // The entries of the last list received, in list order.
    const std::vector<AppAdTavi>& Ads() const { return _ads; }
    void SetAds(std::vector<AppAdTavi> ads) { _ads = std::move(ads); }
};
