// Scene names the start-up flow and the lobby load.
#pragma once

#include <string>

namespace velmor {

struct DefData {
    // The slot machine's scene: where the loading bar leads and every screen returns.
    static inline const std::string mainScene = "ZuzaziDiz";
};

inline constexpr const char* kStartUpScene = "loading";
inline constexpr const char* kConsentScreenScene = "GDPR";
inline constexpr const char* kLoadingBarScene = "AdsDemo";
inline constexpr const char* kLobbyScene = "Lobby";

// The first-run consent screen's answers in the store.
inline constexpr const char* kConsentAnsweredKey = "result_gdpr";
inline constexpr const char* kConsentAnswerKey = "result_gdpr_sdk";

}  // namespace velmor
