#pragma once

#include <string>

namespace bv {

// Hands a link to the system: a store page, the market's rating page. The desktop passes it to the
// desktop's opener; a phone would start the market app. Nothing comes back.
class Links {
  public:
    virtual ~Links() = default;
    // Opens a URL ("myket://comment?id=...") in whatever the system has for it.
    virtual void Open(const std::string& url) = 0;
    // Starts the Cafe Bazaar app with an intent of that action ("ACTION_EDIT") on that data.
    virtual void CafeIntent(const std::string& action, const std::string& data) = 0;
};

}  // namespace bv
