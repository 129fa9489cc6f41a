// What an in-place field shows once the household has changed: what is now
// stored, unless the user is typing in it. Then an edit of theirs stays (it
// differs from what was stored before), and a field they have not touched
// takes the new value. Values are compared through same(), so a typed "800"
// and a stored "800.00" are one amount.
export function followStored({ draft, before, stored, typing, same }) {
  if (!typing) return stored;
  if (same(draft, stored)) return draft;
  return same(draft, before) ? stored : draft;
}

// True when the focus is in a control inside element that takes typing.
export function typingIn(element, active) {
  if (!element || !active || !element.contains(active)) return false;
  return active.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(active.tagName);
}
