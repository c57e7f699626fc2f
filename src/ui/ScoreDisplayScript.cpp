/*
 * Passes the score to DigitRow left-aligned: over four places, 57 shows as 5, 7 and two blanks,
 * which get a null sprite.
 */
#include "ui/ScoreDisplayScript.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/TypeBuilder.h"
#include "ui/DigitRow.h"

void ScoreDisplayScript::Describe(eng::TypeBuilder<ScoreDisplayScript>& t) {
    t.Field("sprites", &ScoreDisplayScript::sprites)
        .Field("renderers", &ScoreDisplayScript::renderers)
        .Operation("SetScore", &ScoreDisplayScript::SetScore);
}

void ScoreDisplayScript::SetScore(int score) {
    DigitRow::Draw(score, sprites, renderers, false);
}
