#pragma once

// Makes the gameplay components and their shared flags known to scene files and dumps.
void RegisterGameComponents();
