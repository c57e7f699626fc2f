/*
 * Registers the static fields of ContantsScript and SetDifficulty by address, and the overlay
 * queue through a pair of functions, because the queue itself is private to its own source file.
 */
#include "core/CoreFlags.h"

#include "core/ContantsScript.h"
#include "core/Overlays.h"
#include "core/SetDifficulty.h"
#include "platform/runtime/Flags.h"

void RegisterCoreFlags() {
    using eng::Flags;
    Flags::Register("ContantsScript.isParentOnScreen", &ContantsScript::isParentOnScreen);
    Flags::Register("ContantsScript.isParentalShown", &ContantsScript::isParentalShown);
    Flags::Register("ContantsScript.additionAnswer", &ContantsScript::additionAnswer);
    Flags::Register("ContantsScript.randomBool", &ContantsScript::randomBool);
    Flags::Register("ContantsScript.parentalOrigin", &ContantsScript::parentalOrigin);
    Flags::Register("ContantsScript.adUrl", &ContantsScript::adUrl);
    Flags::Register("ContantsScript.isEndlessMode", &ContantsScript::isEndlessMode);
    Flags::Register("ContantsScript.isPictureAdLoaded", &ContantsScript::isPictureAdLoaded);
    Flags::Register<decltype(ContantsScript::adsList)>(
        "ContantsScript.adsList", &ContantsScript::adsList, [](auto& list) {
            // An absent list gives null and a fetched list with no entries gives an empty array,
            // so a dump tells the two apart.
            if (!list) return nlohmann::json();
            nlohmann::json a = nlohmann::json::array();
            for (auto& e : *list) a.push_back({{"url", e.url}, {"imagelink", e.imagelink}, {"Bundleid", e.Bundleid}});
            return a;
        });
    // Only the count is shown, since the requests hold callbacks. Reset empties the queue without
    // running their dropped functions.
    Flags::Register(
        "Overlays.waiting", [] { return nlohmann::json(Overlays::Waiting()); }, [] { Overlays::Reset(); });
    Flags::Register("SetDifficulty.speed", &SetDifficulty::speed);
    Flags::Register("SetDifficulty.interval", &SetDifficulty::interval);
}
