#pragma once

// Makes the menu components known to scene files.
void RegisterMenuComponents();
