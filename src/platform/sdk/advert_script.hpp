#pragma once
// Scripting the advert networks from an input script: {"at": 40, "advert": "rewarded", "will":
// "skip"} makes the next rewarded video end skipped. What can be scripted:
//
//   banner, interstitial, app_open  load | fail_to_load         (the next load of that format)
//   rewarded                        load | fail_to_load         (the next placement load)
//                                   complete | skip | undetermined | fail_to_show |
//                                   complete_twice | throw      (the next show)
//   network                         offline | online            (internet reachability)

#include <string>
#include <string_view>

namespace hc {

class Scene;

// Empty when the pair is known; otherwise what was expected, for an error message.
std::string check_advert_script(std::string_view advert, std::string_view will);
// Applies a checked pair to the scene's advert networks and device; missing services are
// skipped.
void apply_advert_script(Scene& scene, std::string_view advert, std::string_view will);

} // namespace hc
