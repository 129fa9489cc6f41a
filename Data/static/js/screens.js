// The screens of the page, in the order the navigation shows them. A new
// screen is one more row here.
import { Overview } from './overview/overview.js';
import { Personal } from './personal/personal.js';
import { Joint } from './joint/joint.js';

export const SCREENS = [
  { id: 'overview', label: 'Overview', component: Overview },
  { id: 'personal', label: 'Personal', component: Personal },
  { id: 'joint', label: 'Joint account', component: Joint },
];

export function screenById(id) {
  return SCREENS.find((s) => s.id === id) || SCREENS[0];
}
