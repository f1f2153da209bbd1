#pragma once
// The Admob network's value types.
#include <string>

namespace adnetworks::admob {

/// What a load asks for; the default request asks for any advert.
struct AdRequest {};

/// Why a load or a show failed.
struct AdError {
    int code = 0;
    std::string message;
    /// "Code: 3, Message: No fill."
    std::string ToString() const { return "Code: " + std::to_string(code) + ", Message: " + message; }
};

/// What a rewarded advert grants.
struct Reward {
    std::string type = "reward";
    double amount = 1.0;
};

/// The outcome of MobileAds::Initialize.
struct InitializationStatus {
    bool succeeded = true;
    std::string message;  ///< Empty on success.
};

}  // namespace adnetworks::admob
