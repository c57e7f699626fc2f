/*
 * Carries a cross-promotion app from a web list to a picture in the scene, as two coroutines that
 * wait on their downloads frame by frame. The list routine replaces jsonResult, then _ads,
 * publishes its pick in ContantsScript::adsList and starts the picture routine with the first
 * entry's link. Any failure logs its reason and ends the chain there, leaving what earlier steps
 * stored. ContantsScript::isPictureAdLoaded turns true only after the sprite is on the tile.
 */
#include "ads/house/TaviAppsThumbAd.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "ads/house/AppAdTavi.h"
#include "core/ContantsScript.h"
#include "core/SettingText.h"
#include "platform/input/BoxCollider2D.h"
#include "platform/render/ImageDownload.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/TypeBuilder.h"
#include "platform/services/CappedGet.h"

namespace {

// A tile is a few hundred pixels across: a larger picture is refused rather than decoded.
const eng::ImageDownloadLimits kPictureLimits{4u << 20, {1024, 1024}};

// Text from the web, fit for one log line: control characters escaped (a body must not forge log lines),
// and cut short.
std::string OneLine(const std::string& text) {
    const size_t limit = 4000;
    std::string out;
    for (char ch : text) {
        // Checked before each byte, so an escape may carry the text a few characters past the
        // limit before the dots are added.
        if (out.size() >= limit) {
            out += "...";
            break;
        }
        // Plain char may be signed: without the cast, UTF-8 bytes from 0x80 up would be negative,
        // pass the < 0x20 test and be escaped. A newline becomes the four characters \x0a.
        auto u = static_cast<unsigned char>(ch);
        if (u < 0x20 || u == 0x7f) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02x", u);
            out += esc;
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace

// The _ads state is parsed back from AppAdTaviList::Describe, so that text must stay valid JSON or
// parse throws.
void TaviAppsThumbAd::Describe(eng::TypeBuilder<TaviAppsThumbAd>& t) {
    t.Field("tileSize", &TaviAppsThumbAd::tileSize)
        .Field("adMark", &TaviAppsThumbAd::adMark)
        .State("jsonResult", [](const TaviAppsThumbAd& c) { return c.jsonResult ? *c.jsonResult : nlohmann::json(); })
        .State("_ads", [](const TaviAppsThumbAd& c) { return nlohmann::json::parse(AppAdTaviList::Describe(c._ads)); })
        .Operation("getAppAdsJSON", &TaviAppsThumbAd::getAppAdsJSON);
}

void TaviAppsThumbAd::Start() {
    if (ContantsScript::isEndlessMode) getAppAdsJSON();
}

void TaviAppsThumbAd::OnMouseDown() {
    eng::Debug::Log("Testing");
}
void TaviAppsThumbAd::OnMouseUp() {
    eng::Debug::Log("Testing");
}

// Without the setting nothing starts. As an operation it also runs outside endless mode, which
// only Start checks.
void TaviAppsThumbAd::getAppAdsJSON() {
    if (auto uri = SettingText("crossPromo", "listUrl")) StartCoroutine(GetRequest(*uri));
}

// Takes uri by value because the coroutine outlives its caller's string.
eng::Routine TaviAppsThumbAd::GetRequest(std::string uri) {
    auto request = eng::GetCapped(eng::Engine::Instance().GetHttp(), uri, AppAdTaviList::MaxBytes);
    eng::WaitUntil finished{[request] { return request->Done(); }};
    co_await finished;
    if (!request->error.empty()) {
        eng::Debug::Log(request->error);
        co_return;
    }
    eng::Debug::Log("JSON Received Sucessfully");
    eng::Debug::Log(OneLine(request->body));
    std::string why;
    auto parsed = AppAdTaviList::Parse(request->body, why);
    if (!parsed) {
        eng::Debug::LogOnce("cross-promotion list is " + why + ", no app is picked");
        co_return;
    }
    // Stored before the entries are read: when ReadAll refuses the document, jsonResult is already
    // the new one while _ads keeps the previous list.
    jsonResult = std::make_shared<const nlohmann::json>(std::move(*parsed));
    const nlohmann::json& document = *jsonResult;
    eng::Debug::Log(OneLine(document.dump()));
    auto list = AppAdTaviList::ReadAll(document, why);
    if (!list) {
        eng::Debug::LogOnce("cross-promotion list is not a list of apps, no app is picked: " + why);
        co_return;
    }
    eng::Debug::Log(OneLine(AppAdTaviList::Describe(*list)));
    _ads = std::move(*list);
    if (_ads.empty()) co_return;
    // The pick can't be empty here, so front() is valid; a list of two comes back whole and its
    // first entry gives the picture.
    auto pick = RandomizeWithLimit(1);
    ContantsScript::adsList = pick;
    StartCoroutine(LoadImage(pick.front().imagelink));
}

eng::Routine TaviAppsThumbAd::LoadImage(std::string url) {
    auto request = eng::StartImageDownload(eng::Engine::Instance().GetHttp(), url, kPictureLimits);
    eng::WaitUntil finished{[request] { return request->Done(); }};
    co_await finished;
    std::string why;
    auto texture = eng::TextureFromDownload(*request, kPictureLimits, why);
    if (texture) {
        // Decoded on the worker: the routine waits for the pixels, the frames do not.
        eng::WaitUntil decoded{[texture] { return eng::PictureArrived(*texture) != eng::PictureState::arriving; }};
        co_await decoded;
        // Dropping the texture sends a failed decode through the same exit as a refused download,
        // with why filled in.
        if (eng::PictureArrived(*texture, &why) != eng::PictureState::ready) texture.reset();
    }
    if (!texture) {
        eng::Debug::Log("cross-promotion picture " + OneLine(url) + " is not shown: " + why);
        co_return;
    }
    auto sprite = std::make_shared<eng::Sprite>();
    sprite->name = url;
    sprite->texture = texture;
    sprite->rect = {0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)};
    sprite->pivot = {0, 0};
    sprite->pixelsPerUnit = 100;

    // Looked up after the last wait, so no raw pointer to the tile is held across frames in which
    // it could be destroyed.
    eng::GameObject* tile = eng::Engine::Instance().Find("rotatingAd");
    auto* renderer = tile ? tile->GetComponent<eng::SpriteRenderer>() : nullptr;
    if (!renderer) {
        eng::Debug::LogOnce("no tile \"rotatingAd\" with a sprite renderer: the cross-promotion picture goes nowhere");
        co_return;
    }
    renderer->sprite = sprite;
    if (tileSize > 0) {
        // Whatever the picture's pixel size, it fills the tile's frame; presses follow the picture.
        eng::Vec2 local = sprite->WorldSize();
        // With tileSize 2, a 512 x 256 picture measures 5.12 x 2.56 units, so the scale is 0.39
        // and the tile 2 x 1. The scale is assigned, not multiplied, so another load doesn't
        // compound it.
        float scale = tileSize / std::max(local.x, local.y);
        tile->localScale = {scale, scale, 1};
        if (auto* collider = tile->GetComponent<eng::BoxCollider2D>()) {
            // Left unscaled, as the tile's scale applies to the collider too. The pivot is the
            // picture's corner, hence the offset of half its size to centre the box.
            collider->size = local;
            collider->offset = local * 0.5f;
        }
    }
    if (auto* mark = adMark.Get()) mark->SetActive(true);
    ContantsScript::isPictureAdLoaded = true;
}

std::vector<AppAdTavi> TaviAppsThumbAd::RandomizeWithLimit(int adsRequired) {
    const int n = static_cast<int>(_ads.size());
    if (n <= 2) return _ads;
    int i = eng::Random::Range(0, n);
    int j = eng::Random::Range(0, n);
    // On a clash j moves to a neighbour instead of being drawn again: with n = 5, i = j = 2 gives
    // 3, and i = j = 4 gives 3, staying inside the list.
    if (j == i) j = i == n - 1 ? n - 2 : i + 1;
    if (adsRequired < 2) return {_ads[static_cast<size_t>(i)]};
    return {_ads[static_cast<size_t>(i)], _ads[static_cast<size_t>(j)]};
}
