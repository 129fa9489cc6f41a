#!/usr/bin/env python3
"""Writes a heavy household document: 260 periods of 100 expenses and 30 joint
transactions each (about 13 MB), in the data file's own layout.

usage: make_heavy_doc.py OUTPUT [--periods N]"""
import argparse
import datetime
import json
import random


def expense(rng, day):
    return {"category": rng.choice(["MISC", "FOOD", "TRAVEL", "FUN"]), "reason": f"Shop {rng.randint(1, 999)} \u2014 weekly",
            "amount": round(rng.uniform(1, 300), 2), "notes": "", "date": day.strftime("%Y-%m-%d"),
            "budget_category": rng.choice(["", "GROCERIES", "FUEL"]), "paid_with_card": rng.choice(["", "Visa"]),
            "is_purchase": False, "is_topup": False, "topup_category": "", "topup_amount": 0.0}


def joint_tx(rng, day):
    return {"date": day.strftime("%d/%m/%Y"), "category": rng.choice(["Bills", "Food", "House"]),
            "reason": f"Joint {rng.randint(1, 999)}", "amount": round(rng.uniform(5, 500), 2), "notes": ""}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("output")
    ap.add_argument("--periods", type=int, default=260)
    a = ap.parse_args()
    rng = random.Random(7)
    start = datetime.date(2005, 1, 5)
    periods = {}
    for p in range(a.periods):
        first = start + datetime.timedelta(days=28 * p)
        last = first + datetime.timedelta(days=27)
        name = f"{first.day} {first.strftime('%B %Y')} \u2192 {last.day} {last.strftime('%B %Y')}"
        slot = {"wage": 2500.0, "core_expenses": [{"name": "Rent", "amount": 900.0}],
                "additional_expenses": [expense(rng, first + datetime.timedelta(days=i % 28)) for i in range(100)],
                "additional_incomes": [], "savings": {"Emergency": 100.0, "Holiday": 50.0}, "savings_targets": {},
                "savings_withdrawals": [], "savings_deposits": [], "debt_snapshots": {"Loan": 4000.0},
                "card_snapshots": {"Visa": 250.0}, "investment_contributions": [], "personal_rollover": 0.0,
                "budget_categories": [{"name": "GROCERIES", "allocated": 300.0, "warn_pct": 80}]}
        periods[name] = {"name": name, "period_start": first.isoformat(), "period_end": last.isoformat(),
                         "created": "2025-03-05T10:00:00.123456", "locked": p < a.periods - 1, "notes": "",
                         "joint_allocated": {"Bills": 800.0, "Food": 400.0, "House": 200.0},
                         "joint_share_pct": {"Bills": 50.0, "Food": 50.0, "House": 50.0},
                         "joint_transactions": [joint_tx(rng, first) for _ in range(30)], "joint_leftover": 0.0,
                         "transfers": [], "profiles": {"0": slot}}
    doc = {"periods": periods, "current_period": name, "setup_done": True, "user_name": "Sam",
           "currency": {"code": "GBP", "symbol": "\u00a3", "name": "British Pound"}, "bill_reminders": [],
           "goals": [], "profiles": [{"name": "Sam", "accent": "#00c48c", "global_wage": 2500.0,
                                      "global_core_expenses": [], "investment_pots": [],
                                      "personal_budget_categories": [], "debts": [], "cards": []}],
           "active_profile": 0, "mortgage": {},
           "config": {"joint_categories": ["Bills", "Food", "House"], "personal_categories": [],
                      "savings_types": ["Emergency", "Holiday"]}}
    with open(a.output, "w", encoding="ascii") as f:
        json.dump(doc, f, indent=2, ensure_ascii=True)


if __name__ == "__main__":
    main()
