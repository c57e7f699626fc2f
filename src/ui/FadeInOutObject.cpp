/*
 * Ramps a sprite's alpha in two coroutines that hand over to each other by name, so both names
 * registered in Describe must match the strings passed to StartCoroutine.
 */
#include "ui/FadeInOutObject.h"

#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/TypeBuilder.h"

void FadeInOutObject::Describe(eng::TypeBuilder<FadeInOutObject>& t) {
    t.Routine("FadeOut", &FadeInOutObject::FadeOut).Routine("FadeIn", &FadeInOutObject::FadeIn);
}

void FadeInOutObject::Start() {
    StartCoroutine("FadeOut");
}

eng::Routine FadeInOutObject::FadeOut() {
    auto* r = GetGameObject().GetComponent<eng::SpriteRenderer>();
    float i = 0.7176471f;
    for (;;) {
        if (r) r->color.a = i;
        co_await eng::WaitForSeconds{0.01f};
        i -= 0.01f;
        // The last step overshoots, from about 0.008 to -0.002, so the alpha is set to exactly 0
        // before the other half takes over.
        if (i < 0) {
            if (r) r->color.a = 0;
            StartCoroutine("FadeIn");
            co_return;
        }
    }
}

eng::Routine FadeInOutObject::FadeIn() {
    auto* r = GetGameObject().GetComponent<eng::SpriteRenderer>();
    float i = 0.1f;
    for (;;) {
        if (r) r->color.a = i;
        co_await eng::WaitForSeconds{0.01f};
        i += 0.01f;
        if (i > 1) {
            if (r) r->color.a = 1;
            StartCoroutine("FadeOut");
            co_return;
        }
    }
}
