// The screens of the page, in the order the navigation shows them. A new
// screen is one more row here.
import { Overview } from './overview/overview.js';
import { Personal } from './personal/personal.js';
import { Joint } from './joint/joint.js';
import { Savings } from './savings/savings.js';
import { Liabilities } from './liabilities/liabilities.js';
import { Trends } from './trends/trends.js';
import { Search } from './search/search.js';
import { Household } from './household/household.js';
import { Settings } from './settings/settings.js';
import { ImportStatement } from './import/import.js';
import { html } from './lib.js';

// A screen never imports another, so the statement import reaches Personal
// and Joint account as a prop: the button that opens it, for its target.
const withImport = (Screen, target) => (props) => html`<${Screen} ...${props}
  importer=${html`<${ImportStatement} target=${target} view=${props.view} busy=${props.busy} />`} />`;
const PersonalScreen = withImport(Personal, 'personal');
const JointScreen = withImport(Joint, 'joint');

export const SCREENS = [
  { id: 'overview', label: 'Overview', component: Overview },
  { id: 'personal', label: 'Personal', component: PersonalScreen },
  { id: 'joint', label: 'Joint account', component: JointScreen },
  { id: 'savings', label: 'Savings', component: Savings },
  { id: 'liabilities', label: 'Debts and bills', component: Liabilities },
  { id: 'trends', label: 'Trends', component: Trends },
  { id: 'household', label: 'Household', component: Household },
  { id: 'settings', label: 'Settings', component: Settings },
  // Reached from the period bar rather than a tab of its own.
  { id: 'search', label: 'Search', component: Search, tab: false },
];

export function screenById(id) {
  return SCREENS.find((s) => s.id === id) || SCREENS[0];
}
