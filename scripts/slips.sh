#!/usr/bin/env bash
# Plants realistic slips in the calculation code, one at a time, and counts
# how many the test suite catches: a turned comparison, a changed order of
# operations, a dropped term, a moved check, a changed step, a reworded
# message, a swapped pattern. Each slip goes into a scratch copy of the tree
# (the source tree is never touched), which is built in Release without the
# window (-DQM_BUILD_GUI=OFF) and tested with CTest; a slip is caught when a
# test fails. `make slips` runs it; it is not part of `make test`.
#
#   scripts/slips.sh [SCRATCH]       (default: build-slips)
#   SLIPS=name1,name2 scripts/slips.sh   only the slips named
#
# A slip whose text is no longer in its file is reported as stale: the code
# changed under it, and the slip wants rewriting.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
scratch=${1:-$root/build-slips}
case $scratch in /*) ;; *) scratch=$PWD/$scratch ;; esac
jobs=${JOBS:-$(nproc)}
src=$scratch/src
build=$scratch/build
mkdir -p "$scratch"

# A fresh copy of what git knows of (tracked files and untracked ones it does
# not ignore), as they are in the working tree.
rm -rf "$src"
mkdir -p "$src"
(cd "$root" && git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$src" 2>/dev/null)

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
export CCACHE_BASEDIR=$scratch
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQM_BUILD_GUI=OFF -DQM_BUILD_BENCH=OFF "${launcher[@]}" \
  >"$scratch/configure.log" 2>&1 || { echo "slips: configure failed, see $scratch/configure.log"; exit 2; }

suite() {  # builds and runs the suite; prints the failed tests; status 2 when the build fails
  cmake --build "$build" -j"$jobs" >"$scratch/build.log" 2>&1 || return 2
  rm -f "$build/Testing/Temporary/LastTestsFailed.log"
  # A slip can make a search run for ever: a minute per test and 4 GB of
  # memory at most, so that it fails instead of taking the machine. One
  # failure is enough to call a slip caught, so the run stops at the first.
  (ulimit -v 4000000; cd "$build" && ctest -j"$jobs" --timeout 60 --stop-on-failure -E '^packaging$' \
    >"$scratch/ctest.log" 2>&1)
  local status=$?
  [ -f "$build/Testing/Temporary/LastTestsFailed.log" ] &&
    sed 's/^[0-9]*://' "$build/Testing/Temporary/LastTestsFailed.log" | head -n 6 | paste -sd ' ' -
  return $status
}

echo "slips: the unchanged tree first"
if ! failed=$(suite); then
  echo "slips: the unchanged tree does not pass its own suite (${failed:-build failed}); nothing to measure"
  exit 2
fi

# name|file|text in the file|what the slip makes of it (\n for a line break; no | in either)
read -r -d '' table <<'EOF'
last-month-test|loan/amortization.h|const bool last = pi >= b;|const bool last = pi > b;
principal-order|loan/amortization.h|principal = (pi - interest) + q;|principal = (pi + q) - interest;
return-phase-1-compare|loan/rate_of_return.cpp|    while (f < g) {|    while (f <= g) {
return-result-order|loan/rate_of_return.cpp|fp::mul(fp::sub(r, kReturnStart), 100)|fp::sub(fp::mul(r, 100), fp::mul(kReturnStart, 100))
level-payment-order|loan/formulas.cpp|    const Real q = fp::mul(principal, monthlyRate);\n    return fp::div(q, d);|    return fp::div(principal, fp::div(d, monthlyRate));
maxlength-in-bytes|core/calculation.cpp|characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;|characters += 1;
sep-by-space-2|core/regional.cpp|sep == 2; };|sep == 1; };
negative-patterns-swapped|core/format.cpp|"N S-", "S N-"|"S N-", "N S-"
refinance-costs-check-first|screens/refinance/refinance.cpp|        if (cashout && mortgage > fp::add(cashoutLimit, kOneHundredth))|        if (!cashout && costsInLoan)\n            return out.warn(kCostsMakeCashoutCheck);\n        if (cashout && mortgage > fp::add(cashoutLimit, kOneHundredth))
refinance-insurance-share|screens/refinance/refinance.cpp|static_cast<Real>(appraisal)) < kInsuredShare|static_cast<Real>(appraisal)) <= kInsuredShare
refinance-outlay-term|screens/refinance/refinance.cpp|currentTaxes + currentInsurance + equityPayments;|currentTaxes + equityPayments;
selling-rqfs-dropped|screens/selling/selling.cpp| + otherLoans +\n                                requiredForSale;| + otherLoans;
selling-price-compare|screens/selling/selling.cpp|if (price <= 0)|if (price < 0)
presumm-amount-check-first|screens/presumm/presumm.cpp|        if (prepayStart <= 0)\n            return out.warn(tx(N_("Prepayment start number must be greater than 0")), "PreNbr");|        if (loan < prepay)\n            return out.warn(tx(N_("Prepayment amount exceeds Loan amount")), "PreAmt");\n        if (prepayStart <= 0)\n            return out.warn(tx(N_("Prepayment start number must be greater than 0")), "PreNbr");
presumm-message|screens/presumm/presumm.cpp|"Prepayment amount exceeds Loan amount"|"Prepayment amount exceeds loan amount"
pretarg-term-end-check-late|screens/pretarg/pretarg.cpp|        if (target >= start + months - 1)\n            return out.warn(tx(N_("Target date equal to or greater than Term ending date")), "Targccyy");\n        if (prepayStart <= 0)\n            return out.warn(tx(N_("Prepayment start number must be greater than 0")), "PreNbr");|        if (prepayStart <= 0)\n            return out.warn(tx(N_("Prepayment start number must be greater than 0")), "PreNbr");\n        if (target >= start + months - 1)\n            return out.warn(tx(N_("Target date equal to or greater than Term ending date")), "Targccyy");
pretarg-step-back|screens/pretarg/required_prepayment.cpp|p = p - kStepBack;|p = p - kStepBack / 2;
pretarg-outlay-term|screens/pretarg/pretarg.cpp|CurrencyText(fp::add(payment, found.prepay), settings)|CurrencyText(payment, settings)
qualify-term-check-first|screens/qualify/qualify.cpp|        if (rate <= 0)\n            return out.warn(tx(kRateCheck), "Rate");\n        if (termMonths <= 0)\n            return out.warn(tx(kTermCheck), "termyy");|        if (termMonths <= 0)\n            return out.warn(tx(kTermCheck), "termyy");\n        if (rate <= 0)\n            return out.warn(tx(kRateCheck), "Rate");
qualify-funds-compare|screens/qualify/qualify.cpp|if (available < 0)|if (available <= 0)
qualify-step-up|screens/qualify/trial_pricing.h|inline constexpr Real kStepUp = 10;|inline constexpr Real kStepUp = 5;
qualify-message|screens/qualify/qualify.h|"No funds available for mortgage"|"No funds available for the mortgage"
plan-event-order|plan/prepared.cpp|std::sort(out.changes.begin(), out.changes.end(),|std::sort(out.changes.begin(), out.changes.begin(),
plan-cap-rounding|plan/decimal.cpp|const FixedValue num = 2 * v + step;|const FixedValue num = 2 * v + step - 1;
plan-cap-order|plan/prepared.cpp|            if (ceiling)\n                r = std::min(r, *ceiling);\n            r = std::max(r, floor);|            r = std::max(r, floor);\n            if (ceiling)\n                r = std::min(r, *ceiling);\n            if (within)\n                r = std::clamp(r, previous - *within, previous + *within);
plan-share-at-the-bound|plan/decimal.h|(dollars == nearest_ && nearestIncluded_)|(dollars == nearest_ && false)
plan-share-cents|plan/decimal.h|return cents <= cents_;|return cents < cents_;
plan-78-80-swapped|plan/prepared.cpp|out.share78 = ShareThreshold(v, 78);|out.share78 = ShareThreshold(v, 80);
plan-78-follows-extras|plan/plan.cpp|firstAtOrBelow(result.without, p.share78)|firstAtOrBelow(result.with, p.share78)
plan-80-without-extras|plan/plan.cpp|dates.request = firstAtOrBelow(result.with, p.share80);|dates.request = firstAtOrBelow(result.without, p.share80);
plan-midterm|plan/plan.cpp|const Count midterm = (p.term + 1) / 2;|const Count midterm = p.term / 2;
plan-recast-month|plan/plan_months.h|p_.recasts[nextRecast_] + 1 == m|p_.recasts[nextRecast_] == m
plan-recast-months-left|plan/plan_months.h|LevelPayment(kCents ? dollarsOf(b) : b, i_, p_.term - m + 1)|LevelPayment(kCents ? dollarsOf(b) : b, i_, p_.term - m)
plan-two-weeks-half|plan/plan_months.h|a = kCents ? std::floor((pi + 1) * 0.5L) : pi * 0.5L;|a = kCents ? std::floor(pi * 0.5L) : pi * 0.5L;
cents-rounding-threshold|plan/decimal.cpp|whole % 1200 >= 600 ? 1 : 0|whole % 1200 > 600 ? 1 : 0
lender-applied-prepayment|loan/amortization.h|month.prepayment = paidOff ? q + rest : q;|month.prepayment = q;
yearly-row-boundary|screens/schedule/schedule.cpp|const Count year = YearOf(r.monthIndex);|const Count year = YearOf(r.monthIndex + 1);
strict-margin-sign|screens/qualify/jump_proof.cpp|std::ldexp(size, kStrictMarginExponent)|std::ldexp(size, -kStrictMarginExponent)
drift-round-tie-missed|screens/qualify/drift_jumps.cpp|    if (r == -half) {|    if (r == half) {
round-half-up-not-even|screens/qualify/residues.h|(rest == half && (q & 1) != 0)|(rest == half)
base-steps-odd-step|screens/qualify/base_steps.cpp|    const std::int64_t s = static_cast<std::int64_t>(units);\n    if (s % 2 != 0)\n        return false;|    const std::int64_t s = static_cast<std::int64_t>(units);
refinance-insured-share-of-requested|screens/refinance/refinance.cpp|fp::div(mortgage, static_cast<Real>(appraisal))|fp::div(static_cast<Real>(requested), static_cast<Real>(appraisal))
refinance-cash-from-mortgage|screens/refinance/refinance.cpp|paysOut ? requested - payoff : 0|paysOut ? static_cast<Count>(mortgage) - payoff : 0
EOF

caught=0 missed=0 stale=0 broken=0
missedNames=()
while IFS='|' read -r name file from to; do
  [ -z "$name" ] && continue
  if [ -n "${SLIPS:-}" ] && [[ ",$SLIPS," != *",$name,"* ]]; then continue; fi
  target=$src/$file
  cp "$target" "$scratch/original"
  if ! python3 - "$target" "$from" "$to" <<'PY'
import sys
path, old, new = sys.argv[1], sys.argv[2].replace("\\n", "\n"), sys.argv[3].replace("\\n", "\n")
text = open(path, encoding="utf-8").read()
if text.count(old) != 1:
    sys.exit(1)
open(path, "w", encoding="utf-8").write(text.replace(old, new))
PY
  then
    printf '%-30s stale: its text is not in %s once\n' "$name" "$file"
    stale=$((stale + 1))
    continue
  fi
  failed=$(suite)
  status=$?
  cp "$scratch/original" "$target"
  touch "$target"
  if [ $status -eq 2 ]; then
    printf '%-30s does not build\n' "$name"
    broken=$((broken + 1))
  elif [ $status -ne 0 ]; then
    printf '%-30s caught by %s\n' "$name" "$failed"
    caught=$((caught + 1))
  else
    printf '%-30s MISSED\n' "$name"
    missed=$((missed + 1))
    missedNames+=("$name")
  fi
done <<<"$table"

# The copy is back as it was; one more build leaves the scratch build clean.
cmake --build "$build" -j"$jobs" >"$scratch/build.log" 2>&1

total=$((caught + missed))
extra=""
[ $stale -gt 0 ] && extra+=", $stale stale"
[ $broken -gt 0 ] && extra+=", $broken not building"
echo "slips: caught $caught of $total$extra"
[ $missed -eq 0 ] || { echo "slips: missed ${missedNames[*]}"; exit 1; }
