#!/usr/bin/env python3
"""Whole-screen figures for the screen tables, worked out independently of the C++.

The loan arithmetic of loan_reference.py (exact rationals rounded to the
extended format), the screens' steps in their stated order, and the result
formats written out from their rules with United States settings. Prints, per
row, every result write and the final message as the C++ tables spell them.
Needs python3-mpmath; not part of the test run.
"""
from fractions import Fraction as F

from loan_reference import (HALF_STEP, HUNDREDTH, START, TWELFTH, compound, level_payment, r64, run)

RATE_LIMIT = F(1000)  # above 100,000 percent the upward phases give up


def real(text):
    return r64(F(text))


def digits18(x):
    """|x| to 18 significant digits, nearest with ties to even: (integer digits, power of ten)."""
    a = abs(F(x))
    if a == 0:
        return 0, 0
    e = len(str(a.numerator // a.denominator)) - 1 if a >= 1 else -len(str(a.denominator // a.numerator))
    while F(10) ** e > a:
        e -= 1
    while F(10) ** (e + 1) <= a:
        e += 1
    scaled = a / F(10) ** (e - 17)
    q, rem = divmod(scaled.numerator, scaled.denominator)
    rem = F(rem, scaled.denominator)
    if rem > F(1, 2) or (rem == F(1, 2) and q % 2 == 1):
        q += 1
    return q, e - 17


def cut(x, decimals, precision):
    """The rounded magnitude as an integer count of 10^-decimals, half up on the 18 digits."""
    q, p = digits18(x)
    if q == 0:
        return 0
    keep = min(decimals, precision - 1 - (len(str(q)) - 1 + p))  # the last wanted power is -keep
    shift = -keep - p  # digits to drop from q
    if shift <= 0:
        v = q * 10 ** (-shift)
    else:
        v, dropped = divmod(q, 10 ** shift)
        if dropped * 2 >= 10 ** shift:
            v += 1
    return v * 10 ** (decimals - keep) if keep < decimals else v


def currency(x):
    v = cut(x, 2, 40)
    whole, cents = divmod(v, 100)
    n = f"{whole:,}.{cents:02d}"
    return f"(${n})" if x < 0 else f"${n}"


def fixed(x, precision, decimals):
    v = cut(x, decimals, precision)
    s = str(v).rjust(decimals + 1, "0")
    n = s[:-decimals] + "." + s[-decimals:] if decimals else s
    return ("-" if x < 0 else "") + n


def monthly(rate_fraction):
    return r64(rate_fraction * TWELFTH)


def rate_text(goal, p, n):
    if n == 1 and p > 0 and goal > p * (1 + F(1, 2**30)):
        return "Return over 100,000 percent"
    r, f = START, F(0)

    def at(r):
        return r64(r64(r64(compound(monthly(r), n) - 1) * p) / monthly(r))

    while f < goal:
        r = r64(r + HUNDREDTH)
        f = at(r)
        if f < goal and r > RATE_LIMIT:
            return "Return over 100,000 percent"
    if f != goal:
        while f > goal and r > 0:
            r = r64(r - HALF_STEP)
            f = at(r)
        if f != goal:
            while True:
                r = r64(r + START)
                f = at(r)
                if goal > f and r > RATE_LIMIT:
                    return "Return over 100,000 percent"
                if not goal > f:
                    break
    if r < 0:
        return "Return would be negative"
    return fixed(r64(r64(r - START) * 100), 6, 3)


MONTHS = ["December,", "January,", "February,", "March,", "April,", "May,", "June,", "July,", "August,",
          "September,", "October,", "November,"]


def prepay_summary(LnBal="100000", AnnRte="8.5", Trm="30", LnStMm="6", LnStCcyy="1995", PreAmt="50", PreNbr="1"):
    L, n, r, p = real(LnBal), int(Trm) * 12, r64(real(AnnRte) * HUNDREDTH), real(PreAmt)
    k, S = int(PreNbr), int(LnStCcyy) * 12 + int(LnStMm)
    i = monthly(r)
    pi = level_payment(L, i, n)
    out = [("MthPay", currency(pi)), ("NmthPay", currency(r64(pi + p)))]
    t1, _ = run(L, i, pi, p, 1000)
    out.append(("IntNoPay", currency(t1)))
    t2, m2 = run(L, i, pi, p, k)
    out.append(("IntWthPay", currency(t2)))
    g = r64(t1 - t2)
    e2 = m2 + S - 1
    year = e2 // 12 - (1 if e2 % 12 == 0 else 0)
    out += [("IntSaved", currency(g)), ("TimeSaved", str(n - m2)), ("NewTerm", str(m2)), ("NewCcyy", str(year)),
            ("NewMm", MONTHS[e2 % 12]), ("RateRet", rate_text(g, p, m2 - k + 1))]
    return out


def prepay_target(LnBal="100000", AnnRte="8.5", Trm="30", LnStMm="6", LnStCcyy="1995", Targmm="1",
                  Targccyy="2019", PreNbr="1"):
    L, n, r = real(LnBal), int(Trm) * 12, r64(real(AnnRte) * HUNDREDTH)
    k, S, T = int(PreNbr), int(LnStCcyy) * 12 + int(LnStMm), int(Targccyy) * 12 + int(Targmm)
    i = monthly(r)
    pi = level_payment(L, i, n)
    out = [("MthPay", currency(pi))]
    base, _ = run(L, i, pi, 0, 1000)
    out.append(("IntNoPay", currency(base)))
    E, p = 99999, 0
    while T < E:
        p += 50
        total, m = run(L, i, pi, p, k)
        E = S + m - 1
    if T > E:
        while True:
            p -= 10
            total, m = run(L, i, pi, p, k)
            E = S + m - 1
            if E >= T:
                break
    if E != T:
        while True:
            p += 1
            total, m = run(L, i, pi, p, k)
            E = S + m - 1
            if E <= T:
                break
    g = r64(base - total)
    out += [("NmthPay", currency(r64(pi + p))), ("IntWthPay", currency(total)), ("IntSaved", currency(g)),
            ("TimeSaved", str(n - m)), ("NewTerm", str(m)), ("PreReq", currency(F(p))),
            ("RateRet", rate_text(g, F(p), m - k + 1))]
    return out


def refinance(cmb="120000", crt="8.75", term="30", Eapp="170000", coper="75", ncoper="80", cpi="944", cti="225",
              cmip="25", mhe="110", lar="120000", nrt="7", ntrm="30", pts="1.5", cce="2500", ccind="y", coli="y"):
    P, A, R, C = int(cmb), int(Eapp), int(lar), int(cce)
    c1, c2 = r64(real(coper) * HUNDREDTH), r64(real(ncoper) * HUNDREDTH)
    q, rn, N = r64(real(pts) * HUNDREDTH), r64(real(nrt) * HUNDREDTH), int(ntrm) * 12
    cashout, included = coli == "y", ccind == "y"
    out = [("tccmsg", "included in loan" if included else "due at closing")]
    K = r64(r64(R * q) + C)
    L1, L2 = r64(A * c1), r64(A * c2)
    O = int(cpi) + int(cti) + int(cmip) + int(mhe)
    M = r64(R + K) if included else F(R)
    out += [("tcc", currency(K)), ("cola", currency(L1)), ("ncola", currency(L2)), ("pitihe", currency(O)),
            ("nma", currency(M))]
    if cashout and M > r64(L1 + HUNDREDTH):
        return out, "cashout limit"
    if not cashout and M > r64(L2 + HUNDREDTH):
        return out, "no-cashout limit"
    if not cashout and included:
        return out, "costs make a cashout loan"
    j = monthly(rn)
    PI = level_payment(M, j, N)
    TI = F(int(cti)) if r64(M / A) < r64(F(805, 1000)) else F(int(cti) + int(cmip))
    new = r64(TI + PI)
    out += [("npi", currency(PI)), ("nti", currency(TI)), ("npiti", currency(new))]
    if R > P and not cashout:
        return out, "above the payoff"
    cash, need = (R - P, 0) if R > P else (0, P - R)
    out += [("comsg", "to homeowner" if R > P else "no cashout"), ("cash", currency(cash)),
            ("payoff", currency(need))]
    out.append(("mtr", "N/A" if new >= O else fixed(r64(K / r64(O - new)), 3, 0)))
    return out, None


THOUSANDTH = r64(F(1, 1000))


def qualify(MG="4000", MID="200", MDR="33", TDR="38", AT="0", Mills="100", AF="25", Rate="8.5", Pts="2.5",
            termyy="30", CCE="2500", CCI="n", DP="5"):
    gross, debt, tax, closing, down = int(MG), int(MID), int(AT), int(CCE), int(DP)
    mr, tr = r64(int(MDR) * HUNDREDTH), r64(int(TDR) * HUNDREDTH)
    mills, assess = r64(int(Mills) * THOUSANDTH), r64(int(AF) * HUNDREDTH)
    rate, pts, n, include = r64(real(Rate) * HUNDREDTH), r64(real(Pts) * HUNDREDTH), int(termyy) * 12, CCI == "y"
    i = monthly(rate)
    per_thousand = r64(r64(i * 1000) / r64(1 - compound(i, -n)))
    mdl, tdl = r64(gross * mr), r64(gross * tr)
    A = r64(tdl - debt)
    out = [("mdl", currency(mdl)), ("tdl", currency(tdl)), ("mda", currency(A)), ("mdaind", " "), ("mdamsg", " ")]
    if r64(A - mdl) > r64(F("0.009999999999")):
        out += [("mdaind", "**"), ("mdamsg", "**More than Mtg debt limit but within Ttl debt limit")]

    def trial(base):
        c = r64(r64(base * pts) + closing) if include else F(0)
        m = r64(base + c)
        pi = r64(r64(m * THOUSANDTH) * per_thousand)
        h = r64(r64(m - c) / r64((100 - down) * HUNDREDTH))
        taxes = r64(tax * TWELFTH) if tax > 0 else r64(r64(r64(h * assess) * mills) * TWELFTH)
        fire = r64(r64(h * r64(F("0.0022"))) * TWELFTH)
        mip = r64(r64(h * r64(F("0.0018"))) * TWELFTH) if down < 20 else F(0)
        total = r64(r64(r64(pi + taxes) + fire) + mip)
        return dict(c=c, m=m, pi=pi, h=h, taxes=taxes, fire=fire, mip=mip, total=total)

    t = trial(r64(r64(A / per_thousand) * 1000))
    while t["total"] > A:
        t = trial(r64(r64(t["m"] - t["c"]) - 2000))
    if t["total"] != A:
        while t["total"] < A:
            t = trial(r64(r64(t["m"] - t["c"]) + 10))
    cceo = t["c"] if include else r64(r64(t["m"] * pts) + closing)
    out += [("mpi", currency(t["pi"])), ("mt", currency(t["taxes"])), ("mfi", currency(t["fire"])),
            ("mip", currency(t["mip"])), ("hp", currency(t["h"])),
            ("dpo", currency(r64(r64(down * HUNDREDTH) * t["h"]))), ("ma", currency(t["m"])),
            ("ccmsg", "included in loan" if include else "due at closing"), ("cceo", currency(cceo)),
            ("dpmsg", "due at closing" if down > 0 else "no downpayment")]
    return out


def show(name, writes):
    print(f"{name}:")
    print("    " + ", ".join(f'{{"{label}", "{text}"}}' for label, text in writes))


def main():
    assert [t for _, t in prepay_summary()] == ["$768.91", "$818.91", "$176,808.85", "$132,300.86", "$44,508.00",
                                                 "76", "284", "2019", "January,", "8.370"]
    show("summary last month decides (PreNbr 359, PreAmt -5.408...)",
         prepay_summary(PreNbr="359", PreAmt="-5.40816268967192298467"))
    show("summary order of the principal (PreNbr 17, PreAmt 98909.659...)",
         prepay_summary(PreNbr="17", PreAmt="98909.6594921885804084"))
    show("summary every field", prepay_summary(LnBal="150000.5", AnnRte="6.25", Trm="25", LnStMm="3",
                                               LnStCcyy="2001", PreAmt="75.25", PreNbr="13"))
    show("target every field", prepay_target(LnBal="150000.5", AnnRte="6.25", Trm="25", LnStMm="3",
                                             LnStCcyy="2001", Targmm="9", Targccyy="2020", PreNbr="13"))
    show("refinance every field", *[refinance(cmb="110000", crt="9.25", term="25", Eapp="180000", coper="85",
                                               ncoper="90", cpi="900", cti="210", cmip="30", mhe="95",
                                               lar="130000", nrt="6.5", ntrm="20", pts="1.25", cce="2100")[0]])
    print(refinance(cmb="110000", crt="9.25", term="25", Eapp="180000", coper="85", ncoper="90", cpi="900",
                    cti="210", cmip="30", mhe="95", lar="130000", nrt="6.5", ntrm="20", pts="1.25", cce="2100")[1])
    show("refinance no-cashout limit (lar 136001)", refinance(coli="n", lar="136001")[0])
    # Rows where payoff, appraisal, requested loan and new mortgage all differ.
    apart = {
        "cash-out, costs over the insured share": dict(cmb="150000", Eapp="200000", coper="90", ncoper="95",
                                                        cpi="1300", cti="300", cmip="80", mhe="150", lar="158000",
                                                        nrt="6", pts="2", cce="3000"),
        "cash-out, under the insured share": dict(cmb="150000", Eapp="300000", cpi="1500", cti="400", cmip="90",
                                                   mhe="120", lar="200000", nrt="5.5", ntrm="25", pts="2",
                                                   cce="3000"),
        "payoff above the appraisal": dict(cmb="150000", Eapp="120000", coper="99", ncoper="95", cpi="1250",
                                           cti="260", cmip="70", mhe="60", lar="100000", nrt="6.25", ntrm="20",
                                           pts="1", cce="2000"),
        "negative points": dict(cmb="100000", coper="90", ncoper="95", cpi="1100", cti="240", cmip="60", mhe="40",
                                lar="140000", nrt="5", pts="-3", cce="0"),
        "costs alone over the cashout limit": dict(lar="125000"),
        "costs alone over the no-cashout limit": dict(coli="n", lar="133000"),
    }
    for name, fields in apart.items():
        writes, message = refinance(**fields)
        show(f"refinance {name} ({message or 'no message'})", writes)
    assert [t for _, t in qualify()][5:] == ["$991.90", "$282.90", "$24.89", "$20.37", "$135,790.33", "$6,789.52",
                                            "$129,000.81", "due at closing", "$5,725.02", "due at closing"]
    show("qualify every field", qualify(MG="5200", MID="350", MDR="29", TDR="36", AT="-1200", Mills="90", AF="30",
                                        Rate="7.25", Pts="1.75", termyy="25", CCE="3100", CCI="y", DP="10"))


if __name__ == "__main__":
    main()
