#pragma once
// The address the share and rate actions point at: the store's product page for this application,
// tagged as coming from an in-app share.

#include <string>
#include <string_view>

namespace decant {

inline constexpr std::string_view kInAppShareReferrer = "&referrer=utm_source=in_app_share";

// The store's address (up to where the identifier goes), the identifier, then the referrer tag,
// with nothing between them.
inline std::string StoreLink(std::string_view storeAddress, std::string_view applicationIdentifier) {
    std::string link(storeAddress);
    link += applicationIdentifier;
    link += kInAppShareReferrer;
    return link;
}

} // namespace decant
