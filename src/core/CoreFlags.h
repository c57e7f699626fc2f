#pragma once

// Makes the shared flags of this folder visible in dumps.
void RegisterCoreFlags();
