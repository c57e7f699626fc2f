#pragma once

// Registers the house-ad components with the engine.
void RegisterHouseAdComponents();
