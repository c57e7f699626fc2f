#pragma once

// Makes the presentation components known to scene files.
void RegisterUiComponents();
