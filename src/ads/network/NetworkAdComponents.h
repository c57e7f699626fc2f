#pragma once

// Makes the banner, interstitial and ad-network start-up components known to scene files.
void RegisterNetworkAdComponents();
