#pragma once
// The events the fight animations carry (blows and their sounds). The market's previews play
// those animations on figures that fight nobody, so they answer every event with nothing.

#include <array>
#include <string_view>

namespace hc {

inline constexpr std::array<std::string_view, 17> kFightAnimationEvents{
    "LeftPunchHitAnim",        "LeftPunchHitRoundAnim",   "Hit_Rabbit_Punch_Left",
    "RightPunchHitAnim",       "Right_Punch_Overhand",    "Hit_Rabbit_Punch_Right",
    "LeftKickMidHitAnim",      "LeftKickMidComboHitAnim", "RightKickUpperHitAnim",
    "RightKickMidHitAnim",     "RightKickDownHitAnim",    "RightKickLowRoundHitAnim",
    "Hit_Right_Kick_Uppercut", "Left_Punch_Sound_Effect", "Right_Punch_Sound_Effect",
    "Left_Kick_Sound_Effect",  "Right_Kick_Sound_Effect"};

} // namespace hc
