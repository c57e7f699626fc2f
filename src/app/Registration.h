#pragma once

// Makes every component class and shared flag of the game known: scene files, dumps.
void RegisterEverything();
