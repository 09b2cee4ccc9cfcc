#!/usr/bin/env python3
"""The lender's model of a payoff plan, written from its rules in exact rationals.

Shares no code with the engine: amounts are Fractions read from the plan's
decimal texts, each month's interest is balance x rate / 1200 rounded half up
to the cent, every payment (the first and every recomputed one) is the exact
level payment rounded half up to the cent, due dates every two weeks come
from Python's own calendar. Used by cli_plan_test.py to check the engine's
lender's rows figure for figure.
"""
import datetime
from fractions import Fraction as F
import math


def dec(text):
    return F(text)


def half_up(x):
    """A non-negative amount of cents rounded to a whole cent, a half upwards."""
    return math.floor(x + F(1, 2))


def cents(dollars):
    """Dollars to whole cents, a half cent away from zero."""
    c = half_up(abs(dollars) * 100)
    return -c if dollars < 0 else c


def level_payment(principal, rate_percent, months):
    """The exact level payment in dollars: P i / (1 - (1 + i)^-n), i = rate / 1200."""
    i = rate_percent / 1200
    return principal * i / (1 - (1 + i) ** -months)


def payment_cents(principal, rate_percent, months):
    exact = level_payment(principal, rate_percent, months) * 100
    # An exact tie within a hair would leave the extended engine free to round
    # either way; the worked plans keep well away from one.
    assert abs(exact - math.floor(exact) - F(1, 2)) > F(1, 10**6), "payment too near a half cent"
    return half_up(exact)


def month_of(index):
    return (index - 1) // 12, (index - 1) % 12 + 1


def parse_month(text):
    y, m = text.split("-")
    return int(y) * 12 + int(m)


def third_half_months(first_index, count):
    """Month indexes (of the first `count` months) holding three due dates."""
    y, m = month_of(first_index)
    day = datetime.date(y, m, 1)
    seen = {}
    end_y, end_m = month_of(first_index + count)
    end = datetime.date(end_y, end_m, 1)
    while day < end:
        key = day.year * 12 + day.month
        seen[key] = seen.get(key, 0) + 1
        day += datetime.timedelta(days=14)
    return {k for k, n in seen.items() if n >= 3}


def adjusted_rates(adj, initial, term):
    """{payment: rate} of an adjustable rate."""
    step = dec(adj.get("round_to", "0.125"))
    margin = dec(adj["margin"])
    floor = dec(adj["floor"]) if "floor" in adj else margin
    ceiling = initial + dec(adj["lifetime_cap"]) if "lifetime_cap" in adj else None
    index = [dec(v) for v in adj["index"]]
    rates = {}
    previous = initial
    n = 0
    payment = adj["first_change"]
    while payment <= term:
        x = index[min(n, len(index) - 1)] + margin
        r = math.floor(x / step + F(1, 2)) * step
        cap_key = "first_cap" if n == 0 else "periodic_cap"
        if cap_key in adj:
            cap = dec(adj[cap_key])
            r = min(max(r, previous - cap), previous + cap)
        if ceiling is not None:
            r = min(r, ceiling)
        r = max(r, floor)
        rates[payment] = r
        previous = r
        n += 1
        payment += adj["every"]
    return rates


def run(plan, with_extras):
    """The lender's rows of one run: dicts of whole cents, and the rate."""
    loan = plan["loan"]
    amount = dec(loan["amount"])
    rate = dec(loan["rate"])
    term = loan["term"]
    first = parse_month(loan["first_payment"])
    changes = {c["payment"]: dec(c["rate"]) for c in plan.get("rate_changes", [])}
    if "adjustable" in plan:
        changes = adjusted_rates(plan["adjustable"], rate, term)
    extras = plan.get("extra", []) if with_extras else []
    recast_after = {e["payment"] for e in extras if e["every"] == "once" and e.get("recast")}
    thirds = third_half_months(first, term + 24) if any(e["every"] == "two-weeks" for e in extras) else set()

    balance = cents(amount)
    payment = payment_cents(amount, rate, term)
    rows = []
    m = 0
    while True:
        m += 1
        index = first + m - 1
        recompute = False
        if m in changes:
            rate = changes[m]
            recompute = True
        if (m - 1) in recast_after:
            recompute = True
        if recompute and m <= term:
            payment = payment_cents(F(balance, 100), rate, term - m + 1)
        interest = half_up(balance * rate / 1200)
        row = {"payment_number": m, "month": "%04d-%02d" % month_of(index), "rate": rate, "interest": interest}
        if payment >= balance:
            row.update(payment=balance + interest, principal=balance, prepayment=0, balance=0)
            rows.append(row)
            return rows
        principal = payment - interest
        year, month = month_of(index)
        q = 0
        for e in extras:
            kind = e["every"]
            if kind == "month" and e["from"] <= m <= e.get("to", 10**9):
                q += cents(dec(e["amount"]))
            elif kind == "year" and month == e["month"] and e["from"] <= year <= e.get("to", 10**9):
                q += cents(dec(e["amount"]))
            elif kind == "once" and m == e["payment"]:
                q += cents(dec(e["amount"]))
            elif kind == "two-weeks" and index in thirds:
                q += half_up(F(payment, 2))
        if principal + q <= 0:
            raise ValueError("never paid off")
        applied = balance - principal if principal + q >= balance else q
        balance -= principal + applied
        row.update(payment=payment, principal=principal, prepayment=applied, balance=balance)
        rows.append(row)
        if balance == 0:
            return rows


def insurance(plan, with_rows, without_rows):
    """Premium per row of each run, and the dates: ends, request, request without."""
    ins = plan["insurance"]
    value = dec(ins["property_value"])
    term = plan["loan"]["term"]

    def first_at_or_below(rows, share):
        for r in rows:
            if F(r["balance"], 100) <= value * share:
                return r["payment_number"]
        return 0

    at78 = first_at_or_below(without_rows, F(78, 100))
    ends = min(at78, (term + 1) // 2)
    return ends, first_at_or_below(with_rows, F(80, 100)), first_at_or_below(without_rows, F(80, 100))
