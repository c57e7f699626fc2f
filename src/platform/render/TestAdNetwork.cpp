#include "platform/render/TestAdNetwork.h"

#include <limits>

#include "platform/render/AssetStore.h"
#include "platform/render/Canvas.h"
#include "platform/render/UIButton.h"
#include "platform/render/UIImage.h"
#include "platform/render/UIRect.h"
#include "platform/render/UIText.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/TypeBuilder.h"

namespace eng {
namespace {

// Sorting orders above anything a scene uses: the ad network's views lie over the app, as on a phone.
constexpr int kBannerOrder = 20000, kInterstitialOrder = 30000;

const Color kInk{0.23f, 0.21f, 0.31f, 1}, kPaper{0.98f, 0.98f, 1, 1}, kMark{1, 0.8f, 0.2f, 1},
    kShade{0.36f, 0.42f, 0.55f, 1}, kClear{0, 0, 0, 0};

GameObject* Root(Engine& e, const std::string& name, int sortingOrder) {
    GameObject* o = e.CreateObject(name);
    o->keepOnLoad = true;
    auto* canvas = o->AddComponent<Canvas>();
    canvas->referenceSize = {TestAdNetwork::kDpWidth, TestAdNetwork::kDpHeight};
    canvas->sortingOrder = sortingOrder;
    return o;
}

// A rectangle in dp; filled when fill has any opacity.
GameObject* Box(Engine& e, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pivot, Vec2 offset, Vec2 size,
                Color fill) {
    GameObject* o = e.CreateObject(name);
    o->SetParent(parent, false);
    auto* r = o->AddComponent<UIRect>();
    r->anchor = anchor;
    r->pivot = pivot;
    r->offset = offset;
    r->size = size;
    if (fill.a > 0) {
        auto* img = o->AddComponent<UIImage>();
        img->color = fill;
        img->raycastTarget = true;  // a press on an ad goes to the ad, never to the app under it
    }
    return o;
}

void Label(GameObject* o, const std::string& text, float fontSize, Color colour) {
    auto* t = o->AddComponent<UIText>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = colour;
}

// The "Ad" mark in the top-left corner of a creative.
void AdMark(Engine& e, GameObject* creative, Vec2 size, float fontSize) {
    GameObject* mark = Box(e, creative, "TestAdMark", {0, 1}, {0, 1}, {4, -4}, size, kMark);
    Label(mark, "Ad", fontSize, kInk);
}

}  // namespace

void TestAdBannerView::Describe(TypeBuilder<TestAdBannerView>& t) {
    t.State("adUnit", &TestAdBannerView::adUnit).State("loaded", &TestAdBannerView::loaded);
}

void TestAdBannerView::Update() {
    if (loaded || Engine::Instance().RealTime() < readyAt) return;
    loaded = true;
    for (GameObject* child : GetGameObject().Children()) child->SetActive(true);
    Debug::Log("Test banner loaded: " + adUnit);
}

TestAdNetwork::TestAdNetwork(Engine& engine, Options options) : engine_(engine), options_(options) {}

TestAdNetwork::~TestAdNetwork() {
    // Replaced while the engine runs (tests): its views go with it. At engine shutdown they are gone already.
    if (!Engine::Exists()) return;
    if (GameObject* view = interstitialView_.Get()) {
        engine_.Destroy(view);
        if (engine_.Cover() == view) engine_.ClearCover();
    }
    if (GameObject* banner = banner_.Get()) engine_.Destroy(banner);
}

void TestAdNetwork::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    Debug::Log("Test ad network ready: every ad is a test ad");
}

void TestAdNetwork::ShowBanner(const std::string& adUnitId) {
    HideBanner();
    GameObject* root = Root(engine_, "TestAdBanner", kBannerOrder);
    auto* view = root->AddComponent<TestAdBannerView>();
    view->adUnit = adUnitId;
    view->readyAt =
        options_.failLoads ? std::numeric_limits<double>::infinity() : engine_.RealTime() + options_.loadDelay;
    engine_.RequestFrameAt(view->readyAt);  // an idle screen shows it when it comes
    if (options_.failLoads) Debug::Log("Test banner failed to load: " + adUnitId);
    GameObject* frame = Box(engine_, root, "Banner", {0.5f, 0}, {0.5f, 0}, {0, 0}, {320, 50}, kInk);
    GameObject* fill = Box(engine_, frame, "BannerFill", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {316, 46}, kPaper);
    Label(fill, "Test ad", 22, kInk);
    AdMark(engine_, fill, {26, 16}, 11);
    frame->SetActive(false);  // until it has loaded
    banner_ = ObjectHandle(root);
}

void TestAdNetwork::HideBanner() {
    if (GameObject* banner = banner_.Get()) engine_.Destroy(banner);
    banner_ = {};
}

void TestAdNetwork::SetBannerVisible(bool visible) {
    if (GameObject* banner = banner_.Get()) banner->SetActive(visible);
}

void TestAdNetwork::LoadInterstitial(const std::string& adUnitId) {
    requested_ = true;
    requestedAt_ = engine_.RealTime();
    failureLogged_ = false;
    Debug::Log("Test interstitial requested: " + adUnitId);
}

bool TestAdNetwork::IsInterstitialLoaded() const {
    if (!requested_ || engine_.RealTime() < requestedAt_ + options_.loadDelay) return false;
    if (options_.failLoads) {
        if (!failureLogged_) Debug::Log("Test interstitial failed to load");
        failureLogged_ = true;
        return false;
    }
    return true;
}

void TestAdNetwork::ShowInterstitial() {
    if (!IsInterstitialLoaded() || InterstitialShowing()) return;
    requested_ = false;  // an interstitial is shown once
    GameObject* root = Root(engine_, "TestInterstitial", kInterstitialOrder);
    // Far larger than any screen, so that no window shape shows the app at its edges.
    Box(engine_, root, "Backdrop", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20000, 20000}, kShade);
    GameObject* creative = Box(engine_, root, "Creative", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 420}, kPaper);
    GameObject* headline = Box(engine_, creative, "Headline", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {280, 80}, kClear);
    Label(headline, "Test ad", 48, kInk);
    AdMark(engine_, creative, {40, 24}, 16);
    // The close button is there from the first frame, as a test creative has it: nothing to wait for. Its
    // touch area is a finger's, larger than the icon.
    GameObject* close =
        Box(engine_, root, "CloseButton", {1, 1}, {1, 1}, {-2, -2}, {kCloseTouchDp, kCloseTouchDp}, kClear);
    GameObject* iconBox = Box(engine_, close, "CloseIcon", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 40}, kClear);
    auto* icon = iconBox->AddComponent<UIImage>();
    icon->sprite = engine_.GetAssets().LoadSprite("sprites/ad-close.png");
    icon->raycastTarget = false;
    auto* button = close->AddComponent<UIButton>();
    // Through the engine, not this object: the button may outlive a network that tests replace.
    button->AddListener([] {
        if (auto* network = dynamic_cast<TestAdNetwork*>(&Engine::Instance().GetAdNetwork()))
            network->CloseInterstitial();
    });
    interstitialView_ = ObjectHandle(root);
    engine_.SetCover(root, [this] { CloseInterstitial(); });
    Debug::Log("Test interstitial shown");
}

bool TestAdNetwork::InterstitialShowing() const {
    return interstitialView_.Get() != nullptr;
}

void TestAdNetwork::CloseInterstitial() {
    GameObject* view = interstitialView_.Get();
    if (!view) return;
    engine_.Destroy(view);
    if (engine_.Cover() == view) engine_.ClearCover();
    interstitialView_ = {};
    Debug::Log("Test interstitial closed");
}

}  // namespace eng
