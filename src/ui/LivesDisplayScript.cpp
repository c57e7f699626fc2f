/*
 * Shows a life count by giving each renderer the remaining or the finished sprite according to its
 * index.
 */
#include "ui/LivesDisplayScript.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/TypeBuilder.h"

void LivesDisplayScript::Describe(eng::TypeBuilder<LivesDisplayScript>& t) {
    t.Field("renderers", &LivesDisplayScript::renderers)
        .Field("lifeRemainingSprite", &LivesDisplayScript::lifeRemainingSprite)
        .Field("lifeFinishedSprite", &LivesDisplayScript::lifeFinishedSprite)
        .Operation("SetLives", &LivesDisplayScript::SetLives);
}

void LivesDisplayScript::SetLives(int lives) {
    // With three renderers and lives 2, elements 0 and 1 stay full and element 2 is empty; zero or
    // less empties them all.
    for (size_t i = 0; i < renderers.size(); ++i) {
        eng::SpriteRenderer* r = renderers[i].Get();
        if (!r) continue;
        // i > lives - 1, written so that the lowest lives cannot overflow.
        bool lost = static_cast<long long>(i) >= lives;
        r->sprite = lost ? lifeFinishedSprite : lifeRemainingSprite;
    }
}
