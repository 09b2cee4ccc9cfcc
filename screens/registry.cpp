/*
 * Lists the five calculator screens in one fixed order and finds a screen by its id. It also maps
 * the two prepayment screens to the functions that hand down their plans.
 */
#include "screens/registry.h"

#include "screens/presumm/presumm.h"
#include "screens/presumm/presumm_plan.h"
#include "screens/pretarg/pretarg.h"
#include "screens/pretarg/pretarg_plan.h"
#include "screens/qualify/qualify.h"
#include "screens/refinance/refinance.h"
#include "screens/selling/selling.h"

namespace qm {

std::span<const ScreenDef* const> allScreens()
{
    static const ScreenDef* const screens[] = {
        &qualify::kScreen,
        &presumm::kScreen,
        &pretarg::kScreen,
        &refinance::kScreen,
        &selling::kScreen,
    };
    return screens;
}

const ScreenDef* findScreen(std::string_view id)
{
    // This is a linear search by id that returns null when nothing matches, so callers must check
    // the result.
    for (const ScreenDef* s : allScreens())
        if (id == s->id)
            return s;
    return nullptr;
}

schedule::PlanSource PlanSourceOf(const ScreenDef& screen)
{
    // Screens are matched by address, so only the kScreen objects themselves are found and a
    // copied ScreenDef gives null.
    static constexpr struct {
        const ScreenDef* screen;
        schedule::PlanSource source;
    } kSources[] = {
        {&presumm::kScreen, &presumm::PrepaySummaryPlan},
        {&pretarg::kScreen, &pretarg::PrepayTargetPlan},
    };
    for (const auto& s : kSources)
        if (s.screen == &screen)
            return s.source;
    return nullptr;
}

}  // namespace qm
