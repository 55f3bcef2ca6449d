#pragma once

#include <string_view>

namespace quorvex {

// Built-in web addresses, all on domains reserved for examples so that no snippet points at
// somebody's real site by accident.

// The user's own site, host only; several fields start from it.
inline constexpr std::string_view SiteAddress = "http://www.example.com";
// A second example site, the starting point of the logo's link and picture.
inline constexpr std::string_view LogoSiteAddress = "http://www.example.org";
// The outside form-to-mail service that the Email This Page form posts to.
inline constexpr std::string_view FormMailEndpoint = "http://formmail.example.net/mail.pl";
// The metasearch provider's include script.
inline constexpr std::string_view MetasearchScriptAddress = "http://search.example.net/includes/xyz.js";
// A generic absolute address, shown as an illustration in the Language snippet.
inline constexpr std::string_view ExampleDomainAddress = "http://www.yourdomain.example";

}  // namespace quorvex
