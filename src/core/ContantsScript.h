#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/AppAdTavi.h"

// The process-wide flags through which scenes and components tell each other what they need to know.
// Never instantiated, never reset, never saved: each field lives from app start to process end.
class ContantsScript {
public:
    ContantsScript() = delete;

    static inline bool isParentOnScreen = false;   // a parental gate is open over the screen
    static inline bool isParentalShown = false;    // one-shot: the gate draws a new question next frame
    static inline int additionAnswer = 0;          // sum of the question the gate shows
    static inline int randomBool = 0;              // 1..3: which answer button is right; 0 before the first
    static inline std::string parentalOrigin;      // "AdCarousel" or "None": where closing the gate leads
    static inline std::string adUrl;               // link the gate follows after a right answer
    static inline bool isEndlessMode = false;      // the chosen mode is endless
    static inline bool isPictureAdLoaded = false;  // the carousel picture has arrived
    static inline std::optional<std::vector<AppAdTavi>> adsList;  // absent until fetched once
};
