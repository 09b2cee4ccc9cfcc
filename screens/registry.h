// The calculator screens that exist, for the front ends that pick one by name.
#pragma once

#include <span>
#include <string_view>

#include "core/calculation.h"
#include "screens/schedule/schedule.h"

namespace qm {

// In the main menu's order of description: Qualify, Prepayment Summary,
// Prepayment Target, Refinance, Selling.
std::span<const ScreenDef* const> allScreens();
const ScreenDef* findScreen(std::string_view id);

// How a screen with a schedule hands its loan and prepayment down as a plan;
// null for the screens without one.
schedule::PlanSource PlanSourceOf(const ScreenDef& screen);

}  // namespace qm
