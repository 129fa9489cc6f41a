// Finding entries across the whole household: every period, every member.
#pragma once

#include "service/operation.h"

// POST /api/search: the additional expenses, additional incomes and joint
// transactions of every period that pass all the filters given (each optional;
// null is the same as absent):
//   text            case-insensitive part of an entry's texts (reason, notes,
//                   description, categories, card, where an income went)
//   kind            "expense", "income" or "joint"
//   category        an expense's category (empty counts as "MISC") or a joint
//                   transaction's, exactly; incomes have none
//   budget_category an expense's budget category, exactly
//   card            the card an expense was paid with, exactly
//   min_amount, max_amount  bounds of the amount, both included
//   from, to        bounds of the day (YYYY-MM-DD), both included; an income
//                   has no day of its own and counts on its period's first day
//   limit           how many matches to list (200 when absent)
// Answers {"matches", "count", "total", "spent", "received", "truncated"}:
// up to limit matches newest day first (entries without a day last; on one
// day the entry stored later first), each {"period", "kind", "member" (the
// slot's key, absent for joint), "index", "date" (YYYY-MM-DD or null),
// "text", "amount", "category", "entry"}. count, spent (expenses and joint
// transactions) and received (incomes) cover every match, listed or not;
// total is spent minus received. Reads only. 400 with a plain reason for a
// body that is not an object, a filter of the wrong type, a day not in the
// day form, from after to and min_amount above max_amount.
Answer api_search(Operation& op);
