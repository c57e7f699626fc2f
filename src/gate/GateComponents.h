#pragma once

// Registers the parental gate and its entry points for scene files.
void RegisterGateComponents();
