#include "ads/house/TaviThumbAd.h"

#include <algorithm>

#include "ads/house/TaviAdsClient.h"
#include "game/BalloonSpawner.h"
#include "platform/input/BoxCollider2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/UIButton.h"
#include "platform/render/UIImage.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/TypeBuilder.h"

void TaviThumbAd::Describe(eng::TypeBuilder<TaviThumbAd>& t) {
    t.Field("adMark", &TaviThumbAd::adMark)
        .Field("adFrame", &TaviThumbAd::adFrame)
        .Field("fitSize", &TaviThumbAd::fitSize)
        .State("adInfo",
               [](const TaviThumbAd& v) { return v.adInfo ? nlohmann::json(v.adInfo->appName) : nlohmann::json(); });
}

void TaviThumbAd::Start() {
    subscription_ = TaviAdsClient::TaviAdsRefresh().Subscribe(*this, [this] { client_TaviAdsPopulated(); });
    ShowAd();
}

void TaviThumbAd::client_TaviAdsPopulated() {
    // The event drops a destroyed view's subscription before calling it; an object on its way out this frame
    // leaves the event here.
    if (GetGameObject().IsMarkedForDestroy()) {
        TaviAdsClient::TaviAdsRefresh().Unsubscribe(subscription_);
        return;
    }
    ShowAd();
}

void TaviThumbAd::ShowAd() {
    adInfo = TaviAdsClient::GetThumbAd();
    auto* renderer = GetGameObject().GetComponent<eng::SpriteRenderer>();
    auto* image = GetGameObject().GetComponent<eng::UIImage>();
    eng::SpritePtr worldSprite = adInfo && renderer ? adInfo->GetAdImage(100) : nullptr;
    eng::SpritePtr uiSprite = adInfo && image ? adInfo->GetUIAdImage() : nullptr;
    if (renderer) {
        renderer->sprite = worldSprite;
        if (worldSprite && fitSize.x > 0 && fitSize.y > 0) {
            eng::Vec2 size = worldSprite->WorldSize();
            float s = std::min(fitSize.x / size.x, fitSize.y / size.y);
            GetGameObject().localScale = eng::Vec3(s, s, 1);
            // The whole box takes taps, whatever the picture's proportions: a big target for small fingers.
            if (auto* collider = GetGameObject().GetComponent<eng::BoxCollider2D>())
                collider->size = eng::Vec2(fitSize.x / s, fitSize.y / s);
        }
    }
    if (image) {
        image->SetEnabled(uiSprite != nullptr);
        if (uiSprite) {
            image->sprite = uiSprite;
            image->preserveAspect = true;
            auto* button = GetGameObject().GetComponent<eng::UIButton>();
            if (!button) button = GetGameObject().AddComponent<eng::UIButton>();
            button->RemoveAllListeners();
            button->AddListener([this] { Released(); });
        }
    }
    bool shown = worldSprite || uiSprite;
    // An ad whose picture cannot be shown is as no ad: an empty view must not open a dialog.
    if (!shown) adInfo.reset();
    arriving_ = shown;
    ShowMarks(false);  // the mark and the frame come with the picture's pixels
    Update();
}

void TaviThumbAd::ShowMarks(bool shown) {
    if (eng::GameObject* mark = adMark.Get()) mark->SetActive(shown);
    // Only the frame's own picture: the frame object carries the view.
    if (eng::GameObject* frame = adFrame.Get())
        if (auto* picture = frame->GetComponent<eng::SpriteRenderer>()) picture->SetEnabled(shown);
}

void TaviThumbAd::Update() {
    if (!arriving_ || !adInfo) return;
    auto state = adInfo->Picture();
    if (state == eng::PictureState::arriving) return;
    arriving_ = false;
    bool shown = state == eng::PictureState::ready;
    if (!shown) {
        adInfo.reset();
        if (auto* renderer = GetGameObject().GetComponent<eng::SpriteRenderer>()) renderer->sprite = nullptr;
        if (auto* image = GetGameObject().GetComponent<eng::UIImage>()) image->SetEnabled(false);
    }
    ShowMarks(shown);
}

void TaviThumbAd::OnMouseUp() {
    Released();
}

void TaviThumbAd::Released() {
    if (BalloonSpawner::currentState != GameStates::Playing || !adInfo || arriving_) return;
    TaviAdsClient::ConfirmThumbAd(adInfo);
    BalloonSpawner::currentState = GameStates::Paused;
}
