#pragma once

// Registers the cross-promotion tile for scene files.
void RegisterCrossPromoComponents();
